// OstCollisionToolkit_cl (Ostra::CollisionToolkit): line traces against the
// terrain, the world's primitives and the entities.
#pragma once

#include <cstdint>

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;

// One hit of a trace.
struct OstTraceLineInfo_t {
  OstVector_cl touchPoint;
  OstVector_cl normal;          // unit, turned to face the start
  OstBaseEntity_cl* hitEntity;  // null for the terrain and the world's primitives
  float distance;               // from the start, world units
  int primitiveId;              // the world primitive 1..N; 0 for the terrain and entities
  int surfaceId;                // the primitive's surface id; -1 for none, the terrain and entities
};

constexpr int OST_MAX_TRACE_HITS = 16;

class OSTRA_API OstCollisionToolkit_cl {
 public:
  // Traces the segment start..end. worldMask selects the terrain and the
  // collidable world primitives (bit 0 of their flags), entityMask the
  // entities; both classes carry every bit, so a mask of 0 skips its class.
  // Entities are traced by their trace accuracy: 0 not at all, 1 the
  // world-axis box around their turned box, 2 the turned box, any other
  // value the model's triangles at the current pose; for 1 and 2 a custom
  // trace box replaces the pose box. Hidden entities are traced like any
  // other; ignore1 and ignore2 are not. A segment that starts inside an
  // entity's box hits it at the start.
  // Returns 0 when something is hit: info (when given) receives the nearest
  // hit, and the hit table holds up to 16 hits nearest first: one per entity
  // and the nearest of the terrain and primitives. Returns 1 when nothing is
  // hit: info stays untouched and the table is empty.
  int TraceLine(const OstVector_cl& start, const OstVector_cl& end, uint32_t worldMask,
                uint32_t entityMask, OstBaseEntity_cl* ignore1, OstBaseEntity_cl* ignore2,
                OstTraceLineInfo_t* info, int reserved = 0);
  // Points table[0..n-1] at the hits of the last trace, nearest first, and
  // returns n (at most 16). The records stay valid until the next trace; a
  // hit of an entity that has been removed since is dropped.
  int GetTraceInfoTable(OstTraceLineInfo_t** table);

  // Stored; they change no trace.
  void AddTraceLineFlags(uint32_t flags) { m_iFlags |= flags; }
  uint32_t GetTraceLineFlags() const { return m_iFlags; }

 private:
  friend struct OstCollisionAccess;
  OstTraceLineInfo_t m_Hits[OST_MAX_TRACE_HITS];
  int m_iNumHits = 0;
  uint32_t m_iFlags = 0;
};

namespace Ostra {
OSTRA_API extern OstCollisionToolkit_cl CollisionToolkit;
}
