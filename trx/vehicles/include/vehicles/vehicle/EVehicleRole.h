// EVehicleRole: what a kind of vehicle does beyond driving, chosen by the
// vehicle's VehicleType. Every vehicle owns exactly one role; the vehicle
// forwards its save record, map block, start, per-step update, child
// movement, destruction and speed query to it. This class is the role of
// every type without a class of its own; the role classes derive from it.
//
// The role does not own its vehicle; the vehicle owns the role and deletes
// it with itself or when it switches to another role class. A role is made
// only through the vehicle's role switch (EVehicle::SetVehicleRole), with
// the creators of EVehicleRoleRegistry.
//
// Main thread only.
#pragma once

#include "objects/core/EObjectVehicleServices.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>

class BLFile;
class EGenericObject;
class EPrototypeChild;
class EVehicle;
class EWaitingPoint;

class EVehicleRole : public ESerializable {
 public:
  EVehicleRole(EVehicle& vehicle, int32_t type) : m_type(type), m_vehicle(&vehicle) {}
  EVehicleRole(const EVehicleRole&) = delete;
  EVehicleRole& operator=(const EVehicleRole&) = delete;

  // --- Virtual operations, in slot order ---
  // Nothing to release here.
  ~EVehicleRole() override = default;
  // The role's own save record (nothing here); true on success.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The role's block of the map stream (nothing here); true on success.
  virtual bool Write(BLFile* file);
  virtual bool Read(BLFile* file);
  // The role was set on a vehicle while a game runs: its attachments and
  // seats are made.
  virtual bool Start();
  // Once per game step while the vehicle is neither destroyed nor hidden.
  virtual bool Update();
  // The vehicle has moved its children by movement this step.
  virtual bool UpdateAttachments(const OstVector_cl& movement);
  // The vehicle was destroyed or exploded (called once, after the
  // destroyed flag is set).
  virtual void OnDestroyed();
  // The speed the vehicle drives at: the vehicle's own speed value here.
  virtual float GetSpeed();
  // The vehicle's auto-target switch (EVehicle::EnableAutoTarget): the
  // turntable ladder's and the fire-brigade cannons' automatic
  // extinguishing; nothing here.
  virtual void EnableAutoTarget(bool enable) { (void)enable; }

  // --- Shared by the roles ---
  // The VehicleType value; every type test of the callers reads it.
  int32_t GetType() const { return m_type; }
  void SetType(int32_t type) { m_type = type; }
  EVehicle& GetVehicle() const { return *m_vehicle; }
  // The first waiting point, in ascending id order, of type 6 or 7 whose
  // centre lies within its radius of the vehicle's position (3D, the
  // radius included); null for none.
  EWaitingPoint* FindLandingStage() const;

  // --- Attachments: models the roles fix to their vehicle ---
  // An attachment's object (owned by the role that made it), and its child
  // entry's offset and rotation in the vehicle's frame.
  struct Attachment {
    EGenericObject* object = nullptr;
    OstVector_cl offset{0.0f, 0.0f, 0.0f};
    OstMatrix3x3_cl rotation;
  };
  // A plain object of the child's prototype, not added to the scene, with
  // its model entity; picking the entity finds the vehicle (its user data),
  // and its marker says it is not an object's own entity. With detach it is
  // also taken out of the spatial grid and its physics switched off. False
  // (nothing made) without a child prototype.
  bool MakeAttachment(const EPrototypeChild& child, bool detach, Attachment& out) const;
  // Places the attachment at vehicle position + R x offset, turned by
  // R x its rotation. From the entity: the vehicle entity's position and
  // rotation; otherwise the vehicle's stored pose, with the entity's
  // rotation while it rocks after a stop.
  void PlaceAttachment(Attachment& attachment, bool fromEntity) const;
  // Out of the grid and deleted; the attachment is empty afterwards.
  static void ReleaseAttachment(Attachment& attachment);

 private:
  int32_t m_type;
  EVehicle* m_vehicle;
};
