#include "tables/see.h"

#include "engine_state.h"

int32_t ExchangeValue(int) { return 0; }
void ExchangeListing() {}
