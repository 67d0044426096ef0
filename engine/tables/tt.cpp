// Transposition table: slot access through the scratch entry, the store with
// its replacement rules, the probe of the tree search, the start-up block and
// self-check, and the statistics.
#include "tables/tt.h"

#include <sys/mman.h>

#include <cstdlib>
#include <utility>

#include "board/board.h"
#include "board/history.h"
#include "board/movegen.h"
#include "engine_state.h"
#include "output.h"
#include "board/search_stack.h"
#include "settings.h"
#include "trace.h"

// Keeps searched positions in a block of packed slots, so that a node met again can offer its
// stored move or value. A node's KeyA picks the slot, which is unpacked into the one scratch
// entry; a store edits that entry and packs it back. A probe leaves its hit in the scratch entry
// and its ply in hit_ply, and a later reuse at the same node depends on both, so another slot
// access in between can void it. Without a block, reads give an empty entry and writes are
// refused.
static_assert((TABLE_SLOTS & (TABLE_SLOTS - 1)) == 0, "the slot count is used as a mask");
static_assert(TABLE_SLOTS * sizeof(PackedSlot) <= TABLE_BLOCK_BYTES, "the block holds every slot");
static_assert(sizeof(TableSlot) == 20, "the size line reports 20 bytes per slot");
static_assert(sizeof(PackedSlot) == 16 && std::atomic<uint64_t>::is_always_lock_free,
              "two lock-free words per slot");

namespace {

// The bound keeps values inside the signed 16 bits that PackSlot gives them (-32768..32767).
constexpr int32_t STORE_LIMIT = 30000;     // values outside +-30000 are never stored
constexpr int CHECK_SLOTS = 99;            // slots 0..98 take part in the self-check

// The file letter and rank digit of a square, as the square text shows them.
char FileChar(int square) { return (char)('a' - 1 + (square - 10) % 10); }
// Square 21 gives (21 - 10) / 10 = 1 and, in FileChar, 11 % 10 = 1, so it prints as a1; square 98
// prints as h8.
char RankChar(int square) { return (char)('0' + (square - 10) / 10); }

// Store and probe lines go to the search trace when the test runner asked for
// them and the node lies within the traced plies.
bool HashTraceOn(int ply) {
  return eng.tables.print_hash_trace != 0 && eng.trace.search_trace_depth > 0 &&
         ply <= eng.trace.search_trace_depth;
}

// Search-trace fragments of the table's decisions (cut-off, reuse).
bool SearchTraceOn(int ply) {
  return eng.trace.search_trace_depth > 0 && ply <= eng.trace.search_trace_depth;
}

// " (H-write: index  e2e4 value age draft ply complete)" and its H-read twin.
void TraceSlot(const char* label) {
  // Prints whatever the last slot access left in the scratch entry, so it has to run before the
  // next read or write.
  const TableSlot& e = eng.tables.scratch;
  search_trace_write(" (%s: %d ", label, (int)eng.tables.scratch_index);
  search_trace_write(" %1c%1c", FileChar(e.from), RankChar(e.from));
  search_trace_write("%1c%1c", FileChar(e.to), RankChar(e.to));
  search_trace_write(" %d %d %d %d %d)", e.value, e.age, e.draft, e.ply, e.complete);
}

// A block shared with forked helper searches; null when none could be had.
PackedSlot* MapBlock(size_t bytes) {
  // MAP_SHARED keeps the pages common to parent and child after a fork; a private mapping would
  // give each process its own copy on the first write. mmap reports failure as MAP_FAILED, which
  // is not null, hence the translation below.
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<PackedSlot*>(p);
}

// A complete entry this search may cut on or reuse (see helper_mark).
bool UsableComplete(const TableSlot& e) {
  // A helper tests only the bit, so it accepts 1 and 3. The engine needs exactly 1, which shuts
  // out 3, a complete entry stored by a helper.
  if (eng.tables.helper_mark != 0) return (e.complete & SLOT_COMPLETE) != 0;
  return e.complete == SLOT_COMPLETE;
}

// An entry of a helper met by the engine's own store: it always gives way.
bool GivesWay(const TableSlot& e) {
  return eng.tables.helper_mark == 0 && (e.complete & SLOT_BY_HELPER) != 0;
}

constexpr TableSlot EmptySlot(uint32_t index) {
  // The default fields already mean "empty"; the index goes into full_key so that its low bits
  // agree with the slot it sits in.
  TableSlot e{};
  e.full_key = index;
  return e;
}

// The mask and the slot count are tested separately, so an index is refused if either of them
// rules it out.
bool TableUsable(uint32_t index) {
  return eng.tables.block != nullptr && index <= eng.tables.index_mask && index < eng.tables.slot_count;
}

}  // namespace

bool AllocateTableBlock() {
  TableState& t = eng.tables;
  if (eng.settings.use_hashtables > 0)
    out("hash_maxindex*sizeof(hash) = %lu bytes\n", (unsigned long)TABLE_SLOTS * sizeof(TableSlot));
  bool fresh = false;
  // An existing block keeps its size and contents; only a newly mapped one takes TABLE_SLOTS and
  // is cleared below.
  if (t.block == nullptr) {
    t.block = MapBlock(TABLE_BLOCK_BYTES);
    t.block_bytes = t.block != nullptr ? TABLE_BLOCK_BYTES : 0;
    t.block_serial += 1;
    t.slot_count = TABLE_SLOTS;
    fresh = true;
  }
  if (t.block == nullptr) {
    out("\nNo memory for the hashtables - running without them.\n");
    // Switching the setting off makes the engine carry on without a table instead of stopping.
    eng.settings.use_hashtables = 0;
    return false;
  }
  if (eng.settings.use_hashtables > 0) out("allocated %lu bytes for hashtables\n", (unsigned long)TABLE_BLOCK_BYTES);
  // Valid as a mask only because slot_count is a power of two: 524288 slots give 524287, nineteen
  // one bits.
  t.index_mask = t.slot_count - 1;
  // A new block holds garbage; nothing may read it before it is cleared.
  if (fresh) ClearTable();
  return true;
}

void ReleaseTableBlock() {
  TableState& t = eng.tables;
  if (t.block != nullptr) munmap(t.block, t.block_bytes);
  // Nulling the pointer makes TableUsable refuse later accesses and lets AllocateTableBlock map
  // again.
  t.block = nullptr;
  t.block_bytes = 0;
}

bool set_table_megabytes(long megabytes) {
  TableState& t = eng.tables;
  if (megabytes < 1 || megabytes > (1L << 30)) return false;
  // The engine's other state is charged against the budget first. If it took 1 MiB, `memory 64`
  // would leave 63 MiB: 2^22 slots of 16 bytes need 64 MiB, so the doubling stops at 2^21 slots,
  // 32 MiB.
  const double budget = (double)megabytes * 1048576.0 - (double)engine_state_bytes();
  if (budget < (double)TABLE_MIN_SLOTS * sizeof(PackedSlot)) return false;
  uint64_t slots = TABLE_MIN_SLOTS;
  while (slots * 2 * sizeof(PackedSlot) <= budget && slots * 2 <= (1ULL << 31)) slots *= 2;
  const size_t bytes = (size_t)slots * sizeof(PackedSlot);
  // The new block is mapped before the old one is given up, so a failure leaves the old table
  // untouched. For a moment both are mapped.
  PackedSlot* block = MapBlock(bytes);
  if (block == nullptr) return false;
  if (t.block != nullptr) munmap(t.block, t.block_bytes);
  t.block = block;
  t.block_bytes = bytes;
  t.block_serial += 1;
  t.slot_count = (uint32_t)slots;
  t.index_mask = (uint32_t)(slots - 1);
  ClearTable();
  return true;
}

void PackSlot(PackedSlot& slot, const TableSlot& e) {
  // The signed fields pass through an unsigned type of their own width before the shift, or the
  // sign bits of a negative value would flood the fields above. A value of -5 becomes 0xFFFB in
  // bits 16..31, and a draft of -99 becomes 0x9D in bits 32..39.
  const uint64_t data = (uint64_t)e.from | (uint64_t)e.to << 8 | (uint64_t)(uint16_t)(int16_t)e.value << 16 |
                        (uint64_t)(uint8_t)e.draft << 32 | (uint64_t)e.ply << 40 | (uint64_t)e.age << 48 |
                        (uint64_t)e.complete << 56;
  const uint64_t key = (uint64_t)e.full_key << 32 | e.check_key;
  // Relaxed order is enough because readers do not rely on which word arrives first; a mixed pair
  // is caught by the keys.
  slot.key_word.store(key ^ data, std::memory_order_relaxed);
  slot.data_word.store(data, std::memory_order_relaxed);
}

TableSlot UnpackSlot(const PackedSlot& slot) {
  const uint64_t data = slot.data_word.load(std::memory_order_relaxed);
  // XOR with the same data word undoes the XOR of PackSlot; with a data word from another store,
  // the keys come out altered.
  const uint64_t key = slot.key_word.load(std::memory_order_relaxed) ^ data;
  TableSlot e;
  e.check_key = (uint32_t)key;
  e.full_key = (uint32_t)(key >> 32);
  e.from = (uint8_t)data;
  e.to = (uint8_t)(data >> 8);
  // Going through int16_t restores the sign: 0xFFFB becomes -5 again, not 65531.
  e.value = (int16_t)(uint16_t)(data >> 16);
  e.draft = (int8_t)(uint8_t)(data >> 32);
  e.ply = (uint8_t)(data >> 40);
  e.age = (uint8_t)(data >> 48);
  e.complete = (uint8_t)(data >> 56);
  return e;
}

void ClearTable() {
  TableState& t = eng.tables;
  if (t.block != nullptr) {
    const uint32_t last = t.index_mask < t.slot_count ? t.index_mask : t.slot_count - 1;
    for (uint32_t i = 0; i <= last; ++i) PackSlot(t.block[i], EmptySlot(i));
  }
  // A hit remembered from before the clearing must not be reused afterwards.
  t.hit_ply = -1;
}

void WriteSlot(uint32_t index) {
  TableState& t = eng.tables;
  if (index > t.index_mask) set_trace_mark(11, 'A');
  if (hashtables_in_force() < 1 || !TableUsable(index)) {
    t.error_count += 1;
    return;
  }
  PackSlot(t.block[index], t.scratch);
  // Set only after a successful write, whereas ReadSlot records the index even when it refuses it.
  t.scratch_index = index;
}

void ReadSlot(uint32_t index) {
  TableState& t = eng.tables;
  t.scratch_index = index;
  if (!TableUsable(index)) {
    if (index > t.index_mask) set_trace_mark(11, 'A');
    t.scratch = TableSlot{};
    return;
  }
  t.scratch = UnpackSlot(t.block[index]);
}

void CheckTable() {
  TableState& t = eng.tables;
  for (int i = 0; i < CHECK_SLOTS; ++i) {
    TableSlot& e = t.scratch;
    // Different moduli give the fields differing patterns, so swapped or overlapping fields show
    // up. Slot 70 gets from 5, to 2, draft 10, complete 0, age 17 and ply 9.
    e.check_key = (uint32_t)(i + 1);
    e.full_key = (uint32_t)i;
    e.from = (uint8_t)(i % 13);
    e.to = (uint8_t)(i % 17);
    e.draft = (int8_t)(i % 12);
    e.value = i % 22222;
    e.complete = (uint8_t)(i % 2);
    e.age = (uint8_t)(i % 53);
    e.ply = (uint8_t)(i % 61);
    WriteSlot((uint32_t)i);
  }
  for (int i = 0; i < CHECK_SLOTS; ++i) {
    ReadSlot((uint32_t)i);
    const TableSlot& e = t.scratch;
    bool same = e.check_key == (uint32_t)(i + 1) && e.full_key == (uint32_t)i && e.from == i % 13 &&
                e.to == i % 17 && e.draft == i % 12 && e.value == i % 22222 && e.complete == i % 2 &&
                e.age == i % 53 && e.ply == i % 61;
    if (!same) out("Error hash ");
  }
  out("\n End of check-hashtables\n");
  // The synthetic entries must not remain for the search to find.
  ClearTable();
}

void StoreEntry(int node_ply, int from, int to, int32_t value, int mode) {
  TableState& t = eng.tables;
  if (hashtables_in_force() < 1 || value < -STORE_LIMIT || value > STORE_LIMIT) return;
  if (node_ply < 0 || node_ply >= MAX_PLY) return;

  // Complete when the stored move is the last of the node's list.
  uint8_t complete = 0;
  if (mode != STORE_EXHAUSTED) {
    // move_index is the place of the current move in the node's list; an end mark right behind it
    // means no move is left to search.
    int index = eng.stack.move_index[node_ply];
    if (index >= 0 && index + 1 < MOVE_LIST_SLOTS && eng.gen.MoveFrom[node_ply][index + 1] == MOVE_LIST_END)
      complete = SLOT_COMPLETE;
  }

  const PlyRecord& node = eng.pos.PlyState[node_ply];
  uint32_t slot = node.KeyA & t.index_mask;
  ReadSlot(slot);
  TableSlot& e = t.scratch;
  // Remaining depth below the node: iteration depth 8 at ply 3 gives draft 5.
  const int draft = eng.stack.iteration_depth - node_ply;
  const int32_t half_moves = eng.history.game_half_moves;
  const bool stored_current = (int32_t)e.age >= half_moves;

  bool replace = true;
  if (GivesWay(e)) {
    // An exhausted-node store only upgrades an entry the engine made itself; a helper's move and
    // draft cannot be taken over as its own.
    if (mode == STORE_EXHAUSTED) {
      t.nowrite_count += 1;
      return;
    }
  } else if (e.from != 0 || mode == STORE_EXHAUSTED) {
    // Both keys are compared, since many positions share the low KeyA bits that choose the slot.
    const bool same_position = e.check_key == node.KeyB && e.full_key == node.KeyA;
    if (same_position) {
      if (mode == STORE_EXHAUSTED) {
        // The draft must match exactly, as the old draft stays in the entry and has to be true of
        // the new value too.
        if (e.draft != draft) {
          t.nowrite_count += 1;
          return;
        }
        complete = SLOT_COMPLETE;
        replace = false;  // only value and complete change
      } else if (e.draft > draft) {
        // For the same position a deeper result is never overwritten by a shallower one.
        t.nowrite_count += 1;
        return;
      } else if (e.draft == draft && stored_current && e.from == from && e.to == to) {
        t.nowrite_count += 1;
        return;
      }
    } else {
      // Another position's entry from the current game move survives if it is more than two plies
      // deeper. With draft 5, a stored draft of 8 stays (7 < 8) but 7 is replaced. An older entry
      // gives way at any draft.
      if (mode == STORE_EXHAUSTED || (stored_current && draft + 2 < e.draft)) {
        t.nowrite_count += 1;
        return;
      }
    }
  } else {
    t.used_count += 1;
  }

  if (replace) {
    e.draft = (int8_t)draft;
    e.from = (uint8_t)from;
    e.to = (uint8_t)to;
    e.age = (uint8_t)(half_moves & 0xFF);
    e.ply = (uint8_t)node_ply;
    e.check_key = node.KeyB;
    e.full_key = node.KeyA;
    // This only counts the case; the entry is still written.
    if (from == TABLE_NO_MOVE || from == 0 || to == 0) t.error_count += 1;
  }
  e.value = value;
  // When a helper completes an engine entry, the mark goes on as well, because the value is now
  // the helper's.
  e.complete = complete | t.helper_mark;
  WriteSlot(slot);
  t.write_count += 1;
  if (HashTraceOn(node_ply)) TraceSlot("H-write");
}

ProbeOutcome ProbeNode(int32_t* value) {
  TableState& t = eng.tables;
  const int p = eng.pos.Ply;
  // Cleared first, so a miss or a cut leaves nothing for ReuseStoredValue.
  t.hit_ply = -1;
  if (p < 0 || p >= MAX_PLY) return PROBE_MISS;
  const PlyRecord& node = eng.pos.PlyState[p];
  ReadSlot(node.KeyA & t.index_mask);
  t.read_count += 1;
  TableSlot& e = t.scratch;

  if (e.check_key != node.KeyB || e.full_key != node.KeyA) {
    // Nothing of a foreign entry may reach move ordering or reuse.
    e.from = 0;
    // With from and complete at 0, the leftover scratch entry offers no move and fails
    // UsableComplete.
    e.complete = 0;
    if (HashTraceOn(p)) search_trace_write(" NoHashHit ");
    return PROBE_MISS;
  }

  t.read_ok_count += 1;
  // Mate distances count from the node that stored the value.
  if (e.value > MATE_THRESHOLD)
    e.value += (int)e.ply - p;
  else if (e.value < -MATE_THRESHOLD)
    e.value -= (int)e.ply - p;
  // Traced after the mate correction, which changes the scratch entry and not the slot: a winning
  // mate stored at ply 6 and probed at ply 4 shows 2 higher than stored.
  if (HashTraceOn(p)) TraceSlot("H-read");

  // A value counts only if it was searched at least as deep as needed here, during the current
  // game move, and over all moves.
  const bool current_and_deep = e.draft >= eng.stack.iteration_depth - p &&
                                (int32_t)e.age == eng.history.game_half_moves && UsableComplete(e);
  if (p >= 2 && current_and_deep && hashtables_in_force() >= USE_TABLE_FULL) {
    const int32_t parent_best = eng.stack.bound[p - 1];
    // Values are in White's view. If White moved and already has 40 at the parent, a stored 25
    // cannot improve on it, so the node is cut; for Black the comparison is reversed. Equal values
    // cut too.
    const bool white_moved = eng.pos.SideToMove == White;
    if ((white_moved && e.value <= parent_best) || (!white_moved && e.value >= parent_best)) {
      t.nofinal_cutoff_count += 1;
      if (SearchTraceOn(p)) search_trace_write(" H-cut");
      if (value != nullptr) *value = e.value;
      return PROBE_CUT;
    }
  }
  t.hit_ply = p;
  return PROBE_HIT;
}

bool ReuseStoredValue(int32_t* value) {
  const TableState& t = eng.tables;
  const int p = eng.pos.Ply;
  if (t.hit_ply != p || p < 0 || p >= MAX_PLY) return false;
  const TableSlot& e = t.scratch;
  const PlyRecord& node = eng.pos.PlyState[p];
  // The ply alone is not enough: the scratch entry may have been refilled by another access since
  // the probe.
  if (e.check_key != node.KeyB || e.full_key != node.KeyA) return false;
  if (hashtables_in_force() < USE_TABLE_FULL || !UsableComplete(e) ||
      e.draft < eng.stack.iteration_depth - p || (int32_t)e.age != eng.history.game_half_moves ||
      eng.settings.bishop_pair == 39)
    return false;
  eng.tables.read_ok_final_count += 1;
  if (SearchTraceOn(p)) search_trace_write(" Hash-hit!!");
  if (value != nullptr) *value = e.value;
  return true;
}

void ResetTableCounters() {
  // Only the counts restart; the slots, the scratch entry and hit_ply stay as they are.
  TableState& t = eng.tables;
  t.error_count = t.write_count = t.nowrite_count = t.used_count = 0;
  t.read_count = t.read_ok_count = t.read_ok_final_count = t.nofinal_cutoff_count = 0;
  t.preva_count = t.preva_hit_count = 0;
}
