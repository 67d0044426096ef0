// The goal-directed search's bounds: the distance tables against the real
// move generator, and the mate test along every solution of the corpus
// (no position on a solution's line may be ruled out).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <sstream>

#include "command_support.h"
#include "goal_bounds.h"
#include "goal_tables.h"
#include "solver_attacks.h"
#include "solver_move_parts.h"
#include "solver_test_support.h"

using namespace plaxtrum;

namespace {

// An otherwise empty board holding `code` on `sq` (and, for a pawn,
// enemy rooks on the squares it may capture on), White or Black to move.
void place_alone(int code, int sq, bool with_victims) {
  for (int s = 0; s < kBoardSize; s++) S.pos.board[s] = is_board_square(s) ? kEmpty : kBorder;
  S.pos.board[sq] = static_cast<int8_t>(code);
  const int side = code > 0 ? 1 : -1;
  if (with_victims && code * side == kPawn)
    for (int step : {9, 11})
      if (is_board_square(sq + step * side)) S.pos.board[sq + step * side] = static_cast<int8_t>(-side * kRook);
  rebuild_occupancy();
  S.pos.side = static_cast<int8_t>(side);
  PlyGroup& L = S.plies;
  L.ply = 0;
  std::memset(L.castle[0], 0, sizeof L.castle[0]);
  L.ep_square[0] = 0;
  L.white_king[0] = L.black_king[0] = static_cast<uint8_t>(sq);
}

int bit_index(int sq) { return kSquareIndex.bit_of[sq]; }

struct RowCase {
  DistanceRow row;
  int code;
  bool nightriders;
};

// Breadth-first search over (piece, square) with the real generator from
// one start; the fewest moves to stand on and to attack each square.
void real_distances(const RowCase& c, int start, int stand[64], int attack[64]) {
  for (int i = 0; i < 64; i++) stand[i] = attack[i] = kUnreachable;
  std::map<std::pair<int, int>, int> dist;
  std::queue<std::pair<int, int>> queue;
  dist[{c.code, start}] = 0;
  queue.push({c.code, start});
  while (!queue.empty()) {
    const auto [code, sq] = queue.front();
    queue.pop();
    const int d = dist[{code, sq}];
    stand[bit_index(sq)] = std::min(stand[bit_index(sq)], d);
    place_alone(code, sq, false);
    for (uint64_t b = attacked_squares(code > 0 ? 1 : -1); b; b &= b - 1)
      attack[__builtin_ctzll(b)] = std::min(attack[__builtin_ctzll(b)], d);
    place_alone(code, sq, true);
    generate_moves(0);
    for (int k = 0; k < S.plies.move_count[0]; k++) {
      const int side = code > 0 ? 1 : -1;
      const int to = S.plies.to[0][k];
      const int next_code = is_promotion_code(to) ? promotion_kind(to) * side : code;
      const int next_sq = real_to_square(sq, to, side);
      if (dist.emplace(std::make_pair(next_code, next_sq), d + 1).second) queue.push({next_code, next_sq});
    }
  }
}

}  // namespace

TEST_F(SolverTest, DistanceTablesMatchTheGeneratorOnAnEmptyBoard) {
  const RowCase cases[] = {
      {kKingRow, kKing, false},           {kQueenRow, kQueen, false},         {kRookRow, -kRook, false},
      {kBishopRow, kBishop, false},       {kKnightRow, kKnight, false},       {kNightriderRow, -kKnight, true},
      {kWhitePawnRow, kPawn, false},      {kBlackPawnRow, -kPawn, false},     {kWhitePawnRiderRow, kPawn, true},
      {kBlackPawnRiderRow, -kPawn, true},
  };
  S.search.fast_lists = true;
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.row);
    S.pos.knight_kind = c.nightriders ? 7 : 1;
    EXPECT_EQ(distance_row(c.code, c.nightriders), c.row);
    for (int from = 0; from < 64; from++) {
      int stand[64], attack[64];
      real_distances(c, kSquareIndex.square_of[from], stand, attack);
      for (int to = 0; to < 64; to++) {
        ASSERT_EQ(kGoal.stand[c.row][from][to], stand[to]) << "from " << from << " to " << to;
        ASSERT_EQ(kGoal.attack[c.row][from][to], attack[to]) << "from " << from << " to " << to;
        for (int level : {0, 2, 5}) {
          ASSERT_EQ((kGoal.stand_within[c.row][from][level] >> to) & 1, stand[to] <= level ? 1u : 0u);
          ASSERT_EQ((kGoal.attack_within[c.row][from][level] >> to) & 1, attack[to] <= level ? 1u : 0u);
        }
      }
    }
  }
}

// Castling takes the king two files in one move while the right remains.
TEST(GoalTables, KingDistancesWithCastling) {
  const uint8_t all[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 0};
  const int e1 = 4, g1 = 6, h1 = 7, b1 = 1, e8 = 60, h7 = 55;
  EXPECT_EQ(king_moves_to(0, e1, g1, all), 1);
  EXPECT_EQ(king_moves_to(0, e1, h1, all), 2);
  EXPECT_EQ(king_moves_to(0, e1, h1, none), 3);
  EXPECT_EQ(king_moves_to(0, e1, b1, all), 2);
  EXPECT_EQ(king_moves_to(1, e8, h7, all), 2);
  EXPECT_EQ(king_moves_to(1, e8, h7, none), 3);
  EXPECT_TRUE(king_stands(0, e1, 1, all) & (uint64_t{1} << g1));
  EXPECT_FALSE(king_stands(0, e1, 1, none) & (uint64_t{1} << g1));
}

// The mate test rules out what cannot be, and keeps what can.
TEST_F(SolverTest, MateTestCutsOnlyWhereNoMateCanFollow) {
  struct Case {
    const char* position;
    int rest;
    bool may_mate;
  } cases[] = {
      {"7k/8/8/8/8/8/8/K7/w", 3, false},        // bare kings
      {"7k/8/6K1/8/8/8/8/1Q6/w", 1, true},      // Qb1-b8 mates at once
      {"7k/8/8/8/8/8/8/KQ6/w", 1, false},       // the queen alone cannot mate
      {"7k/8/8/8/8/8/8/KQ6/w", 9, false},       // nor in five moves (none in nine plies)
      {"7k/8/8/8/8/8/8/KQ6/w", 11, true},       // in six it can
      {"6bn/p4P1k/5K1p/8/8/8/8/8/b", 2, true},  // a7-a6, f7-f8N
      {"6bn/p4P1k/8/5K1p/8/8/8/8/b", 2, false}, // the king too far to guard g6 and g7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    restart();
    set_position(c.position);
    S.search.mating_side = c.rest % 2 == 1 ? S.pos.side : -S.pos.side;
    EXPECT_EQ(mate_may_follow(c.rest), c.may_mate);
  }
}

namespace {

const std::string kCorpus = std::string(ZB_SOURCE_DIR) + "/tests/solver/corpus/";

// The move of ply p's list whose text is `text`, or -1.
int find_move(int p, const std::string& text) {
  const PlyGroup& L = S.plies;
  for (int k = 0; k < L.move_count[p]; k++) {
    const int s = L.from[p][k], code = L.to[p][k];
    const int moved = S.pos.board[s];
    const int t = real_to_square(s, code, moved > 0 ? 1 : -1);
    std::string printed;
    capture_output(&printed);
    print_move(s, code, moved, S.pos.board[t] != kEmpty);
    capture_output(nullptr);
    if (printed == text) return k;
  }
  return -1;
}

// Replays a solution from the position set up, asking the mate test at
// every position on its line; returns the first ply where it cut, or -1.
int first_cut_on_line(const std::string& line, int depth) {
  PlyGroup& L = S.plies;
  S.search.depth = depth;
  S.search.mating_side = depth % 2 == 1 ? S.pos.side : -S.pos.side;
  for (int p = 0; p < depth; p++) {
    if (!mate_may_follow(depth - p)) return p;
    const int k = find_move(p, line.substr(8 * p, 8));
    if (k < 0) return 100 + p;  // the move is not in the list: the replay is broken
    L.move_index[p] = k;
    const int side = S.pos.side;
    const Move mv = read_move(p, side);
    play_on_board(mv, p, side, true, L.mating_track[p], L.mating_allowance[p]);
    L.made[p] = true;
    L.ply = p + 1;
    toggle_side();
    generate_moves(attacked_squares(-S.pos.side));
  }
  return -1;
}

void check_solution_lines(const std::string& file) {
  const CommandResult exact = run_command({PLAXTRUM_BIN, "--exact", "--jobs", "3", "--file", kCorpus + file});
  ASSERT_EQ(exact.status, 0) << exact.output;
  std::string problem;
  int depth = 0, checked = 0;
  const std::regex header(R"(^problem \d+: (.*)$)"), iteration(R"(^iteration: (\d+)$)");
  std::smatch m;
  for (const std::string& line : lines_of(exact.output)) {
    if (std::regex_match(line, m, header)) problem = m[1].str();
    if (std::regex_match(line, m, iteration)) depth = std::stoi(m[1].str());
    if (line.empty() || line.back() != '#') continue;
    SCOPED_TRACE(problem + ": " + line);
    std::istringstream words(problem);
    std::string text, word;
    words >> text;
    bool nightriders = false;
    while (words >> word) {
      if (word == "w" || word == "b") text += " " + word;
      nightriders = nightriders || word == "--nightrider";
    }
    reset_solver();
    S.pos.knight_kind = nightriders ? 7 : 1;
    std::strcpy(S.pos.text, text.c_str());
    ASSERT_EQ(set_up_solver_position(), nullptr);
    ASSERT_EQ(line.size(), 8u * depth + 1);
    EXPECT_EQ(first_cut_on_line(line, depth), -1);
    checked++;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

TEST(GoalBounds, NoPositionOnASolutionLineIsCut) {
  for (const char* file : {"helpmates.txt", "traps.txt"}) {
    SCOPED_TRACE(file);
    check_solution_lines(file);
  }
}

TEST(GoalBounds, NoPositionOnADeeperSolutionLineIsCut) {
#ifdef NDEBUG
  check_solution_lines("deeper.txt");
#else
  GTEST_SKIP() << "the deeper corpus runs in optimised (Release) builds only";
#endif
}
