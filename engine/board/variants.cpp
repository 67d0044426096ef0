// Variant set-ups: each rewrites a few rule tables of the board model.
#include "variants.h"

#include <cstring>

#include "board/board.h"
#include "board/movegen.h"
#include "engine_state.h"

namespace {

void copy_direction_list(int row, const int8_t* source) {
  // The whole row is copied, so the kind in entry 0 and the end mark travel with the steps.
  memcpy(eng.gen.DirectionList[row], source, DIRECTION_LIST_SIZE);
}

// Overwrites the knight list's end mark with four extra steps.
void append_knight_steps(int8_t a, int8_t b, int8_t c, int8_t d) {
  int8_t* list = eng.gen.DirectionList[DIR_KNIGHT];
  // Entry 0 is the kind, so the search starts at 1. It stops at DIRECTION_LIST_SIZE - 5 at the
  // latest, which leaves room for four steps and a new end mark.
  int end = 1;
  while (end < DIRECTION_LIST_SIZE - 5 && list[end] != (int8_t)DIRECTION_END) ++end;
  list[end] = a;
  list[end + 1] = b;
  list[end + 2] = c;
  list[end + 3] = d;
  list[end + 4] = (int8_t)DIRECTION_END;
}

struct VariantName {
  const char* name;
  int id;
};
// Some ids have two accepted spellings, each with its own entry.
const VariantName variant_names[] = {
    {"normal", VARIANT_NORMAL},
    {"nightrider", VARIANT_NIGHTRIDER},
    {"knightmate", VARIANT_KNIGHTMATE},
    {"chancellor", VARIANT_CHANCELLOR},
    {"archbishop", VARIANT_ARCHBISHOP},
    {"knight_as_wazir", VARIANT_KNIGHT_AS_WAZIR},
    {"knightwazir", VARIANT_KNIGHT_AS_WAZIR},
    {"knight_as_ferz", VARIANT_KNIGHT_AS_FERZ},
    {"knightferz", VARIANT_KNIGHT_AS_FERZ},
    {"knight_as_zembrit", VARIANT_KNIGHT_AS_ZEMBRIT},
    {"knightzembrit", VARIANT_KNIGHT_AS_ZEMBRIT},
    {"knight_as_alfil", VARIANT_KNIGHT_AS_ALFIL},
    {"knightalfil", VARIANT_KNIGHT_AS_ALFIL},
    {"extinct", VARIANT_EXTINCT},
    {"gridchess", VARIANT_GRIDCHESS},
    {"rooksquare", VARIANT_ROOKSQUARE},
    {"shatranj", VARIANT_SHATRANJ},
    {"fischerandom", VARIANT_FISCHERANDOM},
    {"nocastle", VARIANT_NOCASTLE},
    {"wildcastle", VARIANT_WILDCASTLE},
};

}  // namespace

void SetUpNormalChess() {
  VariantState& v = eng.variant;
  v.VariantId = VARIANT_NORMAL;
  // Only entries 0 to 3 go back here; RestoreNormalRules puts back all eight.
  for (int i = 0; i <= 3; ++i) eng.pos.PieceValue[i] = v.PieceValueRestore[i];
  memcpy(eng.gen.DirectionList, DefaultDirectionList, sizeof DefaultDirectionList);
  v.VariantActive = 0;
  // Cleared whenever the direction lists may have changed, here and in SetUpVariant.
  eng.gen.probe_steps_ready = 0;
  GrantCastlingRights();
}

void RestoreNormalRules() {
  SetUpNormalChess();
  for (int i = 0; i < 8; ++i) eng.pos.PieceValue[i] = eng.variant.PieceValueRestore[i];
  char* letters = eng.pos.PieceLetters;
  const bool danish = letters[0] == 'B';  // the Danish set names the pawn B and the knight S
  // Knight and king are the only letters that SetUpVariant changes, so only these two are put
  // back.
  letters[Knight] = danish ? 'S' : 'N';
  letters[King] = 'K';
}

// Writes only what differs from normal chess, on top of the tables as they stand. Steps, values
// and letters left by an earlier variant are not undone here, so SetUpNormalChess or
// RestoreNormalRules has to run before switching from one variant to another.
void SetUpVariant(int variant) {
  VariantState& v = eng.variant;
  int32_t* value = eng.pos.PieceValue;
  int8_t(*dl)[DIRECTION_LIST_SIZE] = eng.gen.DirectionList;
  // Kept because some cases below must leave the flag as they found it.
  const int32_t active_before = v.VariantActive;
  v.VariantActive = 1;
  switch (variant) {
    case VARIANT_NIGHTRIDER:
      value[Knight] = 560;
      // The eight knight steps stay; changing the kind alone makes them repeat over empty squares.
      dl[DIR_KNIGHT][0] = SLIDER_KIND;
      eng.pos.PieceLetters[Knight] = 'H';
      break;
    case VARIANT_CHANCELLOR:
      value[Queen] = 900;
      copy_direction_list(DIR_QUEEN, DefaultDirectionList[DIR_ROOK]);
      break;
    case VARIANT_ARCHBISHOP:
      value[Queen] = 800;
      copy_direction_list(DIR_QUEEN, DefaultDirectionList[DIR_BISHOP]);
      break;
    case VARIANT_KNIGHT_AS_WAZIR:
      value[Knight] = 500;
      // The normal leaps remain and four are added: a knight on 55 also reaches 54, 65, 56 and 45.
      append_knight_steps(-1, 10, 1, -10);
      break;
    case VARIANT_KNIGHT_AS_FERZ:
      value[Knight] = 500;
      append_knight_steps(-9, 11, 9, -11);
      break;
    case VARIANT_KNIGHT_AS_ZEMBRIT:
      value[Knight] = 500;
      append_knight_steps(-2, 20, 2, -20);
      break;
    case VARIANT_KNIGHT_AS_ALFIL:
      value[Knight] = 500;
      // These steps land two squares away diagonally: from 55 on 37, 77, 73 and 33.
      append_knight_steps(-18, 22, 18, -22);
      break;
    case VARIANT_EXTINCT:
    case VARIANT_GRIDCHESS:
    case VARIANT_ROOKSQUARE:
      // No steps, values or letters change for these three; only the id and the active flag tell
      // them apart from normal chess.
      break;
    case VARIANT_KNIGHTMATE:
      // King and knight swap their moves. Both copies read the default table, so the first cannot
      // spoil the source of the second.
      copy_direction_list(DIR_KING, DefaultDirectionList[DIR_KNIGHT]);
      copy_direction_list(DIR_KNIGHT, DefaultDirectionList[DIR_KING]);
      eng.pos.PieceLetters[King] = 'U';
      eng.pos.PieceLetters[Knight] = 'M';
      value[Pawn] = 74;
      value[Knight] = 222;
      value[Bishop] = 296;
      value[Rook] = 444;
      value[Queen] = 851;
      break;
    case VARIANT_SHATRANJ: {
      // Replaces the bishop's long lines with single steps two squares out diagonally, from 55 to
      // 77 for example; the queen's row below goes one square, from 55 to 66.
      static const int8_t alfil[DIRECTION_LIST_SIZE] = {1, -18, 22, 18, -22, 111};
      static const int8_t ferz[DIRECTION_LIST_SIZE] = {1, -9, 11, 9, -11, 111};
      copy_direction_list(DIR_BISHOP, alfil);
      copy_direction_list(DIR_QUEEN, ferz);
      value[Pawn] = 111;
      value[Knight] = 555;
      value[Bishop] = 90;
      value[Rook] = 925;
      value[Queen] = 296;
      break;
    }
    case VARIANT_FISCHERANDOM:
      // Takes the new id but keeps the flag, so the variant does not count as active by itself.
      v.VariantActive = active_before;
      break;
    case VARIANT_NOCASTLE:
    case VARIANT_WILDCASTLE:
      v.VariantActive = 0;
      break;
    default:  // not a variant: normal chess rules stay
      v.VariantActive = active_before;
      // Leaves before the shared ending, so an unknown id keeps the current id, castling rights
      // and tables untouched.
      return;
  }
  v.VariantId = (int8_t)variant;
  eng.gen.probe_steps_ready = 0;
  GrantCastlingRights();
}

// The match is exact and case-sensitive; a null or unknown name gives -1.
int VariantIdByName(const char* name) {
  if (!name) return -1;
  for (const VariantName& entry : variant_names)
    if (strcmp(entry.name, name) == 0) return entry.id;
  return -1;
}

// The letters agree with those SetUpVariant assigns: H for the nightrider, U and M for king and
// knight in knightmate. Shatranj differs from the default by having king and queen change places.
const char* VariantStartText(int variant) {
  switch (variant) {
    case VARIANT_NIGHTRIDER: return "rhbqkbhr/pppppppp/8/8/8/8/PPPPPPPP/RHBQKBHR/w";
    case VARIANT_KNIGHTMATE: return "rmbqubmr/pppppppp/8/8/8/8/PPPPPPPP/RMBQUBMR/w";
    case VARIANT_SHATRANJ: return "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR/w";
    default: return "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w";
  }
}
