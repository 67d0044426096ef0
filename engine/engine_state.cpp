#include "engine_state.h"

EngineState eng;
