// EPhysicsObject: the physics description of a prototype: a physics object
// (bodies, geometries, joints) with a reference to an external description
// file, two switches for the objects made from it, and which geometries are
// obstacles for the route finder.
//
// Three forms:
// - the prototype file's elements (WriteXml/ReadXml): "PhysicsObject" inline
//   through the physics serializer or with a "FileRef", and
//   "RouterCollisions";
// - the short binary form (SerializeTo/SerializeFrom): fileRef, the two
//   switches and the router flags per body and geometry; it follows the
//   full form, which builds the bodies;
// - the full binary form (WriteDescription/ReadDescription): the whole
//   physics object with its state, as save games carry it.
//
// Reading the full form builds everything first and hands the joints to the
// physics world (PHWorld::GetCurrent) and the bodies to the object only when
// the whole description read cleanly; a damaged description changes
// nothing.
#pragma once

#include "baselib/text/BLString.h"
#include "physics/PHPhysicsObject.h"
#include "world/serializer/ESerializer.h"

#include <map>

class PHGeom;
class PHJoint;
class PHRigidBody;
class XmlElement;

class EPhysicsObject : public PHPhysicsObject, public ESerializable {
 public:
  EPhysicsObject() = default;
  ~EPhysicsObject() override = default;

  // A new description with copies of the bodies, geometries and joints, the
  // two switches and, when any are set, the router flag of every geometry.
  // fileRef is not copied: the copy is written inline.
  virtual EPhysicsObject* CreateCopy() const;

  // Key body * 1024 + geom; true when the key is not in the table.
  bool GetRouterCollision(int body, int geom) const;
  void SetRouterCollision(int body, int geom, bool value);

  // Writes the description into the prototype's root element. A single body
  // is moved to the origin first. False only when the physics serializer is
  // missing or refuses.
  bool WriteXml(XmlElement& root);
  // Reads the description from the prototype's root element. With a
  // "FileRef" the file is loaded through the file system and its root's
  // "PhysicsObject" child read; false when that fails (the object then has
  // no bodies). The result is the physics serializer's.
  bool ReadXml(const XmlElement& root);

  // The short binary form.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The full binary form. WriteDescription returns false (with a "?" line)
  // when a joint names a body that is in no physics object of the world, or
  // when the serializer fails. ReadDescription returns false for damaged
  // input: a count beyond the bytes left, a short read, a geometry class
  // outside 1..4 or a joint class other than 1, 2 or 4; it then deletes what
  // it built and hands nothing to the physics world.
  bool WriteDescription(ESerializer& serializer);
  bool ReadDescription(ESerializer& serializer);

  bool enabled = false;
  bool useAlwaysPhysicsGeometry = false;
  // Set or cleared by the editors while they edit the object; a copy starts
  // without it, and no form writes it.
  bool edited = false;
  BLString fileRef;
  std::map<int, bool> routerCollisions;

 private:
  bool WriteBody(ESerializer& serializer, const PHRigidBody& body);
  bool WriteJoint(ESerializer& serializer, const PHRigidBody& body, const PHJoint& joint);
};
