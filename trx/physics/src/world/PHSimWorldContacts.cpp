// The near callback of the simulation: which pairs of geometries collide,
// the contact joints they make with their surface values, and the contact
// lists the contact events come from.
#include "baselib/console/BLConsoleVar.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/PHVars.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

namespace {

constexpr int kMaxContactsPerPair = 4;

// The static world's own geometries (planes): no owner and no body.
PHSimWorld::Record g_worldRecord{nullptr, nullptr, PHSimWorld::kWorldKind, -1, -1, nullptr};

PHSimWorld::Record* RecordOf(dGeomID geom) {
  if (dBodyID body = dGeomGetBody(geom))
    return static_cast<PHSimWorld::Record*>(dBodyGetData(body));
  return static_cast<PHSimWorld::Record*>(dGeomGetData(geom));
}

// The PHGeom a body's geometry carries; none for the world's own shapes.
PHGeom* GeomOf(dGeomID geom) {
  if (dGeomIsSpace(geom) || dGeomGetBody(geom) == nullptr) return nullptr;
  return static_cast<PHGeom*>(dGeomGetData(geom));
}

bool Has(int mode, int bit) {
  return mode != PHCollision::kNone && (mode & bit) != 0;
}

}  // namespace

dxGeom* PHSimWorld::CreatePlane(const OstVector_cl& n, float d) {
  dGeomID plane = dCreatePlane(m_space, n.x, n.y, n.z, d);
  dGeomSetData(plane, &g_worldRecord);
  return plane;
}

float PHSimWorld::ContactFriction(float f1, float f2) {
  // Two frictionless surfaces give no friction, not 0 / 0.
  const float mean = (f1 + f2) * 0.5f;
  return mean != 0.0f ? (f1 * f2) / mean : 0.0f;
}

void PHSimWorld::NearCallback(void* data, dxGeom* o1, dxGeom* o2) {
  static_cast<PHSimWorld*>(data)->Near(o1, o2);
}

void PHSimWorld::Near(dxGeom* o1, dxGeom* o2) {
  Record* r1 = RecordOf(o1);
  Record* r2 = RecordOf(o2);
  if (r1 == nullptr || r2 == nullptr) return;
  PHPhysicsObject* p1 = r1->kind == 0 ? static_cast<PHPhysicsObject*>(r1->owner) : nullptr;
  PHPhysicsObject* p2 = r2->kind == 0 ? static_cast<PHPhysicsObject*>(r2->owner) : nullptr;
  if ((p1 && !p1->IsEnabled()) || (p2 && !p2->IsEnabled())) return;
  const int mode1 = r1->owner ? r1->owner->GetCollisionMode() : 0;
  const int mode2 = r2->owner ? r2->owner->GetCollisionMode() : 0;
  const bool world1 = r1->kind == kWorldKind, world2 = r2->kind == kWorldKind;
  if (world1 && world2) return;
  // The static world collides with every object but those that keep out of
  // it.
  if ((world1 && Has(mode2, PHCollision::kNoWorld)) ||
      (world2 && Has(mode1, PHCollision::kNoWorld)))
    return;
  const bool sameOwner = r1->owner == r2->owner;
  if (sameOwner) {
    if (Has(mode1, PHCollision::kNoInternalBodies)) return;
  } else if (Has(mode1, PHCollision::kNoExternalBodies) ||
             Has(mode2, PHCollision::kNoExternalBodies)) {
    return;
  }
  if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
    dSpaceCollide2(o1, o2, this, &PHSimWorld::NearCallback);
    if (dGeomIsSpace(o1)) dSpaceCollide(reinterpret_cast<dSpaceID>(o1), this, &NearCallback);
    if (dGeomIsSpace(o2)) dSpaceCollide(reinterpret_cast<dSpaceID>(o2), this, &NearCallback);
    return;
  }
  PHRigidBody* body1 = r1->kind == 0 ? r1->body : nullptr;
  PHRigidBody* body2 = r2->kind == 0 ? r2->body : nullptr;
  if (!sameOwner) {
    if ((body1 && Has(body1->GetCollisionMode(), PHCollision::kNoExternalBodies)) ||
        (body2 && Has(body2->GetCollisionMode(), PHCollision::kNoExternalBodies)))
      return;
    if (Has(mode1, PHCollision::kUseCategories) && (r1->collideBits & r2->categoryBits) == 0)
      return;
    if (Has(mode2, PHCollision::kUseCategories) && (r2->collideBits & r1->categoryBits) == 0)
      return;
  }
  PHCollisionObject* c1 =
      r1->kind == kCollisionKind ? static_cast<PHCollisionObject*>(r1->owner) : nullptr;
  PHCollisionObject* c2 =
      r2->kind == kCollisionKind ? static_cast<PHCollisionObject*>(r2->owner) : nullptr;
  // A collision object meets the world's meshes through its own tests, not
  // the world's shapes.
  if ((c1 || c2) && (world1 || world2)) return;
  dContact* contacts = m_buffers->contacts;
  dBodyID b1 = body1 ? body1->GetSimulationBody() : nullptr;
  dBodyID b2 = body2 ? body2->GetSimulationBody() : nullptr;
  int n = 1;
  // A collision object with mesh collision is only registered: its mesh
  // contacts come from the swept test of the rigid bodies.
  const bool mesh = (c1 && c1->HasMeshCollision()) || (c2 && c2->HasMeshCollision());
  if (!mesh) {
    n = dCollide(o1, o2, kMaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
    if (n == 0) return;
    // A collision object wakes a resting body it touches.
    if (c1 && b2 && !dBodyIsEnabled(b2)) dBodyEnable(b2);
    if (c2 && b1 && !dBodyIsEnabled(b1)) dBodyEnable(b1);
  }
  if (c1 && c2) {
    if (!c1->IsStatic() && !c2->IsStatic()) {
      c1->CountContact(n);
      c2->CountContact(n);
    }
    c1->AddContact(nullptr, c2, c2->GetTriMesh());
    c1->TouchContact(nullptr, c2);
    c2->AddContact(nullptr, c1, c1->GetTriMesh());
    c2->TouchContact(nullptr, c1);
    return;
  }
  if (c1 || c2) {
    PHCollisionObject* collision = c1 ? c1 : c2;
    PHPhysicsObject* physics = c1 ? p2 : p1;
    collision->CountContact(n);
    if (physics == nullptr) return;
    for (int i = 0; i < n; ++i) physics->RequestEnable();
    physics->AddContact(nullptr, collision, collision->GetTriMesh());
    physics->TouchContact(nullptr, collision);
    collision->AddContact(physics, nullptr, nullptr);
    collision->TouchContact(physics, nullptr);
    return;
  }
  if (sameOwner && Has(mode1, PHCollision::kUseCategories) && body1 && body2) {
    if ((body2->GetCategoryBits() & body1->GetCollideBits()) == 0 ||
        (body1->GetCategoryBits() & body2->GetCollideBits()) == 0)
      return;
  }
  // Resting bodies that touch make no joints.
  if (!(b1 && dBodyIsEnabled(b1)) && !(b2 && dBodyIsEnabled(b2))) return;
  const bool noResponse =
      Has(mode1, PHCollision::kNoResponse) || Has(mode2, PHCollision::kNoResponse);
  if (!noResponse) CreateContactJoints(contacts, b1, b2, GeomOf(o1), GeomOf(o2), n);
  if (p1 && p2 && !sameOwner) {
    p1->AddContact(p2, nullptr, nullptr);
    p1->TouchContact(p2, nullptr);
    p2->AddContact(p1, nullptr, nullptr);
    p2->TouchContact(p1, nullptr);
  }
}

void PHSimWorld::CreateContactJoints(void* contactData, dxBody* b1, dxBody* b2, PHGeom* g1,
                                     PHGeom* g2, int count) {
  dContact* contacts = static_cast<dContact*>(contactData);
  Record* r1 = b1 ? static_cast<Record*>(dBodyGetData(b1)) : nullptr;
  Record* r2 = b2 ? static_cast<Record*>(dBodyGetData(b2)) : nullptr;
  PHPhysicsObject* o1 = r1 ? static_cast<PHPhysicsObject*>(r1->owner) : nullptr;
  PHPhysicsObject* o2 = r2 ? static_cast<PHPhysicsObject*>(r2->owner) : nullptr;
  float mu, bounce, bounceVelocity;
  if (g1 != nullptr && g2 != nullptr) {
    mu = ContactFriction(g1->GetFriction(), g2->GetFriction());
    bounce = (g1->GetBounce() + g2->GetBounce()) * 0.5f;
    bounceVelocity = (g1->GetBounceVelocity() + g2->GetBounceVelocity()) * 0.5f;
  } else {
    mu = ph_defaultfriction.m_floatValue * 0.1f;
    bounce = 0.2f;
    bounceVelocity = 0.1f;
  }
  // A static owner takes no body; a yielding object against one that does
  // not yield takes the contact alone.
  if (o1 && o1->IsStatic()) b1 = nullptr;
  if (o2 && o2->IsStatic()) b2 = nullptr;
  const bool yield1 = o1 && o1->GetYieldMode() == 1;
  const bool yield2 = o2 && o2->GetYieldMode() == 1;
  if (yield1 != yield2) {
    if (yield1) {
      if (b1) dBodyEnable(b1);
      b2 = nullptr;
    } else {
      if (b2) dBodyEnable(b2);
      b1 = nullptr;
    }
  }
  if (b1 == nullptr && b2 == nullptr) return;
  for (int i = 0; i < count; ++i) {
    // The records live in the world's buffer, which has room for a fixed
    // number per sub-step. Beyond it the contact still makes its joint (the
    // bodies must not sink through each other), but its record is not kept
    // for the deepest-contact feedback; the drops are counted.
    const bool room = m_contactRecords < kContactRecords;
    if (!room) ++m_droppedContacts;
    PHContact& record = room ? m_buffers->records[m_contactRecords++] : m_buffers->overflowRecord;
    dContact& contact = contacts[i];
    contact.surface.mode = dContactBounce;
    contact.surface.mu = mu;
    contact.surface.bounce = bounce;
    contact.surface.bounce_vel = bounceVelocity;
    dJointID joint = dJointCreateContact(m_world, m_contactGroup, &contact);
    dJointAttach(joint, b1, b2);
    record = PHContact();
    record.friction = mu;
    record.bounceVelocity = bounceVelocity;
    record.bounce = bounce;
    record.point = PHFromSimulationVector(contact.geom.pos);
    record.normal = PHFromSimulationVector(contact.geom.normal);
    record.depth = static_cast<float>(contact.geom.depth);
    ++m_bodyContacts;
    ++m_subStepContacts;
    if (!room) continue;
    if (b1 != nullptr && g1 != nullptr) {
      g1->UpdateDeepestContact(record, joint);
      dJointSetData(joint, g1);
    }
    if (b2 != nullptr && g2 != nullptr) {
      if (b1 == nullptr || g1 == nullptr) dJointSetData(joint, g2);
      PHContact seen = record;
      seen.point = seen.point + seen.normal * seen.depth;
      seen.normal = seen.normal * -1.0f;
      g2->UpdateDeepestContact(seen, joint);
    }
  }
}
