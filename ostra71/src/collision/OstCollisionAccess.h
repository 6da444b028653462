// The engine's side of the collision toolkit.
#pragma once

#include "ostra71/collision/OstCollisionToolkit.h"

struct OstCollisionAccess {
  // The trace of TraceLine into hits (nearest first, at most 16); the
  // toolkit's table is left alone. Returns the number of hits.
  static int Trace(const OstVector_cl& start, const OstVector_cl& end, uint32_t worldMask,
                   uint32_t entityMask, const OstBaseEntity_cl* ignore1,
                   const OstBaseEntity_cl* ignore2, OstTraceLineInfo_t (&hits)[OST_MAX_TRACE_HITS]);
  // The entity removal listener: drops the removed entity's hits from the
  // table.
  static void OnEntityRemoved(OstBaseEntity_cl* entity);
};
