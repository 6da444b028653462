// Three small fire-brigade roles.
//
// EVehicleRoleLF (VT_FIREFIGHTERS_LF), the water-dropping aircraft: squad
// arrival sets its drop target and sends it in a straight flight over it.
// The role shows a water cloud from 1000 units before the target, drops
// its water once within 200 of it (fire objects cooled, persons hurt and
// vehicles damaged in the grid square around the aircraft, other aircraft
// spared), tells the mission, pauses the cloud once 1000 beyond it and,
// as soon as the point 1800 behind the aircraft lies outside the map area,
// sends it back to base every tick until it is gone (a refused order is
// tried again on the next tick).
//
// EVehicleRoleRW (VT_FIREFIGHTERS_RW), the rescue vehicle: its prototype's
// "spotlight" child rides on it; the light action animates it ("Light_on",
// "Light_off") and switches the special lights of vehicle and spotlight.
//
// EVehicleRoleDEKONP (VT_FIREFIGHTERS_DEKONP), the decontamination unit:
// persons put in as transported persons are decontaminated of every
// contamination once the unit has stood still after more than 10 seconds,
// and sent out again.
//
// Main thread only.
#pragma once

#include "objects/core/EObjectSoundServices.h"
#include "vehicles/vehicle/EVehicleRole.h"

class EGenericObject;
class EVehicle;
class ParticleEffect;

class EVehicleRoleLF : public EVehicleRole {
 public:
  static constexpr const char* kCloudEffect = "watercloud01";
  static constexpr const char* kEngineSound = "mod:Audio/FX/vehicles/Airplane01.wav";
  static constexpr float kDropRadius = 750.0f;
  // Plan distances to the target: the cloud shows inside the first and
  // pauses beyond it after the drop; the water drops inside the second.
  static constexpr float kCloudDistance = 1000.0f;
  static constexpr float kDropDistance = 200.0f;
  // The point that must leave the map area lies this far behind.
  static constexpr float kLeaveDistance = 1800.0f;
  // What the drop does: the energy a fire object takes (factor 1), and
  // the share of the maximum health and energy persons and vehicles lose.
  static constexpr float kFireEnergy = -1000.0f;
  static constexpr float kDamageShare = 0.75f;

  EVehicleRoleLF(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}
  // The cloud destroyed, the engine sound stopped.
  ~EVehicleRoleLF() override;

  // cloudOn, the cloud (whether there is one, then its state), dropRadius,
  // dropTarget, dropped. False on a damaged record (a value that is no
  // number, a negative radius), which changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The engine sound, looping at the vehicle.
  bool Start() override;
  bool Update() override;
  void OnDestroyed() override;

  // On (when it was off): a new cloud at the vehicle's pose, an old one
  // destroyed first. Off (when it was on): the cloud stays where it is and
  // stops emitting. Nothing when the value does not change.
  void SetWaterCloud(bool on);
  bool IsCloudOn() const { return m_cloudOn; }
  ParticleEffect* GetWaterCloud() const { return m_waterCloud; }
  // Squad arrival's target point (its z is 0); (0, 0, 0) until set.
  void SetDropTarget(const OstVector_cl& target) { m_dropTarget = target; }
  const OstVector_cl& GetDropTarget() const { return m_dropTarget; }
  float GetDropRadius() const { return m_dropRadius; }
  bool IsDropped() const { return m_dropped; }
  EObjectSoundServices::SampleId GetEngineSound() const { return m_engineSound; }

 private:
  void DestroyCloud();
  // Every actor of the grid square other than the aircraft takes the drop.
  void DropWater(const OstVector_cl& position);

  // Owned (the particle manager's instance).
  ParticleEffect* m_waterCloud = nullptr;
  bool m_cloudOn = false;
  bool m_dropped = false;
  OstVector_cl m_dropTarget{0.0f, 0.0f, 0.0f};
  float m_dropRadius = kDropRadius;
  EObjectSoundServices::SampleId m_engineSound = 0;
};

class EVehicleRoleRW : public EVehicleRole {
 public:
  static constexpr const char* kSpotlightChild = "spotlight";
  static constexpr const char* kLightOnAnimation = "Light_on";

  EVehicleRoleRW(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}
  // The spotlight out of the grid and deleted.
  ~EVehicleRoleRW() override;

  // lightOn and the spotlight's animation time (0 without spotlight).
  // Reading switches the light as saved; a light that was on restarts the
  // spotlight's "Light_on" at the saved time, played once. False on a
  // damaged record (a time that is no number), which changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Nothing for a wreck; else the light off and the spotlight made from
  // the "spotlight" children (the last one made; it stays in the grid).
  bool Start() override;
  bool Update() override;
  bool UpdateAttachments(const OstVector_cl& movement) override;
  void OnDestroyed() override;

  // With a spotlight the special lights of vehicle and spotlight follow;
  // lightOn takes the value in any case.
  void SetLight(bool on);
  bool IsLightOn() const { return m_lightOn; }
  EGenericObject* GetSpotlight() const { return m_spotlight.object; }

 private:
  bool m_lightOn = false;
  Attachment m_spotlight;
};

class EVehicleRoleDEKONP : public EVehicleRole {
 public:
  // The treatment takes longer than this, seconds.
  static constexpr float kTreatmentSeconds = 10.0f;

  EVehicleRoleDEKONP(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}

  // timer and running. False on a damaged record (a timer that is no
  // number), which changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // While running the timer counts the game steps; past the treatment time
  // and standing still, every transported person is decontaminated and
  // ordered out, and the treatment ends.
  bool Update() override;

  // A person was put in for treatment: the timer starts again.
  void StartDecontamination();
  bool IsRunning() const { return m_running; }
  float GetTimer() const { return m_timer; }

 private:
  float m_timer = 0.0f;
  bool m_running = false;
};
