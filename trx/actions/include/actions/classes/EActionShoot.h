// EActionShoot: a unit fires at a shootable object, one shot per idle time:
// police officers and gangsters with the pistol (a shot spread about the
// line to the target, its ray three times as long), sharpshooters with the
// rifle (an aimed shot that kills a person outright). A squad unit out of
// range walks closer and starts again; the mission's OnHit decides whether
// a shot counts. Muzzle flash, blood and impact effects, shot sounds, the
// shot energy and the shot noise that alarms the persons around.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EPerson;
class ParticleEffect;

class EActionShoot : public EAction {
 public:
  // The first shot falls due this long after the start.
  static constexpr float kFirstShotTimer = 0.1f;
  // Persons within this margin around the shooter's box hear the shot.
  static constexpr float kShotNoiseMargin = 400.0f;

  // The console's spread, range, power and idle time; the blood and impact
  // effects made and terminated.
  EActionShoot();
  ~EActionShoot() override;

  // SetOwner (false when refused) and the target (false for null); a
  // gangster owner takes its role's spread, range (x 50), power and shot
  // frequency (ms); a power above 0 replaces the power.
  bool Init(EGenericObject* owner, EActor* target, float power);

  const char* GetClassName() const override { return "EActionShoot"; }
  // 2 for a target gone or not shootable and for a shooter holding neither
  // pistol nor rifle; 1 (after the stand-down) for a target no longer worth
  // shooting, out of range, or after a refused shot; a sharpshooter's hit
  // ends once its stay is over and its effects have finished.
  int Update() override;
  // Owner; Parameters[0].iValue = target id, [1].fValue = range,
  // [2].fValue = power.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int target id, float shot timer, bool first
  // shot, vector shot start, vector shot end, floats spread, range, power,
  // idle time, bool done. The effects are not saved.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  float GetSpread() const { return m_spread; }
  float GetRange() const { return m_range; }
  float GetPower() const { return m_power; }
  float GetIdleTime() const { return m_idleTime; }
  bool IsDone() const { return m_done; }
  const OstVector_cl& GetShotStart() const { return m_shotStart; }
  const OstVector_cl& GetShotEnd() const { return m_shotEnd; }

 private:
  bool StandDown(EGenericObject& owner);
  void TurnToTarget(EGenericObject& owner, const EGenericObject& target);
  int OutOfRange(EGenericObject& owner, EGenericObject& target, bool rifle);
  int PistolStep(EGenericObject& owner, EGenericObject& target);
  int RifleStep(EGenericObject& owner, EGenericObject& target);
  void ShotNoise(EGenericObject& owner, const EGenericObject* hit);
  void ShowEffect(ParticleEffect* effect, const OstVector_cl& at, const OstMatrix3x3_cl& rotation);

  int m_targetId = -1;
  float m_shotTimer = 0.0f;
  ParticleEffect* m_muzzle = nullptr;
  ParticleEffect* m_blood = nullptr;
  ParticleEffect* m_impact = nullptr;
  OstVector_cl m_shotStart;
  OstVector_cl m_shotEnd;
  bool m_firstShot = true;
  bool m_done = false;
  float m_spread;
  float m_range;
  float m_power;
  float m_idleTime;
};
