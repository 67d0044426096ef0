#include "no_mate_table.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace plaxtrum {

void NoMateTable::Free::operator()(Entry* e) const { std::free(e); }

NoMateTable::NoMateTable(int bits) {
  const size_t count = size_t{1} << bits;
  // calloc: the system hands out zeroed pages as they are first touched, so
  // a small search costs little of the table's size.
  entries_.reset(static_cast<Entry*>(std::calloc(count, sizeof(Entry))));
  if (!entries_) throw std::bad_alloc();
  bucket_mask_ = count / kBucket - 1;
}

void NoMateTable::clear() {
  if (++stamp_ == 0) {  // the stamp wrapped: old entries could look valid again
    std::memset(static_cast<void*>(entries_.get()), 0, (bucket_mask_ + 1) * kBucket * sizeof(Entry));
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
