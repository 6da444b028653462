// The simulation world's life: construction, the ODE world and its groups,
// the factories, the object lists, deletion and clearing, the name list.
#include "physics/world/PHSimWorld.h"

#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "baselib/console/BLConsole.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstBoundingBox.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/debug/PHDebugDraw.h"
#include "physics/grid/PHObjectGrid.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTerrainMesh.h"
#include "physics/mesh/PHTriMesh.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// ODE has to be started before CreateSimulation makes its first world. The query result gets its
// full length here because QueryGrid writes it by index.
PHSimWorld::PHSimWorld()
    : m_buffers(new PHSimWorldBuffers()),
      m_collisionManager(new PHCollisionManager()),
      m_grid(new PHObjectGrid()),
      m_queryResult(PHObjectGrid::kQueryLimit) {
  PHAcquireOde();
  m_braking.reset(new Braking(*this));
  m_collisionManager->SetBodyBraking(m_braking.get());
  SetStepSize(0.03f);
  CreateSimulation();
}

// Clear destroys the objects but leaves a fresh, empty ODE world behind, which is why the
// simulation is destroyed once more. The use of ODE is given back last, when none of this world's
// handles remain.
PHSimWorld::~PHSimWorld() {
  Clear();
  for (PHJoint* joint : m_joints) delete joint;
  m_joints.clear();
  DestroySimulation();
  PHReleaseOde();
}

// The source is remembered even while there is no terrain mesh; CreateTerrainMesh binds it later.
// A null source counts as zero triangles, whatever count is passed.
void PHSimWorld::SetTerrainSource(PHTerrainSource* source, int triangleCount) {
  m_terrainSource = source;
  m_terrainTriangles = source ? triangleCount : 0;
  if (m_terrainMesh) PHBindTerrainSource(*m_terrainMesh, m_terrainSource, m_terrainTriangles);
}

// Returns -1 for an empty list. The first of equal depths wins: depths 1, 3, 3 give index 1.
int PHSimWorld::IndexOfDeepestContact(const PHContact* contacts, int count) {
  int best = -1;
  for (int i = 0; i < count; ++i)
    if (best < 0 || contacts[i].depth > contacts[best].depth) best = i;
  return best;
}

// The world owns the mesh through m_meshes, and the caller receives it with one use already
// counted, to be given back through ReleaseTriMesh.
PHTriMesh* PHSimWorld::CreateTriMesh(const char* name, int triangleCount, bool storeAttributes,
                                     const PHPhysicsObject* object) {
  m_meshes.emplace_back(new PHTriMesh());
  PHTriMesh* mesh = m_meshes.back().get();
  mesh->Init(triangleCount, name, storeAttributes, object);
  mesh->AddUse();
  return mesh;
}

// Gives back one use and deletes the mesh when none is left. The caller's pointer must not be used
// afterwards, since it may have been the last.
void PHSimWorld::ReleaseTriMesh(PHTriMesh* mesh) {
  if (!mesh) return;
  mesh->RemoveUse();
  // An external mesh loses the use but is never destroyed here, even at zero.
  if (mesh->GetUseCount() > 0 || mesh->IsExternal()) return;
  // A mesh the world did not make is left alone.
  for (auto it = m_meshes.begin(); it != m_meshes.end(); ++it)
    if (it->get() == mesh) {
      mesh->Destroy();
      // Erasing deletes the mesh and invalidates the iterator, so the search has to end here.
      m_meshes.erase(it);
      return;
    }
}

void PHSimWorld::SetDebug(bool on) {
  m_debug = on;
  m_collisionManager->SetDebugDraw(on);
}

void PHSimWorld::SetDefaultContactMaterial(float friction, float bounce, float bounceVelocity) {
  m_collisionManager->SetDefaultSurface(friction, bounce, bounceVelocity);
}

// The previous mesh is given back only if the world built it itself and it is not the one being
// set again. Null just removes the static mesh.
void PHSimWorld::SetStaticMesh(PHTriMesh* mesh, bool build) {
  if (m_ownsStaticMesh && m_staticMesh != mesh) ReleaseTriMesh(m_staticMesh);
  m_ownsStaticMesh = false;
  m_staticMesh = mesh;
  m_staticMeshBuilt = false;
  if (!mesh || !build) return;
  // A search model that exists may describe older triangles, so it is replaced.
  if (mesh->GetSearchModel())
    mesh->SetSearchModel(new PHMeshTree(*mesh));  // over the triangles as they are now
  else
    BuildStaticMeshModel();
  m_staticMeshBuilt = true;
}

void PHSimWorld::BuildStaticMeshModel() {
  // The returned tree is not needed; the call is made so that the mesh has its tree before the
  // first trace or collision.
  if (m_staticMesh) PHMeshTree::Of(*m_staticMesh);
}

// An external mesh stays set as the static mesh, and BuildCollisionMesh then builds none in its
// place. The flags are cleared in either case.
void PHSimWorld::DropStaticMesh() {
  PHTriMesh* mesh = m_staticMesh;
  if (mesh != nullptr && !mesh->IsExternal()) {
    // Cleared before the release, which may delete the mesh.
    m_staticMesh = nullptr;
    // Only a mesh of the world's own is given back; one from elsewhere is
    // merely forgotten.
    for (const auto& own : m_meshes)
      if (own.get() == mesh) {
        ReleaseTriMesh(mesh);
        break;
      }
  }
  m_ownsStaticMesh = false;
  m_staticMeshBuilt = false;
  m_boundsSet = false;
}

// Rebuilds the world for a new level: objects held from outside are taken out, everything else is
// cleared, the grid and mesh are made, and the held objects come back. Null bounds keep the
// previous ones.
void PHSimWorld::BuildCollisionMesh(bool buildMesh, const OstBoundingBox_cl* bounds) {
  // Detaching forgets the entity: each held object takes its own back.
  std::vector<std::pair<PHCollisionObject*, OstObject3D_cl*>> held;
  // Queued objects are left out, so Clear destroys them instead of their returning to the new
  // world. The list is collected first because detaching may change the one being walked.
  for (PHCollisionObject* object : m_collisionObjects)
    if (object->IsHeldOutside() &&
        std::find(m_deletionQueue.begin(), m_deletionQueue.end(), object) == m_deletionQueue.end())
      held.emplace_back(object, object->GetEntity());
  // This has to come before Clear, which destroys every object still in the lists.
  for (const auto& [object, entity] : held) DetachCollisionObject(object);
  Clear();
  if (bounds != nullptr) {
    m_worldMin = OstVector_cl(bounds->minX, bounds->minY, bounds->minZ);
    m_worldMax = OstVector_cl(bounds->maxX, bounds->maxY, bounds->maxZ);
  }
  CreateGrid();
  // After Clear a static mesh can only remain if it is external; that one is kept and nothing is
  // built.
  if (buildMesh && m_staticMesh == nullptr) {
    // No counter, or a negative count from it, gives zero triangles.
    const int count = m_staticMeshCounter ? std::max(0, m_staticMeshCounter(m_staticMeshUser)) : 0;
    PHTriMesh* mesh = CreateTriMesh(kStaticMeshName, count, true, nullptr);
    const OstVector_cl box[2] = {m_worldMin, m_worldMax};
    if (m_staticMeshCallback) m_staticMeshCallback(m_staticMeshUser, box, mesh);
    // Fewer triangles than counted are welded as they came.
    mesh->Finish();
    m_staticMesh = mesh;
    m_ownsStaticMesh = true;
    BuildStaticMeshModel();
    m_staticMeshBuilt = true;
  }
  m_boundsSet = true;
  // Only now are there new bounds and a new grid for the objects to be entered in. The entity is
  // set first so that adding already finds it.
  for (const auto& [object, entity] : held) {
    object->SetEntity(entity);
    AddCollisionObject(object);
  }
}

void PHSimWorld::CreateGrid() {
  m_grid->Create(m_worldMin, m_worldMax, m_gridCellSize);
  // The old ranges name cells of the previous grid. Emptied, they differ from any range that holds
  // cells, so the next update enters the object again.
  for (PHPhysicsObject* object : m_objects) object->SetCellRange(PHCellRange());
  for (PHCollisionObject* object : m_collisionObjects) object->SetCellRange(PHCellRange());
}

namespace {

bool BoxesOverlap(const OstVector_cl& aMin, const OstVector_cl& aMax, const OstVector_cl& bMin,
                  const OstVector_cl& bMax) {
  // Boxes that only touch overlap.
  return !(aMin.x > bMax.x || aMax.x < bMin.x || aMin.y > bMax.y || aMax.y < bMin.y ||
           aMin.z > bMax.z || aMax.z < bMin.z);
}

template <class T>
bool Contains(const std::vector<T*>& list, const T* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

// Notes a partner for the current update and returns false once the list is full. The partner that
// fills the last place is still accepted and triggers the message; the one after it is refused.
// The number printed tells whether the object had changed cells.
bool PHSimWorld::TouchCollisionPartner(PHCollisionObject* partner, bool rangeChanged, bool print) {
  if (m_touchedCollision.size() >= static_cast<size_t>(PHObjectGrid::kQueryLimit)) return false;
  m_touchedCollision.push_back(partner);
  if (print && m_touchedCollision.size() == static_cast<size_t>(PHObjectGrid::kQueryLimit))
    BLGetConsole()->PrintLog("?exceeding collisioninfoobject limit %d", rangeChanged ? 1 : 3);
  return true;
}

// The same limit for physics partners, kept in a list of its own; its messages use 2 and 4, so the
// log shows which list filled up.
bool PHSimWorld::TouchPhysicsPartner(PHPhysicsObject* partner, bool rangeChanged) {
  if (m_touchedPhysics.size() >= static_cast<size_t>(PHObjectGrid::kQueryLimit)) return false;
  m_touchedPhysics.push_back(partner);
  if (m_touchedPhysics.size() == static_cast<size_t>(PHObjectGrid::kQueryLimit))
    BLGetConsole()->PrintLog("?exceeding collisioninfoobject limit %d", rangeChanged ? 2 : 4);
  return true;
}

// Shows the box in white and the partners of the current contacts in orange. The callers draw
// before they clear the contacts, so these are the partners of the last registration.
void PHSimWorld::DrawGridBox(const PHObject& object, const OstVector_cl& minimum,
                             const OstVector_cl& maximum) const {
  OstVector_cl corners[8];
  AxisBoxCorners(minimum, maximum, corners);
  DrawBoxEdges(corners, 255, 255, 255, 3.0f);
  for (unsigned i = 0; i < object.GetContactCount(); ++i) {
    const PHContactEntry& entry = object.GetContacts()[i];
    if (const auto* partner = dynamic_cast<const PHCollisionObject*>(entry.partnerB))
      DrawCollisionObject(*partner, 255, 130, 45, 2.0f);
    if (const auto* partner = dynamic_cast<const PHPhysicsObject*>(entry.partnerA))
      DrawPhysicsObject(*partner, 255, 130, 45, 2.0f);
  }
}

// Brings the object's cells up to date and, on request, registers a pair with every partner whose
// box overlaps. The touched lists keep a partner found in several cells from being registered
// twice.
void PHSimWorld::UpdateCollisionObjectGrid(PHCollisionObject* object, bool registerPairs) {
  OstVector_cl minimum, maximum;
  object->GetBounds(minimum, maximum);
  if (m_debug) DrawGridBox(*object, minimum, maximum);
  // The contacts since the last registration are told also while there is
  // no grid to find new candidates in.
  if (registerPairs) {
    // The report needs the contacts that the next line clears.
    ReportContactChanges(static_cast<PHObject*>(object));
    object->ClearContacts();
  }
  if (!m_grid->IsCreated()) return;
  m_touchedCollision.clear();
  m_touchedPhysics.clear();
  const PHCellRange range = m_grid->RangeOf(minimum, maximum);
  if (m_debug) {
    const float size = m_grid->GetCellSize();
    const OstVector_cl& origin = m_grid->GetMinimum();
    // The range's upper ends are exclusive, so x1 and y1 name the outer border of the last cell.
    // The outline lies flat at the world's lowest height.
    const OstVector_cl low(origin.x + range.x0 * size, origin.y + range.y0 * size, m_worldMin.z);
    const OstVector_cl high(origin.x + range.x1 * size, origin.y + range.y1 * size, m_worldMin.z);
    const OstVector_cl outline[5] = {low, OstVector_cl(high.x, low.y, low.z), high,
                                     OstVector_cl(low.x, high.y, low.z), low};
    for (int k = 0; k < 4; ++k)
      Ostra::Game.DrawSingleLine(outline[k], outline[k + 1], 255, 255, 255, 1.0f);
  }
  // An unchanged range spares leaving and entering, but partners are still looked for, since
  // others may have moved.
  const bool changed = range != object->GetCellRange();
  if (changed) m_grid->Leave(object, object->GetCellRange());
  for (int x = range.x0; x < range.x1; ++x)
    for (int y = range.y0; y < range.y1; ++y) {
      // A non-static object is paired with the collision objects around it. A static one is
      // checked only against resting physics objects, and only while its countdown after a move is
      // running.
      if (registerPairs && !object->IsStatic()) {
        for (PHCollisionObject* other : m_grid->GetCollisionCell(x, y)) {
          if (other == object || !other->GetMoved() ||
              (other->GetCollisionMode() & PHCollision::kNoExternalBodies) ||
              Contains(m_touchedCollision, other))
            continue;
          OstVector_cl low, high;
          other->GetBounds(low, high);
          if (!BoxesOverlap(minimum, maximum, low, high)) continue;
          // A full list stops adding; the partner waits for the next update.
          if (!TouchCollisionPartner(other, changed, true)) break;
          RegisterCollisionObjectPair(other, object);
        }
      } else if (registerPairs && object->GetMovedCountdown() > 0) {
        for (PHPhysicsObject* resting : m_grid->GetPhysicsCell(x, y)) {
          if (!resting->IsEnabled() || !resting->IsResting() ||
              (resting->GetCollisionMode() & PHCollision::kNoExternalBodies) ||
              Contains(m_touchedPhysics, resting))
            continue;
          OstVector_cl low, high;
          GetObjectBroadBox(resting, low, high);
          if (!BoxesOverlap(minimum, maximum, low, high)) continue;
          if (!TouchPhysicsPartner(resting, changed)) break;
          RegisterObjectContact(resting, object);
        }
      }
      // Entered after the cell's list has been walked, so the loop above never runs over a list
      // that is being changed. A full partner list only ends that inner loop; the object still
      // enters all its cells.
      if (changed) m_grid->Enter(object, PHCellRange{x, y, x + 1, y + 1});
    }
  object->SetCellRange(range);
}

void PHSimWorld::LeaveGrid(PHCollisionObject* object) {
  m_grid->Leave(object, object->GetCellRange());
  object->SetCellRange(PHCellRange());
}

void PHSimWorld::LeaveGrid(PHPhysicsObject* object) {
  m_grid->Leave(object, object->GetCellRange());
  object->SetCellRange(PHCellRange());
}

// Gives the box used for choosing cells and partners. It is deliberately loose; the exact tests
// come later.
void PHSimWorld::GetObjectBroadBox(const PHPhysicsObject* object, OstVector_cl& minimum,
                                   OstVector_cl& maximum) const {
  // The box starts inside out, so the first box grown into it sets both ends.
  minimum = OstVector_cl(1e38f, 1e38f, 1e38f);
  maximum = OstVector_cl(-1e38f, -1e38f, -1e38f);
  auto grow = [&](const OstVector_cl& low, const OstVector_cl& high) {
    minimum = OstVector_cl(std::min(minimum.x, low.x), std::min(minimum.y, low.y),
                           std::min(minimum.z, low.z));
    maximum = OstVector_cl(std::max(maximum.x, high.x), std::max(maximum.y, high.y),
                           std::max(maximum.z, high.z));
  };
  const PHRigidBody* first = object->GetBodyCount() > 0 ? object->GetBody(0) : nullptr;
  // ODE's boxes are used only if the object is in this world's space and every geometry of its
  // first body has an ODE geom; a single missing handle sends all bodies through their own bounds
  // instead.
  bool simulated = first && object->GetSpace() == m_space && first->GetGeomCount() > 0;
  for (int i = 0; simulated && i < first->GetGeomCount(); ++i)
    simulated = first->GetGeom(i)->GetSimulationGeom() != nullptr;
  if (simulated) {
    for (int i = 0; i < first->GetGeomCount(); ++i) {
      dReal box[6];
      dGeomGetAABB(first->GetGeom(i)->GetSimulationGeom(), box);
      // ODE orders the six values as minimum and maximum of x, then y, then z, hence the even
      // indices for the low corner.
      grow(OstVector_cl(float(box[0]), float(box[2]), float(box[4])),
           OstVector_cl(float(box[1]), float(box[3]), float(box[5])));
    }
  } else {
    for (int i = 0; i < object->GetBodyCount(); ++i) {
      OstVector_cl low, high;
      object->GetBody(i)->UpdateBounds(low, high);
      grow(low, high);
    }
  }
  // A partner is found up to 30 units beyond the bodies: bodies from 0 to 10 on an axis give -30
  // to 40.
  const OstVector_cl margin(30.0f, 30.0f, 30.0f);
  minimum = minimum - margin;
  maximum = maximum + margin;
}

// The counterpart for physics objects: partners are collision objects only, and the cells are left
// and entered again even when the range is the same.
void PHSimWorld::UpdateObjectGrid(PHPhysicsObject* object, bool registerPairs) {
  OstVector_cl minimum, maximum;
  GetObjectBroadBox(object, minimum, maximum);
  if (m_debug) DrawGridBox(*object, minimum, maximum);
  if (registerPairs) {
    ReportContactChanges(static_cast<PHObject*>(object));
    object->ClearContacts();
  }
  if (!m_grid->IsCreated()) return;
  m_touchedCollision.clear();
  const PHCellRange range = m_grid->RangeOf(minimum, maximum);
  // An object that is not awake and still covers the same cells keeps its entries and looks for no
  // partners.
  if (!object->IsAwake() && range == object->GetCellRange()) return;
  m_grid->Leave(object, object->GetCellRange());
  for (int x = range.x0; x < range.x1; ++x)
    for (int y = range.y0; y < range.y1; ++y) {
      if (registerPairs)
        for (PHCollisionObject* other : m_grid->GetCollisionCell(x, y)) {
          if (!other->GetMoved() || (other->GetCollisionMode() & PHCollision::kNoExternalBodies) ||
              Contains(m_touchedCollision, other))
            continue;
          OstVector_cl low, high;
          other->GetBounds(low, high);
          if (!BoxesOverlap(minimum, maximum, low, high)) continue;
          if (!TouchCollisionPartner(other, true, false)) break;
          RegisterObjectContact(object, other);
        }
      m_grid->Enter(object, PHCellRange{x, y, x + 1, y + 1});
    }
  object->SetCellRange(range);
}

// Fills m_queryResult with each active object whose box meets the given one and returns how many.
// The next query overwrites them. Without a grid the result is empty.
int PHSimWorld::QueryGrid(const OstVector_cl& minimum, const OstVector_cl& maximum) {
  m_queryCount = 0;
  if (!m_grid->IsCreated()) return 0;
  const PHCellRange range = m_grid->QueryRangeOf(minimum, maximum);
  for (int x = range.x0; x < range.x1; ++x)
    for (int y = range.y0; y < range.y1; ++y)
      for (PHCollisionObject* object : m_grid->GetCollisionCell(x, y)) {
        if (!object->IsActive() || (object->GetCollisionMode() & PHCollision::kNoExternalBodies))
          continue;
        OstVector_cl low, high;
        object->GetBounds(low, high);
        // Boxes that only touch overlap.
        if (low.x > maximum.x || high.x < minimum.x || low.y > maximum.y || high.y < minimum.y ||
            low.z > maximum.z || high.z < minimum.z)
          continue;
        PHCollisionObject** end = m_queryResult.data() + m_queryCount;
        // An object spanning several cells is met once in each; only the first meeting is stored.
        if (std::find(m_queryResult.data(), end, object) != end) continue;
        // Checked after the duplicate test, so the query stops early only when a further,
        // different object has no room.
        if (m_queryCount == PHObjectGrid::kQueryLimit) return m_queryCount;
        m_queryResult[static_cast<size_t>(m_queryCount++)] = object;
      }
  return m_queryCount;
}

// Each object holds one use of its mesh. Setting the same mesh again returns early and leaves the
// count as it is.
void PHSimWorld::SetObjectTriMesh(PHObject* object, PHTriMesh* mesh) {
  if (!object || object->GetTriMesh() == mesh) return;
  PHTriMesh* old = object->GetTriMesh();
  object->SetTriMesh(mesh);
  // The new mesh is counted before the old one is released, which may delete it.
  if (mesh) mesh->AddUse();
  ReleaseTriMesh(old);
}

// Searches only meshes that objects carry, collision objects first, ignoring case. Null if none
// matches; no use is added for the caller.
PHTriMesh* PHSimWorld::FindTriMeshByName(const char* name) const {
  for (const PHCollisionObject* object : m_collisionObjects) {
    PHTriMesh* mesh = object->GetTriMesh();
    if (mesh && BLStrICmp(mesh->GetName(), name) == 0) return mesh;
  }
  for (const PHPhysicsObject* object : m_objects) {
    PHTriMesh* mesh = object->GetTriMesh();
    if (mesh && BLStrICmp(mesh->GetName(), name) == 0) return mesh;
  }
  return nullptr;
}

// Marked external, so ReleaseTriMesh never deletes it, and no use is counted for the caller. The
// world still owns it through m_meshes.
PHTriMesh* PHSimWorld::CreateEmptyTriMesh() {
  m_meshes.emplace_back(new PHTriMesh());
  PHTriMesh* mesh = m_meshes.back().get();
  mesh->Init(0, "", false, nullptr);
  mesh->SetExternal(true);
  return mesh;
}

// Calling it again keeps the mesh and only binds the current source anew. The terrain mesh is held
// apart from m_meshes, so ReleaseTriMesh does not find it there.
void PHSimWorld::CreateTerrainMesh() {
  if (!m_terrainMesh) {
    m_terrainMesh.reset(new PHTriMesh());
    m_terrainMesh->Init(0, "terrain", false, nullptr);
  }
  PHBindTerrainSource(*m_terrainMesh, m_terrainSource, m_terrainTriangles);
}

void PHSimWorld::DropTerrainMesh() {
  m_terrainMesh.reset();
}

void PHSimWorld::SetSurfaceSource(const PHSurfaceSource* source) {
  m_collisionManager->SetSurfaceSource(source);
}

// Makes an empty ODE world with its space and joint groups. Both the constructor and Clear use it,
// so the counters start from zero each time.
void PHSimWorld::CreateSimulation() {
  m_world = dWorldCreate();
  m_space = dHashSpaceCreate(nullptr);
  // The hash space's cells range from 2^2 = 4 to 2^10 = 1024 units.
  dHashSpaceSetLevels(m_space, 2, 10);
  m_contactGroup = dJointGroupCreate(0);
  m_jointGroup = dJointGroupCreate(0);
  // A new ODE world has no gravity, so the remembered value is applied again.
  SetGravity(m_gravity);
  dWorldSetCFM(m_world, 0.0001);
  // ODE corrects a fifth of a joint's position error in each step; the small CFM above makes
  // constraints slightly soft.
  dWorldSetERP(m_world, 0.2);
  m_subSteps = m_subStepsAtStart = 0;
  m_bodyContacts = m_objectContacts = m_subStepContacts = 0;
}

// Does nothing when there is no world, so a second call is harmless.
void PHSimWorld::DestroySimulation() {
  if (m_world == nullptr) return;
  // Destroyed one by one before the space, which by ODE's default destroys the geoms it still
  // contains; the handles would then be stale.
  for (dGeomID geom : m_looseGeoms) dGeomDestroy(geom);
  m_looseGeoms.clear();
  dJointGroupDestroy(m_contactGroup);
  dJointGroupDestroy(m_jointGroup);
  dSpaceDestroy(m_space);
  dWorldDestroy(m_world);
  // SetGravity and this method take a null world to mean that there is no simulation.
  m_contactGroup = m_jointGroup = nullptr;
  m_space = nullptr;
  m_world = nullptr;
}

// The step must be above zero because its reciprocal is taken. Both whole numbers are cut off, not
// rounded: 0.03 gives 30 milliseconds and 33 steps per second.
void PHSimWorld::SetStepSize(float seconds) {
  m_stepSeconds = seconds;
  // In single precision 0.03f * 1000 is exactly 30.
  m_stepMilliseconds = static_cast<int>(seconds * 1000.0f);
  m_stepsPerSecond = static_cast<int>(1.0f / seconds);
}

// May be called with or without an ODE world; CreateSimulation passes on the remembered value. ODE
// receives twenty times the vector, while m_gravity keeps it as given.
void PHSimWorld::SetGravity(const OstVector_cl& gravity) {
  m_gravity = gravity;
  if (m_world != nullptr)
    dWorldSetGravity(m_world, 20.0 * gravity.x, 20.0 * gravity.y, 20.0 * gravity.z);
  OstVector_cl up(-gravity.x, -gravity.y, -gravity.z);
  const float length = std::sqrt(up.Dot(up));
  // Up is the unit vector against gravity. Zero gravity has no direction, so z stands in and
  // nothing is divided by zero.
  m_up = length > 0.0f ? up * (1.0f / length) : OstVector_cl(0.0f, 0.0f, 1.0f);
}

void PHSimWorld::SetDrawBoundingBoxes(bool on) {
  for (PHPhysicsObject* object : m_objects) object->SetDrawBoundingBox(on);
  for (PHCollisionObject* object : m_collisionObjects) object->SetDrawBoundingBox(on);
}

// Numbers start at 1, and 0 means no name: the first name added gets 1, the next new one 2. Names
// are appended at the end, so numbers already given stay the same.
int PHSimWorld::FindOrAddName(const BLString& name) {
  if (name.Length() == 0) return 0;
  for (size_t i = 0; i < m_names.size(); ++i) {
    if (m_names[i] == name) return static_cast<int>(i) + 1;
  }
  m_names.push_back(name);
  return static_cast<int>(m_names.size());
}

// --- factories ---

PHRigidBody* PHSimWorld::CreateRigidBody() {
  return new PHRigidBody();
}
PHGeomBox* PHSimWorld::CreateGeomBox() {
  return new PHGeomBox();
}
PHGeomSphere* PHSimWorld::CreateGeomSphere() {
  return new PHGeomSphere();
}
PHGeomCylinder* PHSimWorld::CreateGeomCylinder() {
  return new PHGeomCylinder();
}
PHGeomCapsule* PHSimWorld::CreateGeomCapsule() {
  return new PHGeomCapsule();
}
PHJointBall* PHSimWorld::CreateJointBall() {
  return new PHJointBall();
}
PHJointHinge* PHSimWorld::CreateJointHinge() {
  return new PHJointHinge();
}
PHJointUniversal* PHSimWorld::CreateJointUniversal() {
  return new PHJointUniversal();
}
PHJointFixed* PHSimWorld::CreateJointFixed() {
  return new PHJointFixed();
}
PHPhysicsObject* PHSimWorld::CreatePhysicsObject() {
  PHPhysicsObject* object = new PHPhysicsObject();
  object->SetType(PHObject::kPhysicsKind);
  return object;
}
PHCollisionObject* PHSimWorld::CreateCollisionObject() {
  return new PHCollisionObject();
}

// --- objects ---

void PHSimWorld::AddJoint(PHJoint* joint) {
  // Null is ignored. A joint without a first body is deleted at once, so the caller must not use
  // its pointer afterwards.
  if (joint == nullptr) return;
  if (joint->GetFirstBody() == nullptr) {
    delete joint;
    return;
  }
  m_joints.push_back(joint);
  AttachJoint(joint);
}

void PHSimWorld::AddObject(PHPhysicsObject* object) {
  if (object == nullptr) return;
  object->Disable(false);
  AddPhysicsObject(object);
}

PHPhysicsObject* PHSimWorld::GetObject(int index) const {
  // An index out of range gives null, not an error.
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return m_objects[static_cast<size_t>(index)];
}

PHCollisionObject* PHSimWorld::GetCollisionObject(int index) const {
  if (index < 0 || index >= GetCollisionObjectCount()) return nullptr;
  return m_collisionObjects[static_cast<size_t>(index)];
}

// Only queues the object; DestroyQueued or Clear destroys it later, so the pointer stays valid
// until then. A second request for the same object is ignored, which keeps it from being destroyed
// twice.
void PHSimWorld::DeleteObject(PHObject* object) {
  if (object == nullptr) return;
  if (std::find(m_deletionQueue.begin(), m_deletionQueue.end(), object) != m_deletionQueue.end())
    return;
  m_deletionQueue.push_back(object);
  // The entity is let go at once, since it may be gone before the queue is worked off.
  object->SetEntity(nullptr);
  if (PHPhysicsObject* physics = dynamic_cast<PHPhysicsObject*>(object)) physics->Disable(true);
  if (PHCollisionObject* collision = dynamic_cast<PHCollisionObject*>(object))
    collision->ClearMovement();
}

void PHSimWorld::DestroyQueued() {
  // Destruction may report contacts; take the queue first so that nothing
  // queued meanwhile is lost or destroyed twice.
  std::vector<PHObject*> queue;
  queue.swap(m_deletionQueue);
  for (PHObject* object : queue) {
    if (PHPhysicsObject* physics = dynamic_cast<PHPhysicsObject*>(object)) {
      // An object that was never added, or has been detached, is in no list and is simply deleted.
      if (std::find(m_objects.begin(), m_objects.end(), physics) != m_objects.end())
        DestroyPhysicsObject(physics);
      else
        delete physics;
    } else if (PHCollisionObject* collision = dynamic_cast<PHCollisionObject*>(object)) {
      if (std::find(m_collisionObjects.begin(), m_collisionObjects.end(), collision) !=
          m_collisionObjects.end())
        DestroyCollisionObject(collision);
      else
        delete collision;
    }
  }
}

// Empties the world and leaves it ready for use with a new ODE world, but without grid or static
// mesh. The loops over the object lists end only because destroying an object also removes it from
// its list.
void PHSimWorld::Clear() {
  for (PHPhysicsObject* object : m_objects) {
    // All contacts go before the first object does, so no list still names a partner that has
    // already been destroyed.
    object->ClearContacts();
    object->ClearPreviousContacts();
    object->SetEntity(nullptr);
  }
  for (PHCollisionObject* object : m_collisionObjects) {
    object->ClearContacts();
    object->ClearPreviousContacts();
    object->SetEntity(nullptr);
  }
  // The queued objects are among those destroyed here, unless they were
  // never in the lists: those are deleted on their own, once.
  std::vector<PHObject*> orphans;
  for (PHObject* object : m_deletionQueue) {
    // This has to be decided while the lists are still full; afterwards every queued object would
    // look like an orphan and be deleted again.
    const bool listed = std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end() ||
                        std::find(m_collisionObjects.begin(), m_collisionObjects.end(), object) !=
                            m_collisionObjects.end();
    if (!listed) orphans.push_back(object);
  }
  m_deletionQueue.clear();
  while (!m_objects.empty()) DestroyPhysicsObject(m_objects.front());
  while (!m_collisionObjects.empty()) DestroyCollisionObject(m_collisionObjects.front());
  m_awakeCollisionObjectList.clear();
  m_grid->Destroy();
  m_queryCount = 0;
  for (PHObject* object : orphans) delete object;
  // Joints are deleted while the ODE world they were attached in still exists.
  for (PHJoint* joint : m_joints) delete joint;
  m_joints.clear();
  DestroySimulation();
  CreateSimulation();
  m_feedbackCount = 0;
  m_reducedIterations = true;
  // Comes last, when no object is left that could have contacts with the static mesh. It also
  // marks the bounds as not set; their values stay.
  DropStaticMesh();
}
