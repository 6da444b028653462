// Physics objects entering and leaving the simulation: ODE bodies, their
// geometries on the bodies, masses and spaces, and the contacts reported when an
// object goes.
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>

bool PHShapeMass(const PHGeom& geom, dMass& mass);
void PHPlaceMass(const PHGeom& geom, float massScale, dMass& mass);

namespace {

// Masses of the description are in the game's units; ODE gets a hundredth.
constexpr float kMassScale = 0.01f;

// The shape that collides for a geometry: a cylinder collides as its box.
dGeomID CreateShape(const PHGeom& geom) {
  switch (geom.GetClass()) {
    case PHGeom::kBox: {
      float w, h, l;
      static_cast<const PHGeomBox&>(geom).GetSize(w, h, l);
      return dCreateBox(nullptr, w, h, l);
    }
    case PHGeom::kSphere:
      return dCreateSphere(nullptr, static_cast<const PHGeomSphere&>(geom).GetRadius());
    case PHGeom::kCylinder: {
      float r, l;
      static_cast<const PHGeomCylinder&>(geom).GetSize(r, l);
      return dCreateBox(nullptr, 2 * r, 2 * r, l);
    }
    case PHGeom::kCapsule: {
      float r, l;
      static_cast<const PHGeomCapsule&>(geom).GetSize(r, l);
      return dCreateCapsule(nullptr, r, l);
    }
    default:
      return nullptr;
  }
}

}  // namespace

void PHSimWorld::AddPhysicsObject(PHPhysicsObject* object) {
  if (object == nullptr || object->GetWorld() == this) return;
  m_objects.push_back(object);
  CreateSimulationBodies(object);
  object->SetWorld(this);
  object->SetNameId(FindOrAddName(object->GetName()));
  object->SetPosition(object->GetPosition());
  for (int i = 0; i < object->GetBodyCount(); ++i) {
    PHRigidBody* body = object->GetBody(i);
    float q[4];
    GetBodyQuaternion(body, q);
    body->SetPreviousOrientation(q);
  }
  if (object->IsStatic()) object->Freeze(true);
  UpdateObjectGrid(object);
}

void PHSimWorld::CreateSimulationBodies(PHPhysicsObject* object) {
  const int numBodies = object->GetBodyCount();
  if (numBodies == 0) return;
  dSpaceID space = numBodies > 1 ? dSimpleSpaceCreate(m_space) : m_space;
  for (int i = 0; i < numBodies; ++i) {
    PHRigidBody* body = object->GetBody(i);
    // The values kept while the body was outside the simulation.
    const OstVector_cl linear = body->GetLinearVelocity();
    const OstVector_cl angular = body->GetAngularVelocity();
    const OstVector_cl force = body->GetForce();
    const bool atRest = body->IsAtRest();

    dBodyID b = dBodyCreate(m_world);
    Record* record = new Record();
    record->owner = object;
    record->body = body;
    record->kind = 0;
    record->categoryBits = object->GetCategoryBits();
    record->collideBits = object->GetCollideBits();
    record->hook = new BodyHook(*this, *body);
    dBodySetData(b, record);
    if (space != m_space) dGeomSetData(reinterpret_cast<dGeomID>(space), record);

    const OstVector_cl centre = GetBodyCenterOfMass(body);
    dMass total;
    dMassSetZero(&total);
    for (int g = 0; g < body->GetGeomCount(); ++g) {
      PHGeom* geom = body->GetGeom(g);
      dGeomID shape = CreateShape(*geom);
      if (shape == nullptr) continue;
      // A one-body object turns about its centre of mass.
      if (numBodies == 1) geom->SetLocalPosition(geom->GetLocalPosition() - centre);
      // The shape sits on the body at its local pose (ODE's geometry
      // offset, which does what a transform geometry did).
      dSpaceAdd(space, shape);
      dGeomSetBody(shape, b);
      const OstVector_cl& p = geom->GetLocalPosition();
      dGeomSetOffsetPosition(shape, p.x, p.y, p.z);
      if (geom->GetClass() != PHGeom::kSphere) {
        dMatrix3 r;
        PHToSimulationMatrix(geom->GetLocalRotation(), r);
        dGeomSetOffsetRotation(shape, r);
      }
      dMass mass;
      if (PHShapeMass(*geom, mass) && geom->GetMass() > 0.0f) {
        PHPlaceMass(*geom, kMassScale, mass);
        dMassAdd(&total, &mass);
      }
      dGeomSetData(shape, geom);
      geom->SetSimulationGeom(shape);
    }
    body->SetSimulationBody(b);
    body->SetSimulationHook(record->hook);
    if (numBodies == 1) {
      // The body's origin moves onto the centre of mass and the model offset
      // with it, so that neither the shapes nor the entity move.
      body->SetPosition(body->GetPosition() + body->GetRotation() * centre);
      object->SetModelOffset(object->GetModelOffset() + centre);
    }
    // ODE keeps the centre of mass at the body's origin and refuses a body
    // without mass: a body of several off-centre parts is weighed about its
    // origin, and one without weighable parts gets a small ball's mass.
    if (!(total.mass > 0.0)) dMassSetSphereTotal(&total, kMassScale, 1.0);
    dMassTranslate(&total, -total.c[0], -total.c[1], -total.c[2]);
    dBodySetMass(b, &total);
    body->SetPosition(body->GetPosition());
    body->SetRotation(body->GetRotation());
    dBodySetLinearVel(b, linear.x, linear.y, linear.z);
    dBodySetAngularVel(b, angular.x, angular.y, angular.z);
    dBodySetForce(b, force.x, force.y, force.z);
    if (atRest) dBodyDisable(b);
  }
  object->SetSpace(space);
  for (int i = 0; i < numBodies; ++i) {
    PHRigidBody* body = object->GetBody(i);
    std::vector<PHJoint*> joints;
    for (int j = 0; j < body->GetJointCount(); ++j) joints.push_back(body->GetJoint(j));
    for (PHJoint* joint : joints) {
      // A joint may have gone with an older one between the same bodies.
      bool listed = false;
      for (int j = 0; j < body->GetJointCount(); ++j) listed |= body->GetJoint(j) == joint;
      if (listed && joint->GetSimulationJoint() == nullptr && joint->GetFirstBody() != nullptr)
        AttachJoint(joint);
    }
  }
}

void PHSimWorld::FreeRecord(dxBody* body) {
  Record* record = static_cast<Record*>(dBodyGetData(body));
  if (record == nullptr) return;
  delete record->hook;
  delete record;
  dBodySetData(body, nullptr);
}

void PHSimWorld::DropGeom(PHGeom* geom) {
  if (geom->GetSimulationGeom() != nullptr) dGeomDestroy(geom->GetSimulationGeom());
  geom->SetSimulationGeom(nullptr);
}

void PHSimWorld::RemoveObjectFromSimulation(PHPhysicsObject* object) {
  dSpaceID space = object->GetSpace();
  if (space == nullptr) return;
  const bool ownSpace = space != m_space;
  if (ownSpace) dSpaceDestroy(space);
  for (int i = 0; i < object->GetBodyCount(); ++i) {
    PHRigidBody* body = object->GetBody(i);
    for (int g = 0; g < body->GetGeomCount(); ++g) {
      PHGeom* geom = body->GetGeom(g);
      if (!ownSpace && geom->GetSimulationGeom() != nullptr)
        dGeomDestroy(geom->GetSimulationGeom());
      geom->SetSimulationGeom(nullptr);
      geom->ResetDeepestContact();
    }
    if (dBodyID b = body->GetSimulationBody()) {
      body->SetSimulationHook(nullptr);
      FreeRecord(b);
      dBodyDestroy(b);
      body->SetSimulationBody(nullptr);
    }
    while (body->GetJointCount() > 0) DropJoint(body->GetJoint(0));
  }
  object->SetSpace(nullptr);
}

void PHSimWorld::RemovePhysicsObject(PHPhysicsObject* object) {
  if (object == nullptr || object->GetWorld() != this) return;
  RemoveObjectFromSimulation(object);
  LeaveGrid(object);
  object->ClearContacts();
  object->SetEntity(nullptr);
  ReportContactChanges(object);
  object->ClearPreviousContacts();
  for (PHPhysicsObject* other : m_objects) other->RemoveContactsWith(object);
  for (PHCollisionObject* other : m_collisionObjects) other->RemoveContactsWith(object);
  m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
  object->SetWorld(nullptr);
}

void PHSimWorld::DestroyPhysicsObject(PHPhysicsObject* object) {
  RemovePhysicsObject(object);
  for (int i = 0; i < object->GetBodyCount(); ++i) {
    PHRigidBody* body = object->GetBody(i);
    while (body->GetJointCount() > 0) DropJoint(body->GetJoint(0));
  }
  SetObjectTriMesh(object, nullptr);
  delete object;
}

void PHSimWorld::ReportContactChanges(PHObject* object) {
  PHContactEvent event;
  const bool physics = dynamic_cast<PHPhysicsObject*>(object) != nullptr;
  (physics ? event.physicsObject : event.collisionObject) = object;
  const PHContactEntry* current = object->GetContacts();
  for (unsigned i = 0; i < object->GetContactCount(); ++i) {
    const PHContactEntry& entry = current[i];
    if (!entry.touched || object->HadContact(entry.partnerA, entry.partnerB)) continue;
    SendContactEvent(event, PHContactEvent::kBegin, entry, physics);
  }
  const PHContactEntry* previous = object->GetPreviousContacts();
  for (unsigned i = 0; i < object->GetPreviousContactCount(); ++i) {
    const PHContactEntry& entry = previous[i];
    if (object->HasContact(entry.partnerA, entry.partnerB)) continue;
    SendContactEvent(event, PHContactEvent::kEnd, entry, physics);
  }
  object->KeepTouchedContacts();
}

void PHSimWorld::SendContactEvent(PHContactEvent& event, int kind, const PHContactEntry& entry,
                                  bool physics) {
  event.kind = kind;
  event.otherPhysicsObject = entry.partnerA;
  event.otherCollisionObject = entry.partnerB;
  if (m_contactCallback) m_contactCallback(m_contactUser, &event);
  // A static collision object keeps no records: it hears of the contact
  // from this side.
  if (!entry.partnerB || !entry.partnerB->IsStatic()) return;
  PHContactEvent mirrored;
  mirrored.kind = kind;
  mirrored.collisionObject = entry.partnerB;
  PHObject* self = physics ? event.physicsObject : event.collisionObject;
  (physics ? mirrored.otherPhysicsObject : mirrored.otherCollisionObject) = self;
  if (m_contactCallback) m_contactCallback(m_contactUser, &mirrored);
}

void PHSimWorld::ReportContactChanges(PHCollisionObject* collisionObject,
                                      PHPhysicsObject* physicsObject) {
  if (collisionObject)
    ReportContactChanges(static_cast<PHObject*>(collisionObject));
  else if (physicsObject)
    ReportContactChanges(static_cast<PHObject*>(physicsObject));
}

void PHSimWorld::RegisterObjectContact(PHPhysicsObject* physicsObject,
                                       PHCollisionObject* collisionObject) {
  if (!physicsObject || !collisionObject) return;
  PHTriMesh* mesh = collisionObject->GetTriMesh();
  if (mesh && collisionObject->IsStatic() && collisionObject->GetMovedCountdown() > 0 &&
      !(collisionObject->GetCollisionMode() & PHCollision::kNoResponse))
    physicsObject->SetPendingWake(true);
  physicsObject->AddContact(nullptr, collisionObject, mesh);
  collisionObject->AddContact(physicsObject, nullptr, nullptr);
}

void PHSimWorld::RegisterCollisionObjectPair(PHCollisionObject* a, PHCollisionObject* b) {
  if (!a || !b) return;
  b->AddContact(nullptr, a, a->GetTriMesh());
  a->AddContact(nullptr, b, b->GetTriMesh());
  if (!a->GetBoxContact() && !b->GetBoxContact()) return;
  // The full sizes stand as half extents: each box is tested at twice its
  // size.
  const float sizeA[3] = {a->GetBoxSizeX(), a->GetBoxSizeY(), a->GetBoxSizeZ()};
  const float sizeB[3] = {b->GetBoxSizeX(), b->GetBoxSizeY(), b->GetBoxSizeZ()};
  if (!OverlapBoxBox(a->GetPosition(), a->GetRotation(), sizeA, b->GetPosition(), b->GetRotation(),
                     sizeB))
    return;
  // The records for each other, which need not be the last ones (an
  // existing record is not added again; a static object adds none).
  a->TouchContact(nullptr, b);
  b->TouchContact(nullptr, a);
}

void PHSimWorld::LinkPhysicsObjects(PHPhysicsObject* a, PHPhysicsObject* b) {
  if (!a || !b) return;
  a->AddContact(b, nullptr, nullptr);
  b->AddContact(a, nullptr, nullptr);
  a->TouchContact(b, nullptr);
  b->TouchContact(a, nullptr);
}
