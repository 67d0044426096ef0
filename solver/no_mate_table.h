// The fast search's table of positions proven to have no solution in
// exactly r more plies. A position is known by a 96-bit key made of two
// independent hashes of everything its subtree depends on: board, side to
// move, castling rights, e.p. square, the filters' tracking state and r.
// Each worker owns one table of a fixed size, and it is emptied before each
// root move, so what a root move's search finds and counts never depends on
// which other root moves ran before it or on how many jobs there are.
#pragma once
#include <cstdint>
#include <cstddef>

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

  // Forgets every entry (in constant time, by a new stamp).
  void clear();
  bool contains(const PositionKey& key) const;
  // `rest` is the number of plies left; deeper results are kept first.
  void insert(const PositionKey& key, int rest);

 private:
  struct Entry {
    uint64_t a;
    uint32_t b;
    uint16_t stamp;  // equal to the table's stamp while the entry is valid
    uint8_t rest;
    uint8_t unused;
  };
  static constexpr int kBucket = 4;
  Entry* entries_;
  size_t bytes_;
  uint64_t bucket_mask_;
  uint16_t stamp_ = 1;

  const Entry* bucket(uint64_t a) const { return entries_ + ((a >> 20) & bucket_mask_) * kBucket; }
};

}  // namespace plaxtrum
