#include "no_mate_table.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

namespace plaxtrum {

NoMateTable::NoMateTable(int bits) {
  const size_t count = size_t{1} << bits;
  bytes_ = count * sizeof(Entry);
  // Fresh pages from the system are zero (an empty table) and are only
  // handed out as they are first touched, so a small search costs little
  // of the table's size; huge pages, where the system offers them, spare
  // most of the page faults of a big one.
  void* block = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  madvise(block, bytes_, MADV_HUGEPAGE);
  entries_ = static_cast<Entry*>(block);
  bucket_mask_ = count / kBucket - 1;
}

NoMateTable::~NoMateTable() { munmap(entries_, bytes_); }

void NoMateTable::clear() {
  if (++stamp_ == 0) {  // the stamp wrapped: old entries could look valid again
    std::memset(static_cast<void*>(entries_), 0, bytes_);
    stamp_ = 1;
  }
}

bool NoMateTable::contains(const PositionKey& key) const {
  const Entry* e = bucket(key.a);
  for (int k = 0; k < kBucket; k++)
    if (e[k].a == key.a && e[k].b == key.b && e[k].stamp == stamp_) return true;
  return false;
}

void NoMateTable::insert(const PositionKey& key, int rest) {
  Entry* e = const_cast<Entry*>(bucket(key.a));
  // A free (stale) entry, else the one with the fewest plies left: it
  // saves the least work.
  Entry* victim = e;
  for (int k = 0; k < kBucket; k++) {
    if (e[k].stamp != stamp_) {
      victim = e + k;
      break;
    }
    if (e[k].rest < victim->rest) victim = e + k;
  }
  victim->a = key.a;
  victim->b = key.b;
  victim->stamp = stamp_;
  victim->rest = static_cast<uint8_t>(rest);
}

}  // namespace plaxtrum
