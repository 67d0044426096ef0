// Transposition table: clearing, the store and replacement rules, the probe
// with mate correction, cut-off and reuse, the self-check.
#include "tables/tt.h"

#include <string>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "process_harness.h"
#include "board/search_stack.h"
#include "settings.h"
#include "table_fixture.h"
#include "trace.h"

namespace {

// Drives the table through hand-made nodes: keys, ply, bounds and counts are set directly, so no
// search is needed to reach a rule. Entries get into the slot of KEY_A by Put, which bypasses the
// replacement rule, or by StoreEntry, which applies it. Probes and reuse are judged by their
// results, the counters and the scratch entry that reads, writes and probes share. The last tests
// run the self-check, in process and at the start of the real program.
constexpr uint32_t KEY_A = 0x12345u;  // slot 0x12345 (below the mask)
constexpr uint32_t KEY_B = 0xBEEF01u;
constexpr uint32_t OTHER_KEY_B = 0xC0FFEEu;

class TableTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    ASSERT_TRUE(AllocateTableBlock());
    ClearTable();
    ResetTableCounters();
    eng.settings.use_hashtables = 77;
    // Draft is this depth less the node's ply, so 6 gives 4 at ply 2, 3 at ply 3 and 1 at ply 5;
    // the expected numbers below rest on it.
    eng.stack.iteration_depth = 6;
  }

  // Keys of the node at ply p.
  void SetKeys(int p, uint32_t a, uint32_t b) {
    eng.pos.PlyState[p].KeyA = a;
    eng.pos.PlyState[p].KeyB = b;
  }

  // The slot of KEY_A as it stands now.
  TableSlot Slot() {
    // Reading overwrites the shared scratch entry. The copy returned lets a test keep an earlier
    // state, as ReplacementRule does with before and after.
    ReadSlot(KEY_A & eng.tables.index_mask);
    return eng.tables.scratch;
  }

  // Writes a slot directly (through the scratch entry).
  void Put(uint32_t key_b, int from, int to, int value, int draft, int age, int ply, int complete) {
    TableSlot& e = eng.tables.scratch;
    e.check_key = key_b;
    // full_key is KEY_A for either position, so OTHER_KEY_B makes a foreign entry that differs in
    // check_key alone.
    e.full_key = KEY_A;
    e.from = (uint8_t)from;
    e.to = (uint8_t)to;
    e.value = value;
    e.draft = (int8_t)draft;
    e.age = (uint8_t)age;
    e.ply = (uint8_t)ply;
    e.complete = (uint8_t)complete;
    WriteSlot(KEY_A & eng.tables.index_mask);
  }
};

TEST_F(TableTest, ClearTableEmptiesEverySlot) {
  Put(KEY_B, 35, 55, 12, 3, 4, 2, 1);
  ClearTable();
  // The mask is itself the last valid index, hence <=. ASSERT stops at the first bad slot instead
  // of reporting a failure for each one.
  for (uint32_t i = 0; i <= eng.tables.index_mask; ++i) {
    ReadSlot(i);
    const TableSlot& e = eng.tables.scratch;
    ASSERT_TRUE(e.check_key == 0 && e.full_key == i && e.from == 0 && e.to == 0 && e.value == 0 &&
                e.complete == 0 && e.draft == -99 && e.ply == 99 && e.age == 0)
        << "slot " << i;
  }
}

TEST_F(TableTest, WriteSlotIsRefusedWhenTheTableIsOff) {
  eng.settings.use_hashtables = 0;
  Put(KEY_B, 35, 55, 12, 3, 4, 2, 1);
  EXPECT_EQ(eng.tables.error_count, 1);
  // With the mode back on, the second refusal can come from the index alone: index_mask + 1 is one
  // past the last slot.
  eng.settings.use_hashtables = 1;
  EXPECT_EQ(Slot().from, 0);
  eng.tables.scratch.from = 35;
  WriteSlot(eng.tables.index_mask + 1);  // above the mask: refused, marked
  EXPECT_EQ(eng.tables.error_count, 2);
  EXPECT_EQ(eng.trace.TraceMarks[11], 'A');
}

TEST_F(TableTest, ResetKeepsTheBlockAndClearsIt) {
  Put(KEY_B, 35, 55, 12, 3, 4, 2, 1);
  PackedSlot* block = eng.tables.block;
  reset_engine_state();
  EXPECT_EQ(eng.tables.block, block);
  eng.settings.use_hashtables = 77;
  EXPECT_EQ(Slot().from, 0);
  EXPECT_EQ(Slot().draft, -99);
}

// A store into the slot of KEY_A at node ply 2 (draft 6 - 2 = 4) against what
// the slot held before.
struct StoreCase {
  const char* what;
  bool occupied;          // slot holds an entry before the store
  bool same_position;     // ... of the same position
  int stored_draft, stored_age, stored_from, stored_to;
  int half_moves;         // game half-move count at the store
  int mode;
  int from, to, value;
  bool written;           // the slot changed
  bool replaced;          // move, draft, age and keys were replaced
  double used, nowrite;   // counters after the store
};

// GoogleTest finds this overload by argument type and names the case in its reports instead of
// dumping the struct's bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

// The store has draft 4. An entry of the same position gives way if its draft is below 4, or equal
// with another move or age. Another position's entry stays if its draft is at least 3 above and
// its age is current: 7 stays, 6 goes. The one-byte age is compared with the whole half-move
// count, so at 300 the stored 300 & 0xFF = 44 counts as old. Mode 11 needs the same position and
// draft but ignores age. Values beyond 30000 either way are dropped without counting as a nowrite.
const StoreCase STORE_CASES[] = {
    {"empty slot", false, false, 0, 0, 0, 0, 10, 0, 35, 55, 40, true, true, 1, 0},
    {"same position, shallower", true, true, 3, 10, 36, 56, 10, 0, 35, 55, 40, true, true, 0, 0},
    {"same position, deeper", true, true, 5, 10, 36, 56, 10, 0, 35, 55, 40, false, false, 0, 1},
    {"same position, same draft and move", true, true, 4, 10, 35, 55, 10, 0, 35, 55, 40, false, false, 0, 1},
    {"same position, same draft, other move", true, true, 4, 10, 36, 56, 10, 0, 35, 55, 40, true, true, 0, 0},
    {"same position, same move, older age", true, true, 4, 9, 35, 55, 10, 0, 35, 55, 40, true, true, 0, 0},
    {"other position, draft 3 above", true, false, 7, 10, 36, 56, 10, 0, 35, 55, 40, false, false, 0, 1},
    {"other position, draft 2 above", true, false, 6, 10, 36, 56, 10, 0, 35, 55, 40, true, true, 0, 0},
    {"other position, deep but older", true, false, 20, 9, 36, 56, 10, 0, 35, 55, 40, true, true, 0, 0},
    {"other position, from move 256 on", true, false, 20, 300 & 0xFF, 36, 56, 300, 0, 35, 55, 40, true, true, 0, 0},
    {"same move from move 256 on", true, true, 4, 256 & 0xFF, 35, 55, 256, 0, 35, 55, 40, true, true, 0, 0},
    {"mode 11, same draft", true, true, 4, 3, 36, 56, 10, STORE_EXHAUSTED, 35, 55, 40, true, false, 0, 0},
    {"mode 11, other draft", true, true, 3, 10, 36, 56, 10, STORE_EXHAUSTED, 35, 55, 40, false, false, 0, 1},
    {"mode 11, other position", true, false, 4, 10, 36, 56, 10, STORE_EXHAUSTED, 35, 55, 40, false, false, 0, 1},
    {"mode 11, empty slot", false, false, 0, 0, 0, 0, 10, STORE_EXHAUSTED, 35, 55, 40, false, false, 0, 1},
    {"value above 30000", false, false, 0, 0, 0, 0, 10, 0, 35, 55, 30001, false, false, 0, 0},
    {"value below -30000", false, false, 0, 0, 0, 0, 10, 0, 35, 55, -30001, false, false, 0, 0},
    {"mate value 30000 is stored", false, false, 0, 0, 0, 0, 10, 0, 35, 55, 30000, true, true, 1, 0},
};

// TableTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class StoreEntryTest : public TableTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreEntryTest, ReplacementRule) {
  const StoreCase& c = GetParam();
  const int node = 2;
  SetKeys(node, KEY_A, KEY_B);
  eng.history.game_half_moves = c.half_moves;
  eng.stack.move_index[node] = 0;
  eng.gen.MoveFrom[node][1] = 44;  // the stored move is not the last one
  // The seeded value -7 and ply 5 differ from what the cases store, so an untouched slot can be
  // told from a rewritten one.
  if (c.occupied) Put(c.same_position ? KEY_B : OTHER_KEY_B, c.stored_from, c.stored_to, -7, c.stored_draft,
                      c.stored_age, 5, 0);
  const TableSlot before = Slot();
  // Seeding writes to the table too, so the counters restart here and cover StoreEntry alone.
  ResetTableCounters();

  StoreEntry(node, c.from, c.to, c.value, c.mode);

  const TableSlot after = Slot();
  EXPECT_EQ(eng.tables.used_count, c.used);
  EXPECT_EQ(eng.tables.nowrite_count, c.nowrite);
  EXPECT_EQ(eng.tables.write_count, c.written ? 1 : 0);
  if (!c.written) {
    EXPECT_EQ(after.value, before.value);
    EXPECT_EQ(after.from, before.from);
    EXPECT_EQ(after.draft, before.draft);
    return;
  }
  EXPECT_EQ(after.value, c.value);
  if (c.replaced) {
    EXPECT_EQ(after.from, c.from);
    EXPECT_EQ(after.to, c.to);
    EXPECT_EQ(after.draft, 4);
    EXPECT_EQ(after.age, c.half_moves & 0xFF);
    EXPECT_EQ(after.ply, node);
    EXPECT_EQ(after.check_key, KEY_B);
    EXPECT_EQ(after.full_key, KEY_A);
    EXPECT_EQ(after.complete, 0);
  } else {
    // Mode 11 changes only the value and marks the entry complete.
    EXPECT_EQ(after.from, before.from);
    EXPECT_EQ(after.age, before.age);
    EXPECT_EQ(after.draft, before.draft);
    EXPECT_EQ(after.complete, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreEntryTest, ::testing::ValuesIn(STORE_CASES));

// An entry is complete when the end mark follows the node's current index in the move list: index
// 4 here, end mark at 5.
TEST_F(TableTest, StoreMarksTheLastMoveOfTheListComplete) {
  SetKeys(3, KEY_A, KEY_B);
  eng.stack.move_index[3] = 4;
  eng.gen.MoveFrom[3][5] = MOVE_LIST_END;
  StoreEntry(3, 35, 55, 10, STORE_NORMAL);
  EXPECT_EQ(Slot().complete, 1);
  // A closed node's index lies outside the list: never complete, no overrun.
  eng.stack.move_index[3] = 1125;
  // The draft rises from 6 - 3 = 3 to 7 - 3 = 4, so the second store takes the slot and the mark
  // read below belongs to it, not to the first entry.
  eng.stack.iteration_depth = 7;
  StoreEntry(3, 36, 56, 10, STORE_NORMAL);
  EXPECT_EQ(Slot().from, 36);
  EXPECT_EQ(Slot().complete, 0);
}

TEST_F(TableTest, StoreWithoutAMoveCountsAnErrorButWrites) {
  SetKeys(1, KEY_A, KEY_B);
  // The table is cleared each turn so that the second store meets an empty slot and not the entry
  // of the first.
  for (int from : {0, (int)TABLE_NO_MOVE}) {
    ClearTable();
    ResetTableCounters();
    StoreEntry(1, from, 55, 10, STORE_NORMAL);
    EXPECT_EQ(eng.tables.error_count, 1) << from;
    EXPECT_EQ(eng.tables.write_count, 1) << from;
    EXPECT_EQ(Slot().from, from);
  }
}

TEST_F(TableTest, NothingIsStoredWhenTheTableIsOff) {
  eng.settings.use_hashtables = 0;
  SetKeys(1, KEY_A, KEY_B);
  StoreEntry(1, 35, 55, 10, STORE_NORMAL);
  eng.settings.use_hashtables = 77;
  EXPECT_EQ(Slot().from, 0);
  EXPECT_EQ(eng.tables.write_count, 0);
}

// Probe at ply 5 of an entry stored with draft `draft`, age `age`, ply 3.
struct ProbeCase {
  const char* what;
  int use_hashtables;
  int probe_ply;
  bool same_position;
  int value, draft, age, complete;
  int half_moves;
  int mover;        // side that made the move into the probed node
  int parent_best;  // bound of the parent
  ProbeOutcome outcome;
  int seen_value;   // value after the mate correction
  bool reusable;    // ReuseStoredValue afterwards (only for hits)
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.what; }

// At ply 5 the needed draft is 6 - 5 = 1. A cut needs full table use, a complete entry of the
// current age, enough draft, a ply above 1 and a value no better for the mover than the parent's
// best: for White 50 cuts against 50 but not 49, for Black against 50 but not 51. If just the
// bound or the ply prevents the cut, the value can still be reused. Mate values shift by the
// difference in ply: 29990 from ply 3 reads as 29990 - (5 - 3) = 29988 at ply 5.
const ProbeCase PROBE_CASES[] = {
    {"miss", 77, 5, false, 50, 4, 10, 1, 10, White, 100, PROBE_MISS, 0, false},
    {"cut: white moved, value not above the parent's best", 77, 5, true, 50, 1, 10, 1, 10, White, 50, PROBE_CUT, 50, false},
    {"hit: white moved, value above the parent's best", 77, 5, true, 50, 1, 10, 1, 10, White, 49, PROBE_HIT, 50, true},
    {"cut: black moved, value not below the parent's best", 77, 5, true, 50, 1, 10, 1, 10, Black, 50, PROBE_CUT, 50, false},
    {"hit: black moved, value below the parent's best", 77, 5, true, 50, 1, 10, 1, 10, Black, 51, PROBE_HIT, 50, true},
    {"no cut from an older age", 77, 5, true, 50, 1, 9, 1, 10, White, 100, PROBE_HIT, 50, false},
    {"no cut from move 256 on", 77, 5, true, 50, 1, 256 & 0xFF, 1, 256, White, 100, PROBE_HIT, 50, false},
    {"no cut when incomplete", 77, 5, true, 50, 1, 10, 0, 10, White, 100, PROBE_HIT, 50, false},
    {"no cut when too shallow", 77, 5, true, 50, 0, 10, 1, 10, White, 100, PROBE_HIT, 50, false},
    {"no cut at ply 1", 77, 1, true, 50, 5, 10, 1, 10, White, 100, PROBE_HIT, 50, true},
    {"no cut with moves-only use", 1, 5, true, 50, 1, 10, 1, 10, White, 100, PROBE_HIT, 50, false},
    {"white mate stored at ply 3, found at ply 5", 77, 5, true, 29990, 1, 10, 1, 10, White, 30000, PROBE_CUT, 29988, false},
    {"black mate stored at ply 3, found at ply 5", 77, 5, true, -29990, 1, 10, 1, 10, White, -30000, PROBE_HIT, -29988, true},
    {"value at the mate threshold is not corrected", 77, 5, true, 29900, 1, 10, 1, 10, White, 0, PROBE_HIT, 29900, true},
};

class ProbeNodeTest : public TableTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeNodeTest, Outcome) {
  const ProbeCase& c = GetParam();
  const int p = c.probe_ply;
  eng.settings.use_hashtables = c.use_hashtables;
  eng.history.game_half_moves = c.half_moves;
  Put(c.same_position ? KEY_B : OTHER_KEY_B, 35, 55, c.value, c.draft, c.age, 3, c.complete);
  SetKeys(p, KEY_A, KEY_B);
  // ProbeNode is given no ply: it works on the node at eng.pos.Ply and compares with the bound one
  // ply up.
  eng.pos.Ply = (int8_t)p;
  eng.pos.SideToMove = (int8_t)c.mover;
  eng.stack.bound[p - 1] = c.parent_best;
  ResetTableCounters();

  int32_t value = 12345;
  EXPECT_EQ(ProbeNode(&value), c.outcome);
  EXPECT_EQ(eng.tables.read_count, 1);
  EXPECT_EQ(eng.tables.read_ok_count, c.outcome == PROBE_MISS ? 0 : 1);
  EXPECT_EQ(eng.tables.nofinal_cutoff_count, c.outcome == PROBE_CUT ? 1 : 0);
  if (c.outcome == PROBE_MISS) {
    // Nothing of the foreign entry reaches ordering or reuse.
    EXPECT_EQ(eng.tables.scratch.from, 0);
    EXPECT_EQ(eng.tables.scratch.complete, 0);
  } else {
    // The stored move is offered to ordering.
    EXPECT_EQ(eng.tables.scratch.from, 35);
    EXPECT_EQ(eng.tables.scratch.value, c.seen_value);
  }
  if (c.outcome == PROBE_CUT) {
    EXPECT_EQ(value, c.seen_value);
  }
  int32_t reused = 12345;
  // Reuse is tried after each outcome, and after a cut or a miss it must refuse.
  EXPECT_EQ(ReuseStoredValue(&reused), c.reusable);
  if (c.reusable) {
    EXPECT_EQ(reused, c.seen_value);
    EXPECT_EQ(eng.tables.read_ok_final_count, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbeNodeTest, ::testing::ValuesIn(PROBE_CASES));

TEST_F(TableTest, ReuseIsSwitchedOffByBishopPair39) {
  Put(KEY_B, 35, 55, 50, 4, 0, 3, 1);
  SetKeys(2, KEY_A, KEY_B);
  eng.pos.Ply = 2;
  // 50 is above -100, so the probe gives a hit and not a cut. Draft 4 = 6 - 2, age and mark all
  // allow reuse, which leaves bishop_pair to decide.
  eng.stack.bound[1] = -100;
  ASSERT_EQ(ProbeNode(nullptr), PROBE_HIT);
  eng.settings.bishop_pair = 39;
  EXPECT_FALSE(ReuseStoredValue(nullptr));
  eng.settings.bishop_pair = 40;
  EXPECT_TRUE(ReuseStoredValue(nullptr));
}

TEST_F(TableTest, ReuseNeedsAHitAtThisNode) {
  Put(KEY_B, 35, 55, 50, 4, 0, 3, 1);
  SetKeys(2, KEY_A, KEY_B);
  SetKeys(3, KEY_A + 1, KEY_B);
  eng.pos.Ply = 2;
  eng.stack.bound[1] = -100;
  ASSERT_EQ(ProbeNode(nullptr), PROBE_HIT);
  // The scratch entry still holds the hit from ply 2, and its draft 4 would be enough for ply 3,
  // which needs 3. The refusal must come from the change of node.
  eng.pos.Ply = 3;  // another node, not probed
  EXPECT_FALSE(ReuseStoredValue(nullptr));
}

TEST_F(TableTest, StoreThenProbeRoundTrip) {
  // An entry stored at ply 3 during this move cuts a later visit at ply 3.
  SetKeys(3, KEY_A, KEY_B);
  eng.history.game_half_moves = 7;
  eng.stack.move_index[3] = 0;
  eng.gen.MoveFrom[3][1] = MOVE_LIST_END;
  StoreEntry(3, 35, 55, -20, STORE_NORMAL);
  eng.pos.Ply = 3;
  eng.pos.SideToMove = Black;
  // Black moved into this node, so -20 cuts because it is not below -30. The end mark set above
  // made the entry complete, and its draft 3 is just enough at ply 3.
  eng.stack.bound[2] = -30;
  int32_t value = 0;
  EXPECT_EQ(ProbeNode(&value), PROBE_CUT);
  EXPECT_EQ(value, -20);
}

// A helper's complete entry gives the engine its move only; helpers cut on it.
TEST_F(TableTest, AHelpersEntryGivesTheEngineItsMoveOnly) {
  eng.history.game_half_moves = 10;
  // A helper_mark of 0 stands for the engine's own search. The entry meets the other conditions
  // for a cut (draft 1 at ply 5, age 10, 50 against 100), so the helper bit decides.
  for (const uint8_t mark : {uint8_t{0}, SLOT_BY_HELPER}) {
    eng.tables.helper_mark = mark;
    Put(KEY_B, 35, 55, 50, 1, 10, 3, SLOT_COMPLETE | SLOT_BY_HELPER);
    SetKeys(5, KEY_A, KEY_B);
    eng.pos.Ply = 5;
    eng.pos.SideToMove = White;
    eng.stack.bound[4] = 100;
    int32_t value = 0;
    EXPECT_EQ(ProbeNode(&value), mark ? PROBE_CUT : PROBE_HIT) << (int)mark;
    EXPECT_EQ(eng.tables.scratch.from, 35);
    // Refusing the cut is not enough: the engine must also be kept from taking the value through
    // reuse.
    if (!mark) {
      EXPECT_FALSE(ReuseStoredValue(&value));
    }
  }
}

// The engine's store replaces a helper's entry even when it is deeper; a
// helper's store keeps to the drafts and carries its mark.
TEST_F(TableTest, TheEnginesStoreReplacesAHelpersDeeperEntry) {
  SetKeys(3, KEY_A, KEY_B);
  eng.history.game_half_moves = 10;
  eng.stack.move_index[3] = 0;
  eng.gen.MoveFrom[3][1] = MOVE_LIST_END;
  // By the plain rule draft 5 of the same position would hold against draft 3; the helper bit
  // makes it give way.
  Put(KEY_B, 35, 55, 50, 5, 10, 3, SLOT_COMPLETE | SLOT_BY_HELPER);
  StoreEntry(3, 36, 56, 20, STORE_NORMAL);  // draft 6 - 3 = 3
  EXPECT_EQ(Slot().from, 36);
  EXPECT_EQ(Slot().draft, 3);
  EXPECT_EQ(Slot().complete, SLOT_COMPLETE);

  eng.tables.helper_mark = SLOT_BY_HELPER;
  // Put writes the bits as given, so this is an engine's entry although helper_mark is now set.
  Put(KEY_B, 35, 55, 50, 5, 10, 3, SLOT_COMPLETE);
  StoreEntry(3, 36, 56, 20, STORE_NORMAL);
  EXPECT_EQ(Slot().from, 35);  // the engine's deeper entry stays
  Put(KEY_B, 35, 55, 50, 1, 10, 3, SLOT_COMPLETE);
  StoreEntry(3, 36, 56, 20, STORE_NORMAL);
  EXPECT_EQ(Slot().from, 36);
  EXPECT_EQ(Slot().complete, SLOT_COMPLETE | SLOT_BY_HELPER);
}

TEST_F(TableTest, HashTraceLines) {
  const std::string dir = make_scratch_dir("tt_trace");
  const std::string path = dir + "/trace.txt";
  eng.trace.search_trace = std::fopen(path.c_str(), "w");
  ASSERT_NE(eng.trace.search_trace, nullptr);
  eng.trace.search_trace_depth = 4;
  eng.tables.print_hash_trace = 1;
  SetKeys(2, KEY_A, KEY_B);
  eng.history.game_half_moves = 3;
  StoreEntry(2, Sq("e2"), Sq("e4"), 25, STORE_NORMAL);
  eng.pos.Ply = 2;
  eng.stack.bound[1] = -1000;
  ProbeNode(nullptr);
  // KeyA still leads to the same slot, but the other KeyB makes the entry foreign, which the trace
  // shows as NoHashHit.
  SetKeys(2, KEY_A, OTHER_KEY_B);
  ProbeNode(nullptr);
  // Closing flushes the buffered text before the file is read; clearing the pointer keeps later
  // code from using a closed stream.
  std::fclose(eng.trace.search_trace);
  eng.trace.search_trace = nullptr;
  // The fields are KEY_A in decimal (0x12345 = 74565), the move, value 25, age 3, draft 6 - 2 = 4,
  // ply 2 and complete 0.
  EXPECT_EQ(read_file(path),
            " (H-write: 74565  e2e4 25 3 4 2 0) (H-read: 74565  e2e4 25 3 4 2 0) NoHashHit ");
}

TEST_F(TableTest, SelfCheckPassesAndLeavesTheTableEmpty) {
  out_capture_begin();
  // The whole output is compared, so an error line from the check would also fail the test.
  CheckTable();
  EXPECT_EQ(out_capture_end(), "\n End of check-hashtables\n");
  for (uint32_t i = 0; i < 99; ++i) {
    ReadSlot(i);
    EXPECT_EQ(eng.tables.scratch.from, 0);
    // A cleared slot has its own index as full_key, so this tells a cleared table from one merely
    // filled with zeros.
    EXPECT_EQ(eng.tables.scratch.full_key, i);
  }
}

TEST(TableStartup, SelfCheckAtStartWithFullUse) {
  const std::string dir = make_scratch_dir("tt_startup");
  // The setting reaches the program through its settings file, so the start-up code itself has to
  // allocate the table and run the check.
  write_file(dir, "zembrit.ini", "*use_hashtables 77\n");
  ProcessResult r = run_program(ZEMBRIT_BIN, dir, "quit\n", 30);
  EXPECT_NE(r.output.find("hash_maxindex*sizeof(hash) = 10485760 bytes\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("allocated 20971520 bytes for hashtables\n"), std::string::npos);
  EXPECT_NE(r.output.find("\n End of check-hashtables\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Error hash "), std::string::npos);
}

TEST(TableStartup, NoTableLinesWhenTheTableIsOff) {
  const std::string dir = make_scratch_dir("tt_startup_off");
  write_file(dir, "zembrit.ini", "*use_hashtables 0\n");
  ProcessResult r = run_program(ZEMBRIT_BIN, dir, "quit\n", 30);
  // Both start-up reports depend on the setting: with 0 neither the size line nor the self-check
  // may appear.
  EXPECT_EQ(r.output.find("hash_maxindex"), std::string::npos);
  EXPECT_EQ(r.output.find("check-hashtables"), std::string::npos);
}

}  // namespace
