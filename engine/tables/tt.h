// Transposition table: the slot block, index mask, scratch entry and
// statistics.
//
// The slots live in one block mapped shared at start-up, so that helper
// searches forked from the engine (search/search_threads.h) store into and
// probe the same table. Each slot is packed into two 64-bit words written and
// read one word at a time: the key word holds both keys XOR the data word, the
// data word holds the move, value and the four flag bytes. A slot torn by two
// concurrent stores (the key word of one, the data word of the other) then
// fails the key check and reads as a miss. Every read and write of the search
// passes through the scratch entry.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr uint32_t TABLE_SLOTS = 524288;            // hash_maxindex, 2^19; must be a power of two
constexpr size_t TABLE_BLOCK_BYTES = 20971520;      // size of the block mapped at start-up (20 MiB)
constexpr uint32_t TABLE_MIN_SLOTS = 4096;          // the smallest table `memory` sets up
constexpr uint8_t TABLE_NO_MOVE = 111;              // stored from-square: position has no move
constexpr int8_t TABLE_EMPTY_DRAFT = -99;           // draft of an empty slot
constexpr uint8_t TABLE_EMPTY_PLY = 99;             // ply of an empty slot
constexpr int STORE_NORMAL = 0;                     // StoreEntry mode of every ordinary store
constexpr int STORE_EXHAUSTED = 11;                 // mode 11: mark an exhausted node's entry complete
constexpr int USE_TABLE_FULL = 77;                  // use_hashtables from which stored values are used
constexpr uint8_t SLOT_COMPLETE = 1;                // bit of TableSlot::complete: all moves were searched
constexpr uint8_t SLOT_BY_HELPER = 2;               // bit of TableSlot::complete: a helper search stored it

// One slot's fields as a unit (the "hash" record; 20 bytes).
struct TableSlot {
  uint32_t check_key = 0;            // KeyB of the stored position
  uint32_t full_key = 0;             // KeyA of the stored position (low bits = slot index)
  uint8_t from = 0;                  // best move's from-square; 0 empty slot; 111 no move
  uint8_t to = 0;                    // best move's to-square or promotion code
  int32_t value = 0;                 // value of the position, White's view
  uint8_t complete = 0;              // 1 if all moves were searched when stored; | 2 stored by a helper
  int8_t draft = TABLE_EMPTY_DRAFT;  // iteration depth minus the node's ply
  uint8_t ply = TABLE_EMPTY_PLY;     // ply at which the entry was stored (mate-score correction)
  uint8_t age = 0;                   // game half-move count when stored, low 8 bits
};

// A slot as the block holds it. Relaxed atomic words: each word is written and
// read whole (a plain move on x86-64), and concurrent access stays defined.
struct PackedSlot {
  std::atomic<uint64_t> key_word;   // (full key << 32 | check key) XOR data word
  std::atomic<uint64_t> data_word;  // from, to, value (16 bits), draft, ply, age, complete
};

// Stored values lie within +-30000 (StoreEntry refuses others), so 16 bits
// hold them.
void PackSlot(PackedSlot& slot, const TableSlot& entry);
// Unpacks a slot; a torn slot comes back with keys that match no position.
TableSlot UnpackSlot(const PackedSlot& slot);

struct TableState {
  PackedSlot* block = nullptr;           // the shared block; kept by reset_engine_state
  size_t block_bytes = 0;                // bytes mapped for the block
  uint32_t block_serial = 0;             // counts the blocks mapped: a new one may reuse an old address
  uint32_t slot_count = TABLE_SLOTS;     // slots in use (a power of two)
  uint32_t index_mask = TABLE_SLOTS - 1; // slot index = KeyA & index_mask
  TableSlot scratch;                     // the entry every read and write passes through
  uint32_t scratch_index = 0;            // slot index of the last access
  int32_t hit_ply = -1;                  // ply whose probe hit is remembered for reuse, -1 none
  int32_t print_hash_trace = 0;          // 1: store/probe lines go to the search trace (test runner option)
  // SLOT_BY_HELPER in a helper search, 0 in the engine: added to every store.
  // A helper's values come from other windows and other iteration depths
  // than the engine's, so the engine takes only the move of a helper's
  // entry: it never cuts on or reuses such a value, and its own store
  // replaces such an entry whatever the drafts. Helpers use every entry.
  uint8_t helper_mark = 0;

  // Statistics, running counts (restarted by ResetTableCounters).
  double error_count = 0;          // stores without a move, or writes refused
  double write_count = 0;          // slots written by StoreEntry
  double nowrite_count = 0;        // stores refused by the replacement rule
  double used_count = 0;           // stores into empty slots
  double read_count = 0;           // probes
  double read_ok_count = 0;        // probes with both keys matching
  double read_ok_final_count = 0;  // stored values reused at a node met again
  double nofinal_cutoff_count = 0; // nodes cut off by a stored value
  double preva_count = 0;          // move-ordering passes (probes for ordering)
  double preva_hit_count = 0;      // stored move found in the move list
};

// Start-up: prints the size line (use_hashtables > 0), maps the 20 MiB block
// shared, prints the allocation line (use_hashtables > 0) and sets the mask.
// Keeps an existing block. Returns false when no block could be obtained; the
// table is then switched off (use_hashtables 0) after a message.
bool AllocateTableBlock();
// Shutdown: gives the block back.
void ReleaseTableBlock();
// The protocol's `memory N`: the table becomes the largest power of two of
// slots that fits N megabytes together with the engine's other tables, and is
// cleared. False, with the table as it was, for a size it cannot use (too
// small for TABLE_MIN_SLOTS, or no memory to be had). Only between searches.
bool set_table_megabytes(long megabytes);
// Bytes of one slot as the block holds it.
constexpr size_t TABLE_SLOT_BYTES = sizeof(PackedSlot);
// Start-up self-check: writes and reads back synthetic entries in slots 0..98,
// prints "Error hash " per bad slot and "\n End of check-hashtables\n"; clears
// the table afterwards.
void CheckTable();
// Writes every slot as empty (check key 0, full key = index, no move, value 0,
// complete 0, draft -99, ply 99, age 0).
void ClearTable();
// Writes the scratch entry to slot index (both parts); refused and counted as
// an error when use_hashtables < 1, the index is above the mask or no block.
void WriteSlot(uint32_t index);
// Loads slot index into the scratch entry (an empty entry without a block or
// for an index above the mask).
void ReadSlot(uint32_t index);
// The store with the replacement rules for the node at node_ply (its keys are
// those of PlyState[node_ply]); mode STORE_NORMAL or STORE_EXHAUSTED.
void StoreEntry(int node_ply, int from, int to, int32_t value, int mode);

enum ProbeOutcome : int {
  PROBE_MISS = 0,  // no entry for this position: search normally
  PROBE_HIT = 1,   // entry found; its move is offered to ordering, value maybe reused later
  PROBE_CUT = 2,   // stored value cuts the node off
};
// The lookup after MakeMove at node p = Ply, while the side to move is still
// the side that made the move. On PROBE_CUT *value is the stored value (mate
// scores corrected by the ply difference); the caller closes the node with it
// (descent_status 2). Counts read, read_ok, nofinal cut-off; writes the trace
// fragments " NoHashHit ", the H-read line and " H-cut".
ProbeOutcome ProbeNode(int32_t* value);
// Later at the same node (after the in-search draw rules): true when the hit
// remembered by ProbeNode may be reused outright; *value is the stored value.
// Counts read_ok_final and traces " Hash-hit!!".
bool ReuseStoredValue(int32_t* value);
// Restarts the statistics counters.
void ResetTableCounters();
