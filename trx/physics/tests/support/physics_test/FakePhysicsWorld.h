// An in-memory physics world and XML serializer for tests: the world makes
// plain holders and keeps what it is given; the serializer writes bodies
// and their geometries (class, size, local position, mass) as elements.
// FakePhysics installs both as the current ones for its lifetime.
#pragma once

#include "baselib/xml/XmlDocument.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/PHSerializer.h"
#include "physics/PHWorld.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace physics_test {

// Lets code under test build physics objects, register them and pass them through XML without a
// simulation running. Objects from the world's Create calls are bare heap allocations it does not
// record; the joints, objects and collision objects handed to its Add calls are owned by its lists
// until Reset deletes them. The serializer turns an object into nested PhysicsObject, Body and
// Geom elements, and its read path makes the bodies and geometries through the same world's Create
// calls. The last class ties the two together and publishes their addresses, so it must stay in
// scope while the code under test runs.
class FakePhysicsWorld : public PHWorld {
 public:
  ~FakePhysicsWorld() override { Reset(); }

  PHRigidBody* CreateRigidBody() override { return new PHRigidBody(); }
  PHGeomBox* CreateGeomBox() override { return new PHGeomBox(); }
  PHGeomSphere* CreateGeomSphere() override { return new PHGeomSphere(); }
  PHGeomCylinder* CreateGeomCylinder() override { return new PHGeomCylinder(); }
  PHGeomCapsule* CreateGeomCapsule() override { return new PHGeomCapsule(); }
  PHJointBall* CreateJointBall() override { return new PHJointBall(); }
  PHJointHinge* CreateJointHinge() override { return new PHJointHinge(); }
  PHJointUniversal* CreateJointUniversal() override { return new PHJointUniversal(); }
  void AddJoint(PHJoint* joint) override { joints.push_back(joint); }
  // The object must not be null. It is disabled before it is listed, whatever state the caller
  // left it in, so a test that needs it enabled must do that afterwards.
  void AddObject(PHPhysicsObject* object) override {
    object->Disable(false);
    objects.push_back(object);
  }
  int GetObjectCount() const override { return static_cast<int>(objects.size()); }
  // The range check is done on the signed index, before the cast: -1 turned into size_t would
  // become a huge index.
  PHPhysicsObject* GetObject(int index) const override {
    if (index < 0 || index >= GetObjectCount()) return nullptr;
    return objects[static_cast<size_t>(index)];
  }
  void AddCollisionObject(PHCollisionObject* object) override {
    collisionObjects.push_back(object);
  }
  // Deletes the object as well as unlisting it, so the caller's pointer dangles afterwards. A
  // pointer that is not in the list is left alone and stays the caller's.
  void RemoveCollisionObject(PHCollisionObject* object) override {
    auto it = std::find(collisionObjects.begin(), collisionObjects.end(), object);
    if (it == collisionObjects.end()) return;
    collisionObjects.erase(it);
    delete object;
  }

  // Runs from the destructor and may also be called in between. Clearing the lists after the
  // deletes is what keeps a second run from deleting the same pointers again.
  void Reset() {
    for (PHJoint* joint : joints) delete joint;
    for (PHPhysicsObject* object : objects) delete object;
    for (PHCollisionObject* object : collisionObjects) delete object;
    joints.clear();
    objects.clear();
    collisionObjects.clear();
  }

  // These lists own their entries through raw pointers. A pointer must be listed once at most,
  // since Reset deletes entry by entry.
  std::vector<PHJoint*> joints;
  std::vector<PHPhysicsObject*> objects;
  std::vector<PHCollisionObject*> collisionObjects;
};

class FakePhysicsSerializer : public PHSerializer {
 public:
  explicit FakePhysicsSerializer(PHWorld& world) : world_(world) {}

  bool WritePhysicsObject(XmlElement& target, const PHPhysicsObject& object) override {
    XmlElement* element = new XmlElement("PhysicsObject");
    element->SetAttribute("name", object.GetName().GetText());
    for (int b = 0; b < object.GetBodyCount(); ++b) {
      const PHRigidBody* body = object.GetBody(b);
      XmlElement* be = new XmlElement("Body");
      be->SetAttribute("name", body->GetName().GetText());
      SetVector(*be, body->GetPosition());
      for (int g = 0; g < body->GetGeomCount(); ++g) {
        const PHGeom* geom = body->GetGeom(g);
        XmlElement* ge = new XmlElement("Geom");
        ge->SetAttribute("class", geom->GetClass());
        // Starts at zero because Size fills just the values the class has. A sphere of radius 2 is
        // written as a="2" b="0" c="0".
        float s[3] = {0, 0, 0};
        Size(*geom, s, false);
        for (int i = 0; i < 3; ++i) ge->SetAttribute(kSize[i], Text(s[i]).c_str());
        ge->SetAttribute("mass", Text(geom->GetMass()).c_str());
        SetVector(*ge, geom->GetLocalPosition());
        be->AppendChild(ge);
      }
      element->AppendChild(be);
    }
    target.AppendChild(element);
    return true;
  }

  bool ReadPhysicsObject(const XmlElement& element, PHPhysicsObject& object) override {
    // Counted before anything is parsed, so a read that fails counts too.
    ++reads;
    const char16_t* name = element.Attribute("name");
    if (name) object.SetName(XmlString(name).ToNarrow().GetText());
    for (const XmlElement* be = element.FirstChildElement("Body"); be;
         be = be->NextSiblingElement("Body")) {
      PHRigidBody* body = world_.CreateRigidBody();
      const char16_t* bodyName = be->Attribute("name");
      if (bodyName) body->SetName(XmlString(bodyName).ToNarrow().GetText());
      body->SetPosition(GetVector(*be));
      for (const XmlElement* ge = be->FirstChildElement("Geom"); ge;
           ge = ge->NextSiblingElement("Geom")) {
        int geomClass = 0;
        ge->Attribute("class", &geomClass);
        PHGeom* geom = MakeGeom(geomClass);
        if (geom == nullptr) {
          // The body has not joined the object yet, so nobody else would free it. Bodies read
          // before this one stay in the object, which is left partly filled when the read fails.
          delete body;
          return false;
        }
        float s[3];
        for (int i = 0; i < 3; ++i) s[i] = Float(*ge, kSize[i]);
        Size(*geom, s, true);
        geom->SetMass(Float(*ge, "mass"));
        geom->SetLocalPosition(GetVector(*ge));
        body->AddGeom(geom);
      }
      object.AddBody(body);
    }
    return true;
  }

  int reads = 0;

 private:
  // Shared by the write and read loops, so both agree on which value sits where: a box uses all
  // three, a sphere a, a cylinder or capsule a and b.
  static constexpr const char* kSize[3] = {"a", "b", "c"};

  PHGeom* MakeGeom(int geomClass) {
    switch (geomClass) {
      case PHGeom::kBox:
        return world_.CreateGeomBox();
      case PHGeom::kSphere:
        return world_.CreateGeomSphere();
      case PHGeom::kCylinder:
        return world_.CreateGeomCylinder();
      case PHGeom::kCapsule:
        return world_.CreateGeomCapsule();
      default:
        return nullptr;
    }
  }
  // Reads the sizes of geom into s, or sets them from s.
  static void Size(const PHGeom& geom, float* s, bool set) {
    // One function serves both directions. The write path passes a const geometry with set false
    // and reaches getters alone; setters run just for the geometry the read path has made itself.
    PHGeom& g = const_cast<PHGeom&>(geom);
    switch (geom.GetClass()) {
      case PHGeom::kBox:
        set ? static_cast<PHGeomBox&>(g).SetSize(s[0], s[1], s[2])
            : static_cast<PHGeomBox&>(g).GetSize(s[0], s[1], s[2]);
        break;
      case PHGeom::kSphere:
        // Both arms of the conditional must be void. GetRadius returns its value instead of
        // filling a reference, so the assignment is cast.
        set ? static_cast<PHGeomSphere&>(g).SetRadius(s[0])
            : void(s[0] = static_cast<PHGeomSphere&>(g).GetRadius());
        break;
      case PHGeom::kCylinder:
        set ? static_cast<PHGeomCylinder&>(g).SetSize(s[0], s[1])
            : static_cast<PHGeomCylinder&>(g).GetSize(s[0], s[1]);
        break;
      case PHGeom::kCapsule:
        set ? static_cast<PHGeomCapsule&>(g).SetSize(s[0], s[1])
            : static_cast<PHGeomCapsule&>(g).GetSize(s[0], s[1]);
        break;
    }
  }
  static std::string Text(float value) {
    char buffer[64];
    // Nine significant digits are enough to bring a float back exactly: 0.1f is written as
    // 0.100000001.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
  }
  // A missing attribute reads as 0. The text is parsed by a temporary XmlAttribute, whose own name
  // plays no part.
  static float Float(const XmlElement& e, const char* name) {
    const char16_t* text = e.Attribute(name);
    if (text == nullptr) return 0.0f;
    XmlAttribute a(u"v", text);
    return static_cast<float>(a.DoubleValue());
  }
  static void SetVector(XmlElement& e, const OstVector_cl& v) {
    e.SetAttribute("x", Text(v.x).c_str());
    e.SetAttribute("y", Text(v.y).c_str());
    e.SetAttribute("z", Text(v.z).c_str());
  }
  static OstVector_cl GetVector(const XmlElement& e) {
    return OstVector_cl(Float(e, "x"), Float(e, "y"), Float(e, "z"));
  }

  // Borrowed: the world must outlive the serializer.
  PHWorld& world_;
};

// The fake world and serializer, current while the object lives.
class FakePhysics {
 public:
  FakePhysics() : serializer(world) {
    PHWorld::SetCurrent(&world);
    PHSerializer::SetCurrent(&serializer);
  }
  // Both pointers are cleared before the members are destroyed. They go to null, not back to an
  // earlier value, so two of these objects must not overlap in time.
  ~FakePhysics() {
    PHSerializer::SetCurrent(nullptr);
    PHWorld::SetCurrent(nullptr);
  }
  // The current pointers hold the addresses of this object's members, and a copied world would
  // delete the same entries twice.
  FakePhysics(const FakePhysics&) = delete;
  FakePhysics& operator=(const FakePhysics&) = delete;

  // Declared before the serializer, which keeps a reference to it: the world is built first and
  // destroyed last.
  FakePhysicsWorld world;
  FakePhysicsSerializer serializer;
};

}  // namespace physics_test
