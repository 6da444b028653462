// The actions of persons in conflict.
//   EActionFightPerson: beats another person until it is hurt.
//   EActionFistFight: a two-sided fist fight in which both lose health; a
//     squad owner ends it after a while and may win it.
//   EActionFlashExplosion: a thrown flash grenade's fuse: it smokes,
//     explodes after the delay, stuns the civilians and gangsters around it
//     and leaves play ten seconds later.
//   EActionEquipWeapon: draws or holsters the pistol.
//   EActionHalt: a police officer stops persons and/or vehicles in front of
//     him until the action is ended.
// Distances are the actors' edge-to-edge distances; damage is the
// person's energy damage (INJUREREASON_ENERGY).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EPerson;
class ParticleEffect;

class EActionFightPerson : public EAction {
 public:
  EActionFightPerson() = default;
  ~EActionFightPerson() override;

  // SetOwner; false when refused, for a null victim or when either is not
  // a person; starting, step count 0.
  bool Init(EGenericObject* owner, EPerson* victim);

  const char* GetClassName() const override { return "EActionFightPerson"; }
  // 2 when the victim is gone; 1 when it is more than 50 away or hurt to
  // state 1 or higher; else a blow of 0 to 4 (C random) and 0.
  int Update() override;
  // The owner idles; a victim without actions below state 1 idles too.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].iValue = victim id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int victim id, bool starting, int step count.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetVictimId() const { return m_victimId; }
  int GetStepCount() const { return m_stepCount; }

 private:
  int m_victimId = -1;
  bool m_starting = true;
  int m_stepCount = 0;
};

class EActionFistFight : public EAction {
 public:
  EActionFistFight() = default;
  ~EActionFistFight() override;

  // SetOwner; false when refused, for a null opponent or when either is
  // not a person; starting, step count 0, not ending.
  bool Init(EGenericObject* owner, EPerson* opponent);

  const char* GetClassName() const override { return "EActionFistFight"; }
  // 2 when the opponent is gone, arrested or either is hurt to state 1 or
  // higher; 1 when they part by more than 50 or once the ending animations
  // ran; every 3 x tx_tickspersecond steps a squad owner ends the fight
  // when the opponent is weaker or on an even C random value.
  int Update() override;
  // Only when aborted: the owner below state 1 idles; an opponent below
  // state 1 that is not arrested idles and loses its actions.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].iValue = opponent id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int opponent id, bool starting, int step count,
  // bool ending.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetOpponentId() const { return m_opponentId; }
  int GetStepCount() const { return m_stepCount; }
  bool IsEnding() const { return m_ending; }

 private:
  int m_opponentId = -1;
  bool m_starting = true;
  int m_stepCount = 0;
  bool m_ending = false;
};

class EActionFlashExplosion : public EAction {
 public:
  static constexpr const char* kFlashEffect = "flashgrenade";
  static constexpr const char* kSmokeEffect = "SmokeGrenade";
  static constexpr float kStunRadius = 300.0f;
  static constexpr float kAfterglowSec = 10.0f;

  EActionFlashExplosion() = default;
  // Both effects go.
  ~EActionFlashExplosion() override;

  // SetOwner (no check), the delay, elapsed 0, the smoke effect made.
  bool Init(EGenericObject* owner, float delaySec);

  const char* GetClassName() const override { return "EActionFlashExplosion"; }
  // Counts the step time; in the step the delay is reached it explodes:
  // persons within 300 below state 1 that are not squad units are
  // stunned, vehicles wrecked while cheat_dorvan is on, the grenade
  // hidden. 3 once delay + 10 seconds have passed, else 0.
  int Update() override;
  // Owner; Parameters[0].fValue = delay, [1].fValue = elapsed.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then float delay, float elapsed, and the flash and
  // smoke effects (each a presence flag and its state).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetDelay() const { return m_delay; }
  float GetElapsed() const { return m_elapsed; }
  bool HasExploded() const { return m_flash != nullptr; }
  ParticleEffect* GetSmokeEffect() const { return m_smoke; }

 private:
  void Explode(EGenericObject& grenade);

  float m_delay = 0.0f;
  float m_elapsed = 0.0f;
  ParticleEffect* m_flash = nullptr;
  ParticleEffect* m_smoke = nullptr;
};

class EActionEquipWeapon : public EAction {
 public:
  EActionEquipWeapon() = default;
  ~EActionEquipWeapon() override;

  // SetOwner and the flag: draw (true) or holster.
  bool Init(EGenericObject* owner, bool draw);

  const char* GetClassName() const override { return "EActionEquipWeapon"; }
  // Takes the pistol or puts the equipment away, idles; always 1.
  int Update() override;
  // Owner; Parameters[0].bValue = draw.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then bool draw.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  bool IsDraw() const { return m_draw; }

 private:
  bool m_draw = false;
};

class EActionHalt : public EAction {
 public:
  // Whom the officer stops.
  static constexpr int kPersons = 0;
  static constexpr int kVehicles = 1;
  static constexpr int kBoth = 2;

  EActionHalt() = default;
  ~EActionHalt() override;

  // SetOwner; the radius, the owner's position now, the mode; the stance
  // is taken.
  bool Init(EGenericObject* owner, float radius, int mode);

  const char* GetClassName() const override { return "EActionHalt"; }
  // Every step: the stop gesture, and every actor of the mode in the box
  // grown by the radius and in front of the officer (a vehicle of mode 1
  // also coming towards him) receives a police block of 100 once the
  // mission's halt hook agrees. Always 0.
  int Update() override;
  // Only when aborted: a person owner idles and puts its equipment away.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].fValue = radius.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then float radius, vector position, bool stance, int
  // mode.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetRadius() const { return m_radius; }
  int GetMode() const { return m_mode; }

 private:
  // The owner faces along the nearest street point towards the point
  // before it.
  void TurnToStreet();

  float m_radius = 0.0f;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  bool m_stance = false;
  int m_mode = kBoth;
};
