#include "ostra71/collision/OstCollisionToolkit.h"

#include <algorithm>
#include <cmath>

#include "collision/OstCollisionAccess.h"
#include "collision/OstEntityTree.h"
#include "world/OstTriangleTree.h"
#include "entity/OstEntityTable.h"
#include "model/OstModelData.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstCollisionToolkit_cl CollisionToolkit;
}

namespace {

// The hits of one trace, kept sorted by their parameter on the segment.
struct HitList {
  explicit HitList(OstTraceLineInfo_t (&out)[OST_MAX_TRACE_HITS]) : hits(out) {}
  OstTraceLineInfo_t (&hits)[OST_MAX_TRACE_HITS];
  float t[OST_MAX_TRACE_HITS] = {};
  int count = 0;

  // The farthest parameter still worth testing.
  float Bound() const { return count < OST_MAX_TRACE_HITS ? 1.0f : t[count - 1]; }
  void Add(float param, const OstTraceLineInfo_t& hit) {
    if (count == OST_MAX_TRACE_HITS && param >= t[count - 1]) return;
    int i = count < OST_MAX_TRACE_HITS ? count++ : count - 1;
    for (; i > 0 && t[i - 1] > param; --i) {
      t[i] = t[i - 1];
      hits[i] = hits[i - 1];
    }
    t[i] = param;
    hits[i] = hit;
  }
};

OstVector_cl Vec(const float* v) {
  return OstVector_cl(v[0], v[1], v[2]);
}

// Local point-space segment of an entity: world = R * local + P.
OstSegment_t LocalSegment(const OstMatrix3x3_cl& r, const OstVector_cl& p, const OstVector_cl& from,
                          const OstVector_cl& to) {
  const OstMatrix3x3_cl rt = r.GetTransposed();
  const OstVector_cl a = rt * (from - p), b = rt * (to - p);
  const float fa[3] = {a.x, a.y, a.z}, fb[3] = {b.x, b.y, b.z};
  return OstSegment_t(fa, fb);
}

// The face of the box the segment enters at tEnter (the axis whose slab it
// crossed last); the outward normal, or minus the direction when the
// segment starts inside.
OstVector_cl BoxNormal(const OstSegment_t& s, const float* lo, const float* hi, float tEnter) {
  if (tEnter <= 0.0f) {
    OstVector_cl n(-s.delta[0], -s.delta[1], -s.delta[2]);
    n.Normalize();
    return n;
  }
  int axis = 0;
  float best = -INFINITY;
  for (int k = 0; k < 3; ++k) {
    if (s.delta[k] == 0.0f) continue;
    const float plane = s.delta[k] > 0 ? lo[k] : hi[k];
    const float t = (plane - s.origin[k]) * s.inverse[k];
    if (t > best) best = t, axis = k;
  }
  float n[3] = {0, 0, 0};
  n[axis] = s.delta[axis] > 0 ? -1.0f : 1.0f;
  return Vec(n);
}

// False when the segment (from along delta, t in [0, bound]) passes farther
// than the box's half diagonal from its centre, so no test of the entity can
// hit: most entities of a trace are left at this.
bool MayReach(const OstBoundingBox_cl& box, const OstMatrix3x3_cl& r, const OstVector_cl& p,
              const OstVector_cl& from, const OstVector_cl& delta, float deltaLengthSquared,
              float bound) {
  const OstVector_cl c =
      r * OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                       (box.minZ + box.maxZ) * 0.5f) +
      p;
  const OstVector_cl h((box.maxX - box.minX) * 0.5f, (box.maxY - box.minY) * 0.5f,
                       (box.maxZ - box.minZ) * 0.5f);
  // The slack covers the rounding of the coordinates, large ones too.
  const float magnitude = std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z),
                                    std::fabs(from.x), std::fabs(from.y), std::fabs(from.z)});
  const float slack = 1e-3f + 1e-5f * magnitude;
  const float radiusSquared = h.Dot(h) * 1.002f + slack * slack;
  const OstVector_cl toCentre = c - from;
  float t = deltaLengthSquared > 0.0f ? toCentre.Dot(delta) / deltaLengthSquared : 0.0f;
  t = std::min(std::max(t, 0.0f), bound);
  const OstVector_cl away = toCentre - delta * t;
  return away.Dot(away) <= radiusSquared;
}

// The entity's nearest hit with t <= bound, as a parameter and a world normal.
bool TraceEntity(OstBaseEntity_cl* e, const OstVector_cl& from, const OstVector_cl& to, float bound,
                 float& t, OstVector_cl& normal) {
  const int accuracy = e->GetTraceAccuracy();
  const OstMatrix3x3_cl& r = e->GetRotationMatrix();
  const OstVector_cl& p = e->GetPosition();
  const OstVector_cl delta = to - from;
  const float deltaLengthSquared = delta.Dot(delta);
  if (accuracy == 1 || accuracy == 2) {
    const OstBoundingBox_cl* custom = e->GetCustomTraceBBox();
    const OstBoundingBox_cl box = custom ? *custom : e->GetCurrentPoseBoundingBox();
    if (box.IsEmpty()) return false;
    float lo[3], hi[3];
    if (accuracy == 1) {
      // The world-axis box around the turned box. Its corners lie outside
      // the turned box's sphere, so it is tested at once.
      const float c[3] = {(box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                          (box.minZ + box.maxZ) * 0.5f};
      const float h[3] = {(box.maxX - box.minX) * 0.5f, (box.maxY - box.minY) * 0.5f,
                          (box.maxZ - box.minZ) * 0.5f};
      const OstVector_cl wc = r * Vec(c) + p;
      const float wcf[3] = {wc.x, wc.y, wc.z};
      for (int k = 0; k < 3; ++k) {
        const float extent = std::fabs(r.m[k * 3]) * h[0] + std::fabs(r.m[k * 3 + 1]) * h[1] +
                             std::fabs(r.m[k * 3 + 2]) * h[2];
        lo[k] = wcf[k] - extent, hi[k] = wcf[k] + extent;
      }
      const float fa[3] = {from.x, from.y, from.z}, fb[3] = {to.x, to.y, to.z};
      const OstSegment_t s(fa, fb);
      float enter, exit;
      if (!OstSegmentBox(s, lo, hi, bound, enter, exit)) return false;
      t = enter;
      normal = BoxNormal(s, lo, hi, enter);
      return true;
    }
    if (!MayReach(box, r, p, from, delta, deltaLengthSquared, bound)) return false;
    const OstSegment_t s = LocalSegment(r, p, from, to);
    lo[0] = box.minX, lo[1] = box.minY, lo[2] = box.minZ;
    hi[0] = box.maxX, hi[1] = box.maxY, hi[2] = box.maxZ;
    float enter, exit;
    if (!OstSegmentBox(s, lo, hi, bound, enter, exit)) return false;
    t = enter;
    normal = r * BoxNormal(s, lo, hi, enter);
    return true;
  }
  // The model's triangles at the current pose, in entity axes.
  OstModelInterface_cl* model = e->GetModel();
  if (!model) return false;
  const OstBoundingBox_cl box = e->GetCurrentPoseBoundingBox();
  if (!MayReach(box, r, p, from, delta, deltaLengthSquared, bound)) return false;
  const OstSegment_t s = LocalSegment(r, p, from, to);
  // The box only passes over the triangles, whose test has a tolerance at
  // their edges: it is grown by more than the rounding of the segment's
  // local coordinates, so a segment grazing an edge of the model is tested.
  const float magnitude =
      std::max({std::fabs(from.x), std::fabs(from.y), std::fabs(from.z), std::fabs(to.x),
                std::fabs(to.y), std::fabs(to.z), std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  const float pad = 1e-4f +
                    1e-5f * (box.maxX - box.minX + box.maxY - box.minY + box.maxZ - box.minZ) +
                    1e-6f * magnitude;
  const float lo[3] = {box.minX - pad, box.minY - pad, box.minZ - pad},
              hi[3] = {box.maxX + pad, box.maxY + pad, box.maxZ + pad};
  float enter, exit;
  if (!OstSegmentBox(s, lo, hi, bound, enter, exit)) return false;
  const std::vector<float>& v = e->GetPoseVertices();
  const OstModelData_t& d = model->GetData();
  bool found = false;
  float best = bound;
  const OstModelTriangle_t* hitTriangle = nullptr;
  for (const OstModelTriangle_t& tri : d.triangles) {
    float hit;
    if (OstSegmentTriangle(s, &v[tri.v[0] * 3], &v[tri.v[1] * 3], &v[tri.v[2] * 3], best, hit)) {
      best = hit;
      hitTriangle = &tri;
      found = true;
    }
  }
  if (!found) return false;
  const OstVector_cl a = Vec(&v[hitTriangle->v[0] * 3]), b = Vec(&v[hitTriangle->v[1] * 3]),
                     c = Vec(&v[hitTriangle->v[2] * 3]);
  normal = r * (b - a).Cross(c - a);
  normal.Normalize();
  t = best;
  return true;
}

}  // namespace

int OstCollisionAccess::Trace(const OstVector_cl& start, const OstVector_cl& end,
                              uint32_t worldMask, uint32_t entityMask,
                              const OstBaseEntity_cl* ignore1, const OstBaseEntity_cl* ignore2,
                              OstTraceLineInfo_t (&hits)[OST_MAX_TRACE_HITS]) {
  HitList list(hits);
  // A segment with an end that is not finite (a direction normalised from
  // zero, say) meets nothing.
  for (float v : {start.x, start.y, start.z, end.x, end.y, end.z})
    if (!std::isfinite(v)) return 0;
  const OstVector_cl delta = end - start;
  const float length = delta.GetLength();
  auto add = [&](float t, OstVector_cl normal, OstBaseEntity_cl* entity, int primitive,
                 int surface) {
    if (normal.Dot(delta) > 0.0f) normal *= -1.0f;
    OstTraceLineInfo_t hit;
    hit.touchPoint = start + delta * t;
    hit.normal = normal;
    hit.hitEntity = entity;
    hit.distance = length * t;
    hit.primitiveId = primitive;
    hit.surfaceId = surface;
    list.Add(t, hit);
  };
  const float fa[3] = {start.x, start.y, start.z}, fb[3] = {end.x, end.y, end.z};
  const OstSegment_t s(fa, fb);
  const OstWorldState_t& w = OstGetWorldState();
  if (worldMask != 0) {
    // The world gives one hit: the nearer of the terrain and the primitives.
    float tWorld = 1.0f, tTerrain = 1.0f;
    int id = -1;
    float terrainNormal[3];
    const bool primitiveHit = w.loaded && w.world.tree.Nearest(s, 1.0f, tWorld, id);
    const bool terrainHit =
        w.heightfield.Nearest(s, primitiveHit ? tWorld : 1.0f, tTerrain, terrainNormal);
    if (terrainHit) {
      add(tTerrain, Vec(terrainNormal), nullptr, 0, -1);
    } else if (primitiveHit) {
      const auto [p, tri] = w.world.triangles[id];
      const OstWorldPrimitive_t& prim = w.world.data.primitives[p];
      add(tWorld, Vec(&prim.normals[tri * 3]), nullptr, p + 1, prim.surface);
    }
  }
  if (entityMask != 0) {
    // Only entities whose box in the tree the segment passes can be hit.
    static std::vector<int> candidates;
    OstEntityTree::SegmentCandidates(s, candidates);
    const std::vector<OstBaseEntity_cl*>& table = OstEntityTableAccess::Entities();
    for (int index : candidates) {
      OstBaseEntity_cl* e = table[static_cast<size_t>(index)];
      if (!e || e == ignore1 || e == ignore2 || e->GetTraceAccuracy() <= 0) continue;
      float t;
      OstVector_cl normal;
      if (TraceEntity(e, start, end, list.Bound(), t, normal)) add(t, normal, e, 0, -1);
    }
  }
  return list.count;
}

int OstCollisionToolkit_cl::TraceLine(const OstVector_cl& start, const OstVector_cl& end,
                                      uint32_t worldMask, uint32_t entityMask,
                                      OstBaseEntity_cl* ignore1, OstBaseEntity_cl* ignore2,
                                      OstTraceLineInfo_t* info, int reserved) {
  (void)reserved;
  m_iNumHits =
      OstCollisionAccess::Trace(start, end, worldMask, entityMask, ignore1, ignore2, m_Hits);
  if (m_iNumHits == 0) return 1;
  if (info) *info = m_Hits[0];
  return 0;
}

int OstCollisionToolkit_cl::GetTraceInfoTable(OstTraceLineInfo_t** table) {
  if (table)
    for (int i = 0; i < m_iNumHits; ++i) table[i] = &m_Hits[i];
  return m_iNumHits;
}

void OstCollisionAccess::OnEntityRemoved(OstBaseEntity_cl* entity) {
  OstCollisionToolkit_cl& c = Ostra::CollisionToolkit;
  int kept = 0;
  for (int i = 0; i < c.m_iNumHits; ++i)
    if (c.m_Hits[i].hitEntity != entity) c.m_Hits[kept++] = c.m_Hits[i];
  c.m_iNumHits = kept;
}
