/*
 * Behaviour code asks for its actions through one replaceable object, and the default
 * implementation passes each request on to the person's own push methods. Callers fetch the object
 * with Get at the time of use, so an implementation installed with Set takes effect from the next
 * fetch. The insert mode travels through unchanged, which leaves the order of a person's actions
 * to the caller.
 */
#include "objects/persons/EBehaviourActions.h"

#include "baselib/text/BLString.h"
#include "objects/persons/EPerson.h"

namespace {

EBehaviourActions g_defaultBehaviourActions;
// Null means that the default object above is in use.
EBehaviourActions* g_installed = nullptr;

}  // namespace

EBehaviourActions* EBehaviourActions::Get() {
  return g_installed != nullptr ? g_installed : &g_defaultBehaviourActions;
}

// The pointer is kept but not owned: the object must outlive its installation, and nothing here
// deletes it. Passing null brings the default back.
void EBehaviourActions::Set(EBehaviourActions* actions) {
  g_installed = actions;
}

void EBehaviourActions::Shoot(EPerson& person, ActionInsertMode mode, EActor* target) {
  person.PushActionShoot(mode, target);
}

void EBehaviourActions::EquipWeapon(EPerson& person, ActionInsertMode mode, int draw) {
  person.PushActionEquipWeapon(mode, draw);
}

void EBehaviourActions::Wait(EPerson& person, ActionInsertMode mode, float timeSec) {
  person.PushActionWait(mode, timeSec);
}

void EBehaviourActions::TurnTo(EPerson& person, ActionInsertMode mode, EActor* target) {
  person.PushActionTurnTo(mode, target);
}

void EBehaviourActions::TurnTo(EPerson& person, ActionInsertMode mode, const OstVector_cl& point) {
  person.PushActionTurnTo(mode, point.x, point.y, point.z);
}

void EBehaviourActions::ThrowStone(EPerson& person, ActionInsertMode mode,
                                   const OstVector_cl& point, float lifeSec) {
  person.PushActionThrowStone(mode, point.x, point.y, point.z, lifeSec);
}

void EBehaviourActions::FightPerson(EPerson& person, ActionInsertMode mode, EPerson* victim) {
  person.PushActionFightPerson(mode, victim);
}

void EBehaviourActions::WolfAttack(EPerson& person, ActionInsertMode mode, EPerson* victim) {
  person.PushActionWolfAttack(mode, victim);
}

void EBehaviourActions::MoveToPosition(EPerson& person, ActionInsertMode mode,
                                       const OstVector_cl& point, bool forceDirect) {
  person.PushActionMoveToPosition(mode, point, forceDirect);
}

void EBehaviourActions::MoveToTarget(EPerson& person, ActionInsertMode mode, EActor* target,
                                     int targetPointKind, float distance) {
  person.PushActionMoveToTarget(mode, target, targetPointKind, distance);
}

void EBehaviourActions::SwitchAnim(EPerson& person, ActionInsertMode mode, const char* animation) {
  person.PushActionSwitchAnim(mode, animation);
}

// This one takes no insert mode: the animation is set on the person at once instead of waiting its
// turn among the queued actions.
void EBehaviourActions::PlayAnimation(EPerson& person, const char* animation) {
  person.SetAnimation(BLString(animation), true, false);
}
