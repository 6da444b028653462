/*
 * Models a map area as an upright prism: a plan outline from the area's polygon plus a box of
 * bounds whose z range is the prism's height. The constructor fills both in one walk over the
 * polygon, and the record stores the bounds after the base part. The inside test needs both, the
 * bounds for the height and the outline for the plan.
 */
#include "router/collision/ECollisionVObject.h"

#include "baselib/console/BLConsole.h"
#include "ostra71/game/OstGame.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"

#include <vector>

namespace {

void LogPrismReadFailure() {
  BLGetConsole()->PrintLog("ECollisionVObject::SerializeFrom failed");
}

}  // namespace

ECollisionVObject::ECollisionVObject() = default;

// The area must not be null, as it is read at once. Passing false for static lets the base class
// take the area's terrain factors and give it the virtual type.
ECollisionVObject::ECollisionVObject(EVirtualObject* area) : ECollisionObject(area, false) {
  float height = area->GetHeight();
  if (IsWaterTerrain(area->GetTerrain().values)) height += kWaterExtraHeight;

  const EPolygon* polygon = area->GetPolygon();
  const EPolygon::Node* node = polygon != nullptr ? polygon->GetPoints().GetHead() : nullptr;
  // The bounds start at the first point, not at zero, which would stretch them to the origin. It
  // also makes the else-if below enough, since low never exceeds high. An area without points gets
  // an empty outline.
  if (node != nullptr) {
    const EPolygonPoint* first = node->GetValue();
    m_min = OstVector_cl(first->x, first->y, first->z);
    m_max = m_min;
  }
  for (; node != nullptr; node = node->GetNext()) {
    const EPolygonPoint* point = node->GetValue();
    const float xyz[3] = {point->x, point->y, point->z};
    float* low[3] = {&m_min.x, &m_min.y, &m_min.z};
    float* high[3] = {&m_max.x, &m_max.y, &m_max.z};
    for (int i = 0; i < 3; ++i) {
      if (xyz[i] < *low[i]) {
        *low[i] = xyz[i];
      } else if (xyz[i] > *high[i]) {
        *high[i] = xyz[i];
      }
    }
    // Outline points lie at half height: a point at z 10 of an area 4 high is stored at 12.
    m_outline.AddPoint(OstVector_cl(point->x, point->y, point->z + height * 0.5f));
  }

  // Every prism outline runs counter-clockwise, whichever way the area was
  // drawn.
  if (m_outline.GetArea() < 0.0f) {
    const int n = m_outline.GetNumPoints();
    std::vector<OstVector_cl> reversed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) reversed[static_cast<size_t>(i)] = m_outline.GetPoint(n - 1 - i);
    m_outline.SetPoints(reversed.data(), n);
  }
  // Added only after the walk, so that the maximum is first found among the ground points. Points
  // from z 5 to 9 with height 10 give a range of 5 to 19.
  m_max.z += height;
}

// --- Records ---

bool ECollisionVObject::SerializeTo(ESerializer& serializer) {
  if (!ECollisionObject::SerializeTo(serializer)) return false;
  serializer.WriteVector(m_min);
  serializer.WriteVector(m_max);
  return !serializer.Failed();
}

bool ECollisionVObject::SerializeFrom(ESerializer& serializer) {
  // Read into a scratch prism, so that a failed read leaves this one as it
  // was.
  ECollisionVObject read;
  if (!read.ECollisionObject::SerializeFrom(serializer)) {
    LogPrismReadFailure();
    return false;
  }
  serializer.ReadVector(&read.m_min);
  serializer.ReadVector(&read.m_max);
  // The base part has been read by now and may have raised the id counter; a failure here leaves
  // it raised, which only skips ids.
  if (serializer.Failed()) {
    LogPrismReadFailure();
    return false;
  }
  *this = read;
  return true;
}

// --- Queries ---

bool ECollisionVObject::IsPointInside(const OstVector_cl& p) const {
  // Both ends of the height range count as inside.
  return m_min.z <= p.z && p.z <= m_max.z && m_outline.IsInside(p);
}

// --- Debug drawing ---

void ECollisionVObject::DebugDraw() {
  const int n = m_outline.GetNumPoints();
  if (n < 3) return;
  float sumX = 0.0f;
  float sumY = 0.0f;
  for (int i = 0; i < n; ++i) {
    const OstVector_cl& a = m_outline.GetPoint(i);
    const OstVector_cl& b = m_outline.GetPoint((i + 1) % n);
    Ostra::Game.DrawSingleLine(OstVector_cl(a.x, a.y, m_min.z), OstVector_cl(b.x, b.y, m_min.z),
                               255, 255, 255, 1.0f);
    Ostra::Game.DrawSingleLine(OstVector_cl(a.x, a.y, m_max.z), OstVector_cl(b.x, b.y, m_max.z),
                               255, 255, 255, 1.0f);
    Ostra::Game.DrawSingleLine(OstVector_cl(a.x, a.y, m_min.z), OstVector_cl(a.x, a.y, m_max.z),
                               255, 255, 255, 1.0f);
    // The label stands at the mean of the corners, which for an uneven outline is not the centre
    // of its area.
    sumX += a.x;
    sumY += a.y;
  }
  DrawOutline();
  DrawLabel(OstVector_cl(sumX / static_cast<float>(n), sumY / static_cast<float>(n),
                         (m_min.z + m_max.z) * 0.5f));
}
