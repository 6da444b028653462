// EPhysicsGeomRecords: the physics editor's records of one physics object,
// an array per body with one record per geometry in geometry order, and the
// current body and geometry. It writes the records into the object and
// carries out the geometry edits (add, delete, change of class) on the
// object and the records together.
#pragma once

#include "editor/physicsedit/EPhysicsGeomRecord.h"

#include <vector>

class PHPhysicsObject;
class PHRigidBody;

class EPhysicsGeomRecords {
 public:
  // The size of the box a new geometry starts as.
  static constexpr float kNewBoxSize = 50.0f;

  void Clear();
  // One array per body of the object, each filled from its geometries; the
  // current body and geometry become 0.
  void Read(const PHPhysicsObject& object);
  // The same without moving the current body and geometry (each lowered to
  // the last one when it lies beyond).
  void ReadAgain(const PHPhysicsObject& object);
  // Every record written into its geometry (angles reduced, sizes raised to
  // the minimum, also in the records).
  void Apply(PHPhysicsObject& object);

  int GetBodyCount() const { return static_cast<int>(m_records.size()); }
  // 0 for a body out of range.
  int GetGeomCount(int body) const;
  int GetBodyIndex() const { return m_body; }
  int GetGeomIndex() const { return m_geom; }
  // The current body becomes the index (out of range: nothing); the current
  // geometry 0.
  void SelectBody(int body);
  // The current geometry becomes the index (out of range: 0).
  void SelectGeom(int geom);
  // The record of the current body and geometry; null without one.
  EPhysicsGeomRecord* GetCurrent();
  EPhysicsGeomRecord* Get(int body, int geom);

  // A box of kNewBoxSize on every side appended to the current body; it
  // becomes the current geometry, and its record takes the values given
  // with the new box's sizes. False without a current body.
  bool AddGeometry(PHPhysicsObject& object, const EPhysicsGeomRecord& values);
  // The current geometry taken off its body with its record, only when the
  // body has more than one; when the index then equals the count it becomes
  // 0. False when nothing was deleted.
  bool DeleteGeometry(PHPhysicsObject& object);
  // The current geometry replaced by one of the class (box 1, sphere 2,
  // cylinder 3, capsule 4) with the sizes the record's rules give, the old
  // one deleted; the record is then applied to it. False when nothing
  // changed (a box or sphere made what it is, an unknown class, no
  // current geometry).
  bool ChangeClass(PHPhysicsObject& object, int geomClass);

 private:
  PHRigidBody* CurrentBody(const PHPhysicsObject& object) const;

  std::vector<std::vector<EPhysicsGeomRecord>> m_records;
  int m_body = 0;
  int m_geom = 0;
};
