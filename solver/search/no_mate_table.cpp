#include "no_mate_table.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

namespace plaxtrum {

static_assert(sizeof(std::atomic<uint64_t>) == 8 && std::atomic<uint64_t>::is_always_lock_free);

namespace {

uint64_t data_word(const PositionKey& key, uint16_t stamp, int rest) {
  return uint64_t{key.b} << 32 | uint64_t{stamp} << 16 | static_cast<uint8_t>(rest);
}
uint16_t stamp_of(uint64_t data) { return static_cast<uint16_t>(data >> 16); }
int rest_of(uint64_t data) { return static_cast<int>(data & 0xFF); }

}  // namespace

NoMateTable::NoMateTable(int bits) {
  const size_t count = size_t{1} << bits;
  bytes_ = count * sizeof(Entry);
  // Fresh pages from the system are zero (an empty table: stamp 0 is never
  // valid) and are only handed out as they are first touched, so a small
  // search costs little of the table's size; huge pages, where the system
  // offers them, spare most of the page faults of a big one.
  void* block = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  madvise(block, bytes_, MADV_HUGEPAGE);
  entries_ = static_cast<Entry*>(block);
  bucket_mask_ = count / kBucket - 1;
}

NoMateTable::~NoMateTable() { munmap(entries_, bytes_); }

int NoMateTable::bits_for_megabytes(long megabytes) {
  int bits = 10;
  while (bits < 40 && (size_t{1} << (bits + 1)) * sizeof(Entry) <= static_cast<size_t>(megabytes) << 20) bits++;
  return bits;
}

void NoMateTable::clear() {
  if (++stamp_ == 0) {  // the stamp wrapped: old entries could look valid again
    std::memset(static_cast<void*>(entries_), 0, bytes_);
    stamp_ = 1;
  }
}

bool NoMateTable::contains(const PositionKey& key) const {
  const Entry* e = bucket(key.a);
  for (int k = 0; k < kBucket; k++) {
    const uint64_t data = e[k].data.load(std::memory_order_relaxed);
    const uint64_t check = e[k].check.load(std::memory_order_relaxed);
    if ((check ^ data) == key.a && data >> 32 == key.b && stamp_of(data) == stamp_) return true;
  }
  return false;
}

void NoMateTable::insert(const PositionKey& key, int rest) {
  Entry* e = bucket(key.a);
  // A free (stale) entry, else the one with the fewest plies left: it
  // saves the least work. Another thread may write the bucket meanwhile;
  // then one of the two facts is lost, which costs work, never a solution.
  Entry* victim = e;
  int victim_rest = 256;
  for (int k = 0; k < kBucket; k++) {
    const uint64_t data = e[k].data.load(std::memory_order_relaxed);
    if (stamp_of(data) != stamp_) {
      victim = e + k;
      break;
    }
    if (rest_of(data) < victim_rest) {
      victim = e + k;
      victim_rest = rest_of(data);
    }
  }
  const uint64_t data = data_word(key, stamp_, rest);
  victim->data.store(data, std::memory_order_relaxed);
  victim->check.store(key.a ^ data, std::memory_order_relaxed);
}

}  // namespace plaxtrum
