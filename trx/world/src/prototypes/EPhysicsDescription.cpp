// The full binary form of a physics description: the object part, then per
// body its values, geometries, joints and bone joint position.
#include "world/prototypes/EPhysicsObject.h"

#include "baselib/console/BLConsole.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHRigidBody.h"
#include "physics/PHWorld.h"

#include <vector>

namespace {

// What a body's joint connects it to.
constexpr const char* kSelf = "Self";
constexpr const char* kOther = "Other";
constexpr const char* kWorld = "World";

// Writes the class number, the sizes that belong to that class, the orientation and then the
// values shared by the classes. ReadGeom depends on this exact order, and on the number of sizes:
// three floats for a box, one for a sphere, two for a cylinder or capsule.
void WriteGeom(ESerializer& s, const PHGeom& geom) {
  s.WriteUShort(static_cast<uint16_t>(geom.GetClass()));
  switch (geom.GetClass()) {
    case PHGeom::kBox: {
      float w, h, l;
      static_cast<const PHGeomBox&>(geom).GetSize(w, h, l);
      s.WriteFloat(w);
      s.WriteFloat(h);
      s.WriteFloat(l);
      break;
    }
    case PHGeom::kSphere:
      s.WriteFloat(static_cast<const PHGeomSphere&>(geom).GetRadius());
      break;
    case PHGeom::kCylinder:
    case PHGeom::kCapsule: {
      float r, l;
      if (geom.GetClass() == PHGeom::kCylinder)
        static_cast<const PHGeomCylinder&>(geom).GetSize(r, l);
      else
        static_cast<const PHGeomCapsule&>(geom).GetSize(r, l);
      s.WriteFloat(r);
      s.WriteFloat(l);
      break;
    }
  }
  // The flag goes ahead of the orientation because it decides its length: three angles when set,
  // otherwise a whole 3x3 matrix.
  s.WriteBool(geom.GetUseAngles());
  if (geom.GetUseAngles()) {
    float yaw, pitch, roll;
    geom.GetAngles(yaw, pitch, roll);
    s.WriteFloat(yaw);
    s.WriteFloat(pitch);
    s.WriteFloat(roll);
  } else {
    s.WriteMatrix3(geom.GetLocalRotation());
  }
  s.WriteVector(geom.GetLocalPosition());
  s.WriteFloat(geom.GetMass());
  s.WriteFloat(geom.GetDensity());
  s.WriteFloat(geom.GetFriction());
  s.WriteFloat(geom.GetBounce());
  s.WriteFloat(geom.GetBounceVelocity());
}

// A geometry of the stored class with its values; null for a class outside
// 1..4 or a short read.
PHGeom* ReadGeom(ESerializer& s, PHWorld& world) {
  uint16_t geomClass = 0;
  s.ReadUShort(&geomClass);
  // Checked before the switch so that a class number that could not be read is not acted on.
  if (s.Failed()) return nullptr;
  PHGeom* geom = nullptr;
  switch (geomClass) {
    case PHGeom::kBox: {
      float w = 0, h = 0, l = 0;
      s.ReadFloat(&w);
      s.ReadFloat(&h);
      s.ReadFloat(&l);
      PHGeomBox* box = world.CreateGeomBox();
      box->SetSize(w, h, l);
      geom = box;
      break;
    }
    case PHGeom::kSphere: {
      float r = 0;
      s.ReadFloat(&r);
      PHGeomSphere* sphere = world.CreateGeomSphere();
      sphere->SetRadius(r);
      geom = sphere;
      break;
    }
    case PHGeom::kCylinder: {
      float r = 0, l = 0;
      s.ReadFloat(&r);
      s.ReadFloat(&l);
      PHGeomCylinder* cylinder = world.CreateGeomCylinder();
      cylinder->SetSize(r, l);
      geom = cylinder;
      break;
    }
    case PHGeom::kCapsule: {
      float r = 0, l = 0;
      s.ReadFloat(&r);
      s.ReadFloat(&l);
      PHGeomCapsule* capsule = world.CreateGeomCapsule();
      capsule->SetSize(r, l);
      geom = capsule;
      break;
    }
    // No geometry has been created on this path, so there is nothing to free.
    default:
      return nullptr;
  }
  bool useAngles = false;
  s.ReadBool(&useAngles);
  // Set before the orientation is read, so that the geometry goes back to the same mode it had
  // when WriteGeom asked it.
  geom->SetUseAngles(useAngles);
  if (useAngles) {
    float yaw = 0, pitch = 0, roll = 0;
    s.ReadFloat(&yaw);
    s.ReadFloat(&pitch);
    s.ReadFloat(&roll);
    geom->SetAngles(yaw, pitch, roll);
  } else {
    OstMatrix3x3_cl rotation;
    s.ReadMatrix3(&rotation);
    geom->SetLocalRotation(rotation);
  }
  OstVector_cl position;
  s.ReadVector(&position);
  geom->SetLocalPosition(position);
  float mass = 0, density = 0, friction = 0, bounce = 0, bounceVelocity = 0;
  s.ReadFloat(&mass);
  s.ReadFloat(&density);
  s.ReadFloat(&friction);
  s.ReadFloat(&bounce);
  s.ReadFloat(&bounceVelocity);
  geom->SetMass(mass);
  geom->SetDensity(density);
  geom->SetFriction(friction);
  geom->SetBounce(bounce);
  geom->SetBounceVelocity(bounceVelocity);
  // The reads since the class number are checked here in one go. A stream that ended early has
  // still produced a geometry by now, so it is deleted and the caller gets null instead of a
  // half-filled one.
  if (s.Failed()) {
    delete geom;
    return nullptr;
  }
  return geom;
}

// Undoes a read that failed part way. Joints go first because they may be attached to the bodies
// deleted after them. Geometries are not listed here, since each was handed to its body by
// AddGeom.
void Discard(std::vector<PHJoint*>& joints, std::vector<PHRigidBody*>& bodies) {
  for (PHJoint* joint : joints) delete joint;
  for (PHRigidBody* body : bodies) delete body;
  joints.clear();
  bodies.clear();
}

}  // namespace

// Writes the values of the object, then the body count and the bodies in index order.
// ReadDescription takes the fields in the same order and without any names or tags, so a change
// here needs the same change there. The body order matters too, because joints refer to bodies by
// index.
bool EPhysicsObject::WriteDescription(ESerializer& s) {
  s.WriteInt(GetType());
  s.WriteBLString(GetName());
  s.WriteBool(IsEnabled());
  int referenceBody = 0;
  OstVector_cl referencePosition;
  GetReference(referenceBody, referencePosition);
  s.WriteInt(referenceBody);
  s.WriteVector(referencePosition);
  s.WriteUInt(GetRestCounter(0));
  s.WriteUInt(GetRestCounter(1));
  s.WriteBool(IsFrozen());
  int first = 0, third = 0;
  bool second = false;
  GetExtraState(first, second, third);
  s.WriteInt(first);
  s.WriteBool(second);
  s.WriteInt(third);
  s.WriteInt(GetCollisionMode());
  s.WriteFloat(GetTotalMass());
  s.WriteBool(IsStatic());
  s.WriteVector(GetModelOffset());
  s.WriteBool(IsInMotion());
  s.WriteInt(GetBodyCount());
  for (int b = 0; b < GetBodyCount(); ++b) {
    // A body that fails ends the save at once; what was written before it stays in the stream, so
    // a false result means the output is incomplete.
    if (!WriteBody(s, *GetBody(b))) return false;
  }
  return !s.Failed();
}

bool EPhysicsObject::WriteBody(ESerializer& s, const PHRigidBody& body) {
  s.WriteBLString(body.GetName());
  s.WriteInt(body.GetCollisionMode());
  s.WriteFloat(body.GetRollingFriction());
  s.WriteFloat(body.GetBoundingRadius());
  s.WriteUInt(body.GetStateWord(0));
  s.WriteUInt(body.GetStateWord(1));
  s.WriteVector(body.GetPosition());
  s.WriteMatrix3(body.GetRotation());
  s.WriteVector(body.GetLinearVelocity());
  s.WriteVector(body.GetAngularVelocity());
  s.WriteVector(body.GetForce());
  s.WriteBool(body.IsAtRest());
  // Both counts precede both lists, which lets the reader check them before it makes a geometry or
  // joint for this body.
  s.WriteInt(body.GetGeomCount());
  s.WriteInt(body.GetJointCount());
  for (int g = 0; g < body.GetGeomCount(); ++g) WriteGeom(s, *body.GetGeom(g));
  for (int j = 0; j < body.GetJointCount(); ++j) {
    // Fails when the joint leads to a body that cannot be found, not just when the stream fails.
    if (!WriteJoint(s, body, *body.GetJoint(j))) return false;
  }
  s.WriteVector(body.GetBoneJointPosition(0));
  return !s.Failed();
}

bool EPhysicsObject::WriteJoint(ESerializer& s, const PHRigidBody& body, const PHJoint& joint) {
  // Where the joint leads: its other body, found in this object, in another
  // object of the world, or none (the world). A body in neither is an error
  // that fails the save rather than writing a joint no reader can attach.
  const PHRigidBody* other =
      joint.GetFirstBody() != &body ? joint.GetFirstBody() : joint.GetSecondBody();
  // These starting values describe a joint to the world and are what gets written, with both
  // indices 0, when there is no other body.
  const char* kind = kWorld;
  int objectIndex = 0, bodyIndex = 0;
  if (other != nullptr) {
    // This object is searched first; a negative result means the body is not here and starts the
    // search through the world.
    bodyIndex = FindBody(other);
    if (bodyIndex >= 0) {
      kind = kSelf;
    } else if (PHWorld* world = PHWorld::GetCurrent()) {
      // The loop ends with the first object that holds the body. For instance, a body found as
      // number 2 of the object at world index 5 gives "Other", 5 and 2.
      for (int o = 0; o < world->GetObjectCount() && bodyIndex < 0; ++o) {
        const PHPhysicsObject* object = world->GetObject(o);
        // This object has already been searched, and the world's list may have empty places.
        if (object == nullptr || object == this) continue;
        bodyIndex = object->FindBody(other);
        if (bodyIndex >= 0) {
          kind = kOther;
          objectIndex = o;
        }
      }
    }
    if (bodyIndex < 0) {
      BLGetConsole()->PrintLog(
          "?The body where the physics object body is connected to, does not exist.");
      return false;
    }
  }

  // Nothing is written before the target is settled, so a joint that fails above leaves no partial
  // record. The class number comes first, then what that class alone has: one axis for a hinge,
  // two axes and the second pair of stops for a universal joint, and nothing extra for other
  // classes.
  s.WriteUShort(static_cast<uint16_t>(joint.GetClass()));
  if (joint.GetClass() == PHJoint::kHinge) {
    s.WriteVector(static_cast<const PHJointHinge&>(joint).GetAxis());
  } else if (joint.GetClass() == PHJoint::kUniversal) {
    const PHJointUniversal& u = static_cast<const PHJointUniversal&>(joint);
    s.WriteVector(u.GetAxis1());
    s.WriteVector(u.GetAxis2());
    s.WriteFloat(u.GetStopLo2());
    s.WriteFloat(u.GetStopHi2());
  }
  s.WriteVector(joint.GetAnchor());
  s.WriteFloat(joint.GetStopLo());
  s.WriteFloat(joint.GetStopHi());
  s.WriteString(kind);
  s.WriteInt(objectIndex);
  s.WriteInt(bodyIndex);
  // The two stored poses are needed on reading, where the bodies are moved to them while the joint
  // is attached.
  for (int i = 0; i < 2; ++i) {
    s.WriteVector(joint.GetStoredPosition(i));
    s.WriteMatrix3(joint.GetStoredRotation(i));
  }
  return !s.Failed();
}

// Rebuilds the object in three stages: its own values go into locals, then the bodies and joints
// are built in two vectors, and finally everything is applied. Each failure returns before the
// last stage, so this object keeps its earlier state and what was built is discarded. A current
// physics world is required because it creates the bodies, geometries and joints.
bool EPhysicsObject::ReadDescription(ESerializer& s) {
  PHWorld* world = PHWorld::GetCurrent();
  if (world == nullptr) return false;

  int32_t type = 0, referenceBody = 0, extra1 = 0, extra3 = 0, collisionMode = 0, numBodies = 0;
  BLString name;
  bool on = false, frozen = false, extra2 = false, isStatic = false, motion = false;
  OstVector_cl referencePosition, modelOffset;
  uint32_t rest0 = 0, rest1 = 0;
  float totalMass = 0;  // recomputed as the bodies are added
  s.ReadInt(&type);
  s.ReadBLString(&name);
  s.ReadBool(&on);
  s.ReadInt(&referenceBody);
  s.ReadVector(&referencePosition);
  s.ReadUInt(&rest0);
  s.ReadUInt(&rest1);
  s.ReadBool(&frozen);
  s.ReadInt(&extra1);
  s.ReadBool(&extra2);
  s.ReadInt(&extra3);
  s.ReadInt(&collisionMode);
  s.ReadFloat(&totalMass);
  s.ReadBool(&isStatic);
  s.ReadVector(&modelOffset);
  s.ReadBool(&motion);
  s.ReadInt(&numBodies);
  // Each body takes more than one byte, so a count above the bytes left cannot be right. With 40
  // bytes left, a count of 1000 is refused here before any body is created.
  if (s.Failed() || numBodies < 0 || numBodies > s.GetBytesLeft()) return false;

  // Everything read so far; handed on only when the whole description is
  // good.
  std::vector<PHRigidBody*> bodies;
  std::vector<PHJoint*> joints;
  for (int b = 0; b < numBodies; ++b) {
    PHRigidBody* body = world->CreateRigidBody();
    // Listed at once so that Discard also frees this body when one of the reads below fails.
    bodies.push_back(body);
    BLString bodyName;
    int32_t bodyCollision = 0, numGeoms = 0, numJoints = 0;
    float rollingFriction = 0, bound = 0;
    uint32_t word0 = 0, word1 = 0;
    OstVector_cl position, linear, angular, force;
    OstMatrix3x3_cl rotation;
    bool atRest = false;
    s.ReadBLString(&bodyName);
    s.ReadInt(&bodyCollision);
    s.ReadFloat(&rollingFriction);
    s.ReadFloat(&bound);  // recomputed as the geometries are added
    s.ReadUInt(&word0);
    s.ReadUInt(&word1);
    s.ReadVector(&position);
    s.ReadMatrix3(&rotation);
    s.ReadVector(&linear);
    s.ReadVector(&angular);
    s.ReadVector(&force);
    s.ReadBool(&atRest);
    s.ReadInt(&numGeoms);
    s.ReadInt(&numJoints);
    // The same bound as for the body count, applied to both lists before their loops start.
    if (s.Failed() || numGeoms < 0 || numGeoms > s.GetBytesLeft() || numJoints < 0 ||
        numJoints > s.GetBytesLeft()) {
      Discard(joints, bodies);
      return false;
    }
    body->SetName(bodyName);
    body->SetCollisionMode(bodyCollision);
    body->SetRollingFriction(rollingFriction);
    body->SetStateWord(0, word0);
    body->SetStateWord(1, word1);
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->SetLinearVelocity(linear);
    body->SetAngularVelocity(angular);
    body->SetForce(force);
    if (atRest) body->Disable();

    for (int g = 0; g < numGeoms; ++g) {
      PHGeom* geom = ReadGeom(s, *world);
      if (geom == nullptr) {
        Discard(joints, bodies);
        return false;
      }
      // From here the geometry belongs with the body, which is why later failures do not delete it
      // separately.
      body->AddGeom(geom);
    }

    for (int j = 0; j < numJoints; ++j) {
      uint16_t jointClass = 0;
      s.ReadUShort(&jointClass);
      PHJoint* joint = nullptr;
      // A ball joint has no values of its own in the stream, so the shared ones follow its class
      // number directly.
      if (jointClass == PHJoint::kBall) {
        joint = world->CreateJointBall();
      } else if (jointClass == PHJoint::kHinge) {
        PHJointHinge* hinge = world->CreateJointHinge();
        OstVector_cl axis;
        s.ReadVector(&axis);
        hinge->SetAxis(axis);
        joint = hinge;
      } else if (jointClass == PHJoint::kUniversal) {
        PHJointUniversal* universal = world->CreateJointUniversal();
        OstVector_cl axis1, axis2;
        float lo2 = 0, hi2 = 0;
        s.ReadVector(&axis1);
        s.ReadVector(&axis2);
        s.ReadFloat(&lo2);
        s.ReadFloat(&hi2);
        universal->SetAxis1(axis1);
        universal->SetAxis2(axis2);
        universal->SetStops2(lo2, hi2);
        joint = universal;
      }
      // Joint is null for a class number that is none of the three; deleting null does nothing. A
      // short read inside the class values ends here too.
      if (joint == nullptr || s.Failed()) {
        delete joint;
        Discard(joints, bodies);
        return false;
      }
      OstVector_cl anchor;
      float lo = 0, hi = 0;
      BLString kind;
      int32_t objectIndex = 0, otherIndex = 0;
      s.ReadVector(&anchor);
      s.ReadFloat(&lo);
      s.ReadFloat(&hi);
      s.ReadBLString(&kind);
      s.ReadInt(&objectIndex);
      s.ReadInt(&otherIndex);
      // Both poses are read before the kind is looked at, because a joint that is dropped further
      // down must still be consumed in full for the next one to start at the right place.
      for (int i = 0; i < 2; ++i) {
        OstVector_cl storedPosition;
        OstMatrix3x3_cl storedRotation;
        s.ReadVector(&storedPosition);
        s.ReadMatrix3(&storedRotation);
        joint->SetStoredPose(i, storedPosition, storedRotation);
      }
      joint->SetStops(lo, hi);
      const bool self = kind == kSelf, other = kind == kOther, toWorld = kind == kWorld;
      // A joint is not in the vector yet at this point, so it is deleted on its own before Discard
      // frees the rest.
      if (s.Failed() || !(self || other || toWorld)) {
        delete joint;
        Discard(joints, bodies);
        return false;
      }
      // A joint to another object is not attached here; a "Self" joint is
      // attached from the later of its two bodies, so one naming a body
      // not read yet is skipped (it comes again with that body).
      PHRigidBody* otherBody = nullptr;
      if (self && otherIndex >= 0) {
        // Suppose bodies 0 and 2 share a joint. While body 0 is read, index 2 is not below 0 and
        // the joint is dropped; while body 2 is read, index 0 is below 2 and bodies[0] exists. The
        // same test drops an index beyond the last body, so the lookup below stays in range.
        if (otherIndex >= b) {
          delete joint;
          continue;
        }
        otherBody = bodies[static_cast<size_t>(otherIndex)];
      } else if (self && otherIndex < -1) {
        delete joint;
        continue;
      }
      if (other) {
        delete joint;
        continue;
      }
      // Attach at the poses the joint was made at, then put the bodies back.
      const OstVector_cl bodyPosition = body->GetPosition();
      const OstMatrix3x3_cl bodyRotation = body->GetRotation();
      if (otherBody) {
        const OstVector_cl otherPosition = otherBody->GetPosition();
        const OstMatrix3x3_cl otherRotation = otherBody->GetRotation();
        // The stored poses follow the order given to Attach: pose 0 goes to the earlier body,
        // which is passed first, and pose 1 to the body being read.
        body->SetPosition(joint->GetStoredPosition(1));
        body->SetRotation(joint->GetStoredRotation(1));
        otherBody->SetPosition(joint->GetStoredPosition(0));
        otherBody->SetRotation(joint->GetStoredRotation(0));
        joint->Attach(otherBody, body);
        joint->SetAnchor(anchor);
        // Put back only after SetAnchor, so that the anchor is also set while the bodies stand at
        // the stored poses.
        otherBody->SetPosition(otherPosition);
        otherBody->SetRotation(otherRotation);
      } else {
        // With no other body this one is the first in Attach and therefore takes pose 0.
        body->SetPosition(joint->GetStoredPosition(0));
        body->SetRotation(joint->GetStoredRotation(0));
        joint->Attach(body, nullptr);
        joint->SetAnchor(anchor);
      }
      body->SetPosition(bodyPosition);
      body->SetRotation(bodyRotation);
      // The joint is attached but not yet known to the world; that waits until the whole
      // description has been read.
      joints.push_back(joint);
    }

    OstVector_cl boneJoint;
    s.ReadVector(&boneJoint);
    if (s.Failed()) {
      Discard(joints, bodies);
      return false;
    }
    body->SetBoneJointPosition(0, boneJoint);
  }

  // The reads are complete and nothing below returns false. The bodies and joints collected so far
  // pass to the object and the world here and are no longer freed by this method.
  SetType(type);
  SetName(name);
  SetReference(referenceBody, referencePosition);
  SetRestCounter(0, rest0);
  SetRestCounter(1, rest1);
  SetFrozen(frozen);
  SetExtraState(extra1, extra2, extra3);
  SetCollisionMode(collisionMode);
  SetStatic(isStatic);
  SetModelOffset(modelOffset);
  SetMotionFlag(motion);
  // Bodies are added before the joints that connect them, and enabling or disabling comes last,
  // when the object is complete.
  for (PHRigidBody* body : bodies) AddBody(body);
  for (PHJoint* joint : joints) world->AddJoint(joint);
  if (on)
    RequestEnable();
  else
    Disable(true);
  return true;
}
