// The push methods of the carrying, loading, hoisting, hose, pulling,
// leading and street incident actions.
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionCarry.h"
#include "actions/classes/EActionHoist.h"
#include "actions/classes/EActionHoseAndPull.h"
#include "actions/classes/EActionIncidents.h"
#include "objects/core/EGenericObject.h"

// The target's kind is not tested here, in contrast to PushActionLift below.
EAction* EGenericObject::PushActionPickUp(ActionInsertMode mode, EGenericObject* target) {
  return PushActionInit<EActionPickUp>(this, mode, target);
}

EAction* EGenericObject::PushActionLift(ActionInsertMode mode, EGenericObject* person) {
  // Only persons are lifted.
  if (person != nullptr && person->GetType() != ACTOR_PERSON) return nullptr;
  // A null person gets past the test above and is handed on, while an object of another kind
  // returns null before any action is made. Callers must therefore be ready for a null result.
  return PushActionInit<EActionLiftPerson>(this, mode, person);
}

EAction* EGenericObject::PushActionPutInCar(ActionInsertMode mode, EGenericObject* vehicle) {
  return PushActionInit<EActionPutInCar>(this, mode, vehicle);
}

// An action without arguments of its own goes through PushActionOwned, with only the object and
// the mode; those with arguments go through PushActionInit. The pushes in this file keep to that
// split.
EAction* EGenericObject::PushActionPutInBase(ActionInsertMode mode) {
  return PushActionOwned<EActionPutInBase>(this, mode);
}

EAction* EGenericObject::PushActionLoadUp(ActionInsertMode mode, EGenericObject* target) {
  return PushActionInit<EActionLoadUp>(this, mode, target);
}

// No person test is made here, although the parameter is named so; a caller that relies on the
// refusal in PushActionLift does not get it from this push.
EAction* EGenericObject::PushActionLiftWithRope(ActionInsertMode mode, EGenericObject* person) {
  return PushActionInit<EActionLiftWithRope>(this, mode, person);
}

// Takes a point as three coordinates and no object: what is to be let down is not named by the
// caller.
EAction* EGenericObject::PushActionLetDownOnRope(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionLetDownOnRope>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionLiftWithCrane(ActionInsertMode mode, EGenericObject* target) {
  return PushActionInit<EActionLiftWithCrane>(this, mode, target);
}

EAction* EGenericObject::PushActionMoveWithHose(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionMoveWithHose>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionPull(ActionInsertMode mode, EGenericObject* target) {
  return PushActionInit<EActionPull>(this, mode, target);
}

// The power is handed on as given, with no limit applied here.
EAction* EGenericObject::PushActionPush(ActionInsertMode mode, EGenericObject* target,
                                        float power) {
  return PushActionInit<EActionPush>(this, mode, target, power);
}

EAction* EGenericObject::PushActionLinkPerson(ActionInsertMode mode, EGenericObject* person) {
  return PushActionInit<EActionLinkPerson>(this, mode, person);
}

// Like PushActionMoveWithHose, this takes only the destination; the dog is not a parameter.
EAction* EGenericObject::PushActionMoveWithDog(ActionInsertMode mode, float x, float y, float z) {
  return PushActionInit<EActionMoveWithDog>(this, mode, x, y, z);
}

EAction* EGenericObject::PushActionNegotiate(ActionInsertMode mode, EGenericObject* target) {
  return PushActionInit<EActionNegotiate>(this, mode, target);
}

// The prefix is passed as a plain pointer and, like the victim, is not tested for null here.
EAction* EGenericObject::PushActionPickpocketing(ActionInsertMode mode, EGenericObject* victim,
                                                 const char* escapePathPrefix, bool armed) {
  return PushActionInit<EActionPickpocketing>(this, mode, victim, escapePathPrefix, armed);
}

// Has no target parameter: the object it is called on is the only one handed over.
EAction* EGenericObject::PushActionSetStunned(ActionInsertMode mode) {
  return PushActionOwned<EActionSetStunned>(this, mode);
}
