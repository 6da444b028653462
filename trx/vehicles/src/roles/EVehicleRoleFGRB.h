// The pontoon bridge layer (VT_THW_FGRB_BLF). The vehicle carries a motor
// boat (its prototype's child "boat"); at a bridge install point the boat
// goes into the water, and for every pontoon a new pontoon object is made at
// the launch point and pushed by the boat to its place in the row.
//
// The boat's motion is a small state machine that Update steps and the
// install action drives by setting the state and waiting for it:
//   0 idle; 1 and 2 away from the launch point along the bridge's width
//   axis to the waypoints A and B (turning); 3 back to the pick-up point C,
//   where the new pontoon is taken (no turning); 4 to 6 pushing the pontoon
//   to the row point D and then to its drop point F; 7 away from the
//   bridge, where the motor stops.
// Each pontoon is laid Lp - 12 further along the box's -x axis than the one
// before (Lp the pontoon model's length). The boat sways while it shows.
//
// After a completed laying the boat is a free physics object and the role
// has none: a second laying is refused. When the vehicle is wrecked the
// boat is released as well.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "vehicles/vehicle/EVehicleRole.h"

#include <cstdint>

class EBridgeInstallPointActor;
class EGenericObject;
class EPrototype;
class ParticleEffect;

class EVehicleRoleFGRB : public EVehicleRole {
 public:
  static constexpr const char* kBoatChild = "boat";
  static constexpr const char* kPontoonPrototype =
      "mod:Prototypes/Vehicles/THW/fgrb_ponton_super.txp";
  static constexpr const char* kLaunchSplash = "watersplash02";
  static constexpr const char* kLoadedSplash = "watersplash01";
  static constexpr const char* kSplashSound = "mod:Audio/FX/Misc/splashponton.wav";
  static constexpr const char* kMotorStart = "mod:Audio/FX/vehicles/Motorboat01.wav";
  static constexpr const char* kMotorLoop = "mod:Audio/FX/vehicles/Motorboat02.wav";
  static constexpr const char* kCouplingSound = "mod:/Audio/FX/vehicles/Thwbridge01.wav";
  // The boat's speed (units per second) and how near a point counts as
  // reached.
  static constexpr float kBoatSpeed = 120.0f;
  static constexpr float kArrival = 10.0f;
  // A pontoon overlaps the one before it by this much.
  static constexpr float kPontoonOverlap = 12.0f;
  // The sway: a new target within this of the angle; the range of the
  // targets and the angles' speed (degrees per second).
  static constexpr float kWobbleReach = 0.2f;
  static constexpr float kWobbleRange = 10.0f;
  static constexpr float kWobbleSpeed = 4.0f;
  static constexpr int kLastState = 7;

  EVehicleRoleFGRB(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}
  // The splash destroyed and the motor stopped; boat and pontoons stay in
  // the scene.
  ~EVehicleRoleFGRB() override;

  bool SerializeTo(ESerializer& serializer) override;
  // False, with a "?" line and nothing changed, for a damaged record; a
  // pontoon prototype name counts only under "mod:Prototypes/" or
  // "base:Prototypes/", ending in ".txp", without a step above its root.
  bool SerializeFrom(ESerializer& serializer) override;
  // The boat from the prototype's child "boat" (hidden, no floor
  // placement) and the pontoon prototype; true when both exist.
  bool Start() override;
  // Nothing on a wreck; otherwise one step of the boat, then its sway and
  // the motor sound following it.
  bool Update() override;
  bool UpdateAttachments(const OstVector_cl& movement) override;
  // The boat released; the splash destroyed; the motor stopped.
  void OnDestroyed() override;

  // Puts the boat into the water for the install point's laying; nothing
  // without an install point or a boat.
  void LaunchBoat();
  // The next pontoon at the launch point; nothing without an install point
  // or a pontoon prototype.
  void PlacePontoon();
  // The vehicle's commands "GoHome", "MoveTo" and "Install".
  void EnableCommands(bool enable);
  // The boat becomes a physics object and the role forgets it.
  void ReleaseBoat();

  int GetState() const { return m_state; }
  // A state outside 0 to 7 is ignored.
  void SetState(int state);
  EBridgeInstallPointActor* GetInstallPoint() const;
  void SetInstallPoint(EBridgeInstallPointActor* point);
  bool IsBridgeLaid() const { return m_bridgeLaid; }
  void SetBridgeLaid(bool laid) { m_bridgeLaid = laid; }
  // A layer without its boat cannot lay again.
  bool CanLay() const { return GetBoat() != nullptr && m_pontoonPrototype != nullptr; }

  EGenericObject* GetBoat() const;
  EGenericObject* GetPontoon() const;
  EPrototype* GetPontoonPrototype() const { return m_pontoonPrototype; }
  ParticleEffect* GetSplash() const { return m_splash; }
  int GetMotorSound() const { return m_motorSound; }
  const OstVector_cl& GetLaunchPoint() const { return m_launch; }
  const OstMatrix3x3_cl& GetLaunchRotation() const { return m_launchRotation; }
  const OstVector_cl& GetWaypointA() const { return m_a; }
  const OstVector_cl& GetWaypointB() const { return m_b; }
  const OstVector_cl& GetPickUpPoint() const { return m_c; }
  const OstVector_cl& GetRowPoint() const { return m_d; }
  const OstVector_cl& GetDropPoint() const { return m_f; }
  const OstVector_cl& GetPontoonOffset() const { return m_offset; }
  // The sway: 0 the pitch, 1 the roll; their targets.
  float GetWobble(int i) const { return m_wobble[i & 1]; }
  float GetWobbleTarget(int i) const { return m_wobbleTarget[i & 1]; }
  void SetWobble(int i, float angle, float target) {
    m_wobble[i & 1] = angle;
    m_wobbleTarget[i & 1] = target;
  }

  // The role of a bridge layer; null for any other object.
  static EVehicleRoleFGRB* Of(const EGenericObject* vehicle);

 private:
  // One step of the state machine.
  void StepBoat(EGenericObject& boat, float seconds);
  void Sway(EGenericObject& boat, float seconds);
  void StopMotor();
  void DestroySplash();
  // A new launch splash at the launch point with its sound.
  void Splash();

  int32_t m_boatId = -1;
  int32_t m_pontoonId = -1;
  OstVector_cl m_launch{0.0f, 0.0f, 0.0f};
  OstVector_cl m_a{0.0f, 0.0f, 0.0f};
  OstVector_cl m_b{0.0f, 0.0f, 0.0f};
  OstVector_cl m_c{0.0f, 0.0f, 0.0f};
  OstVector_cl m_offset{0.0f, 0.0f, 0.0f};
  OstVector_cl m_d{0.0f, 0.0f, 0.0f};
  OstVector_cl m_f{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_launchRotation;
  EPrototype* m_pontoonPrototype = nullptr;
  int32_t m_state = 0;
  float m_wobble[2] = {0.0f, 0.0f};
  float m_wobbleTarget[2] = {0.0f, 0.0f};
  bool m_bridgeLaid = false;
  ParticleEffect* m_splash = nullptr;
  int32_t m_installPointId = -1;
  int32_t m_motorSound = 0;
};
