// VCamera: a named camera that owns an engine camera entity
// (OstbaseCameraEntity) and, while it is active, carries the engine camera
// (Ostra::Camera) with it. VFreeCamera: the editor's free camera, which flies
// under physics control as a sphere (VCamEntity's collision object).
//
// A camera keeps its position and orientation (yaw, pitch, roll in degrees)
// itself; while it has an entity the entity follows them. Without an entity
// (no world loaded, or the entity could not be made) every operation acts on
// the stored values only. Cameras are made and kept by VCameraManager. Main
// thread only.
#pragma once

#include "baselib/text/BLString.h"

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class OstbaseCameraEntity;

class VCamera {
 public:
  // Named "Camera%i" from a program-wide counter.
  VCamera();
  explicit VCamera(const char* name);

  // The entity has run its InitFunction; does nothing here.
  virtual void OnEntityInit() {}
  // The entity is going away (its OnDeInit): the camera has none afterwards.
  virtual void ForgetEntity() { m_entity = nullptr; }
  // Once per frame, from the entity's OnThink; does nothing here.
  virtual void Update() {}
  // Removes the entity from the engine.
  virtual ~VCamera();
  VCamera(const VCamera&) = delete;
  VCamera& operator=(const VCamera&) = delete;

  // Makes the engine entity at the stored position through
  // VWorld::CreateEntity; null when the engine could not make it.
  virtual OstbaseCameraEntity* CreateEntity();
  // Removes the entity (when there is one) and makes a new one with the
  // renderer's field of view, the stored pose and the camera as its owner;
  // an active camera attaches the engine camera to it. A failure prints
  // "?VCamera::ReInit(): could not create VCamEntity" while s_debug is on
  // and leaves the camera without an entity.
  virtual void ReInit();
  // Nothing when unchanged. While a world is loaded, switching on makes the
  // entity when missing and attaches the engine camera to it; switching off
  // detaches the engine camera. The manager's active camera becomes this
  // camera or none.
  virtual void SetActive(bool active);
  virtual bool IsActive() const { return m_active; }
  // Store the values; an active camera with an entity moves or turns it.
  virtual void SetPosition(const OstVector_cl& position);
  virtual void SetPosition(float x, float y, float z);
  virtual OstVector_cl GetPosition() const;
  virtual void SetOrientation(const OstVector_cl& angles);
  virtual void SetOrientation(float yaw, float pitch, float roll);
  // The entity's pose: the zero vector without an active entity, the zero
  // matrix without an entity.
  virtual OstVector_cl GetEntityPosition() const;
  virtual OstMatrix3x3_cl GetEntityRotationMatrix() const;
  // Does nothing here.
  virtual void SetCollisions(bool on) { (void)on; }

  const BLString& GetName() const { return m_name; }
  OstbaseCameraEntity* GetEntity() const { return m_entity; }
  float GetFieldOfView() const { return m_fieldOfView; }
  OstVector_cl GetOrientation() const;

 protected:
  // Moves or turns the entity when the camera is active and has one.
  void MoveEntity();
  void TurnEntity();

  BLString m_name;
  OstbaseCameraEntity* m_entity = nullptr;
  bool m_active = false;
  float m_fieldOfView = 0.0f;
  float m_position[3] = {0.0f, 0.0f, 0.0f};
  float m_orientation[3] = {0.0f, 0.0f, 0.0f};
};

class VFreeCamera : public VCamera {
 public:
  VFreeCamera() = default;
  explicit VFreeCamera(const char* name) : VCamera(name) {}

  // The flight step: the velocity eases toward the target (cam_inertia) and
  // the sphere flies with 400 x the velocity in the camera's axes; the camera
  // and its entity take the sphere's position.
  void Update() override;
  ~VFreeCamera() override;
  // A VCamEntity.
  OstbaseCameraEntity* CreateEntity() override;
  // As VCamera's; the new sphere then takes the camera's collisions.
  void ReInit() override;
  void SetPosition(const OstVector_cl& position) override;
  void SetPosition(float x, float y, float z) override;
  void SetOrientation(const OstVector_cl& angles) override;
  void SetOrientation(float yaw, float pitch, float roll) override;
  // The sphere's collision group: 16 (collides) when on, 23 when off.
  void SetCollisions(bool on) override;
  // The target velocity in the camera's axes (x along the left axis, y along
  // the heading, z up), in units per hundredth of a second / 400.
  virtual void SetVelocity(const OstVector_cl& velocity);
  virtual void SetVelocity(float x, float y, float z);
  // Adds to the angles, scaled by half the field of view over the renderer's
  // lens while there is an entity; the pitch stays within -80..80.
  virtual void Turn(const OstVector_cl& delta);
  virtual void Turn(float yaw, float pitch, float roll);

  bool GetCollisions() const { return m_collisions; }
  OstVector_cl GetTargetVelocity() const;
  OstVector_cl GetCurrentVelocity() const;

  // The pitch limit of Turn, in degrees.
  static constexpr float kMaxPitch = 80.0f;
  // How far the velocity moves toward the target per hundredth of a second.
  static constexpr float kInertiaStep = 0.030303031f;
  // The sphere's velocity per unit of the camera's velocity.
  static constexpr float kFlightSpeed = 400.0f;

 private:
  void MovePhysics();
  void TurnPhysics();

  bool m_collisions = true;
  float m_targetVelocity[3] = {0.0f, 0.0f, 0.0f};
  float m_currentVelocity[3] = {0.0f, 0.0f, 0.0f};
};
