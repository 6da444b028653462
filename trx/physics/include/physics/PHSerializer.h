// PHSerializer: the inline XML form of a physics object, the
// "PhysicsObject" element of a prototype file. The simulation implements
// it; tests use a fake (physics_test/FakePhysicsWorld.h).
#pragma once

class PHPhysicsObject;
class XmlElement;

class PHSerializer {
 public:
  virtual ~PHSerializer() = default;
  // Appends a "PhysicsObject" element describing object to target.
  virtual bool WritePhysicsObject(XmlElement& target, const PHPhysicsObject& object) = 0;
  // Reads the bodies, geometries and joints of a "PhysicsObject" element
  // into object; false for a description it cannot use.
  virtual bool ReadPhysicsObject(const XmlElement& element, PHPhysicsObject& object) = 0;

  // The serializer in use; null until one is set. Not owned.
  static PHSerializer* GetCurrent();
  static void SetCurrent(PHSerializer* serializer);
};
