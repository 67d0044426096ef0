// The table as several searches share it: a slot torn by concurrent stores
// never reads as one position's keys with another's data, every field
// survives the packing, and `memory N` sizes the table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine_state.h"
#include "settings.h"
#include "table_fixture.h"
#include "tables/tt.h"

namespace {

TableSlot Entry(uint32_t key_a, uint32_t key_b, int from, int to, int value, int draft, int ply, int age,
                int complete) {
  TableSlot e;
  e.full_key = key_a;
  e.check_key = key_b;
  e.from = (uint8_t)from;
  e.to = (uint8_t)to;
  e.value = value;
  e.draft = (int8_t)draft;
  e.ply = (uint8_t)ply;
  e.age = (uint8_t)age;
  e.complete = (uint8_t)complete;
  return e;
}

bool Same(const TableSlot& a, const TableSlot& b) {
  return a.full_key == b.full_key && a.check_key == b.check_key && a.from == b.from && a.to == b.to &&
         a.value == b.value && a.draft == b.draft && a.ply == b.ply && a.age == b.age && a.complete == b.complete;
}

// Two positions of one slot (same low bits of KeyA) whose data differ in
// every field.
const TableSlot FIRST = Entry(0x00012345u, 0xBEEF0001u, 35, 55, 30000, 5, 2, 7, 1);
const TableSlot SECOND = Entry(0x7FF12345u, 0x0C0FFEE2u, 111, 98, -30000, -99, 99, 255, 0);

TEST(TablePacking, EveryFieldSurvivesAtItsLimits) {
  PackedSlot slot{};
  for (const TableSlot& e : {FIRST, SECOND, Entry(0, 0, 0, 0, 0, -99, 99, 0, 0),
                             Entry(0xFFFFFFFFu, 0xFFFFFFFFu, 255, 255, -1, 127, 255, 128, 1)}) {
    PackSlot(slot, e);
    EXPECT_TRUE(Same(UnpackSlot(slot), e)) << e.full_key;
  }
}

// A tear laid out by hand: the key word of one store beside the data word of
// the other. Keys stored plainly beside their data would pass the key check
// here and hand out the other position's move and value.
TEST(TablePacking, ATornSlotFailsTheKeyCheck) {
  PackedSlot first{}, second{}, torn{};
  PackSlot(first, FIRST);
  PackSlot(second, SECOND);
  torn.key_word.store(first.key_word.load());
  torn.data_word.store(second.data_word.load());
  const TableSlot read = UnpackSlot(torn);
  EXPECT_FALSE(read.full_key == FIRST.full_key && read.check_key == FIRST.check_key);
  EXPECT_FALSE(read.full_key == SECOND.full_key && read.check_key == SECOND.check_key);
}

// Two writers store their positions into one slot as fast as they can while a
// reader probes it: whatever keys it finds come with their own data.
TEST(TablePacking, ConcurrentStoresNeverMixTwoPositions) {
  PackedSlot slot{};
  PackSlot(slot, FIRST);
  std::atomic<bool> done{false};
  auto writer = [&](const TableSlot& e) {
    while (!done.load(std::memory_order_relaxed)) PackSlot(slot, e);
  };
  std::thread a(writer, FIRST), b(writer, SECOND);
  long mixed = 0, hits = 0, misses = 0;
  // A second of reads: long enough for the writers to tear the slot many
  // times even on a busy machine (a layout that can tear shows it here).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (long i = 0; (i & 4095) != 0 || std::chrono::steady_clock::now() < end; ++i) {
    const TableSlot read = UnpackSlot(slot);
    const bool first = read.full_key == FIRST.full_key && read.check_key == FIRST.check_key;
    const bool second = read.full_key == SECOND.full_key && read.check_key == SECOND.check_key;
    if (first || second) {
      ++hits;
      if (!Same(read, first ? FIRST : SECOND)) ++mixed;
    } else {
      ++misses;
    }
  }
  done = true;
  a.join();
  b.join();
  EXPECT_EQ(mixed, 0) << hits << " hits, " << misses << " torn reads";
  EXPECT_GT(hits, 0);
}

class TableSize : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    ASSERT_TRUE(AllocateTableBlock());
  }
  void TearDown() override {
    // Back to the start-up table for the tests after this one.
    ReleaseTableBlock();
    ASSERT_TRUE(AllocateTableBlock());
  }
};

TEST_F(TableSize, StartsWithTheBuiltInSlotCount) {
  EXPECT_EQ(eng.tables.slot_count, TABLE_SLOTS);
  EXPECT_EQ(eng.tables.index_mask, TABLE_SLOTS - 1);
}

TEST_F(TableSize, MemoryTakesTheLargestPowerOfTwoThatFits) {
  const struct { long megabytes; uint32_t slots; } cases[] = {
      {20, 1u << 20},  // 16 MiB of slots beside the other tables
      {16, 1u << 19},  // 16 MiB of slots would leave nothing for the rest
      {64, 1u << 21},
      {68, 1u << 22},  // xboard's default: 64 MiB of slots and 4 for the rest
      {1, 1u << 15},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(set_table_megabytes(c.megabytes)) << c.megabytes;
    EXPECT_EQ(eng.tables.slot_count, c.slots) << c.megabytes;
    EXPECT_EQ(eng.tables.index_mask, c.slots - 1);
    EXPECT_LE(eng.tables.slot_count * TABLE_SLOT_BYTES + engine_state_bytes(), (size_t)c.megabytes << 20);
  }
}

TEST_F(TableSize, ASizeItCannotUseKeepsTheTable) {
  ASSERT_TRUE(set_table_megabytes(32));
  const uint32_t slots = eng.tables.slot_count;
  for (long megabytes : {0L, -5L, 1L << 40}) {
    EXPECT_FALSE(set_table_megabytes(megabytes)) << megabytes;
    EXPECT_EQ(eng.tables.slot_count, slots);
  }
}

// A resized table is empty and answers stores at its new mask.
TEST_F(TableSize, ResizedTableIsClearAndUsable) {
  eng.settings.use_hashtables = 77;
  ASSERT_TRUE(set_table_megabytes(64));
  const uint32_t high = (1u << 21) - 1;
  ReadSlot(high);
  EXPECT_EQ(eng.tables.scratch.full_key, high);
  EXPECT_EQ(eng.tables.scratch.draft, -99);
  eng.tables.scratch = FIRST;
  eng.tables.scratch.full_key = high;
  WriteSlot(high);
  ReadSlot(high);
  EXPECT_EQ(eng.tables.scratch.from, FIRST.from);
  EXPECT_EQ(eng.tables.error_count, 0);
}

}  // namespace
