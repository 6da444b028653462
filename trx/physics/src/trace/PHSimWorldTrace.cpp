// The world's line traces through its grid cells, its segment test of one
// object and the penetration depth of a physics object.
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstProfiling.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/grid/PHObjectGrid.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kTraceProfile = 3916;
// Distances start at this value, so a candidate counts as a hit only by coming in strictly below
// it.
constexpr float kMiss = PHCollisionManager::kMissDistance;

// False for a NaN or an infinity in any component; either would spoil the divisions and the
// conversions to cell numbers further down.
bool IsFiniteVector(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every axis other than 0 and 1 reads z.
float Coordinate(const OstVector_cl& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The part of from..to inside the box (both ends moved onto it); false
// when the segment misses the box.
bool ClipSegmentToBox(OstVector_cl& from, OstVector_cl& to, const OstVector_cl& low,
                      const OstVector_cl& high) {
  // Slab method: t runs from 0 at from to 1 at to, and each axis narrows the interval t0..t1 that
  // lies inside. For x from -10 to 30 and a box from 0 to 20, a is 0.25 and b is 0.75, so the ends
  // move to 0 and 20.
  const OstVector_cl d = to - from;
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    const float p = Coordinate(from, k), dk = Coordinate(d, k), lo = Coordinate(low, k),
                hi = Coordinate(high, k);
    // A segment parallel to the slab has no crossing to divide for: it is either outside for its
    // whole length or not limited by this axis.
    if (dk == 0.0f) {
      if (p < lo || p > hi) return false;
      continue;
    }
    float a = (lo - p) / dk, b = (hi - p) / dk;
    // Running toward lower coordinates meets the high side first, so the two crossings change
    // places.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    // Equal values pass: a segment that touches the box in one point is kept, with both ends on
    // that point.
    if (t0 > t1) return false;
  }
  // Both ends are measured from the original start, which the next line may overwrite.
  const OstVector_cl start = from;
  if (t0 > 0.0f) from = start + d * t0;
  if (t1 < 1.0f) to = start + d * t1;
  return true;
}

}  // namespace

// The nearest hit of one cell's objects.
struct PHSimWorld::CellHit {
  // For a physics object with a mesh hit, point lies on the mesh and secondPoint on the geometry;
  // without one they are equal. A collision object fills only point. At most one of
  // collisionObject and geom is set, which tells the caller which kind was hit.
  float distance = kMiss;
  OstVector_cl point;
  OstVector_cl secondPoint;
  PHCollisionObject* collisionObject = nullptr;
  PHGeom* geom = nullptr;
  bool meshHit = false;
  PHTraceTriangle triangle;
  int surface = -1;
};

// Gives the end of the stretch to test for this cell; the stretch itself still begins at from, not
// at the cell's entry. With cells of 10 from origin 0, a segment along x from 5 to 25 leaves
// column 1 at border 20, where t is 0.75.
OstVector_cl PHSimWorld::ClipToCell(const OstVector_cl& from, const OstVector_cl& to, int x,
                                    int y) const {
  const float size = m_grid->GetCellSize();
  const OstVector_cl& origin = m_grid->GetMinimum();
  // Where the segment leaves the cell's slab in x and in y; the earlier of
  // the two is where it leaves the cell.
  const float lows[2] = {origin.x + size * static_cast<float>(x),
                         origin.y + size * static_cast<float>(y)};
  const OstVector_cl d = to - from;
  // A segment that ends inside the cell finds no earlier border and keeps its own end.
  float exit = 1.0f;
  for (int k = 0; k < 2; ++k) {
    const float dk = Coordinate(d, k);
    if (dk == 0.0f) continue;
    const float border = dk > 0.0f ? lows[k] + size : lows[k];
    const float t = (border - Coordinate(from, k)) / dk;
    // A negative t is a border behind the start, which the segment never crosses.
    if (t >= 0.0f && t < exit) exit = t;
  }
  // Debug drawing marks each visited cell on a small screen map, four units per cell: cell (3, 2)
  // gets its mark at x 14, y 178.
  if (m_debug) {
    const float px = 4.0f * static_cast<float>(x) + 2.0f,
                py = 4.0f * static_cast<float>(y) + 170.0f;
    Ostra::Game.DrawSingleLine2D(px, py, px, py + 3.0f, 0, 255, 0, 3.0f);
  }
  return exit >= 1.0f ? to : from + d * exit;
}

// Finds the nearest hit among the two object lists of one cell. Collision objects compete by their
// distance directly; physics objects first compete among themselves by geometry, and only the
// winner is compared with the best collision object. The hit is reset on entry, so nothing carries
// over from another cell.
bool PHSimWorld::TraceCell(const OstVector_cl& from, const OstVector_cl& to, int x, int y,
                           bool requireMesh, bool interpolated, const PHObject* const ignored[4],
                           CellHit& hit) {
  hit = CellHit();
  const auto isIgnored = [ignored](const PHObject* object) {
    for (int i = 0; i < 4; ++i)
      if (ignored[i] != nullptr && ignored[i] == object) return true;
    return false;
  };
  PHCollisionManager& manager = *m_collisionManager;
  for (PHCollisionObject* object : m_grid->GetCollisionCell(x, y)) {
    if (!object->GetMoved() || isIgnored(object) ||
        (object->GetCollisionMode() & PHCollision::kNoTraceLine))
      continue;
    PHTraceTriangle triangle;
    OstVector_cl point;
    float distance = kMiss;
    int attribute = -1;
    // Written as a negated less-than so that a NaN distance is rejected too.
    if (!manager.SegmentCollisionObject(from, to, *object, triangle, point, distance, attribute) ||
        !(distance < hit.distance))
      continue;
    hit.distance = distance;
    hit.point = point;
    hit.collisionObject = object;
    hit.triangle = triangle;
    hit.geom = nullptr;
    hit.surface = -1;
  }
  // Of the physics objects, the one whose geometry the segment meets first.
  float nearestPrimitive = kMiss;
  // The order is decided by the geometry's distance, while the distance kept may be the mesh's. If
  // A's geometry is met at 5 and its mesh at 9, and B's at 6 and 7, A is kept with 9; a collision
  // object hit at 8 then still beats it.
  CellHit physics;
  for (PHPhysicsObject* object : m_grid->GetPhysicsCell(x, y)) {
    if (!object->IsEnabled() || isIgnored(object) ||
        (object->GetCollisionMode() & PHCollision::kNoTraceLine))
      continue;
    PHTraceTriangle triangle;
    OstVector_cl point, meshPoint;
    float distance = kMiss, meshDistance = kMiss;
    PHGeom* geom = nullptr;
    int meshFlag = 0, attribute = -1;
    if (!manager.SegmentPhysicsObject(from, to, *object, requireMesh, triangle, point, meshPoint,
                                      distance, meshDistance, geom, meshFlag, attribute,
                                      interpolated) ||
        !(distance < nearestPrimitive))
      continue;
    nearestPrimitive = distance;
    // The mesh hit where the mesh was met; else the geometry's.
    physics.point = meshFlag ? meshPoint : point;
    physics.distance = meshFlag ? meshDistance : distance;
    physics.secondPoint = point;
    physics.geom = geom;
    physics.meshHit = meshFlag != 0;
    physics.triangle = triangle;
    physics.surface = attribute;
    physics.collisionObject = nullptr;
  }
  // On equal distances the collision object stays.
  if (physics.distance < hit.distance) hit = physics;
  return hit.distance < kMiss;
}

// Works in two passes that share one best distance: first the grid cells along the segment, column
// by column, for objects and a callback mesh, then a single ray against any other static mesh.
// Returns whether either pass hit. The result may be null; a local one then takes the writes.
bool PHSimWorld::TraceLine(const OstVector_cl& start, const OstVector_cl& end, int requireMesh,
                           PHTraceResult* result, PHCollisionObject* ignoredCollisionObject,
                           PHPhysicsObject* ignoredPhysicsObject, unsigned flags, bool skipClass2,
                           bool skipClass1, bool acceptClass7, int interpolated,
                           PHCollisionObject* secondIgnoredCollisionObject,
                           PHPhysicsObject* secondIgnoredPhysicsObject) {
  OstProfilingScope scope(kTraceProfile);
  PHTraceResult scratch;
  PHTraceResult& out = result ? *result : scratch;
  // Only these fields are reset. On a miss the hit point, second point and triangle keep what the
  // caller had in them.
  out.collisionObject = nullptr;
  out.geom = nullptr;
  out.meshHit = false;
  out.surface = -1;
  float best = kMiss;
  bool found = false;
  m_traceCells = 0;
  PHCollisionManager& manager = *m_collisionManager;
  // A segment without finite ends has no place in the world.
  if (!IsFiniteVector(start) || !IsFiniteVector(end)) {
    // The filter is set here as on the normal path, so the manager is left in the same state
    // whichever way the trace ends.
    manager.SetRayFilter(skipClass2, skipClass1, acceptClass7);
    return false;
  }
  // Nothing lies outside the world's bounds: the segment is clipped to
  // them, which also keeps the walk over the cells finite.
  OstVector_cl from = start, to = end;
  bool inWorld = true;
  // Only across the grid, in x and y: the bounds' heights are the level's
  // (a flat map's top is its ground), and objects stand above them.
  if (m_grid->IsCreated())
    inWorld = ClipSegmentToBox(from, to, OstVector_cl(m_worldMin.x, m_worldMin.y, -FLT_MAX),
                               OstVector_cl(m_worldMax.x, m_worldMax.y, FLT_MAX));
  // Without the flag the mesh stays null, which switches off both mesh branches below.
  PHTriMesh* mesh = (flags & kTraceStaticMesh) ? m_staticMesh : nullptr;
  // A callback mesh supplies its triangles for the cells; any other static
  // mesh is cast once over the whole segment.
  PHTriMesh* cellMesh = mesh && mesh->IsExternal() && mesh->IsCallbackMesh() ? mesh : nullptr;

  // The cell pass runs with the filter off; the caller's filter is put in place only for the
  // static mesh ray.
  manager.SetRayFilter(false, false, false);
  if (inWorld && m_grid->IsCreated() && ((flags & kTraceObjects) || cellMesh)) {
    const PHObject* const ignored[4] = {ignoredCollisionObject, ignoredPhysicsObject,
                                        secondIgnoredCollisionObject, secondIgnoredPhysicsObject};
    const float size = m_grid->GetCellSize();
    const OstVector_cl& origin = m_grid->GetMinimum();
    const int columns = m_grid->GetColumns(), rows = m_grid->GetRows();
    // Clamping matters at the far border: with four cells of 10, an offset of 40 gives cell 4 and
    // is taken back to 3. A rounding slip below zero lands in cell 0.
    const auto cellOf = [size](float offset, int limit) {
      const int cell = static_cast<int>(std::floor(offset / size));
      return std::min(std::max(cell, 0), limit - 1);
    };
    const int x0 = cellOf(from.x - origin.x, columns), x1 = cellOf(to.x - origin.x, columns);
    const int stepX = x1 >= x0 ? 1 : -1;
    const float dx = to.x - from.x, dy = to.y - from.y;
    // The segment's y where it crosses x (its end y for a segment along y).
    const auto yAt = [&](float x) {
      // A segment along y never leaves its column, so the column's exit is the segment's end, and
      // the division by zero is avoided.
      if (dx == 0.0f) return to.y;
      // The clamp keeps rounding from giving a y beyond the segment's ends.
      const float t = std::min(std::max((x - from.x) / dx, 0.0f), 1.0f);
      return from.y + dy * t;
    };
    bool done = false;
    // The walk follows the segment's direction, so cells come in order from the start. With cells
    // of 10, going from (5, 5) to (25, 25) visits (0,0), (0,1), (1,1), (1,2) and (2,2).
    for (int x = x0; !done; x += stepX) {
      // The rows between the segment's y at its entry into the column and
      // at its exit.
      const float left = origin.x + size * static_cast<float>(x);
      // In the first and last column the segment's own ends replace the column's borders; which
      // border is the entry depends on the direction.
      const float entryX = x == x0 ? from.x : (stepX > 0 ? left : left + size);
      const float exitX = x == x1 ? to.x : (stepX > 0 ? left + size : left);
      const float entryY = x == x0 ? from.y : yAt(entryX);
      const int y0 = cellOf(entryY - origin.y, rows), y1 = cellOf(yAt(exitX) - origin.y, rows);
      const int stepY = y1 >= y0 ? 1 : -1;
      // No condition in the head: the row y1 must be visited too, and y0 may equal it.
      for (int y = y0;; y += stepY) {
        // Every cell is traced from the common start, so distances from different cells can be
        // compared. Ending at the cell's exit keeps an object that reaches into later cells from
        // being hit beyond this one, where a nearer object may wait.
        const OstVector_cl exit = ClipToCell(from, to, x, y);
        ++m_traceCells;
        bool cellFound = false;
        CellHit hit;
        if ((flags & kTraceObjects) &&
            TraceCell(from, exit, x, y, requireMesh != 0, interpolated != 0, ignored, hit)) {
          cellFound = true;
          if (hit.distance < best) {
            best = hit.distance;
            found = true;
            out.hitPoint = hit.point;
            out.collisionObject = hit.collisionObject;
            out.geom = hit.geom;
            out.triangle = hit.triangle;
            out.surface = hit.surface;
            out.secondPoint = hit.secondPoint;
            out.meshHit = hit.meshHit;
          }
        }
        if (cellMesh) {
          // The region covers the stretch traced so far, widened by 0.1 so that a segment along an
          // axis still gives a box with some thickness.
          const OstVector_cl low(std::min(from.x, exit.x) - 0.1f, std::min(from.y, exit.y) - 0.1f,
                                 std::min(from.z, exit.z) - 0.1f);
          const OstVector_cl high(std::max(from.x, exit.x) + 0.1f, std::max(from.y, exit.y) + 0.1f,
                                  std::max(from.z, exit.z) + 0.1f);
          const float region[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
          PHTraceTriangle triangle;
          OstVector_cl point;
          float distance = kMiss;
          if (manager.TraceCallbackMesh(from, exit, cellMesh, region, triangle, point, distance)) {
            cellFound = true;
            // The mesh competes with this cell's objects, so the object just stored may be
            // replaced.
            if (distance < best) {
              best = distance;
              found = true;
              out.hitPoint = point;
              out.collisionObject = nullptr;
              out.geom = nullptr;
              out.triangle = triangle;
              out.surface = -1;
              out.meshHit = false;
            }
          }
        }
        // Later cells lie farther along the segment, so the first cell with a hit ends the walk;
        // its objects and its mesh have both been tried by then.
        if (cellFound) done = true;
        if (done || y == y1) break;
      }
      // Tested after the rows so that the last column is walked as well.
      if (x == x1) break;
    }
  }

  manager.SetRayFilter(skipClass2, skipClass1, acceptClass7);
  if (mesh && !cellMesh && inWorld) {
    // Without a grid the segment is kept to the mesh's own box.
    bool onMesh = true;
    OstVector_cl low, high;
    // The world's bounds were not applied in this case. The box is grown by one unit on each side,
    // so a flat mesh still has depth to clip against.
    if (!m_grid->IsCreated() && mesh->GetBounds(low, high))
      onMesh = ClipSegmentToBox(from, to, low - OstVector_cl(1.0f, 1.0f, 1.0f),
                                high + OstVector_cl(1.0f, 1.0f, 1.0f));
    PHTraceTriangle triangle;
    OstVector_cl point;
    float distance = kMiss;
    int attribute = -1;
    // With a grid, both passes measure from the same clipped start; without one, best is still the
    // miss value. Either way the comparison holds.
    if (onMesh &&
        manager.RayCastMesh(from, to, mesh, nullptr, triangle, point, distance, attribute) &&
        distance < best) {
      best = distance;
      found = true;
      out.hitPoint = point;
      out.collisionObject = nullptr;
      out.geom = nullptr;
      out.triangle = triangle;
      out.surface = attribute;
      out.surfaceByte = 0;
      out.meshHit = false;
    }
  }
  return found;
}

// Tests one object directly, without grid, clipping, flags or ignore list. The result is written
// only on a hit and may be null.
bool PHSimWorld::TestObjectCollision(const OstVector_cl& start, const OstVector_cl& end,
                                     PHObject* object, PHTraceResult* result) {
  if (object == nullptr || !IsFiniteVector(start) || !IsFiniteVector(end)) return false;
  PHTraceResult scratch;
  PHTraceResult& out = result ? *result : scratch;
  PHCollisionManager& manager = *m_collisionManager;
  PHTraceTriangle triangle;
  int attribute = -1;
  bool hit = false;
  if (auto* physics = dynamic_cast<PHPhysicsObject*>(object)) {
    OstVector_cl point, meshPoint;
    float distance = kMiss, meshDistance = kMiss;
    PHGeom* geom = nullptr;
    int meshFlag = 0;
    // The mesh is not required here, and the point reported is the geometry's even where the mesh
    // was met as well.
    hit = manager.SegmentPhysicsObject(start, end, *physics, false, triangle, point, meshPoint,
                                       distance, meshDistance, geom, meshFlag, attribute, false);
    if (hit) {
      out.hitPoint = out.secondPoint = point;
      out.triangle = triangle;
      out.geom = geom;
      out.collisionObject = nullptr;
    }
  } else if (auto* collision = dynamic_cast<PHCollisionObject*>(object)) {
    OstVector_cl point;
    float distance = kMiss;
    hit = manager.SegmentCollisionObject(start, end, *collision, triangle, point, distance,
                                         attribute);
    if (hit) {
      out.hitPoint = point;
      out.triangle = triangle;
      out.collisionObject = collision;
      out.geom = nullptr;
    }
  }
  if (hit) {
    out.surface = attribute;
    out.surfaceByte = 0;
    for (auto& pair : out.textureCoordinates) pair[0] = pair[1] = 0.0f;
  }
  return hit;
}

// Turns the object's contacts into the list the collision manager takes. Entry i belongs to
// contact i, which KeepInfoMarks relies on; the static mesh, if wanted, comes last. The pointers
// stay valid until the next call refills m_infos.
int PHSimWorld::GatherCollisionInfos(const PHObject& object, bool withStaticMesh) {
  const unsigned count = object.GetContactCount();
  // Sized once, before any address is taken: growing the vector later would move the entries away
  // from m_infoPointers.
  m_infos.assign(count + (withStaticMesh ? 1u : 0u), PHCollisionInfo());
  m_infoPointers.clear();
  for (unsigned i = 0; i < count; ++i) {
    const PHContactEntry& entry = object.GetContacts()[i];
    PHCollisionInfo& info = m_infos[i];
    info.partnerPhysicsObject = entry.partnerA;
    info.partnerCollisionObject = entry.partnerB;
    info.mesh = static_cast<PHTriMesh*>(entry.data);
    info.touched = entry.touched;
    // A partner's mesh lies in its own frame.
    if (const auto* partner = dynamic_cast<const PHCollisionObject*>(entry.partnerB)) {
      // Without a mesh transform of its own, the partner is placed by its rotation and its
      // position plus entity offset.
      if (!partner->GetMeshTransform(info.placement.rotation, info.placement.position)) {
        info.placement.rotation = partner->GetRotation();
        info.placement.position = partner->GetPosition() + partner->GetEntityOffset();
      }
    }
    m_infoPointers.push_back(&info);
  }
  if (withStaticMesh) {
    m_infos.back().mesh = m_staticMesh;
    m_infoPointers.push_back(&m_infos.back());
  }
  return static_cast<int>(m_infoPointers.size());
}

void PHSimWorld::KeepInfoMarks(PHObject& object, int count) {
  // The count may include the static mesh, which has no contact: three contacts and the mesh give
  // 4, and three marks are copied.
  const unsigned entries = std::min(object.GetContactCount(), static_cast<unsigned>(count));
  for (unsigned i = 0; i < entries; ++i)
    if (m_infos[i].touched) object.GetContacts()[i].touched = true;
}

// Returns the number of bodies, not whether anything was hit; the depth goes through the pointer,
// which may be null. A null object gives depth 0 and returns 0.
int PHSimWorld::GetPenetrationDepth(PHPhysicsObject* object, float* depth) {
  float deepest = 0.0f;
  if (object == nullptr) {
    if (depth) *depth = 0.0f;
    return 0;
  }
  for (int b = 0; b < object->GetBodyCount(); ++b) {
    PHRigidBody* body = object->GetBody(b);
    for (int g = 0; g < body->GetGeomCount(); ++g) {
      // Registering reports and clears the contacts and collects partners anew, so the infos must
      // be gathered after it, for each geometry.
      UpdateObjectGrid(object, true);
      const int count = GatherCollisionInfos(*object, m_staticMesh != nullptr);
      int written = 0;
      m_collisionManager->CollideGeom(m_infoPointers.data(), count, body->GetGeom(g),
                                      body->GetGeomPosition(g), body->GetGeomRotation(g),
                                      m_buffers->records, written);
      KeepInfoMarks(*object, count);
      // Starting from zero, the result is never negative, and no records mean a depth of zero.
      for (int i = 0; i < written; ++i) deepest = std::max(deepest, m_buffers->records[i].depth);
    }
  }
  if (depth) *depth = deepest;
  return object->GetBodyCount();
}
