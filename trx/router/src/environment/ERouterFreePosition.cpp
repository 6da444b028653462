// The router environment's two free-position searches. Both try the same 25
// candidate offsets around the asked point, in units of half the search
// radius, and take the first candidate that passes their tests:
// FindAvailablePosition lays the offsets out along the direction from the
// actor to the point and measures clearances to the obstacles around each
// candidate; FindFreePosition lays them out on a fixed world grid, stands
// the actor's box on the ground there and tests it for overlap. Each search
// makes one collection from the obstacle grid and runs its candidates over
// that collection only.
#include "router/environment/ERouterEnvironment.h"

#include "actions/base/ActionVars.h"
#include "environment/ObstacleRules.h"
#include "objects/core/EGenericObject.h"
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionObject.h"
#include "router/collision/ECollisionVObject.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Named apart, so that the sources of a unity batch keep their helpers
// apart.
namespace free_position {

// A candidate offset (u, v) in units of half the search radius.
struct FreePositionOffset {
  float u;
  float v;
};

// The point itself, its four neighbours at distance 1, the four diagonals,
// the four points at distance 2 on the axes, the eight at (1, 2) and (2, 1),
// the four corners at (2, 2). Both searches use this order.
constexpr FreePositionOffset kFreePositionOffsets[] = {
    {0, 0},  {0, -1}, {0, 1},  {-1, 0},  {1, 0},   {-1, -1}, {1, -1}, {-1, 1}, {1, 1},
    {0, -2}, {0, 2},  {-2, 0}, {2, 0},   {-1, -2}, {1, -2},  {-1, 2}, {1, 2},  {-2, -1},
    {-2, 1}, {2, -1}, {2, 1},  {-2, -2}, {2, -2},  {-2, 2},  {2, 2},
};

// How much FindAvailablePosition grows the actor's box on each half extent:
// persons stand closer to what is around them than other actors.
constexpr float kAvailablePersonGrowth = 3.0f;
constexpr float kAvailableOtherGrowth = 8.0f;
// How far a box may lie below a candidate (beyond the actor's height) or
// above it and still block it.
constexpr float kAvailableHeightSlack = 5.0f;
// Below this plan distance from the actor the asked point counts as the
// actor's own position: the direction to it is taken from the heading.
constexpr float kSameSpotDistance = 0.001f;
// The mover classes of boats and ships, which stand only on water.
constexpr int kBoatMoverClass = 5;
constexpr int kShipMoverClass = 6;
// Query corners are kept within this range, so that a wild radius from a
// script cannot reach float-to-int conversions beyond their range in the
// grid's cell lookup (the grid clamps far smaller values to its border).
constexpr float kFreePositionWorldLimit = 1.0e6f;

float ClampToWorld(float value) {
  return std::clamp(value, -kFreePositionWorldLimit, kFreePositionWorldLimit);
}

// The grid's corners of the square of the half size around p.
void FreePositionQueryCorners(const OstVector_cl& p, float halfSize, OstVector_cl& min,
                              OstVector_cl& max) {
  min = OstVector_cl(ClampToWorld(p.x - halfSize), ClampToWorld(p.y - halfSize),
                     ClampToWorld(p.z - halfSize));
  max = OstVector_cl(ClampToWorld(p.x + halfSize), ClampToWorld(p.y + halfSize),
                     ClampToWorld(p.z + halfSize));
}

bool IsFiniteVector(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a collected obstacle can block the actor at all: not its own,
// not an arrested person's, not passable for its mover class, and not a
// water area when the actor can swim.
bool CanBlockFreePosition(const ECollisionObject& obstacle, const EActor* actor) {
  const EActor* owner = obstacle.GetOwner();
  if (owner == actor) return false;
  if (ObstacleRules::IsArrestedPerson(owner)) return false;
  if (ObstacleRules::IsPassable(obstacle, actor, false, 0)) return false;
  const bool area = dynamic_cast<const ECollisionVObject*>(&obstacle) != nullptr;
  if (area && ObstacleRules::CanSwim(actor) && ObstacleRules::IsWaterArea(owner)) return false;
  return true;
}

// An obstacle of FindAvailablePosition as its clearance test needs it:
// a box, or the polygon and height range of a virtual object's area.
struct ClearanceObstacle {
  const ECollisionBox* box = nullptr;
  const EPolygon* polygon = nullptr;
  float bottom = 0.0f;
  float top = 0.0f;
};

// The area of a virtual object: its polygon, from its lowest point up to
// its highest point plus its height. False for an owner that is no virtual
// object or has no points.
bool GetAreaExtent(const EActor* owner, ClearanceObstacle& out) {
  const auto* area = dynamic_cast<const EVirtualObject*>(owner);
  const EPolygon* polygon = area != nullptr ? area->GetPolygon() : nullptr;
  if (polygon == nullptr || polygon->GetNumPoints() == 0) return false;
  const EPolygon::Node* node = polygon->GetPoints().GetHead();
  float low = node->GetValue()->z;
  float high = low;
  for (; node != nullptr; node = node->GetNext()) {
    low = std::min(low, node->GetValue()->z);
    high = std::max(high, node->GetValue()->z);
  }
  out.polygon = polygon;
  out.bottom = low;
  out.top = high + area->GetHeight();
  return true;
}

// The polygons of the water areas that the area grid holds around p within
// the reach. The scene keeps no water test of its own for a plan point; the
// router's registered water prisms are the same areas.
void CollectWaterPolygons(ECollisionGrid& areaGrid, const OstVector_cl& p, float reach,
                          std::vector<const EPolygon*>& out) {
  OstVector_cl min;
  OstVector_cl max;
  FreePositionQueryCorners(p, reach, min, max);
  std::vector<ECollisionObject*> areas;
  areaGrid.GetObjectsInBox(min, max, 0, areas);
  for (const ECollisionObject* object : areas) {
    if (!ObstacleRules::IsWaterArea(object->GetOwner())) continue;
    const auto* area = dynamic_cast<const EVirtualObject*>(object->GetOwner());
    const EPolygon* polygon = area != nullptr ? area->GetPolygon() : nullptr;
    if (polygon != nullptr && polygon->GetNumPoints() > 0) out.push_back(polygon);
  }
}

bool IsOnWater(const std::vector<const EPolygon*>& waters, const OstVector_cl& p) {
  for (const EPolygon* polygon : waters) {
    if (polygon->IsPointInside(p.x, p.y)) return true;
  }
  return false;
}

// The unit plan direction from the actor to p; when p is the actor's own
// plan position, the actor's heading (its forward axis in plan), so that
// the candidates still spread around p; +x when even that has no plan part.
OstVector_cl GetSearchDirection(const EActor* actor, const OstVector_cl& p) {
  const OstVector_cl from = actor->GetPosition();
  OstVector_cl d(p.x - from.x, p.y - from.y, 0.0f);
  if (d.GetLength() >= kSameSpotDistance) {
    d.Normalize();
    return d;
  }
  const auto* object = dynamic_cast<const EGenericObject*>(actor);
  if (object != nullptr) {
    const OstVector_cl forward = object->GetRotation().GetColumn(0);
    d = OstVector_cl(forward.x, forward.y, 0.0f);
    if (d.GetLength() >= kSameSpotDistance) {
      d.Normalize();
      return d;
    }
  }
  return OstVector_cl(1.0f, 0.0f, 0.0f);
}

bool IsBoatOrShip(const EActor* actor) {
  if (actor->GetType() != ACTOR_VEHICLE) return false;
  const auto* object = dynamic_cast<const EGenericObject*>(actor);
  if (object == nullptr) return false;
  const int moverClass = object->GetTerrainClass();
  return moverClass == kBoatMoverClass || moverClass == kShipMoverClass;
}

// Whether the obstacle keeps the actor (grown plan radius r, grown 3D radius
// r3, height h) from standing at c.
bool BlocksAvailablePosition(const ClearanceObstacle& obstacle, const OstVector_cl& c, float r,
                             float r3, float h) {
  if (obstacle.polygon != nullptr) {
    return obstacle.polygon->GetDistance(c, false) <= r && c.z >= obstacle.bottom - r3 &&
           c.z <= obstacle.top + r3;
  }
  const OstVector_cl offset = obstacle.box->GetBox().GetOutsideOffset(c);
  const float plan = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  return plan <= r && offset.z <= kAvailableHeightSlack && offset.z >= -h - kAvailableHeightSlack;
}

void RecordCandidate(ECandidateMarkSet& marks, const OstVector_cl& c, bool blocked) {
  ECandidateMark mark;
  mark.x = c.x;
  mark.y = c.y;
  mark.z = c.z;
  mark.blocked = blocked;
  marks.insert(mark);
}

}  // namespace free_position
}  // namespace

bool ERouterEnvironment::FindAvailablePosition(EActor* actor, OstVector_cl& position,
                                               float radius) {
  using namespace free_position;
  // The marks of an earlier search go in any case, so that none outlives
  // the debug drawing that asked for it.
  m_availablePositionMarks.clear();
  const bool debug = tx_rf_debug.m_boolValue;
  ECollisionBox box;
  if (actor == nullptr || !GetFirstCollisionBox(actor, box)) return true;
  if (!std::isfinite(radius) || !IsFiniteVector(position)) return false;

  const float growth =
      actor->GetType() == ACTOR_PERSON ? kAvailablePersonGrowth : kAvailableOtherGrowth;
  const OstVector_cl extents = box.GetBox().GetExtents();
  box.SetExtents(OstVector_cl(extents.x + growth, extents.y + growth, extents.z + growth), false);
  const float r = box.GetBox().GetRadius2D();
  const float r3 = box.GetBox().GetRadius();
  const OstBoundingBox_cl& bounds = actor->GetBounds();
  const float h = bounds.maxZ - bounds.minZ;

  const OstVector_cl p = position;
  OstVector_cl min;
  OstVector_cl max;
  FreePositionQueryCorners(p, r + radius, min, max);
  std::vector<ECollisionObject*> collected;
  m_obstacleGrid.GetObjectsInBox(min, max, 0, collected);
  std::vector<ClearanceObstacle> obstacles;
  obstacles.reserve(collected.size());
  for (const ECollisionObject* object : collected) {
    if (!CanBlockFreePosition(*object, actor)) continue;
    ClearanceObstacle obstacle;
    if (dynamic_cast<const ECollisionVObject*>(object) != nullptr) {
      // An area without points covers nothing.
      if (!GetAreaExtent(object->GetOwner(), obstacle)) continue;
    } else if ((obstacle.box = dynamic_cast<const ECollisionBox*>(object)) == nullptr) {
      continue;
    }
    obstacles.push_back(obstacle);
  }

  const bool waterOnly = IsBoatOrShip(actor);
  std::vector<const EPolygon*> waters;
  // The farthest candidate lies at (2, 2) half radii: sqrt(2) radii away.
  if (waterOnly) CollectWaterPolygons(m_areaGrid, p, std::fabs(radius) * 1.5f, waters);

  const OstVector_cl d = GetSearchDirection(actor, p);
  const OstVector_cl s(d.y, -d.x, 0.0f);
  for (const FreePositionOffset& offset : kFreePositionOffsets) {
    OstVector_cl c = p + d * (radius * offset.u * 0.5f) + s * (radius * offset.v * 0.5f);
    c.z = p.z;
    bool blocked = waterOnly && !IsOnWater(waters, c);
    for (size_t i = 0; !blocked && i < obstacles.size(); ++i) {
      blocked = BlocksAvailablePosition(obstacles[i], c, r, r3, h);
    }
    if (debug) RecordCandidate(m_availablePositionMarks, c, blocked);
    if (!blocked) {
      position = c;
      return true;
    }
  }
  return false;
}

bool ERouterEnvironment::FindFreePosition(EActor* actor, OstVector_cl& position, float radius,
                                          float margin, uint32_t flags) {
  using namespace free_position;
  m_freePositionMarks.clear();
  const bool debug = tx_rf_debug.m_boolValue;
  ECollisionBox box;
  if (actor == nullptr || !GetFirstCollisionBox(actor, box)) return true;
  if (!std::isfinite(radius) || !std::isfinite(margin) || !IsFiniteVector(position)) return false;
  // Every actor with a collision box is a game object; anything else has no
  // ground placement to stand on.
  auto* object = dynamic_cast<EGenericObject*>(actor);
  if (object == nullptr) return false;

  const OstVector_cl p = position;
  const float reach = box.GetBox().GetRadius2D() + radius;
  const EPolygon* boundary = ESceneServices::Get()->GetBoundaryPolygon();
  const bool keepInsideBoundary =
      boundary != nullptr && boundary->GetNumPoints() > 0 && boundary->IsPointInside(p.x, p.y);

  if (actor->GetType() != ACTOR_PERSON) flags |= OF_ANY_HOUSE;
  const bool anyHouse = (flags & OF_ANY_HOUSE) != 0;
  const EGenericObject* house = anyHouse ? nullptr : object->GetEnteredHouse();

  const OstVector_cl extents = box.GetBox().GetExtents();
  box.SetExtents(OstVector_cl(extents.x + margin, extents.y + margin, extents.z + margin), false);
  OstVector_cl min;
  OstVector_cl max;
  FreePositionQueryCorners(p, reach, min, max);
  std::vector<ECollisionObject*> collected;
  m_obstacleGrid.GetObjectsInBox(min, max, 0, collected);
  std::vector<const ECollisionObject*> obstacles;
  obstacles.reserve(collected.size());
  for (const ECollisionObject* candidate : collected) {
    if (CanBlockFreePosition(*candidate, actor)) obstacles.push_back(candidate);
  }

  // The container volume the actor stands in keeps every candidate inside.
  const OstVector_cl standing = actor->GetPosition();
  const EActor* holder = FindContainerAt(standing);
  const EOrientedBox* container = holder != nullptr ? GetContainerVolume(holder) : nullptr;
  if (container != nullptr && !container->IsPointInside(standing)) container = nullptr;

  const OstMatrix3x3_cl actorRotation = object->GetRotation();
  for (const FreePositionOffset& offset : kFreePositionOffsets) {
    OstVector_cl c(p.x + radius * offset.u * 0.5f, p.y - radius * offset.v * 0.5f, p.z);
    OstMatrix3x3_cl rotation = actorRotation;
    object->ComputePlacement(c, rotation);
    bool blocked = (keepInsideBoundary && !boundary->IsPointInside(c.x, c.y)) ||
                   (container != nullptr && !container->IsPointInside(c));
    if (!blocked) {
      box.SetTransform(c, rotation, false);
      for (size_t i = 0; !blocked && i < obstacles.size(); ++i) {
        blocked = box.Intersects(*obstacles[i]);
      }
    }
    // Both outside every enterable building counts as the same building.
    if (!blocked && !anyHouse) blocked = object->FindOpenHouseBelow(c) != house;
    if (debug) RecordCandidate(m_freePositionMarks, c, blocked);
    if (!blocked) {
      position = c;
      return true;
    }
  }
  return false;
}
