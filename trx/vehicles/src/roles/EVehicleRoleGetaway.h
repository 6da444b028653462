// EVehicleRoleGetaway: the car in which gangsters flee along an object path
// (VT_GANGSTER_GETAWAY). It shoots out of the window at what blocks it (the
// "rifle" attachment plays "take out", "shoot" with a muzzle flash, sample
// and damage at the target, "take in" and "none", one finished animation a
// step), brakes at a road block (half a second more on its path, then the
// tyres burst and it skids along three short random moves while its speed
// falls by 0.03 a query until it stops), and ends the escape by sending the
// gangsters out to flee on foot and parking with its paths forgotten.
//
// The move action reports the car's collisions through the vehicle seam;
// free play and the scripts end escapes and start shots. The shot's target
// is a scene object the role does not own (free play's clean-up and scripts
// delete objects at any time), so the role keeps its id and looks it up when
// the shot lands; a target gone by then receives nothing.
//
// Main thread only.
#pragma once

#include "vehicles/vehicle/EVehicleRole.h"

#include <cstdint>

class EPrototype;
class EVehicle;
class ParticleEffect;

class EVehicleRoleGetaway : public EVehicleRole {
 public:
  // The prototype child the rifle is made from.
  static constexpr const char* kRifleChild = "rifle";
  static constexpr const char* kTyreBurstEffect = "wheelburst01";
  static constexpr const char* kMuzzleFlashEffect = "muzzleflash02";
  static constexpr const char* kShotSound = "mod:Audio/FX/equipment/Shot02.wav";
  static constexpr const char* kTyreDamageSound = "mod:/Audio/FX/destruction/tiredamage01.wav";
  static constexpr const char* kTyreSquealSound = "mod:/Audio/FX/vehicles/tyresqueal02.wav";
  // The car drives on for this long after a road block before its tyres
  // burst, seconds; brakeTimer holds kTyresBurst afterwards.
  static constexpr float kBurstDelaySec = 0.5f;
  static constexpr float kTyresBurst = -1.0f;
  // What the speed loses per query once the tyres have burst.
  static constexpr float kSpeedLossPerQuery = 0.03f;

  // shotState: 0 no shot, 1 the rifle being taken out, 2 shooting, 3 the
  // rifle being taken in.
  enum ShotState : int32_t { kNoShot = 0, kTakingOut = 1, kShooting = 2, kTakingIn = 3 };

  EVehicleRoleGetaway(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}
  // The rifle out of the grid and deleted, the tyre bursts and the muzzle
  // flash destroyed.
  ~EVehicleRoleGetaway() override;

  // stoppedByRoadblock, braking, shotState, rifle offset and rotation,
  // speed, brakeTimer, the two tyre bursts and the muzzle flash (each a
  // flag and its state), the rifle (a flag and its prototype's file name),
  // the target's id (-1 for none), escaping. Reading makes the effects
  // again by name and the rifle from its prototype; a rifle name that is
  // not a prototype file under "mod:Prototypes/" or "base:Prototypes/"
  // (".txp", no ".." step) or that names no prototype leaves the car
  // without a rifle; a target id the scene does not hold reads as none.
  // False on a damaged record (a shot state outside 0 to 3, a value that
  // is no number), which changes nothing.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Nothing for a destroyed vehicle (the vehicle does not call it then).
  bool Update() override;
  // The braking speed: falling by kSpeedLossPerQuery each call once the
  // tyres have burst; never below 0 (0 before the first road block).
  float GetSpeed() override;

  // The rifle from the first prototype child named "rifle" (any case),
  // replacing one the car has, out of the grid and with physics off; false
  // without such a child.
  bool AddRifle();
  // The same from the prototype with the offset and rotation; false for a
  // null prototype.
  bool CreateRifle(EPrototype* prototype, const OstVector_cl& offset,
                   const OstMatrix3x3_cl& rotation);
  // Takes the rifle out to shoot at the target with the energy; ignored
  // without a rifle or while a shot is under way.
  void StartShooting(EGenericObject* target, float damage);
  // Braking starts at the car's path speed; ignored for a destroyed car and
  // while braking.
  void OnRoadblock();
  // The gangsters aboard leave and flee (free play told while it runs), the
  // car parks with no actions, object path, standard or escape path.
  // Nothing unless escaping with passengers aboard.
  void EndEscape();

  bool IsDriveByShooting() const { return m_shotState != kNoShot; }
  bool WasStoppedByRoadblock() const { return m_stoppedByRoadblock; }
  bool IsEscaping() const { return m_escaping; }
  void SetEscaping(bool escaping) { m_escaping = escaping; }
  bool IsBraking() const { return m_braking; }
  int32_t GetShotState() const { return m_shotState; }
  float GetBrakeTimer() const { return m_brakeTimer; }
  float GetDamage() const { return m_damage; }
  int32_t GetTargetId() const { return m_targetId; }
  EGenericObject* GetRifle() const { return m_rifle.object; }
  ParticleEffect* GetTyreBurstA() const { return m_tyreBurstA; }
  ParticleEffect* GetTyreBurstB() const { return m_tyreBurstB; }
  ParticleEffect* GetMuzzleFlash() const { return m_muzzleFlash; }

  // The three skid points from the car's position and rotation and the
  // four random fractions r1 to r4 in [0, 1): P1 = P + 50 F, P2 = P1 +
  // turn(30 r2 - 15) x (100 (1 + r1) F), P3 = P2 + turn(30 r4 - 15) x
  // ((150 r3 + 100) F), F the forward axis, turn a heading in degrees.
  struct SkidPoints {
    OstVector_cl p1, p2, p3;
  };
  static SkidPoints ComputeSkidPoints(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                      const float r[4]);

  // The vehicle's getaway role; null for a vehicle without one.
  static EVehicleRoleGetaway* Of(const EGenericObject* vehicle);
  // Whether a rifle name from a save record may be looked up.
  static bool IsAcceptedRifleName(const char* name);

 private:
  void UpdateShot();
  void UpdateBraking();
  void BurstTyres();
  static void DestroyEffect(ParticleEffect*& effect);
  static void DestroyFinished(ParticleEffect*& effect);

  bool m_stoppedByRoadblock = false;
  float m_damage = 0.0f;
  int32_t m_targetId = -1;
  int32_t m_shotState = kNoShot;
  // The rifle object (owned) with its offset and rotation in the car's
  // frame; the offset and rotation stay when there is no rifle.
  Attachment m_rifle;
  float m_speed = 0.0f;
  float m_brakeTimer = 0.0f;
  // Owned (the particle manager's instances).
  ParticleEffect* m_tyreBurstA = nullptr;
  ParticleEffect* m_tyreBurstB = nullptr;
  ParticleEffect* m_muzzleFlash = nullptr;
  bool m_braking = false;
  bool m_escaping = true;
};
