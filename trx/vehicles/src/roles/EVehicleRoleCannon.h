// EVehicleRoleCannon: the water cannon of the fire engines TLF, FLB and LPF.
// The prototype's child "cannon" becomes an object of its own that rides
// on the vehicle; while the vehicle's extinguish action names a target the
// cannon turns onto it in bounded steps per game step (5 degrees of heading,
// 2 of pitch, always tilted up at 25, 50 or 75 degrees) and the water jet
// runs from the nozzle once the cannon is on target. While the vehicle
// stands idle with auto-extinguish on it sends itself to the nearest
// burning object within its range.
//
// The extinguish action drives the role through the vehicle seam: each step
// it writes the power and the target (clearing aimed when the target
// changes), waits for aimed, and clears both when it ends. Only the three
// derived classes are made for vehicles.
//
// Main thread only.
#pragma once

#include "objects/core/EObjectVehicleServices.h"
#include "vehicles/vehicle/EVehicleRole.h"

#include "ostra71/math/OstBoundingBox.h"

#include <memory>

class EVehicle;
class EWaterJet;

class EVehicleRoleCannon : public EVehicleRole {
 public:
  using CannonTarget = EObjectVehicleServices::CannonTarget;

  // The prototype child that becomes the cannon.
  static constexpr const char* kCannonChild = "cannon";
  // The most the cannon turns and tilts per step, degrees.
  static constexpr float kHeadingStep = 5.0f;
  static constexpr float kPitchStep = 2.0f;
  // A nozzle closer to the aim point than this has no direction to spray
  // in: the cannon keeps its rotation and the jet stays off.
  static constexpr float kMinAimDistance = 0.01f;

  EVehicleRoleCannon(EVehicle& vehicle, int32_t type);
  // The cannon out of the grid and deleted, the jet deleted.
  ~EVehicleRoleCannon() override;

  // range, power, cannon link, child rotation, nozzle, the target's scene
  // id (-1 for none), auto-extinguish, aimed. Reading makes no cannon
  // (Start does); a target id the scene does not hold reads as none. False
  // on a damaged record, which changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The cannon placed on the vehicle, the nozzle recomputed, the cannon
  // turned one step towards the target with the jet following aimed, then
  // auto-extinguish. Nothing for a destroyed vehicle.
  bool Update() override;
  // Only the cannon's entity follows the vehicle's entity.
  bool UpdateAttachments(const OstVector_cl& movement) override;
  void OnDestroyed() override;

  // Each prototype child of the name (any case) is made into the cannon
  // (a later one replaces an earlier one), turned as the vehicle. True when
  // a cannon exists; true, doing nothing, for a destroyed vehicle.
  bool CreateCannon(const char* childName);
  // The cannon's rotation from absolute angles, with the vehicle's roll.
  void SetCannonAngles(float heading, float pitch);
  // One bounded step towards the point; true when the step was below the
  // limits on both axes (a clamped step never counts). True at once
  // without a cannon.
  bool AimAt(const OstVector_cl& point);
  // While idle: the extinguish action on the nearest burning object whose
  // aim point lies within range of the cannon.
  void AutoExtinguish();

  // --- What the vehicle seam reads and writes ---
  float GetRange() const { return m_range; }
  float GetPower() const { return m_power; }
  void SetPower(float power) { m_power = power; }
  const CannonTarget& GetTarget() const { return m_target; }
  // The object target's id is kept, so that an object the scene no longer
  // holds is never aimed at.
  void SetTarget(const CannonTarget& target);
  bool IsAimed() const { return m_aimed; }
  void SetAimed(bool aimed) { m_aimed = aimed; }
  bool IsAutoExtinguish() const { return m_autoExtinguish; }
  void EnableAutoExtinguish(bool enable) { m_autoExtinguish = enable; }
  void EnableAutoTarget(bool enable) override { EnableAutoExtinguish(enable); }

  EGenericObject* GetCannon() const { return m_cannon.object; }
  const OstVector_cl& GetNozzle() const { return m_nozzle; }
  EWaterJet* GetWaterJet() const { return m_jet.get(); }

  // The vehicle's cannon role; null for a vehicle without one.
  static EVehicleRoleCannon* Of(const EVehicle* vehicle);
  static bool IsCannonType(int32_t type);

 protected:
  void SetRangeAndPower(float range, float power) {
    m_range = range;
    m_power = power;
  }

 private:
  // The target still held by the scene: the object, or the fire object.
  bool ResolveTarget(CannonTarget& out) const;
  // Where the jet aims for the target: a burning object's flame point, a
  // burning fire object's extinguish point, else its position.
  OstVector_cl AimPointOf(const CannonTarget& target) const;
  // The vehicle's rotation now: the entity's while it rocks.
  OstMatrix3x3_cl CurrentRotation() const;
  void PlaceCannon();
  void SprayAtTarget();

  CannonTarget m_target;
  int32_t m_targetObjectId = -1;
  float m_range = 0.0f;
  float m_power = 0.0f;
  // The cannon object, its link (offset) and child rotation.
  Attachment m_cannon;
  OstVector_cl m_nozzle{0.0f, 0.0f, 0.0f};
  std::unique_ptr<EWaterJet> m_jet;
  bool m_autoExtinguish = true;
  bool m_aimed = true;
};

// The tank fire engine: range 1250, power 25, set when it starts.
class EVehicleRoleTLF final : public EVehicleRoleCannon {
 public:
  static constexpr float kRange = 1250.0f;
  static constexpr float kPower = 25.0f;
  using EVehicleRoleCannon::EVehicleRoleCannon;
  bool Start() override;
};

// The airport crash tender: range 3500, power 30, set when it starts.
class EVehicleRoleFLB final : public EVehicleRoleCannon {
 public:
  static constexpr float kRange = 3500.0f;
  static constexpr float kPower = 30.0f;
  using EVehicleRoleCannon::EVehicleRoleCannon;
  bool Start() override;
};

// The foam engine: range 1250 and power 25 from construction.
class EVehicleRoleLPF final : public EVehicleRoleCannon {
 public:
  static constexpr float kRange = 1250.0f;
  static constexpr float kPower = 25.0f;
  EVehicleRoleLPF(EVehicle& vehicle, int32_t type);
  bool Start() override;
};
