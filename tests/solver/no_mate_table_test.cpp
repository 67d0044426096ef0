// The table of proven positions: what it keeps and forgets, and that
// threads writing one bucket while another reads it never make it name a
// key that no one stored.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "no_mate_table.h"

using namespace plaxtrum;

namespace {

// Keys whose first halves differ only above the bucket bits: one bucket.
PositionKey key(uint64_t high, uint32_t b) { return {high << 48, b}; }

TEST(NoMateTable, KeepsTheDeepestOfABucketAndForgetsOnClear) {
  NoMateTable table(10);
  for (int k = 1; k <= 4; k++) table.insert(key(k, k), 10 + k);
  for (int k = 1; k <= 4; k++) EXPECT_TRUE(table.contains(key(k, k)));
  EXPECT_FALSE(table.contains(key(1, 2)));  // both halves are compared
  EXPECT_FALSE(table.contains(key(2, 1)));
  table.insert(key(5, 5), 20);  // the bucket is full: the fewest plies left go
  EXPECT_TRUE(table.contains(key(5, 5)));
  EXPECT_FALSE(table.contains(key(1, 1)));
  EXPECT_TRUE(table.contains(key(2, 2)));
  table.clear();
  for (int k = 2; k <= 5; k++) EXPECT_FALSE(table.contains(key(k, k)));
}

TEST(NoMateTable, TornWritesNeverNameAnUnstoredKey) {
  NoMateTable table(10);
  // Two writers store two keys over and over into the same bucket (with a
  // third key filling it, so that they keep replacing each other) while a
  // reader asks for keys made of one key's first half and the other's
  // second half.
  const PositionKey one = key(1, 1), two = key(2, 2), mixed[] = {key(1, 2), key(2, 1)};
  table.insert(key(3, 3), 30);
  table.insert(key(4, 4), 30);
  table.insert(key(6, 6), 30);
  std::atomic<bool> done{false};
  auto writer = [&](PositionKey k) {
    for (int round = 0; round < 2000000; round++) table.insert(k, 1 + round % 3);
  };
  int wrong = 0, seen = 0;
  std::thread reader([&] {
    while (!done.load()) {
      for (const PositionKey& k : mixed) wrong += table.contains(k);
      seen += table.contains(one) || table.contains(two);
    }
  });
  std::thread first(writer, one), second(writer, two);
  first.join();
  second.join();
  done.store(true);
  reader.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(seen, 0);
}

}  // namespace
