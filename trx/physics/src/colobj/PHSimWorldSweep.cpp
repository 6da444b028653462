// The swept collision of rigid bodies with the meshes of their contact
// lists (the static mesh and the collision objects the grid found): a body
// that travelled farther than its smallest size since its last test is
// tested at poses along the way, shrunk, and put back to the first pose of
// contact, so that it cannot pass through thin walls. The contacts become
// joints against the unmoving world. Also the damping of rolling bodies.
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/world/PHSimWorld.h"
#include "world/PHSimWorldParts.h"

#include <algorithm>
#include <cmath>

namespace {

bool SwHas(int mode, int bit) {
  return mode != PHCollision::kNone && (mode & bit) != 0;
}

float SwLength(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

// The geometry's eight corners at a body pose.
void GeomCornersAt(const PHGeom& geom, const OstVector_cl& position,
                   const OstMatrix3x3_cl& rotation, OstVector_cl out[8]) {
  // The geometry's own rotation applies first and the body's second; in the other order the
  // corners would be turned in the wrong frame.
  const OstMatrix3x3_cl turn = rotation * geom.GetLocalRotation();
  const OstVector_cl centre = position + rotation * geom.GetLocalPosition();
  for (int i = 0; i < 8; ++i) out[i] = turn * geom.GetLocalCorner(i) + centre;
}

// Makes the shape smaller by amount (negative: back) for the swept test.
void ShrinkGeom(PHGeom& geom, float amount) {
  // The amount is subtracted as it is, so a second call with the negated amount restores the size.
  // A radius of 5 shrunk by 1 becomes 4. Other classes keep their size, and the swept test then
  // uses them in full.
  switch (geom.GetClass()) {
    case PHGeom::kBox: {
      auto& box = static_cast<PHGeomBox&>(geom);
      float w, h, l;
      box.GetSize(w, h, l);
      box.SetSize(w - amount, h - amount, l - amount);
      break;
    }
    case PHGeom::kSphere: {
      auto& sphere = static_cast<PHGeomSphere&>(geom);
      sphere.SetRadius(sphere.GetRadius() - amount);
      break;
    }
    case PHGeom::kCylinder: {
      auto& cylinder = static_cast<PHGeomCylinder&>(geom);
      float r, l;
      cylinder.GetSize(r, l);
      cylinder.SetSize(r - amount, l - amount);
      break;
    }
    case PHGeom::kCapsule: {
      auto& capsule = static_cast<PHGeomCapsule&>(geom);
      float r, l;
      capsule.GetSize(r, l);
      capsule.SetSize(r - amount, l - amount);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void PHSimWorld::Braking::FreezeObject(PHRigidBody* body) {
  // The request goes to the owning object, so it concerns all of it and not this body alone. A
  // body without an owner is ignored.
  if (body != nullptr && body->GetOwner() != nullptr) body->GetOwner()->Freeze(false);
}

void PHSimWorld::CollidePhysicsObjects() {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    PHPhysicsObject* object = m_objects[i];
    if (!object->IsEnabled() || !object->IsAwake() || object->IsStatic()) continue;
    CollidePhysicsObject(object);
    // Cleared only for objects that were tested; those skipped above keep their pending wake.
    object->SetPendingWake(false);
  }
}

// For each body, derives the number of sub-steps from how far it moved or turned since its last
// test, then tests the poses in order and stops at the first contact on the way. CollideBodyAt
// makes the joints; this method moves the body back.
void PHSimWorld::CollidePhysicsObject(PHPhysicsObject* object) {
  if (object == nullptr || SwHas(object->GetCollisionMode(), PHCollision::kNoWorld)) return;
  for (int b = 0; b < object->GetBodyCount(); ++b) {
    PHRigidBody* body = object->GetBody(b);
    dBodyID simBody = body->GetSimulationBody();
    m_bodyContacts = 0;
    if (simBody == nullptr) continue;
    const OstVector_cl c = PHFromSimulationVector(dBodyGetPosition(simBody));
    float q[4], q0[4];
    GetBodyQuaternion(body, q);
    const OstVector_cl p0 = body->GetStartPosition();
    body->GetStartOrientation(q0);
    // The old start pose was read just above and is replaced before the world check below.
    // Otherwise a body that ignored the world for a while would later be swept from a stale pose.
    body->SetStartPosition(c);
    body->SetStartOrientation(q);
    if (SwHas(body->GetCollisionMode(), PHCollision::kNoWorld)) continue;
    const OstMatrix3x3_cl rotation = QuaternionToMatrix(q);
    const OstMatrix3x3_cl previousRotation = QuaternionToMatrix(q0);
    // Sub-steps: how many smallest sizes the body moved, or its far corner
    // turned.
    const float size = body->GetMinSize();
    int n = 0;
    // A size of zero would divide by zero, and a huge one is no usable size; in both cases the
    // body gets a single test at its current pose.
    if (size > 0.0f && size < 1e37f) {
      const float moved = SwLength(c - p0);
      // A body of size 10 that moved 25 gets n = 2.
      if (moved > size) n = static_cast<int>(moved / size);
      OstVector_cl low, high;
      body->UpdateBounds(low, high);
      // Inverted bounds mean there is nothing to enclose, and the turn then adds no sub-steps.
      const float L = low.x <= high.x ? SwLength(high - low) : 0.0f;
      float turned = 0.0f;
      const OstVector_cl axes[3] = {OstVector_cl(L, 0, 0), OstVector_cl(0, L, 0),
                                    OstVector_cl(0, 0, L)};
      // The bounds' diagonal serves as a lever along each axis, and the end that travels farthest
      // counts. With L = 20, a quarter turn about z moves the x end by about 28.3, which for a
      // size of 10 gives n = 2.
      for (const OstVector_cl& axis : axes)
        turned = std::max(turned, SwLength(previousRotation * axis - rotation * axis));
      if (turned > size) n = std::max(n, static_cast<int>(turned / size));
    }
    float fraction = 1.0f;
    if (n > 0) {
      // The extra one makes the last sub-step land on the current pose: n = 2 gives tests at 1/3,
      // 2/3 and 1.
      fraction = 1.0f / static_cast<float>(n + 1);
      // Sub-stepping only pays where the swept boxes meet a mesh at all.
      const int infos = GatherCollisionInfos(*object, m_staticMesh != nullptr);
      bool touches = false;
      for (int g = 0; g < body->GetGeomCount() && !touches; ++g) {
        // The first eight corners are at the old pose and the last eight at the new one, so the
        // box around them covers both ends of the move.
        OstVector_cl corners[16];
        GeomCornersAt(*body->GetGeom(g), p0, previousRotation, corners);
        GeomCornersAt(*body->GetGeom(g), c, rotation, corners + 8);
        OstVector_cl low = corners[0], high = corners[0];
        for (const OstVector_cl& p : corners) {
          low = OstVector_cl(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
          high = OstVector_cl(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const OstVector_cl inset(1.0f, 1.0f, 1.0f);
        low = low + inset;
        high = high - inset;
        const OstVector_cl centre = (low + high) * 0.5f;
        // Half the diagonal is used for all three axes: a box of 10 on each side is 8 after the
        // inset and gives a half size of about 6.9. Being a length, it is not negative even if the
        // inset turned a thin box inside out.
        const float half = SwLength(high - low) * 0.5f;
        const OstVector_cl extent(half, half, half);
        touches = m_collisionManager->OverlapBoxMeshes(
            m_infoPointers.data(), infos, centre - extent, centre + extent, centre - extent,
            centre + extent, OstMatrix3x3_cl());
      }
      KeepInfoMarks(*object, infos);
      if (!touches) {
        // Nothing is near the path, so the body falls back to one test at the current pose with
        // its full shape.
        n = 0;
        fraction = 1.0f;
      }
    }
    int found = 0;
    float deepest = 0.0f;
    for (int k = 0; k <= n; ++k) {
      OstVector_cl position;
      float orientation[4];
      int count = 0;
      float depth = 0.0f;
      // Poses on the way are tested with shapes smaller by 1, the final one at full size, so that
      // a body sliding along a surface is not stopped by a slight touch.
      CollideBodyAt(object, body, c, p0, rotation, q, q0, n > 0, k, fraction, position, orientation,
                    &count, &depth, k < n ? 1.0f : 0.0f);
      found += count;
      deepest = std::max(deepest, depth);
      // The last pose needs no move, as the body is already there. For an earlier one, the start
      // pose is set as well, so that the next sweep begins where the body really is.
      if (count > 0 && n > 0 && k < n) {
        // Back to the first pose of contact.
        dBodySetPosition(simBody, position.x, position.y, position.z);
        SetBodyQuaternion(body, orientation);
        body->SetStartPosition(position);
        body->SetStartOrientation(orientation);
        break;
      }
    }
    // Contacts up to 0.5 deep do not enable the object again, so that resting contact alone does
    // not keep it going.
    if (object->IsAwake() && found > 0 && deepest > 0.5f) object->Enable();
  }
}

// Tests each geometry of the body at one pose and turns its contacts into joints. With interpolate
// set, the pose lies at (index + 1) * fraction between the previous and the current one; otherwise
// it is the current one. The pose used is returned so that the caller can put the body there, as
// the simulation body is not moved here.
void PHSimWorld::CollideBodyAt(PHPhysicsObject* object, PHRigidBody* body,
                               const OstVector_cl& current, const OstVector_cl& previous,
                               const OstMatrix3x3_cl& rotation, const float orientation[4],
                               const float previousOrientation[4], bool interpolate, int index,
                               float fraction, OstVector_cl& outPosition, float outOrientation[4],
                               int* count, float* depth, float shrink) {
  int total = 0;
  float greatest = 0.0f;
  bool lifted = false;
  OstVector_cl position = current;
  OstMatrix3x3_cl turn = rotation;
  for (int i = 0; i < 4; ++i) outOrientation[i] = orientation[i];
  if (interpolate) {
    const float v = static_cast<float>(index + 1) * fraction;
    position = previous + (current - previous) * v;
    QuaternionSlerp(previousOrientation, orientation, v, outOrientation);
    turn = QuaternionToMatrix(outOrientation);
  }
  outPosition = position;
  PHContact* records = m_buffers->records;
  for (int g = 0; g < body->GetGeomCount(); ++g) {
    PHGeom* geom = body->GetGeom(g);
    const OstMatrix3x3_cl geomRotation = turn * geom->GetLocalRotation();
    const OstVector_cl geomPosition = position + turn * geom->GetLocalPosition();
    geom->ForgetPreviousDepth();
    if (shrink > 0.0f) ShrinkGeom(*geom, shrink);
    // The bounds are set for the tested pose, not for the body's own, and must be renewed after
    // each change of size, before contacts are gathered.
    body->UpdateGeomBounds(g, &position, &turn);
    int infos = GatherCollisionInfos(*object, m_staticMesh != nullptr);
    int m = 0;
    m_collisionManager->CollideGeom(m_infoPointers.data(), infos, geom, geomPosition, geomRotation,
                                    records, m);
    KeepInfoMarks(*object, infos);
    if (shrink > 0.0f) {
      // The full size must be back before the joints are made and before the next geometry, even
      // if nothing was hit.
      ShrinkGeom(*geom, -shrink);
      body->UpdateGeomBounds(g, &position, &turn);
      geom->SetContactCountMarker(m);
      if (m == 0) {
        // A marker of -1 stands for no contacts, in both branches.
        geom->SetContactCountMarker(-1);
      } else {
        // A hit counts where the shrunken shape already touches; its
        // contacts are those of the full shape.
        infos = GatherCollisionInfos(*object, m_staticMesh != nullptr);
        m = 0;
        m_collisionManager->CollideGeom(m_infoPointers.data(), infos, geom, geomPosition,
                                        geomRotation, records, m);
        KeepInfoMarks(*object, infos);
        geom->SetContactCountMarker(m > 0 ? m : -1);
      }
    } else {
      geom->SetContactCountMarker(m > 0 ? m : -1);
    }
    for (int i = 0; i < m; ++i) greatest = std::max(greatest, records[i].depth);
    const float f = geom->GetStepFraction();
    if (f > 0.0f) {
      // On a step: the body is lifted over it.
      if (PHContactForceHandler handler = object->GetContactForceHandler())
        handler(object->GetContactForceUser(), geom, PHContact(), OstVector_cl());
      const OstVector_cl* corners = geom->GetWorldCorners();
      OstVector_cl w = position;
      for (int i = 0; i < 8; ++i)
        if (i == 0 || corners[i].z < w.z) w = corners[i];
      // The lift at the body's position is applied once per call, however many of its geometries
      // stand on a step; the push at the lowest corner is applied for each of them.
      if (!lifted) {
        lifted = true;
        const float weight = body->GetMass() * body->GetDensity();
        // A body without weight gets no lift instead of a division by zero.
        const float share = weight > 0.0f ? body->GetVolume() * 0.00005f / weight : 0.0f;
        ApplyForce(body, position, m_up * (share * f * 400.0f));
      }
      // The push grows with the square of the fraction: 0.5 gives a quarter of the geometry's
      // mass, 1 the whole of it.
      ApplyForce(body, w, m_up * (f * f * geom->GetMass()));
      object->ResetQuietCount();
      object->ResetSlowCount();
      const OstVector_cl velocity = GetBodyLinearVelocity(body);
      // The square is compared, so the damping of one percent begins at a speed above 5.
      if (velocity.Dot(velocity) > 25.0f) {
        SetBodyLinearVelocity(body, velocity * 0.99f);
        SetBodyAngularVelocity(body, GetBodyAngularVelocity(body) * 0.99f);
      }
    }
    dBodyID simBody = body->GetSimulationBody();
    // Without a simulation body no joints are made, but the contacts still count in the total and
    // the depth.
    for (int i = 0; i < m && simBody != nullptr; ++i) {
      const PHContact& record = records[i];
      dContact contact;
      // Only the bounce flag is set, so ODE reads the friction and the two bounce values and
      // ignores the other surface fields.
      contact.surface.mode = dContactBounce;
      contact.surface.mu = ContactFriction(geom->GetFriction(), record.friction);
      // Both sides count equally: 0.2 and 0.6 give 0.4.
      contact.surface.bounce = (record.bounce + geom->GetBounce()) * 0.5f;
      contact.surface.bounce_vel = (record.bounceVelocity + geom->GetBounceVelocity()) * 0.5f;
      contact.geom.pos[0] = record.point.x;
      contact.geom.pos[1] = record.point.y;
      contact.geom.pos[2] = record.point.z;
      contact.geom.normal[0] = record.normal.x;
      contact.geom.normal[1] = record.normal.y;
      contact.geom.normal[2] = record.normal.z;
      contact.geom.depth = record.depth;
      // The contact does not come from ODE's own collision test, so its geometry fields are set to
      // none; the joint's user data carries the geometry instead.
      contact.geom.g1 = contact.geom.g2 = nullptr;
      contact.geom.side1 = contact.geom.side2 = -1;
      dJointID joint = dJointCreateContact(m_world, m_contactGroup, &contact);
      // The meshes do not move: the joint holds the body alone.
      dJointAttach(joint, simBody, nullptr);
      dJointSetData(joint, geom);
      geom->UpdateDeepestContact(record, joint);
      ++m_bodyContacts;
      ++m_subStepContacts;
    }
    total += m;
  }
  if (count) *count = total;
  if (depth) *depth = greatest;
}

// The linear brake is scaled by the mass, so heavy and light bodies slow down alike: with linear
// 0.5 a speed of 10 is braked at 0.5.
void PHSimWorld::ApplyBodyDamping(PHRigidBody* body, float linear, float angular) {
  dBodyID b = body ? body->GetSimulationBody() : nullptr;
  if (b == nullptr) return;
  dMass mass;
  dBodyGetMass(b, &mass);
  const float a = linear * 0.1f, c = angular * 0.1f;
  if (a > 0.0f) {
    const dReal* v = dBodyGetLinearVel(b);
    dBodyAddForce(b, v[0] * -a * mass.mass, v[1] * -a * mass.mass, v[2] * -a * mass.mass);
  }
  if (c > 0.0f && mass.mass > 0.0) {
    const OstVector_cl spin = PHFromSimulationVector(dBodyGetAngularVel(b));
    OstVector_cl axis;
    // Without spin there is no axis to brake about. Since this leaves the method, the linear part
    // has to come first.
    if (!NormalizeInto(spin, axis)) return;
    // The angular brake depends on the axis and not on the speed of the spin, and is weaker for
    // heavier bodies: angular 1 and mass 2 give 0.25.
    const OstVector_cl brake = axis * (5.0f * -c / static_cast<float>(mass.mass));
    dVector3 torque;
    const dVector3 in = {brake.x, brake.y, brake.z, 0.0};
    dMultiply0_331(torque, mass.I, in);
    dBodyAddTorque(b, torque[0], torque[1], torque[2]);
  }
}

void PHSimWorld::ApplyRollingFriction(PHRigidBody* body, float, float coefficient) {
  dBodyID b = body ? body->GetSimulationBody() : nullptr;
  if (b == nullptr || !(coefficient > 0.0f)) return;
  // Here the brake grows with the spin, unlike in ApplyBodyDamping: a coefficient of 0.2 and a
  // spin of 10 give 2 against the rotation, before the inertia is applied.
  const OstVector_cl spin = PHFromSimulationVector(dBodyGetAngularVel(b)) * -coefficient;
  dMass mass;
  dBodyGetMass(b, &mass);
  dVector3 torque;
  const dVector3 in = {spin.x, spin.y, spin.z, 0.0};
  dMultiply0_331(torque, mass.I, in);
  dBodyAddTorque(b, torque[0], torque[1], torque[2]);
}
