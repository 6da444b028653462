// The physics object's XML: reading (the element checked and taken into
// plain values first, then built through the world's factories), writing,
// and the stand-alone files.
#include "physics/xml/PHXmlSerializer.h"

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/text/BLString.h"
#include "baselib/xml/XmlDocument.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"

#include <memory>
#include <vector>

namespace {

// --- the element as plain values ---

struct GeomValues {
  // The PHGeom class number. Reader::Geom accepts it only between kBox and kCapsule, and MakeGeom
  // relies on that when its last case builds a capsule.
  int kind = 0;
  // These flags keep a value that was absent apart from one that was given as 0. MakeGeom calls a
  // setter only for what was there, so an absent bounce leaves the geometry's own default in
  // place.
  bool hasMass = false, hasDensity = false, hasFriction = false, hasBounce = false,
       hasBounceVelocity = false;
  float mass = 0, density = 0, friction = 0, bounce = 0, bounceVelocity = 0;
  OstVector_cl position;
  // Chooses between the two forms of rotation: true when the nine matrix entries were read, false
  // when yaw, pitch and roll were.
  bool hasMatrix = false;
  OstMatrix3x3_cl rotation;
  float yaw = 0, pitch = 0, roll = 0;
  // The meaning of the slots depends on kind: width, height and length for a box, only the radius
  // for a sphere, radius and length for a cylinder or capsule.
  float size[3] = {0, 0, 0};
};

// One joint as read, stored under the body that owns the element. The values that were not read
// for its class keep their zeros, and MakeJoint does not look at them.
struct JointValues {
  int kind = 0;
  OstVector_cl axis, axis2;
  float stopLo = 0, stopHi = 0, stopLo2 = 0, stopHi2 = 0;
  int other = -1;  // the earlier body, -1 for the world
  // True when the element carried its anchor and the recorded placements. False for the compact
  // form, which has neither and is bound with default placements in BindJoint.
  bool full = false;
  OstVector_cl anchor;
  // Slot 0 is the joint's first body and slot 1 its second. With an earlier body involved, that
  // one is slot 0 and the owner slot 1; with the world, the owner is slot 0 and slot 1 stays
  // unused.
  OstVector_cl position[2];
  OstMatrix3x3_cl rotation[2];
};

struct BodyValues {
  // A borrowed pointer that nothing here frees, so the element has to stay alive until Build has
  // converted it. A body may lack a name, in which case this is null.
  const char16_t* name = nullptr;
  int collisionMode = 0;
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  std::vector<OstVector_cl> boneJoints;
  std::vector<GeomValues> geoms;
  bool hasRollingFriction = false;
  float rollingFriction = 0;
  std::vector<JointValues> joints;
};

// Everything Build needs, collected before the object is touched. A bad number in the last joint
// therefore stops the load while the target object is still unchanged.
struct ObjectValues {
  const char16_t* name = nullptr;
  int collisionMode = 0;
  // Set when the attribute was present. Build leaves the object's own flag alone where one of
  // these is false.
  bool hasNoMulti = false, hasFreezed = false, hasStatic = false;
  int noMulti = 0, freezed = 0, isStatic = 0;
  int referenceBody = 0;
  OstVector_cl reference;
  OstVector_cl modelOffset;
  std::vector<BodyValues> bodies;
};

// Takes the values out of an element, refusing the first one that is
// missing or out of range (one "?" line naming the file).
class Reader {
 public:
  // The pointer is kept and not copied, so the caller's text must outlive the Reader. Null becomes
  // an empty text because the name goes to PrintLog as a %s argument.
  explicit Reader(const char* fileName) : m_file(fileName ? fileName : "") {}
  bool Ok() const { return m_ok; }

  // Fills out from the element and its RigidBody children and returns whether all of it was
  // usable. After a failure, out may be half filled and must not be handed to Build.
  bool Object(const XmlElement& element, ObjectValues& out) {
    out.name = element.Attribute("name");
    // A missing object name refuses the whole element, whereas a missing body name is accepted.
    // Reading goes on after Fail, but Float then skips its work and the loops end at once.
    if (out.name == nullptr) Fail(element, "name");
    element.Attribute("collMode", &out.collisionMode);
    out.hasNoMulti = element.Attribute("noMulti", &out.noMulti) != nullptr;
    out.hasFreezed = element.Attribute("freezed", &out.freezed) != nullptr;
    out.hasStatic = element.Attribute("static", &out.isStatic) != nullptr;
    element.Attribute("refBody", &out.referenceBody);
    out.reference = Vector(element, "x", "y", "z");
    out.modelOffset = Vector(element, "modelTransX", "modelTransY", "modelTransZ");
    // m_ok is tested in each round so that no further body is read after a failure.
    for (const XmlElement* b = element.FirstChildElement("RigidBody"); b && m_ok;
         b = b->NextSiblingElement("RigidBody")) {
      // The body is appended before it is read, so its index is size minus 1: the first gets 0.
      // Joint compares the recorded body numbers with this index.
      out.bodies.emplace_back();
      Body(*b, static_cast<int>(out.bodies.size()) - 1, out.bodies.back());
    }
    return m_ok;
  }

 private:
  void Body(const XmlElement& element, int index, BodyValues& out) {
    out.name = element.Attribute("name");
    element.Attribute("collMode", &out.collisionMode);
    out.position = Vector(element, "x", "y", "z");
    out.rotation = Matrix(element, "R");
    for (const XmlElement* j = element.FirstChildElement("BoneJoint"); j && m_ok;
         j = j->NextSiblingElement("BoneJoint")) {
      // Points beyond the limit are dropped without a message and without refusing the file.
      if (out.boneJoints.size() >= static_cast<size_t>(PHRigidBody::kMaxBoneJoints)) break;
      out.boneJoints.push_back(Vector(*j, "boneJointX", "boneJointY", "boneJointZ"));
    }
    for (const XmlElement* g = element.FirstChildElement("Geom"); g && m_ok;
         g = g->NextSiblingElement("Geom")) {
      GeomValues geom;
      // Geom returns false both for a geometry left out and for a failure. Only a failure clears
      // m_ok, so an unknown class costs one geometry and the loop goes on.
      if (Geom(*g, geom)) out.geoms.push_back(geom);
    }
    // Files written before carry the rolling friction as "rollfrict".
    out.hasRollingFriction = Optional(element, "rollfriction", out.rollingFriction) ||
                             Optional(element, "rollfrict", out.rollingFriction);
    for (const XmlElement* j = element.FirstChildElement("Joint"); j && m_ok;
         j = j->NextSiblingElement("Joint")) {
      JointValues joint;
      if (Joint(*j, index, joint)) out.joints.push_back(joint);
    }
  }

  // False for a geometry left out.
  bool Geom(const XmlElement& element, GeomValues& out) {
    // A missing class refuses the file, while a class that is present but outside the known range
    // only drops this geometry with a line in the log.
    if (element.Attribute("class", &out.kind) == nullptr) Fail(element, "class");
    if (!m_ok) return false;
    if (out.kind < PHGeom::kBox || out.kind > PHGeom::kCapsule) {
      BLGetConsole()->PrintLog("?%s: a geometry of the unknown class %d is left out", m_file,
                               out.kind);
      return false;
    }
    out.hasMass = Optional(element, "mass", out.mass);
    out.hasDensity = Optional(element, "density", out.density);
    out.hasFriction = Optional(element, "friction", out.friction);
    out.hasBounce = Optional(element, "bounce", out.bounce);
    out.hasBounceVelocity = Optional(element, "bounceVel", out.bounceVelocity);
    out.position = Vector(element, "x", "y", "z");
    // R0 alone decides the form. Once it is present all nine entries are required; without it all
    // three angles are. WriteGeom writes angles, so its own output comes back through the second
    // branch.
    out.hasMatrix = element.Attribute("R0") != nullptr;
    if (out.hasMatrix) {
      out.rotation = Matrix(element, "R");
    } else {
      out.yaw = Float(element, "Yaw");
      out.pitch = Float(element, "Pitch");
      out.roll = Float(element, "Roll");
    }
    if (out.kind == PHGeom::kBox) {
      out.size[0] = Float(element, "width");
      out.size[1] = Float(element, "height");
      out.size[2] = Float(element, "length");
    } else {
      out.size[0] = Float(element, "radius");
      // A sphere has no length, and asking for one would refuse the file because Float treats each
      // value as required.
      if (out.kind != PHGeom::kSphere) out.size[1] = Float(element, "length");
    }
    return m_ok;
  }

  // False for a joint left out: one to another object, or to a body that
  // does not come earlier (its occurrence under that later body is read).
  bool Joint(const XmlElement& element, int index, JointValues& out) {
    if (element.Attribute("class", &out.kind) == nullptr) Fail(element, "class");
    // A joint marked with "object" leads to a body of another physics object, which Build could
    // not find in the object being filled. It is left out silently.
    if (!m_ok || element.Attribute("object") != nullptr) return false;
    // WriteJoint leaves "body" out for a joint to the world, so its absence is turned into -1.
    if (element.Attribute("body", &out.other) == nullptr) out.other = -1;
    if (out.other < -1) {
      BLGetConsole()->PrintLog("?%s: a joint to the body %d is left out", m_file, out.other);
      return false;
    }
    // WriteObject writes the joints of each body in turn, so one between bodies 0 and 2 can appear
    // under both. Under body 0 the number 2 is refused here (2 >= 0); under body 2 the number 0
    // passes. This also makes sure the other body is already in the object when BindJoint asks for
    // it.
    if (out.other != -1 && out.other >= index) return false;
    // Only the values peculiar to the class are read here. Ball and fixed joints have none, and
    // the universal joint's second pair of stops belongs to its second axis.
    switch (out.kind) {
      case PHJoint::kBall:
      case PHJoint::kFixed:
        break;
      case PHJoint::kHinge:
        out.axis = Vector(element, "ax", "ay", "az");
        break;
      case PHJoint::kUniversal:
        out.axis = Vector(element, "ax1", "ay1", "az1");
        out.axis2 = Vector(element, "ax2", "ay2", "az2");
        out.stopLo2 = Float(element, "stopLo2");
        out.stopHi2 = Float(element, "stopHi2");
        break;
      default:
        BLGetConsole()->PrintLog("?%s: a joint of the unknown class %d is left out", m_file,
                                 out.kind);
        return false;
    }
    // The anchor's x stands for the full form. If it is there, the rest of the anchor and the
    // placements are required too.
    out.full = element.Attribute("x") != nullptr;
    if (out.full) {
      out.anchor = Vector(element, "x", "y", "z");
      out.position[0] = Vector(element, "body0X", "body0Y", "body0Z");
      out.rotation[0] = Matrix(element, "R0");
      // The second placement is written only for a joint with a second body, so requiring it for a
      // joint to the world would refuse valid files.
      if (out.other >= 0) {
        out.position[1] = Vector(element, "body1X", "body1Y", "body1Z");
        out.rotation[1] = Matrix(element, "R1");
      }
    }
    // Required for all classes, also for ball and fixed joints, matching WriteJoint, which writes
    // both stops without looking at the class.
    out.stopLo = Float(element, "stopLo");
    out.stopHi = Float(element, "stopHi");
    return m_ok;
  }

  // Reads a required number. After the first failure it returns 0 without looking at the element,
  // so callers need not check each value and can rely on Ok or the final return.
  float Float(const XmlElement& element, const char* name) {
    float value = 0.0f;
    if (m_ok && !PHReadXmlFloat(element, name, value)) Fail(element, name);
    return value;
  }
  // An absent value is fine; one that is there must be usable.
  bool Optional(const XmlElement& element, const char* name, float& value) {
    // Presence is tested first because Float would count an absent value as a failure.
    if (element.Attribute(name) == nullptr) return false;
    value = Float(element, name);
    // A value that is present but unusable has cleared m_ok by now, so it is not reported as
    // given.
    return m_ok;
  }
  OstVector_cl Vector(const XmlElement& element, const char* x, const char* y, const char* z) {
    // Initializers in one declaration run from left to right, so the first bad coordinate is the
    // one reported. As constructor arguments the three calls would have no fixed order.
    const float a = Float(element, x), b = Float(element, y), c = Float(element, z);
    return OstVector_cl(a, b, c);
  }
  // The nine entries prefix0 .. prefix8 in storage order.
  OstMatrix3x3_cl Matrix(const XmlElement& element, const char* prefix) {
    OstMatrix3x3_cl m;
    for (int i = 0; i < 9; ++i) {
      // One digit is enough, as i stops at 8; prefix "R" gives R0 to R8 and "R1" gives R10 to R18.
      const std::string name = std::string(prefix) + static_cast<char>('0' + i);
      m.m[i] = Float(element, name.c_str());
    }
    return m;
  }
  void Fail(const XmlElement& element, const char* name) {
    // Only the first failure is printed. Later ones would mostly be consequences of stopping
    // early.
    if (!m_ok) return;
    m_ok = false;
    BLGetConsole()->PrintLog("?%s: %s has no usable value %s (numbers must be below 10^9)", m_file,
                             element.Value().ToNarrow().GetText(), name);
  }

  const char* m_file;
  // Goes from true to false once and is never set back, so a Reader serves for one element.
  bool m_ok = true;
};

// --- building ---

PHGeom* MakeGeom(PHSimWorld& world, const GeomValues& v) {
  // The caller takes over the returned geometry; Build passes it straight to AddGeom.
  PHGeom* geom = nullptr;
  switch (v.kind) {
    case PHGeom::kBox: {
      PHGeomBox* box = world.CreateGeomBox();
      box->SetSize(v.size[0], v.size[1], v.size[2]);
      geom = box;
      break;
    }
    case PHGeom::kSphere: {
      PHGeomSphere* sphere = world.CreateGeomSphere();
      sphere->SetRadius(v.size[0]);
      geom = sphere;
      break;
    }
    case PHGeom::kCylinder: {
      PHGeomCylinder* cylinder = world.CreateGeomCylinder();
      cylinder->SetSize(v.size[0], v.size[1]);
      geom = cylinder;
      break;
    }
    // Reader::Geom has already dropped the classes outside the range, so what arrives here is a
    // capsule.
    default: {
      PHGeomCapsule* capsule = world.CreateGeomCapsule();
      capsule->SetSize(v.size[0], v.size[1]);
      geom = capsule;
      break;
    }
  }
  if (v.hasMass) geom->SetMass(v.mass);
  if (v.hasDensity) geom->SetDensity(v.density);
  // Comes after mass and density because the fallback reads the mass as those calls leave it. With
  // mass 5 and no friction in the file, the friction becomes 10.
  geom->SetFriction(v.hasFriction ? v.friction : 2.0f * geom->GetMass());
  if (v.hasBounce) geom->SetBounce(v.bounce);
  if (v.hasBounceVelocity) geom->SetBounceVelocity(v.bounceVelocity);
  geom->SetLocalPosition(v.position);
  if (v.hasMatrix)
    geom->SetLocalRotation(v.rotation);
  else
    geom->SetAngles(v.yaw, v.pitch, v.roll);
  return geom;
}

// Creates the joint with the values peculiar to its class. The first stops, the bodies and the
// anchor are left to BindJoint, which also takes over ownership of the result.
PHJoint* MakeJoint(PHSimWorld& world, const JointValues& v) {
  switch (v.kind) {
    case PHJoint::kHinge: {
      PHJointHinge* hinge = world.CreateJointHinge();
      hinge->SetAxis(v.axis);
      return hinge;
    }
    case PHJoint::kUniversal: {
      PHJointUniversal* hinge2 = world.CreateJointHinge2();
      hinge2->SetAxis1(v.axis);
      hinge2->SetAxis2(v.axis2);
      hinge2->SetStops2(v.stopLo2, v.stopHi2);
      return hinge2;
    }
    case PHJoint::kFixed:
      return world.CreateJointFixed();
    // Ball joints. Reader::Joint lets through only the four known classes, so no other number
    // reaches this case.
    default:
      return world.CreateJointBall();
  }
}

// A body's placement, used to move it for a moment and to put it back afterwards. A default Pose
// is the origin without rotation.
struct Pose {
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  static Pose Of(const PHRigidBody& body) { return {body.GetPosition(), body.GetRotation()}; }
  void Apply(PHRigidBody& body) const {
    body.SetPosition(position);
    body.SetRotation(rotation);
  }
};

// Binds the joint between the own body and an earlier one (or the world)
// at the recorded placements, then puts the bodies back.
void BindJoint(PHSimWorld& world, PHPhysicsObject& object, PHRigidBody& own, const JointValues& v,
               bool placing, const OstVector_cl& shift) {
  // Owned here until AdoptJoint, so an exception on the way frees the joint.
  std::unique_ptr<PHJoint> joint(MakeJoint(world, v));
  joint->SetStops(v.stopLo, v.stopHi);
  // The file's body number is used directly as an index into object. That holds only if object had
  // no bodies when Build began.
  PHRigidBody* other = v.other >= 0 ? object.GetBody(v.other) : nullptr;
  OstVector_cl anchor = v.anchor;
  // Both placements are saved before either body is moved. With no other body the second one is a
  // dummy that restore does not apply.
  const Pose ownWas = Pose::Of(own);
  const Pose otherWas = other ? Pose::Of(*other) : Pose();
  // A compact joint binds both bodies as if they stood at the origin.
  Pose first = v.full ? Pose{v.position[0], v.rotation[0]} : Pose();
  const Pose second = v.full ? Pose{v.position[1], v.rotation[1]} : Pose();
  const auto restore = [&] {
    ownWas.Apply(own);
    if (other) otherWas.Apply(*other);
  };
  // Whatever throws in here, the bodies must not stay at the recorded placements, since the
  // earlier one already belongs to the object.
  try {
    if (other != nullptr) {
      // The order is crossed on purpose: slot 0 was recorded for the joint's first body, which is
      // the earlier one, and slot 1 for the owner. SetBodies below names them in the same order.
      second.Apply(own);
      first.Apply(*other);
      // No shift is applied between two bodies. Anchor and both placements are in the file's
      // coordinates, and moving all of them by the same amount would leave their relation as it
      // is.
      joint->SetBodies(other, &own);
    } else {
      // The world end of a joint does not move with the object, so a full joint needs its recorded
      // placement and its anchor shifted alike. With a shift of (9, 0, 0), a body recorded at x 1
      // and an anchor at x 2 become 10 and 11, still 1 apart.
      if (placing && v.full) first.position += shift;
      first.Apply(own);
      joint->SetBodies(&own, nullptr);
      if (placing) anchor += shift;
    }
    // The bodies have to be set first: SetAnchor throws on a joint without them.
    joint->SetAnchor(anchor);
    world.AttachJoint(joint.get());
  } catch (...) {
    // Detached before the unique_ptr deletes it, so that no body keeps a pointer to a joint that
    // is gone.
    joint->Detach();
    restore();
    throw;
  }
  restore();
  // Ownership is given away only after everything in the try block has succeeded.
  object.AdoptJoint(joint.release());
}

// Fills object from checked values. With placing false, position and rotation have no effect:
// shift is still computed, but each use of it asks for placing.
void Build(PHSimWorld& world, const ObjectValues& values, PHPhysicsObject& object, bool placing,
           const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  object.SetDescriptionName(XmlString(values.name).ToNarrow().GetText());
  object.SetCollisionMode(values.collisionMode);
  // The file stores the opposite of the setter's meaning: noMulti="1" becomes SetMulti(false).
  // WriteObject turns it round in the same way.
  if (values.hasNoMulti) object.SetMulti(values.noMulti == 0);
  if (values.hasFreezed) object.SetFrozen(values.freezed != 0);
  if (values.hasStatic) object.SetStatic(values.isStatic != 0);
  object.SetReference(values.referenceBody, values.reference);
  object.SetModelOffset(values.modelOffset);
  // The first body is the point that lands on position. An object without bodies has no such
  // point, and zero stands in for it.
  const OstVector_cl stored = values.bodies.empty() ? OstVector_cl() : values.bodies[0].position;
  // One shift for all bodies keeps their distances. If body 0 is stored at x 1 and wanted at x 10,
  // the shift is 9 and a second body stored at x 3 goes to x 12.
  const OstVector_cl shift = position - stored;
  for (const BodyValues& b : values.bodies) {
    // Held here until AddBody, so a throwing joint frees the unfinished body. Bodies added in
    // earlier rounds stay in object, and its owner has to deal with them.
    std::unique_ptr<PHRigidBody> body(world.CreateRigidBody());
    if (b.name != nullptr) body->SetName(XmlString(b.name).ToNarrow().GetText());
    body->SetCollisionMode(b.collisionMode);
    body->SetPosition(placing ? b.position + shift : b.position);
    body->SetRotation(b.rotation);
    for (size_t i = 0; i < b.boneJoints.size(); ++i)
      body->SetBoneJointPosition(static_cast<int>(i), b.boneJoints[i]);
    for (const GeomValues& g : b.geoms) body->AddGeom(MakeGeom(world, g));
    // Set after the geometries, because the fallback depends on the body's mass: a mass of 40
    // gives 1.
    body->SetRollingFriction(b.hasRollingFriction ? b.rollingFriction : 0.025f * body->GetMass());
    // Done before this body is added. The joints refer only to earlier bodies, which object
    // already holds, while this one is passed in directly.
    for (const JointValues& j : b.joints) BindJoint(world, object, *body, j, placing, shift);
    object.AddBody(body.release());
  }
  // The rotation is applied only to an object of exactly one body. With several, each keeps its
  // stored rotation and only the position is moved.
  if (placing && object.GetBodyCount() == 1) object.SetRotation(rotation);
}

// --- writing ---

void SetFloat(XmlElement& element, const char* name, float value) {
  // Written as text by PHFormatXmlFloat, with at least eight decimals: 0.5 becomes 0.50000000.
  element.SetAttribute(name, PHFormatXmlFloat(value).c_str());
}
void SetVector(XmlElement& element, const char* x, const char* y, const char* z,
               const OstVector_cl& v) {
  SetFloat(element, x, v.x);
  SetFloat(element, y, v.y);
  SetFloat(element, z, v.z);
}
void SetMatrix(XmlElement& element, const char* prefix, const OstMatrix3x3_cl& m) {
  // Uses the same names and storage order as Reader::Matrix; the two have to change together.
  for (int i = 0; i < 9; ++i)
    SetFloat(element, (std::string(prefix) + static_cast<char>('0' + i)).c_str(), m.m[i]);
}

// Writes one geometry with mass, density, friction and bounce values always present, so reading it
// back uses none of MakeGeom's fallbacks.
std::unique_ptr<XmlElement> WriteGeom(const PHGeom& geom) {
  auto element = std::make_unique<XmlElement>("Geom");
  element->SetAttribute("class", geom.GetClass());
  SetFloat(*element, "mass", geom.GetMass());
  SetFloat(*element, "density", geom.GetDensity());
  SetFloat(*element, "friction", geom.GetFriction());
  SetFloat(*element, "bounce", geom.GetBounce());
  SetFloat(*element, "bounceVel", geom.GetBounceVelocity());
  SetVector(*element, "x", "y", "z", geom.GetLocalPosition());
  float yaw = 0, pitch = 0, roll = 0;
  geom.GetAngles(yaw, pitch, roll);
  SetFloat(*element, "Yaw", yaw);
  SetFloat(*element, "Pitch", pitch);
  SetFloat(*element, "Roll", roll);
  float a = 0, b = 0, c = 0;
  // GetClass tells which derived class the reference really is, and the casts below depend on it.
  // The attribute names must match those in Reader::Geom.
  switch (geom.GetClass()) {
    case PHGeom::kBox:
      static_cast<const PHGeomBox&>(geom).GetSize(a, b, c);
      SetFloat(*element, "width", a);
      SetFloat(*element, "height", b);
      SetFloat(*element, "length", c);
      break;
    case PHGeom::kSphere:
      SetFloat(*element, "radius", static_cast<const PHGeomSphere&>(geom).GetRadius());
      break;
    case PHGeom::kCylinder:
      static_cast<const PHGeomCylinder&>(geom).GetSize(a, b);
      SetFloat(*element, "radius", a);
      SetFloat(*element, "length", b);
      break;
    case PHGeom::kCapsule:
      static_cast<const PHGeomCapsule&>(geom).GetSize(a, b);
      SetFloat(*element, "radius", a);
      SetFloat(*element, "length", b);
      break;
    default:
      break;
  }
  return element;
}

std::unique_ptr<XmlElement> WriteJoint(PHSimWorld& world, const PHPhysicsObject& object,
                                       const PHRigidBody& body, const PHJoint& joint,
                                       bool compact) {
  // Writes the joint as seen from body, so the same joint gets a different "body" number under
  // each of its two ends.
  auto element = std::make_unique<XmlElement>("Joint");
  element->SetAttribute("class", joint.GetClass());
  if (joint.GetClass() == PHJoint::kHinge) {
    SetVector(*element, "ax", "ay", "az", static_cast<const PHJointHinge&>(joint).GetAxis());
  } else if (joint.GetClass() == PHJoint::kUniversal) {
    const auto& hinge2 = static_cast<const PHJointUniversal&>(joint);
    SetVector(*element, "ax1", "ay1", "az1", hinge2.GetAxis1());
    SetVector(*element, "ax2", "ay2", "az2", hinge2.GetAxis2());
    SetFloat(*element, "stopLo2", hinge2.GetStopLo2());
    SetFloat(*element, "stopHi2", hinge2.GetStopHi2());
  }
  // Leaving out x is what marks the compact form for the reader.
  if (!compact) SetVector(*element, "x", "y", "z", joint.GetAnchor());
  SetFloat(*element, "stopLo", joint.GetStopLo());
  SetFloat(*element, "stopHi", joint.GetStopHi());
  // Picks the end that is not body. For a joint to the world this is null, and neither "body" nor
  // "object" is written.
  const PHRigidBody* other =
      joint.GetFirstBody() != &body ? joint.GetFirstBody() : joint.GetSecondBody();
  if (other != nullptr) {
    const int own = object.FindBody(other);
    if (own >= 0) {
      element->SetAttribute("body", own);
    } else {
      bool found = false;
      // The other body is not in this object, so the world's objects are searched for its holder.
      // Both numbers are then written, the object's place in the world and the body's place in
      // that object. Reader::Joint skips such joints.
      for (int i = 0; i < world.GetObjectCount() && !found; ++i) {
        const PHPhysicsObject* holder = world.GetObject(i);
        const int index = holder ? holder->FindBody(other) : -1;
        if (index < 0) continue;
        element->SetAttribute("object", i);
        element->SetAttribute("body", index);
        found = true;
      }
      if (!found)
        throw BLError("The body where the physics object body is connected to, does not exist.", 2,
                      nullptr, -1);
    }
  }
  if (!compact) {
    // These are the placements the joint stored, which may differ from where the bodies stand now.
    // BindJoint needs them to restore the same relation.
    SetVector(*element, "body0X", "body0Y", "body0Z", joint.GetStoredPosition(0));
    SetMatrix(*element, "R0", joint.GetStoredRotation(0));
    if (joint.GetSecondBody() != nullptr) {
      SetVector(*element, "body1X", "body1Y", "body1Z", joint.GetStoredPosition(1));
      SetMatrix(*element, "R1", joint.GetStoredRotation(1));
    }
  }
  return element;
}

// Builds the whole element without changing the world or the object. It throws when WriteJoint
// cannot find a connected body, and the unique_ptrs then free the part already built.
std::unique_ptr<XmlElement> WriteObject(PHSimWorld& world, const PHPhysicsObject& object,
                                        bool compact) {
  auto element = std::make_unique<XmlElement>("PhysicsObject");
  element->SetAttribute("version", "0.1");
  element->SetAttribute("name", object.GetDescriptionName().GetText());
  element->SetAttribute("collMode", object.GetCollisionMode());
  element->SetAttribute("noMulti", object.IsMulti() ? 0 : 1);
  element->SetAttribute("freezed", object.IsFrozen() ? 1 : 0);
  element->SetAttribute("static", object.IsStatic() ? 1 : 0);
  int referenceBody = 0;
  OstVector_cl reference;
  object.GetReference(referenceBody, reference);
  element->SetAttribute("refBody", referenceBody);
  SetVector(*element, "x", "y", "z", reference);
  SetVector(*element, "modelTransX", "modelTransY", "modelTransZ", object.GetModelOffset());
  for (int b = 0; b < object.GetBodyCount(); ++b) {
    const PHRigidBody& body = *object.GetBody(b);
    auto be = std::make_unique<XmlElement>("RigidBody");
    be->SetAttribute("name", body.GetName().GetText());
    be->SetAttribute("collMode", body.GetCollisionMode());
    SetVector(*be, "x", "y", "z", body.GetPosition());
    SetMatrix(*be, "R", body.GetRotation());
    SetFloat(*be, "rollfriction", body.GetRollingFriction());
    for (int i = 0; i < body.GetBoneJointCount(); ++i) {
      auto point = std::make_unique<XmlElement>("BoneJoint");
      SetVector(*point, "boneJointX", "boneJointY", "boneJointZ", body.GetBoneJointPosition(i));
      be->AppendChild(point.release());
    }
    // An empty geometry slot is skipped.
    for (int g = 0; g < body.GetGeomCount(); ++g)
      if (const PHGeom* geom = body.GetGeom(g)) be->AppendChild(WriteGeom(*geom).release());
    for (int j = 0; j < body.GetJointCount(); ++j)
      be->AppendChild(WriteJoint(world, object, body, *body.GetJoint(j), compact).release());
    element->AppendChild(be.release());
  }
  return element;
}

const XmlElement* ChildElement(const XmlElement* parent, const char* name) {
  // Passing null through lets lookups be chained: a missing root or "physics" ends in null without
  // a check at each step.
  return parent ? parent->FirstChildElement(name) : nullptr;
}

}  // namespace

const XmlElement* PHXmlSerializer::FindStandAloneObject(const XmlElement* root) {
  return ChildElement(ChildElement(root, "physics"), "PhysicsObject");
}

bool PHXmlSerializer::WritePhysicsObject(XmlElement& target, const PHPhysicsObject& object) {
  // Always the compact form. A joint that cannot be written shows as an exception from
  // WriteObject, not as a false result.
  target.AppendChild(WriteObject(m_world, object, true).release());
  return true;
}

bool PHXmlSerializer::ReadPhysicsObject(const XmlElement& element, PHPhysicsObject& object) {
  const XmlDocument* document = element.GetDocument();
  // Kept in a local because the Reader holds only the pointer from GetText, which must stay valid
  // until ReadInto returns.
  const BLString file = document ? document->Value().ToNarrow() : BLString("");
  return ReadInto(element, object, file.GetText(), OstVector_cl(), OstMatrix3x3_cl(), false);
}

bool PHXmlSerializer::WritePhysicsObject(const PHPhysicsObject& object, const char* fileName,
                                         bool compact) {
  // Built whole before anything is attached: a refused joint leaves the
  // target and the file as they were.
  std::unique_ptr<XmlElement> element = WriteObject(m_world, object, compact);
  // With an element already set, the object goes into it and fileName is not used. Saving is then
  // up to whoever owns that tree.
  if (m_element != nullptr) {
    m_element->AppendChild(element.release());
    return true;
  }
  auto document = std::make_unique<XmlDocument>();
  XmlElement* physics = nullptr;
  if (document->LoadFile(fileName)) {
    XmlElement* root = document->FirstChildElement("UserData");
    physics = root ? root->FirstChildElement("physics") : nullptr;
    // A file of another kind is not overwritten.
    if (physics == nullptr) return false;
    // Empties the old content so the object does not pile up on repeated saves. What stands
    // outside "physics" is kept.
    physics->Clear();
  } else {
    // A new file in the stand-alone layout, with an entity's default
    // values beside the object.
    document = std::make_unique<XmlDocument>();
    document->AppendChild(new XmlDeclaration("1.0", "", ""));
    auto root = std::make_unique<XmlElement>("UserData");
    root->SetAttribute("version", "1");
    auto values = std::make_unique<XmlElement>("physics");
    values->SetAttribute("friction", "300");
    values->SetAttribute("bounce", "0.2");
    values->SetAttribute("bounce_velocity", "0.1");
    values->SetAttribute("collision_mode", "0");
    // The raw pointer is taken before release. It stays usable because the node then belongs to
    // the document, which lives to the end of the method.
    physics = values.get();
    root->AppendChild(values.release());
    document->AppendChild(root.release());
  }
  physics->AppendChild(element.release());
  // The result is that of the save, so false can also mean that the file could not be written.
  return document->SaveFile(fileName);
}

bool PHXmlSerializer::ReadPhysicsObjectAsStored(PHPhysicsObject& object, const char* fileName) {
  // The default position and rotation only fill the parameters, as placing is false.
  return ReadPhysicsObject(object, fileName, OstVector_cl(), OstMatrix3x3_cl(), false);
}

bool PHXmlSerializer::ReadPhysicsObjectAtPos(PHPhysicsObject& object, const char* fileName,
                                             const OstVector_cl& position,
                                             const OstMatrix3x3_cl& rotation) {
  return ReadPhysicsObject(object, fileName, position, rotation, true);
}

bool PHXmlSerializer::ReadPhysicsObject(PHPhysicsObject& object, const char* fileName,
                                        const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation, bool placing) {
  if (m_element != nullptr)
    return ReadInto(*m_element, object, fileName, position, rotation, placing);
  // Must stay alive until ReadInto returns, because the element and the names taken from it point
  // into this document.
  XmlDocument document;
  if (!document.LoadFile(fileName)) return false;
  const XmlElement* element = FindStandAloneObject(document.FirstChildElement("userdata"));
  return element != nullptr && ReadInto(*element, object, fileName, position, rotation, placing);
}

bool PHXmlSerializer::ReadInto(const XmlElement& element, PHPhysicsObject& object,
                               const char* fileName, const OstVector_cl& position,
                               const OstMatrix3x3_cl& rotation, bool placing) {
  ObjectValues values;
  Reader reader(fileName);
  // Reading ends completely before building starts, so a refused element leaves object as it was.
  // An exception from Build gives no such promise.
  if (!reader.Object(element, values)) return false;
  Build(m_world, values, object, placing, position, rotation);
  return true;
}

PHPhysicsObject* PHXmlSerializer::LoadPhysicsObject(const char* fileName) {
  return LoadPhysicsObjectAtPosEx(fileName, OstVector_cl(), OstMatrix3x3_cl(), false);
}

PHPhysicsObject* PHXmlSerializer::LoadPhysicsObjectAtPos(const char* fileName,
                                                         const OstVector_cl& position,
                                                         const OstMatrix3x3_cl& rotation) {
  return LoadPhysicsObjectAtPosEx(fileName, position, rotation, true);
}

PHPhysicsObject* PHXmlSerializer::LoadPhysicsObjectAtPosEx(const char* fileName,
                                                           const OstVector_cl& position,
                                                           const OstMatrix3x3_cl& rotation,
                                                           bool placing) {
  XmlDocument document;
  // True when this call loads its own file. Otherwise the element set by the caller is read, and
  // fileName serves only for messages.
  const bool opened = m_element == nullptr;
  if (opened) {
    if (!document.LoadFile(fileName)) return nullptr;
    const XmlElement* root = document.FirstChildElement("userdata");
    if (root == nullptr) {
      BLGetConsole()->PrintLog("?PHSerializer::LoadPhysicsObjectAtPosEx: File %s is not valid!",
                               fileName ? fileName : "");
      return nullptr;
    }
    // m_element is not const because the writing methods append to it. On this path it is only
    // read.
    m_element = const_cast<XmlElement*>(FindStandAloneObject(root));
    if (m_element == nullptr) return nullptr;
  }
  // Created only once there is an element to read. The unique_ptr destroys the object again if
  // reading fails or throws.
  std::unique_ptr<PHPhysicsObject> object(m_world.CreatePhysicsObject());
  bool ok = false;
  try {
    ok = ReadInto(*m_element, *object, fileName, position, rotation, placing);
  } catch (...) {
    // m_element points into the local document, which is destroyed as the exception leaves, so it
    // must be cleared first.
    if (opened) m_element = nullptr;
    throw;
  }
  if (opened || !ok) m_element = nullptr;
  // On success the caller owns the object; null means that nothing was loaded.
  return ok ? object.release() : nullptr;
}
