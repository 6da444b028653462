// PHXmlSerializer: a physics object as XML, one "PhysicsObject" element of
// "RigidBody" elements (with their "BoneJoint", "Geom" and "Joint"
// children), inline in a prototype file or in a stand-alone file
// ("UserData" > "physics" > "PhysicsObject"). Names are compared without
// case; numbers are written in the C locale's notation, floats in fixed
// point with at least 8 decimals.
//
// The serializer keeps a current element, which the reading and writing
// calls work on: the caller points it at an element (SetElement) and
// clears it afterwards, or, without one, the calls open and save the file
// themselves. Bodies, geometries, joints and objects come from the world's
// factories. Main thread only; one call at a time.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHSerializer.h"

#include <string>

class PHPhysicsObject;
class PHSimWorld;
class XmlElement;

class PHXmlSerializer final : public PHSerializer {
 public:
  explicit PHXmlSerializer(PHSimWorld& world) : m_world(world) {}

  // --- PHSerializer: the inline element of prototype files ---
  // Appends the object in compact form (no joint anchors or recorded
  // placements) to target.
  bool WritePhysicsObject(XmlElement& target, const PHPhysicsObject& object) override;
  // Reads the element as stored into the empty object.
  bool ReadPhysicsObject(const XmlElement& element, PHPhysicsObject& object) override;

  void SetElement(XmlElement* element) { m_element = element; }
  bool HasElement() const { return m_element != nullptr; }

  // Writes the object: appended to the current element (nothing saved), or
  // into the file, which is made in the stand-alone layout when it does not
  // load (an existing file keeps its "physics" values, its old objects go).
  // Compact leaves out the joints' anchors and recorded placements. False
  // when the file cannot be written; BLError (code 2) for a joint to a body
  // that is in no physics object of the world, nothing saved then.
  bool WritePhysicsObject(const PHPhysicsObject& object, const char* fileName, bool compact);

  // Reads the current element, or the file's object when there is none,
  // into the empty object: as stored, or placed (the first body at
  // position, the others kept at their distance; a one-body object also
  // takes the rotation). False, with a "?" line naming the file, for an
  // element that lacks a value it needs or holds a number that is not
  // finite or not below 10^9 in size; nothing is read then. The errors of
  // binding joints pass through.
  bool ReadPhysicsObjectAsStored(PHPhysicsObject& object, const char* fileName);
  bool ReadPhysicsObjectAtPos(PHPhysicsObject& object, const char* fileName,
                              const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  bool ReadPhysicsObject(PHPhysicsObject& object, const char* fileName,
                         const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                         bool placing);

  // A new physics object of the world read from the current element or
  // the file; null when the file does not load, has no "userdata" root (a
  // "?" line), no "physics" > "PhysicsObject", or reads badly.
  PHPhysicsObject* LoadPhysicsObject(const char* fileName);
  PHPhysicsObject* LoadPhysicsObjectAtPos(const char* fileName, const OstVector_cl& position,
                                          const OstMatrix3x3_cl& rotation);
  PHPhysicsObject* LoadPhysicsObjectAtPosEx(const char* fileName, const OstVector_cl& position,
                                            const OstMatrix3x3_cl& rotation, bool placing);

  // The file's "PhysicsObject" element: "UserData" > "physics" >
  // "PhysicsObject"; null when one is missing.
  static const XmlElement* FindStandAloneObject(const XmlElement* root);

 private:
  bool ReadInto(const XmlElement& element, PHPhysicsObject& object, const char* fileName,
                const OstVector_cl& position, const OstMatrix3x3_cl& rotation, bool placing);

  PHSimWorld& m_world;
  XmlElement* m_element = nullptr;
};

// Numbers as the physics XML holds them. A float is written in fixed point,
// rounded, with 8 decimals, or as many as its integer digits when those
// are more; values whose integer digits count -8 or fewer (below 10^-9)
// are written as zero.
std::string PHFormatXmlFloat(float value);
// The attribute's value as a float (the C locale's notation; leading space
// and trailing text are ignored): false when it is absent, not finite, or
// 10^9 or more in size.
bool PHReadXmlFloat(const XmlElement& element, const char* name, float& value);
