// Position handles of the hash maps. Null: no pairs remain.
// V_BEFORE_START_POSITION: before the first pair. Anything else: the pair that
// GetNextPair delivers next, which must stay in the map until then.
#pragma once

#include <cstdint>

struct _VPOSITION;
typedef _VPOSITION* VPOSITION;

#define V_BEFORE_START_POSITION (reinterpret_cast<VPOSITION>(~static_cast<uintptr_t>(0)))
