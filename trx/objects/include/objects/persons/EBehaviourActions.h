// What the persons' own behaviours (gangsters, danger evasion, animals) do
// to a person: the actions they push and the animations they play. One
// class with a static Get/Set; the default pushes through the person's own
// push methods and plays through EGenericObject::SetAnimation (looping), so
// that a recording replacement sees every step a behaviour takes, also of
// the actions whose classes do not exist yet.
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EActor;
class EPerson;
enum ActionInsertMode : int;

class EBehaviourActions {
 public:
  virtual ~EBehaviourActions() = default;

  virtual void Shoot(EPerson& person, ActionInsertMode mode, EActor* target);
  virtual void EquipWeapon(EPerson& person, ActionInsertMode mode, int draw);
  virtual void Wait(EPerson& person, ActionInsertMode mode, float timeSec);
  virtual void TurnTo(EPerson& person, ActionInsertMode mode, EActor* target);
  virtual void TurnTo(EPerson& person, ActionInsertMode mode, const OstVector_cl& point);
  virtual void ThrowStone(EPerson& person, ActionInsertMode mode, const OstVector_cl& point,
                          float lifeSec);
  virtual void FightPerson(EPerson& person, ActionInsertMode mode, EPerson* victim);
  virtual void WolfAttack(EPerson& person, ActionInsertMode mode, EPerson* victim);
  virtual void MoveToPosition(EPerson& person, ActionInsertMode mode, const OstVector_cl& point,
                              bool forceDirect);
  virtual void MoveToTarget(EPerson& person, ActionInsertMode mode, EActor* target,
                            int targetPointKind, float distance);
  virtual void SwitchAnim(EPerson& person, ActionInsertMode mode, const char* animation);
  // The animation of the name played with the loop flag set.
  virtual void PlayAnimation(EPerson& person, const char* animation);

  // Never null; Set(nullptr) installs the default again.
  static EBehaviourActions* Get();
  static void Set(EBehaviourActions* actions);
};
