// The collision objects in the world: entering and removing them, the
// capsule's simulation body, the shape switch with its placement test, the
// per-step update, and the contacts with the physics objects and moving
// collision objects around (with the pushes they give).
#include "baselib/console/BLConsoleVar.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/PHVars.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/grid/PHObjectGrid.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper limit of contacts for one pair of geometries; it also sizes the local joint array in
// CollideGeomPair.
constexpr int kPairContacts = 4;
constexpr int kPairSource = 10;

// The comparison with kNone comes first, so that mode has no flag set, whatever bits its value
// holds.
bool CoHas(int mode, int bit) {
  return mode != PHCollision::kNone && (mode & bit) != 0;
}

float CoLength(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

// A vector that cannot be normalized yields a default-constructed one instead of a division by
// zero length.
OstVector_cl CoUnit(const OstVector_cl& v) {
  OstVector_cl u;
  return NormalizeInto(v, u) ? u : OstVector_cl();
}

// Touching boxes count as overlapping: one ending at x 5 meets one starting at x 5.
bool CoBoxesOverlap(const OstVector_cl& aMin, const OstVector_cl& aMax, const OstVector_cl& bMin,
                    const OstVector_cl& bMax) {
  return !(aMin.x > bMax.x || aMax.x < bMin.x || aMin.y > bMax.y || aMax.y < bMin.y ||
           aMin.z > bMax.z || aMax.z < bMin.z);
}

template <class T>
bool CoListed(const std::vector<T*>& list, const T* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// Removes every occurrence and keeps the order of the rest, which CollideWithNeighbours relies on
// for its tie-break. An object that is not listed changes nothing.
template <class T>
void CoUnlist(std::vector<T*>& list, const T* object) {
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}

// The capped cylinder of a collision object's simulation body.
dGeomID InnerCapsule(dGeomID geom) {
  // The class is checked first because ODE's capsule calls accept only a capsule geometry.
  return geom != nullptr && dGeomGetClass(geom) == dCapsuleClass ? geom : nullptr;
}

}  // namespace

PHContact* PHSimWorld::GetRecordBuffer(int index) {
  // Every index but 0 gives the second buffer. The first is also where
  // TestCollisionObjectPlacement writes, so records kept there do not outlast a placement test.
  return index == 0 ? m_buffers->records : m_buffers->secondRecords;
}

// --- entering and removing ---

void PHSimWorld::AddCollisionObject(PHCollisionObject* object) {
  // A second entry of the same object is ignored, so the lists hold it once.
  if (object == nullptr || CoListed(m_collisionObjects, object)) return;
  m_collisionObjects.push_back(object);
  UpdateCollisionObjectGrid(object);
  object->SetWorld(this);
  // Forced, so the shape is taken without a placement test and entering the world cannot be
  // refused for lack of space.
  if (object->GetShape(0)->kind != PHCollisionShape::kNone)
    SetCollisionObjectShape(object, 0, true);
  // StepCollisionObjects walks this list, and a double entry would update the object twice in a
  // step.
  if (!object->IsSleeping() && !CoListed(m_awakeCollisionObjectList, object))
    m_awakeCollisionObjectList.push_back(object);
}

void PHSimWorld::RemoveCollisionObject(PHCollisionObject* object) {
  // Compared by address only: a caller may hold an object the world has
  // destroyed since (a cleared map).
  if (CoListed(m_collisionObjects, object)) DeleteObject(object);
}

void PHSimWorld::DetachCollisionObject(PHCollisionObject* object) {
  // An object that is not listed is left alone, so detaching twice does no harm.
  if (object == nullptr || !CoListed(m_collisionObjects, object)) return;
  // The current contacts go before the report and the previous ones only after it, so the report
  // still finds what the object touched until now.
  object->ClearContacts();
  object->SetEntity(nullptr);
  ReportContactChanges(static_cast<PHObject*>(object));
  object->ClearPreviousContacts();
  object->SetWorld(nullptr);
  // Both kinds of partner drop their contacts with the object; otherwise they would keep pointers
  // to it after DestroyCollisionObject has deleted it.
  for (PHCollisionObject* other : m_collisionObjects) other->RemoveContactsWith(object);
  for (PHPhysicsObject* other : m_objects) other->RemoveContactsWith(object);
  CoUnlist(m_awakeCollisionObjectList, object);
  DestroyCollisionObjectBody(object);
  CoUnlist(m_collisionObjects, object);
  // A queued object leaves the queue, so that it is not destroyed twice.
  CoUnlist(m_deletionQueue, static_cast<PHObject*>(object));
  // The grid cells hold plain pointers which CollideWithNeighbours dereferences, so the object
  // must be out of them before it is deleted.
  LeaveGrid(object);
}

void PHSimWorld::DestroyCollisionObject(PHCollisionObject* object) {
  if (object == nullptr) return;
  // Detaching needs the object alive, as does handing back its mesh, so the delete comes last. An
  // object the world does not list skips the detaching but is deleted all the same.
  DetachCollisionObject(object);
  SetObjectTriMesh(object, nullptr);
  delete object;
}

// --- the capsule's simulation body ---

void PHSimWorld::DestroyCollisionObjectBody(PHCollisionObject* object) {
  dGeomID geom = object->GetSimulationGeom();
  if (geom == nullptr) return;
  dBodyID body = dGeomGetBody(geom);
  // The record hangs on the body as user data, which ODE does not free. It has to be fetched while
  // the body exists and deleted here.
  Record* record = body ? static_cast<Record*>(dBodyGetData(body)) : nullptr;
  dGeomDestroy(geom);
  if (body != nullptr) dBodyDestroy(body);
  delete record;
  // Clearing the handle makes a repeated call return at the top.
  object->SetSimulationGeom(nullptr);
}

void PHSimWorld::BuildCapsuleBody(PHCollisionObject* object) {
  // The old body goes first, so an object has at most one body and one record.
  DestroyCollisionObjectBody(object);
  const PHCollisionShape& shape = *object->GetCurrentShape();
  const float radius = std::max(shape.radius, 0.001f);
  // ODE's capsule length leaves out the two round ends, while the shape's size is the full height.
  // Height 180 with radius 40 gives length 100; height 60 with radius 40 would give -20 and is
  // held at 0, which makes a sphere.
  const float length = std::max(shape.size[2] - 2.0f * shape.radius, 0.0f);
  dBodyID body = dBodyCreate(m_world);
  // The capsule sits on the body at its origin, in the top space (what a
  // transform geometry did, in ODE's present form).
  dGeomID capsule = dCreateCapsule(m_space, radius, length);
  dMass mass;
  // Direction 3 is the z axis, along which ODE's capsule geometry also lies. The density of 1 only
  // shapes the inertia, since the next call scales the total mass to 10.
  dMassSetCapsule(&mass, 1.0, 3, radius, length);
  dMassAdjust(&mass, 10.0);
  dGeomSetBody(capsule, body);
  // The geometry carries no data of its own; the owner is reached through its body and the record
  // set there.
  dGeomSetData(capsule, nullptr);
  dBodySetMass(body, &mass);
  // The body is an immovable partner placed every step: gravity does not
  // pull it between the sub-steps.
  dBodySetGravityMode(body, 0);
  dBodyEnable(body);
  const OstVector_cl& p = object->GetPosition();
  // Only the position is set here. The body gets the object's rotation from
  // SyncCollisionObjectBody.
  dBodySetPosition(body, p.x, p.y, p.z);
  Record* record = new Record();
  record->owner = object;
  record->body = nullptr;
  record->kind = kCollisionKind;
  record->categoryBits = object->GetCategoryBits();
  record->collideBits = object->GetCollideBits();
  dBodySetData(body, record);
  object->SetSimulationGeom(capsule);
  object->StoreSafePose();
}

void PHSimWorld::SetCapsuleSize(PHCollisionObject* object, float radius, float length) {
  // The limits are those of BuildCapsuleBody, so a resized capsule and a newly built one agree. An
  // object without a capsule is passed over.
  if (dGeomID capsule = InnerCapsule(object->GetSimulationGeom()))
    dGeomCapsuleSetParams(capsule, std::max(radius, 0.001f), std::max(length, 0.0f));
}

void PHSimWorld::SyncCollisionObjectBody(PHCollisionObject* object) {
  dGeomID geom = object ? object->GetSimulationGeom() : nullptr;
  dBodyID body = geom ? dGeomGetBody(geom) : nullptr;
  if (body == nullptr) return;
  dMatrix3 r;
  PHToSimulationMatrix(object->GetRotation(), r);
  dBodySetRotation(body, r);
  const OstVector_cl* corners = object->GetWorldCorners();
  // Corners 0 and 6 are taken as opposite ends of the box, so their mean is its centre: (0,0,0)
  // and (80,80,180) give (40,40,90). The corners must be up to date before this call, which is why
  // UpdateObject refreshes them first.
  const OstVector_cl centre = (corners[0] + corners[6]) * 0.5f;
  dBodySetPosition(body, centre.x, centre.y, centre.z);
  // The object, not the solver, decides where the body goes; a speed left from contact joints
  // would carry it away during the sub-steps.
  dBodySetLinearVel(body, 0.0, 0.0, 0.0);
}

void PHSimWorld::SyncCollisionObjectBodies() {
  for (size_t i = 0; i < m_awakeCollisionObjectList.size(); ++i)
    SyncCollisionObjectBody(m_awakeCollisionObjectList[i]);
}

// --- the shape switch ---

bool PHSimWorld::SetCollisionObjectShape(PHCollisionObject* object, int index, bool force) {
  if (object == nullptr || object->GetShape(index) == nullptr) return false;
  // Index, shape, size and pose are copied before anything changes, because a failed placement
  // test below has to put them all back.
  const int oldIndex = object->GetCurrentShapeIndex();
  const PHCollisionShape oldShape = *object->GetCurrentShape();
  const float oldSize[3] = {object->GetBoxSizeX(), object->GetBoxSizeY(), object->GetBoxSizeZ()};
  const PHCollisionObject::Pose oldPose = object->SavePose();
  object->SetCurrentShapeIndex(index);
  const PHCollisionShape& shape = *object->GetCurrentShape();
  object->SetBoxSize(shape.size[0], shape.size[1], shape.size[2]);
  // With the same orientation and a body present only the index and box size change; nothing is
  // moved, turned or tested.
  if (shape.orientation == oldShape.orientation && object->GetSimulationGeom() != nullptr)
    return true;
  // The bottom stays where it was.
  OstVector_cl position = object->GetPosition();
  // The position is the middle of the height. Going from height 180 to 100 moves it by -40: a
  // centre at 0 with its bottom at -90 becomes a centre at -40, and the bottom is still at -90.
  if (shape.orientation != oldShape.orientation)
    position.z += (shape.Height() - oldShape.Height()) * 0.5f;
  object->PlaceAt(position);
  // Upright along the heading.
  OstVector_cl forward = object->GetForward();
  // Dropping the vertical part keeps the heading only. A forward vector pointing straight up
  // leaves nothing to normalize, and the x axis takes its place.
  forward.z = 0.0f;
  if (!NormalizeInto(forward, forward)) forward = OstVector_cl(1.0f, 0.0f, 0.0f);
  object->SetRotation(BasisFromDirection(forward, OstVector_cl(0.0f, 0.0f, 1.0f)));
  object->UpdateCorners();
  // A forced switch, or one without a static mesh, is taken untested.
  if (!force && m_staticMesh != nullptr) {
    dGeomID geom = object->GetSimulationGeom();
    dReal oldRadius = 0.0, oldLength = 0.0;
    if (dGeomID capsule = InnerCapsule(geom))
      dGeomCapsuleGetParams(capsule, &oldRadius, &oldLength);
    if (geom != nullptr) {
      // The test runs with the present capsule resized to the new shape. The body is rebuilt only
      // after success, so a failure merely has to restore the two old measures.
      SetCapsuleSize(object, shape.radius, shape.size[2] - 2.0f * shape.radius);
      if (shape.orientation == 1) {
        object->AdjustTilt(0);
        UpdateCollisionObjectGrid(object);
      }
    }
    SyncCollisionObjectBody(object);
    // Contacts up to 0.2 deep are tolerated, and physics objects and other collision objects count
    // too. A static object fails this test at once, so its switch is refused here.
    if (!TestCollisionObjectPlacement(object, 0.2f, false, false, 0.0f)) {
      // The object's own state goes back first, since the body and the grid are then refreshed
      // from it.
      object->SetCurrentShapeIndex(oldIndex);
      object->SetBoxSize(oldSize[0], oldSize[1], oldSize[2]);
      object->RestorePose(oldPose);
      if (dGeomID capsule = InnerCapsule(geom))
        dGeomCapsuleSetParams(capsule, oldRadius, oldLength);
      SyncCollisionObjectBody(object);
      UpdateCollisionObjectGrid(object);
      return false;
    }
  }
  // Only a capsule has a simulation body; another shape gives its body up.
  if (shape.kind == PHCollisionShape::kCapsule)
    BuildCapsuleBody(object);
  else
    DestroyCollisionObjectBody(object);
  // Previous and present position are made equal, so the shift in height leaves no difference
  // between them.
  object->SetPreviousPosition(object->GetPosition());
  object->AdjustTilt(0);
  return true;
}

// --- the step ---

void PHSimWorld::SetCollisionObjectAwake(PHCollisionObject* object, bool awake) {
  // Only objects listed in the world can enter the awake list, which keeps unentered ones out of
  // the step.
  if (object == nullptr || !CoListed(m_collisionObjects, object)) return;
  if (!awake)
    CoUnlist(m_awakeCollisionObjectList, object);
  else if (!CoListed(m_awakeCollisionObjectList, object))
    m_awakeCollisionObjectList.push_back(object);
}

void PHSimWorld::UpdateObject(PHObject* object) {
  // The object's dynamic type picks the branch, and an object belonging to another world is
  // ignored in both.
  if (auto* physics = dynamic_cast<PHPhysicsObject*>(object)) {
    if (physics->GetWorld() == this) UpdateObjectGrid(physics, true);
  } else if (auto* collision = dynamic_cast<PHCollisionObject*>(object)) {
    if (collision->GetWorld() != this) return;
    // The corners first: the grid and the body take the new box.
    collision->UpdateCorners();
    UpdateCollisionObjectGrid(collision, true);
    SyncCollisionObjectBody(collision);
  }
}

void PHSimWorld::StepCollisionObjects() {
  m_awakeCollisionObjects = 0;
  // The size is read anew each turn and the object is fetched by index, so the loop stays valid if
  // an update appends to the list and its storage moves.
  for (size_t i = 0; i < m_awakeCollisionObjectList.size(); ++i) {
    PHCollisionObject* object = m_awakeCollisionObjectList[i];
    if (!object->WasMoved()) continue;
    ++m_awakeCollisionObjects;
    UpdateCollisionObject(object);
    // A static object whose countdown has run out, and one that does not meet external bodies, has
    // been updated by now but keeps its grid cells as they are.
    if ((object->IsStatic() && object->GetMovedCountdown() <= 0) ||
        CoHas(object->GetCollisionMode(), PHCollision::kNoExternalBodies))
      continue;
    UpdateCollisionObjectGrid(object);
  }
}

// --- placement and neighbours ---

bool PHSimWorld::TestCollisionObjectPlacement(PHCollisionObject* object, float maxDepth,
                                              bool skipPhysicsObjects, bool skipCollisionObjects,
                                              float shrink) {
  if (object == nullptr || object->IsStatic()) return false;
  // The grid is brought up to the tested place first, because the neighbour search below picks its
  // partners from the cells.
  UpdateCollisionObjectGrid(object, true);
  PHContact* records = m_buffers->records;
  int count = 0;
  if (!CoHas(object->GetCollisionMode(), PHCollision::kNoWorld)) {
    m_collisionManager->SetKeepMarks(true);
    CollideMovingObject(object, records, PHCollisionManager::kCapacity, &count, nullptr, nullptr,
                        shrink, false, true);
    m_collisionManager->SetKeepMarks(false);
  }
  object->ClearContacts();
  // Neighbour records follow the world's in the same buffer and get only the room that is left.
  // Response is off, so testing a place pushes nothing and every eligible partner counts,
  // whichever moves faster.
  if (object->GetSimulationGeom() != nullptr &&
      !CoHas(object->GetCollisionMode(), PHCollision::kNoExternalBodies))
    count += CollideWithNeighbours(object, records + count, PHCollisionManager::kCapacity - count,
                                   skipPhysicsObjects, skipCollisionObjects, false);
  float deepest = 0.0f;
  for (int i = 0; i < count; ++i) deepest = std::max(deepest, records[i].depth);
  // A maximum of 0.2 accepts a deepest contact of 0.2 and refuses 0.25. As the depth starts at 0,
  // a negative maximum accepts only a place without any contact.
  return count == 0 || deepest <= maxDepth;
}

// Collides two geometries, writes one record per contact and, given a push strength, acts on the
// body of the second one. The first belongs to the moving object. The return value is the number
// of records, whether or not a push followed. The caller must offer space for the contacts it
// allows.
int PHSimWorld::CollideGeomPair(dxGeom* a, dxGeom* b, int maxContacts, float pushStrength,
                                const OstVector_cl& displacement, PHContact* records,
                                bool noResponse) {
  if (a == nullptr || b == nullptr || maxContacts <= 0) return 0;
  dContact* contacts = m_buffers->contacts;
  // ODE writes only the geometry part of each contact, so the stride must be the size of the whole
  // dContact for the results to land in successive array elements.
  const int n =
      dCollide(a, b, std::min(maxContacts, kPairContacts), &contacts[0].geom, sizeof(dContact));
  const float friction = ph_defaultfriction.m_floatValue * 0.1f;
  int deepest = -1;
  for (int i = 0; i < n; ++i) {
    PHContact& record = records[i];
    record = PHContact();
    record.friction = friction;
    record.point = PHFromSimulationVector(contacts[i].geom.pos);
    record.normal = PHFromSimulationVector(contacts[i].geom.normal);
    record.depth = static_cast<float>(contacts[i].geom.depth);
    record.plane[0] = record.normal.x;
    record.plane[1] = record.normal.y;
    record.plane[2] = record.normal.z;
    record.source = kPairSource;
    // Among equally deep contacts the first stays the deepest.
    if (deepest < 0 || record.depth > records[deepest].depth) deepest = i;
  }
  // Without contacts the deepest index is still -1, so this has to return before the record is
  // looked up.
  if (!(pushStrength > 0.0f) || n == 0 || noResponse) return n;
  dBodyID body = dGeomGetBody(b);
  if (body == nullptr) return n;
  const PHContact& hit = records[deepest];
  dVector3 pointVelocity;
  dBodyGetPointVel(body, hit.point.x, hit.point.y, hit.point.z, pointVelocity);
  // The speed is taken at the contact point, so the body's spin counts as well as its travel.
  const OstVector_cl v = PHFromSimulationVector(pointVelocity);
  const float speed = CoLength(v);
  const float moved = CoLength(displacement);
  // A body moving against the object's movement counts as cosine 0 rather than negative, so its
  // speed does not add to the force. One already moving exactly along with the object gets no push
  // at all.
  const float cosine = std::max(0.0f, CoUnit(displacement).Dot(CoUnit(v)));
  if (cosine >= 1.0f) return n;
  // The body's own speed along the movement reduces the push. Moved 2, step 0.02, cosine 0.5,
  // speed 100 and strength 50 give (2 - 0.5) * 50 = 75.
  const float force = (moved - m_stepSeconds * 0.5f * cosine * speed) * pushStrength;
  // ODE's normal points into the first geometry, so its negative points from the object towards
  // the body. Facing is positive when the body moves away from the object, and a body at rest
  // counts as 1.
  const float facing = speed > 0.0f ? CoUnit(v).Dot(hit.normal * -1.0f) : 1.0f;
  if (force > 0.0f && facing > -0.01f) {
    const OstVector_cl& nrm = hit.normal;
    // The extra 300 acts through the vertical part of the normal only. A force of 75 on a body
    // straight above, normal z -1, lifts with 375, while a level contact gets just the 75.
    dBodyAddForceAtPos(body, -force * nrm.x, -force * nrm.y, -(force + 300.0f) * nrm.z, hit.point.x,
                       hit.point.y, hit.point.z);
  }
  if (facing <= -0.01f && speed > moved) {
    // The body runs into the object faster than the object moves: it is
    // stopped by joints against the object, which they do not move.
    dContact stop[kPairContacts];
    // The geometries are swapped here because a contact joint wants its normal pointing into its
    // first body, which is the partner's. The null second body ties the joint to the fixed world,
    // so the object itself feels nothing.
    const int m = dCollide(b, a, kPairContacts, &stop[0].geom, sizeof(dContact));
    for (int i = 0; i < m; ++i) {
      stop[i].surface.mode = dContactBounce;
      stop[i].surface.mu = friction;
      stop[i].surface.bounce = 0.0;
      stop[i].surface.bounce_vel = 0.0;
      dJointID joint = dJointCreateContact(m_world, m_contactGroup, &stop[i]);
      dJointAttach(joint, body, nullptr);
    }
  }
  return n;
}

int PHSimWorld::CollideWithNeighbours(PHCollisionObject* object, PHContact* records, int room,
                                      bool skipPhysicsObjects, bool skipCollisionObjects,
                                      bool respond) {
  // Without a simulation geometry there is nothing to collide, so an object whose shape is not a
  // capsule finds no neighbours here.
  dGeomID own = object ? object->GetSimulationGeom() : nullptr;
  if (own == nullptr || room <= 0) return 0;
  // A partner can stand in several cells of the range. These lists let later cells pass over it,
  // and they hold for a single call.
  m_touchedPhysics.clear();
  m_touchedCollision.clear();
  OstVector_cl minimum, maximum;
  object->GetBounds(minimum, maximum);
  // Without a grid every object is a neighbour candidate.
  PHCellRange range{0, 0, 1, 1};
  // Without a grid the range of one cell makes both loops run once, with the world's full lists in
  // place of a cell.
  const bool gridded = m_grid->IsCreated();
  if (gridded) range = m_grid->RangeOf(minimum, maximum);
  const int mode = object->GetCollisionMode();
  const OstVector_cl displacement = object->GetDisplacement() * m_stepSeconds;
  int count = 0;
  for (int x = range.x0; x < range.x1; ++x)
    for (int y = range.y0; y < range.y1; ++y) {
      if (!skipPhysicsObjects) {
        const auto& cell = gridded ? m_grid->GetPhysicsCell(x, y) : m_objects;
        for (size_t k = 0; k < cell.size(); ++k) {
          PHPhysicsObject* partner = cell[k];
          if (!partner->IsEnabled() ||
              CoHas(partner->GetCollisionMode(), PHCollision::kNoExternalBodies) ||
              CoListed(m_touchedPhysics, partner))
            continue;
          OstVector_cl low, high;
          GetObjectBroadBox(partner, low, high);
          // This cheap box test spares distant partners the exact collision of each of their
          // geometries.
          if (!CoBoxesOverlap(minimum, maximum, low, high)) continue;
          const bool pushes = respond && partner->IsPushable();
          // Such partners get their push further below, so CollideGeomPair is given strength 0 for
          // them and they are not pushed twice.
          const bool direct =
              pushes && (partner->GetPushMode() == 1 || partner->GetYieldMode() == 1);
          bool done = false;
          for (int b = 0; b < partner->GetBodyCount() && !done; ++b) {
            PHRigidBody* body = partner->GetBody(b);
            for (int g = 0; g < body->GetGeomCount() && !done; ++g) {
              dGeomID other = body->GetGeom(g)->GetSimulationGeom();
              // A full buffer ends the testing of further geometries, so the records never run
              // past the caller's room.
              if (other == nullptr || count >= room) continue;
              const int n = CollideGeomPair(own, other, std::min(kPairContacts, room - count),
                                            direct || !pushes ? 0.0f : object->GetPushStrength(),
                                            displacement, records + count,
                                            CoHas(mode, PHCollision::kNoResponse));
              // A pushed object takes the push of the meeting directly:
              // along the heading, a little upwards; a yielding one at
              // least four times its mass and only once.
              if (n > 0 && direct && body->GetSimulationBody() != nullptr) {
                OstVector_cl heading = object->GetForward();
                heading.z = 0.5f;
                heading = CoUnit(heading);
                OstVector_cl push;
                if (partner->GetPushMode() == 1) {
                  push = heading * (object->GetPushStrength() * 0.5f);
                } else {
                  push = heading * (object->GetPushStrength() * 0.125f);
                  // With strength 800 the yielding partner's push is 100; for a mass of 50 the
                  // least is 200, so 200 is applied. Push mode 1 would give 400, with no lower
                  // bound by mass.
                  const float least = 4.0f * body->GetMass();
                  if (CoLength(push) < least) push = heading * least;
                  done = true;
                }
                dBodyAddForce(body->GetSimulationBody(), push.x, push.y, push.z);
              }
              // Contacts with a yielding partner are not counted: the next pair overwrites their
              // records and the caller does not see them.
              if (n > 0 && partner->GetYieldMode() != 1) count += n;
              if (respond && n > 0 && partner->IsResting()) partner->Enable();
            }
          }
          // A false result ends this cell's list only; the remaining cells are still visited.
          if (!TouchPhysicsPartner(partner, false)) break;
        }
      }
      if (!skipCollisionObjects) {
        const auto& cell = gridded ? m_grid->GetCollisionCell(x, y) : m_collisionObjects;
        for (size_t k = 0; k < cell.size(); ++k) {
          PHCollisionObject* partner = cell[k];
          // Left out are the object itself, partners that have not moved, those colliding by mesh,
          // those whose mode rules out external bodies or response, those without a capsule and
          // those already met.
          if (partner == object || !partner->WasMoved() || partner->HasMeshCollision() ||
              CoHas(partner->GetCollisionMode(), PHCollision::kNoExternalBodies) ||
              CoHas(partner->GetCollisionMode(), PHCollision::kNoResponse) ||
              partner->GetSimulationGeom() == nullptr || CoListed(m_touchedCollision, partner))
            continue;
          OstVector_cl low, high;
          partner->GetBounds(low, high);
          if (!CoBoxesOverlap(minimum, maximum, low, high)) continue;
          bool takes = !respond;
          if (respond) {
            // Squared lengths keep the order of the real ones and save the roots. Movements of 3
            // and 5 compare as 9 and 25, and the object that moved 5 takes the contacts. Only one
            // side of a pair does so, and of two that stand still neither does.
            const float mine = object->GetLastMovement().Dot(object->GetLastMovement());
            const float theirs = partner->GetLastMovement().Dot(partner->GetLastMovement());
            if (theirs < mine) {
              takes = true;
            } else if (theirs == mine && mine > 0.0f) {
              // Equally fast: the one entered first counts as the slower.
              const auto at = [this](const PHCollisionObject* o) {
                return std::find(m_collisionObjects.begin(), m_collisionObjects.end(), o) -
                       m_collisionObjects.begin();
              };
              // The rank in the world's list gives opposite answers when the two objects swap
              // roles, so exactly one of an equally fast pair takes the contacts.
              takes = at(partner) < at(object);
            }
          }
          if (takes && count < room) {
            const int n = CollideGeomPair(own, partner->GetSimulationGeom(),
                                          std::min(kPairContacts, room - count), 0.0f,
                                          OstVector_cl(), records + count, false);
            if (respond)
              for (int i = 0; i < n; ++i) {
                // Deep contacts are squeezed below 3 so that one step's response stays bounded: a
                // depth of 4 becomes 2.75 and 10 becomes 2.9. A placement test keeps the real
                // depths, which it compares with its limit.
                float& depth = records[count + i].depth;
                if (depth > 3.0f) depth = 3.0f - 1.0f / depth;
              }
            // For an object without response the records are left uncounted, yet the touch below
            // still takes place.
            if (!CoHas(mode, PHCollision::kNoResponse)) count += n;
          }
          // Reached also when the partner was the faster one and no contacts were taken, so the
          // meeting is noted from this side too.
          if (!TouchCollisionPartner(partner, false, false)) break;
        }
      }
    }
  return count;
}
