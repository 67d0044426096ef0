// The table of positions proven to have no solution in exactly r more plies,
// shared by every worker thread of a search. A position is known by a
// 96-bit key made of two independent hashes of everything its subtree
// depends on: board, side to move, castling rights, e.p. square, the
// filters' tracking state and r.
//
// An entry is a proven fact, so any search may skip a subtree the table
// names, whoever stored it: what is skipped holds no solution, and the
// solutions and their order never depend on the table. How much is skipped
// does: with several threads the node count depends on which thread proved
// a position first.
//
// Threads read and write entries without locks. An entry is two 64-bit
// words written one after the other; the first holds the key's first half
// XOR the second word, so a read that meets halves of two different writes
// fails the key test (a 2^-64 chance otherwise, as for any key collision).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plaxtrum {

struct PositionKey {
  uint64_t a;  // selects the bucket, and is compared whole
  uint32_t b;  // compared as well
};

class NoMateTable {
 public:
  // 2^bits entries, 16 bytes each, in buckets of four (one cache line).
  explicit NoMateTable(int bits);
  ~NoMateTable();
  NoMateTable(const NoMateTable&) = delete;
  NoMateTable& operator=(const NoMateTable&) = delete;

  // Forgets every entry (in constant time, by a new stamp). Not while
  // another thread uses the table.
  void clear();
  bool contains(const PositionKey& key) const;
  // `rest` is the number of plies left; deeper results are kept first.
  void insert(const PositionKey& key, int rest);

  // log2 of the entries that `megabytes` hold, at least 10.
  static int bits_for_megabytes(long megabytes);

 private:
  // check = key.a ^ data; data = key.b << 32 | stamp << 16 | rest.
  struct Entry {
    std::atomic<uint64_t> check;
    std::atomic<uint64_t> data;
  };
  static constexpr int kBucket = 4;
  Entry* entries_;
  size_t bytes_;
  uint64_t bucket_mask_;
  uint16_t stamp_ = 1;

  Entry* bucket(uint64_t a) const { return entries_ + ((a >> 20) & bucket_mask_) * kBucket; }
};

}  // namespace plaxtrum
