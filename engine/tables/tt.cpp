#include "tables/tt.h"

#include "engine_state.h"

bool AllocateTableBlock() { return true; }
void ReleaseTableBlock() {}
void CheckTable() {}
void ClearTable() {}
void WriteSlot(uint32_t) {}
void ReadSlot(uint32_t) {}
void StoreEntry(int, int, int, int32_t, int) {}
ProbeOutcome ProbeNode(int32_t*) { return PROBE_MISS; }
bool ReuseStoredValue(int32_t*) { return false; }
void FollowStoredLine(int) {}
void ResetTableCounters() {}
