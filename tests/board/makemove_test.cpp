// Making and taking back moves: the position is restored exactly, keys made
// move by move equal keys computed from scratch, and the special moves.
#include <algorithm>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board_fixture.h"
#include "engine_state.h"

namespace {

// A by-value copy of the position at the current ply, which later moves cannot change; one taken
// before a move is compared with one taken after TakeBackMove.
struct Snapshot {
  std::vector<int8_t> board;
  std::vector<std::vector<uint8_t>> lists;  // squares of each list, sorted
  uint8_t kings[2];
  int32_t material[2];
  PlyRecord state;

  static Snapshot take() {
    Snapshot s;
    const PositionState& pos = eng.pos;
    s.board.assign(pos.Board, pos.Board + BOARD_SIZE);
    for (const PieceList& list : pos.PieceLists) {
      std::vector<uint8_t> squares(list.square, list.square + list.count);
      // Sorting hides the order within a list, which a capture and its take-back can change: rooks
      // listed as a1, h1 come back as h1, a1 once a1 has been captured and restored.
      std::sort(squares.begin(), squares.end());
      s.lists.push_back(squares);
    }
    s.kings[0] = pos.KingSquare[0];
    s.kings[1] = pos.KingSquare[1];
    s.material[0] = pos.MaterialSum[0][pos.Ply];
    s.material[1] = pos.MaterialSum[1][pos.Ply];
    s.state = pos.PlyState[pos.Ply];
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return board == o.board && lists == o.lists && kings[0] == o.kings[0] && kings[1] == o.kings[1] &&
           material[0] == o.material[0] && material[1] == o.material[1] &&
           same_state(state, o.state);
  }
  // Names the fields one by one, so padding bytes play no part; a new field of PlyRecord goes
  // unchecked until it is added here.
  static bool same_state(const PlyRecord& a, const PlyRecord& b) {
    return a.castle_white_kingside == b.castle_white_kingside && a.castle_black_kingside == b.castle_black_kingside &&
           a.castle_white_queenside == b.castle_white_queenside &&
           a.castle_black_queenside == b.castle_black_queenside && a.ep_square == b.ep_square &&
           a.halfmove_clock == b.halfmove_clock && a.KeyA == b.KeyA && a.KeyB == b.KeyB &&
           a.null_move_flag == b.null_move_flag;
  }
};

// Material of the board counted from scratch.
int32_t material_of(int side) {
  int32_t sum = 0;
  for (int s = 21; s <= 98; ++s) {
    const int code = eng.pos.Board[s];
    // The range 21 to 98 also crosses border squares such as 29 and 30, so OffBoard must be
    // dropped before the code's absolute value indexes PieceValue.
    if (code != OffBoard && code != Empty && (code > 0) == (side > 0)) sum += eng.pos.PieceValue[code > 0 ? code : -code];
  }
  return sum;
}

// Lists hold exactly the board's pieces, with zeros after the count.
void expect_lists_match_board() {
  for (const PieceList& list : eng.pos.PieceLists) {
    int on_board = 0;
    for (int s = 21; s <= 98; ++s) on_board += eng.pos.Board[s] == list.code;
    EXPECT_EQ(list.count, on_board);
    for (int i = 0; i < list.count; ++i) EXPECT_EQ(eng.pos.Board[list.square[i]], list.code);
    for (int i = list.count; i < PIECE_LIST_SLOTS; ++i) EXPECT_EQ(list.square[i], 0);
  }
}

// ColourSet and PawnSet hold exactly the board's pieces and pawns.
bool sets_match_board() {
  for (int colour = 0; colour < 2; ++colour) {
    uint64_t pieces = 0, pawns = 0;
    for (int bit = 0; bit < 64; ++bit) {
      // Bit 0 is a1 (10 * 2 + 0 + 1 = 21) and bit 63 is h8 (10 * 9 + 7 + 1 = 98). The factor makes
      // this colour's own pieces positive, so code >= Pawn leaves out both empty squares and the
      // other side.
      const int code = eng.pos.Board[10 * (bit / 8 + 2) + bit % 8 + 1] * (colour == 0 ? 1 : -1);
      if (code >= Pawn) pieces |= uint64_t{1} << bit;
      if (code == Pawn) pawns |= uint64_t{1} << bit;
    }
    if (eng.pos.Sets.ColourSet[colour] != pieces || eng.pos.Sets.PawnSet[colour] != pawns) return false;
  }
  return true;
}

// Makes a move as the search does (side flipped after the move).
void play(int from, int to) {
  MakeMove(from, to);
  eng.pos.SideToMove = (int8_t)-eng.pos.SideToMove;
}

// Generates at the current ply and plays a random legal move; false when
// there is none.
bool play_random_legal(std::mt19937& rng) {
  // Kept from before the move: play raises Ply, while the list being tried stays in this ply's row
  // as the reply is generated into the next.
  const int ply = eng.pos.Ply;
  AttackPass();
  MovePass();
  FinishNode();
  std::vector<int> order(eng.gen.MoveCount[ply]);
  for (size_t i = 0; i < order.size(); ++i) order[i] = (int)i;
  std::shuffle(order.begin(), order.end(), rng);
  for (int i : order) {
    play(eng.gen.MoveFrom[ply][i], eng.gen.MoveTo[ply][i]);
    // A generated move can still be illegal; what MovePass returns at the reply's ply decides it.
    // Success leaves Ply one higher, while failure, or an empty list, leaves it where it was.
    AttackPass();
    const bool legal = MovePass();
    FinishNode();
    if (legal) return true;
    TakeBackMove();
  }
  return false;
}

struct SequenceCase {
  int variant;
  const char* text;
};
// The starts offer the special moves: the first has castling for both sides, the second pawns on
// a7 and b2 one step from promotion, the third an e.p. chance when g2-g4 lands beside the pawn on
// f4.
const SequenceCase SEQUENCE_CASES[] = {
    {VARIANT_NORMAL, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w"},
    {VARIANT_NORMAL, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w"},
    {VARIANT_NORMAL, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w"},
    {VARIANT_KNIGHTMATE, "r3u2r/p1ppqpb1/bm2pmp1/3PM3/1p2P3/2M2Q1p/PPPBBPPP/R3U2R w"},
    {VARIANT_SHATRANJ, "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR/w"},
    {VARIANT_CHANCELLOR, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w"},
    {VARIANT_FISCHERANDOM, "r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w"},
    {VARIANT_WILDCASTLE, "r2k3r/pppppppp/8/8/8/8/PPPPPPPP/R2K3R w"},
};

// Plays random lines of up to 40 plies and unwinds them. before[i] is the position at ply i, so
// after each TakeBackMove the new Ply is the index to compare with.
TEST(MakeTakeBack, RandomSequencesRestoreEverythingAndKeepKeysExact) {
  std::mt19937 rng(20091010);
  for (const SequenceCase& c : SEQUENCE_CASES) {
    for (int game = 0; game < 20; ++game) {
      fresh_engine(c.variant);
      ASSERT_EQ(set_position(c.text), 1);
      std::vector<Snapshot> before;
      while (eng.pos.Ply < 40) {
        before.push_back(Snapshot::take());
        if (!play_random_legal(rng)) {
          // No move was played from this ply, so its snapshot goes: stuck at ply 7, entries 0 to 6
          // remain and the first take-back compares with before[6].
          before.pop_back();
          break;
        }
        const int ply = eng.pos.Ply;
        // Fills the scratch keys from the position itself, to be held against the keys MakeMove
        // carried along; checking after each move pins down the one that went wrong.
        ComputeKeys();
        ASSERT_EQ(eng.keys.ScratchKeyA, eng.pos.PlyState[ply].KeyA) << c.text << " ply " << ply;
        ASSERT_EQ(eng.keys.ScratchKeyB, eng.pos.PlyState[ply].KeyB) << c.text << " ply " << ply;
        ASSERT_EQ(eng.pos.MaterialSum[0][ply], material_of(White));
        ASSERT_EQ(eng.pos.MaterialSum[1][ply], material_of(Black));
        ASSERT_TRUE(sets_match_board()) << c.text << " ply " << ply;
      }
      expect_lists_match_board();
      while (eng.pos.Ply > 0) {
        TakeBackMove();
        ASSERT_TRUE(Snapshot::take() == before[eng.pos.Ply]) << c.text << " back at ply " << (int)eng.pos.Ply;
        ASSERT_TRUE(sets_match_board()) << c.text << " back at ply " << (int)eng.pos.Ply;
      }
    }
  }
}

TEST(MakeTakeBack, CastlingMovesTheRookAndKeepsKeysExact) {
  fresh_engine();
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/8/R3K2R w"), 1);
  play(sq("e1"), sq("g1"));
  EXPECT_EQ(eng.pos.Board[sq("g1")], King);
  EXPECT_EQ(eng.pos.Board[sq("f1")], Rook);
  EXPECT_EQ(eng.pos.Board[sq("h1")], Empty);
  EXPECT_EQ(eng.pos.KingSquare[0], sq("g1"));
  const PlyRecord& st = eng.pos.PlyState[1];
  EXPECT_EQ(st.castle_white_kingside + st.castle_white_queenside, 0);
  EXPECT_EQ(st.castle_black_kingside + st.castle_black_queenside, 2);
  ComputeKeys();
  EXPECT_EQ(eng.keys.ScratchKeyA, st.KeyA);
  EXPECT_EQ(eng.keys.ScratchKeyB, st.KeyB);
  play(sq("e8"), sq("c8"));
  EXPECT_EQ(eng.pos.Board[sq("d8")], -Rook);
  EXPECT_EQ(eng.pos.Board[sq("a8")], Empty);
  ComputeKeys();
  EXPECT_EQ(eng.keys.ScratchKeyA, eng.pos.PlyState[2].KeyA);
}

TEST(MakeTakeBack, EnPassantSquareEntersAndLeavesTheKeys) {
  fresh_engine();
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  play(sq("e2"), sq("e4"));
  EXPECT_EQ(eng.pos.PlyState[1].ep_square, sq("e3"));
  ComputeKeys();
  EXPECT_EQ(eng.keys.ScratchKeyA, eng.pos.PlyState[1].KeyA);
  const uint32_t ep_entry = eng.keys.KeyTableA[0][KEY_EP_COLUMN];
  // The same placement without the e.p. square differs by the e.p. entry.
  eng.pos.PlyState[1].ep_square = 0;
  ComputeKeys();
  // The stored KeyA still includes the e.p. entry because only ep_square was edited by hand; XOR
  // with that entry bridges the gap to the scratch key.
  EXPECT_EQ(eng.keys.ScratchKeyA ^ ep_entry, eng.pos.PlyState[1].KeyA);
  // Put back before the next move, so that ply 1 agrees again with the stored key from which ply
  // 2's key is derived.
  eng.pos.PlyState[1].ep_square = (uint8_t)sq("e3");
  play(sq("g8"), sq("f6"));
  EXPECT_EQ(eng.pos.PlyState[2].ep_square, 0);
  ComputeKeys();
  EXPECT_EQ(eng.keys.ScratchKeyA, eng.pos.PlyState[2].KeyA);
  EXPECT_EQ(eng.keys.ScratchKeyB, eng.pos.PlyState[2].KeyB);
}

TEST(MakeTakeBack, CaptureOnACornerClearsTheRight) {
  fresh_engine();
  ASSERT_EQ(set_position("r3k2b/8/8/8/8/8/8/4K2R w"), 1);
  eng.pos.PlyState[0].castle_black_kingside = 1;  // as if a rook had stood there
  // One capture ends two rights: the rook leaves h1 and a piece is taken on h8. The a8 rook is not
  // involved, so Black's queenside right stays.
  play(sq("h1"), sq("h8"));
  EXPECT_EQ(eng.pos.PlyState[1].castle_black_kingside, 0);
  EXPECT_EQ(eng.pos.PlyState[1].castle_white_kingside, 0);
  EXPECT_EQ(eng.pos.PlyState[1].castle_black_queenside, 1);
  EXPECT_EQ(eng.pos.PlyState[1].halfmove_clock, 0);
}

TEST(MakeTakeBack, PromotionCaptureMaterialAndListOrder) {
  fresh_engine();
  ASSERT_EQ(set_position("r3k3/1P6/8/8/8/8/8/R3K2R w"), 1);
  const int32_t white_before = eng.pos.MaterialSum[0][0], black_before = eng.pos.MaterialSum[1][0];
  const Snapshot before = Snapshot::take();
  play(sq("b7"), 111);  // b7xa8, queen
  EXPECT_EQ(eng.pos.Board[sq("a8")], Queen);
  EXPECT_EQ(eng.pos.Board[sq("b7")], Empty);
  EXPECT_EQ(eng.pos.MaterialSum[0][1], white_before + eng.pos.PieceValue[Queen] - eng.pos.PieceValue[Pawn]);
  EXPECT_EQ(eng.pos.MaterialSum[1][1], black_before - eng.pos.PieceValue[Rook]);
  EXPECT_EQ(eng.pos.PieceLists[ListIndexOf(Queen)].count, 1);
  EXPECT_EQ(eng.pos.PieceLists[ListIndexOf(Pawn)].count, 0);
  EXPECT_EQ(eng.pos.PlyState[1].castle_black_queenside, 0);
  TakeBackMove();
  EXPECT_TRUE(Snapshot::take() == before);

  // A captured piece returns at the end of its list.
  ASSERT_EQ(set_position("4k3/8/8/8/8/1n6/8/R3K2R b"), 1);
  const PieceList& rooks = eng.pos.PieceLists[ListIndexOf(Rook)];
  play(sq("b3"), sq("a1"));
  EXPECT_EQ(rooks.count, 1);
  EXPECT_EQ(rooks.square[0], sq("h1"));  // the last entry moved into the hole
  TakeBackMove();
  EXPECT_EQ(rooks.square[0], sq("h1"));
  EXPECT_EQ(rooks.square[1], sq("a1"));
}

TEST(MakeTakeBack, NullMoveChangesOnlyTheSideAndEnPassant) {
  fresh_engine();
  ASSERT_EQ(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/w"), 1);
  play(sq("e2"), sq("e4"));
  const Snapshot before = Snapshot::take();
  // Two zero squares stand for the null move. The e2-e4 before it leaves e3 as the e.p. square,
  // giving the null move something to clear and TakeBackMove something to restore.
  play(0, 0);
  EXPECT_EQ(eng.pos.PlyState[2].ep_square, 0);
  ComputeKeys();
  EXPECT_EQ(eng.keys.ScratchKeyA, eng.pos.PlyState[2].KeyA);
  TakeBackMove();
  EXPECT_TRUE(Snapshot::take() == before);
}

TEST(PieceLists, NeverRemoveAKingNorGrowPastTen) {
  fresh_engine();
  ASSERT_EQ(set_position("4k3/8/8/8/8/8/QQQQQQQQ/QQ2K3 w"), 1);
  PieceList& queens = eng.pos.PieceLists[ListIndexOf(Queen)];
  ASSERT_EQ(queens.count, 10);
  // Eight queens on the second rank plus those on a1 and b1 fill the list to its limit of ten, so
  // this append must be ignored.
  AppendToList(sq("e4"), Queen);
  EXPECT_EQ(queens.count, 10);
  RemoveFromList(sq("e1"), King);
  RemoveFromList(sq("e8"), -King);
  EXPECT_EQ(eng.pos.KingSquare[0], sq("e1"));
  EXPECT_EQ(queens.square[PIECE_LIST_SLOTS - 1], 0);
}

TEST(Keys, TablesAreFixedAndPositionsDifferingOnlyInRightsShareKeys) {
  fresh_engine();
  const uint32_t first_b = eng.keys.KeyTableB[0][0];
  // A second run must start the generator afresh; carrying on from its earlier state would change
  // the first entry.
  GenerateKeyTables();
  EXPECT_EQ(eng.keys.KeyTableB[0][0], first_b);
  // The first two draws of the generator from state 1 are 16807 and 282475249.
  EXPECT_EQ(first_b, 16807u + 282475249u);
  // Square 99 lies just past h8 (98), off the board, and its row stays zero.
  EXPECT_EQ(eng.keys.KeyTableA[99][0], 0u);
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/8/R3K2R w"), 1);
  const uint32_t with_rights = eng.pos.PlyState[0].KeyA;
  // Here s is a rook without its castling right: the placement is the same, the rights are gone,
  // and the key must not change.
  ASSERT_EQ(set_position("s3k2s/8/8/8/8/8/8/S3K2S w"), 1);
  EXPECT_EQ(eng.pos.PlyState[0].KeyA, with_rights);
  ASSERT_EQ(set_position("r3k2r/8/8/8/8/8/8/R3K2R b"), 1);
  EXPECT_EQ(eng.pos.PlyState[0].KeyA, with_rights ^ eng.keys.KeyTableA[0][KEY_SIDE_COLUMN]);
}

}  // namespace
