/*
 * Implements two script-free commands that replace an object's action list with a single movement,
 * one to a partly random point and one to a fixed point.
 */
#include "commands/BuiltInCommands.h"

#include "actions/base/ActionTypes.h"
#include "baselib/math/BLRand.h"
#include "objects/core/EGenericObject.h"

namespace {

constexpr int kGoSpread = 500;
constexpr float kGoBase = 5000.0f;
constexpr float kTestFindPathPoint = 2000.0f;

}  // namespace

bool ECommandGo::IsApplicable(EGenericObject* object, EActor* target) {
  (void)object, (void)target;
  return true;
}

void ECommandGo::Execute(EGenericObject* object, EActor* target) {
  (void)target;
  if (object == nullptr) return;
  // Separate statements fix the order of the draws: 1234 then 77 give a = 234 and b = 77, so the
  // target is (5077, 5234, 0).
  const int a = BLRand() % kGoSpread;
  const int b = BLRand() % kGoSpread;
  object->PushActionMove(ACTION_NEWLIST, kGoBase + static_cast<float>(b),
                         kGoBase + static_cast<float>(a), 0.0f);
}

bool ECommandTestFindPath::IsApplicable(EGenericObject* object, EActor* target) {
  (void)target;
  return object != nullptr &&
         (object->GetType() == ACTOR_PERSON || object->GetType() == ACTOR_VEHICLE);
}

void ECommandTestFindPath::Execute(EGenericObject* object, EActor* target) {
  (void)target;
  // Only null is refused here; the object's type is tested in IsApplicable alone.
  if (object == nullptr) return;
  object->PushActionFindPath(ACTION_NEWLIST, kTestFindPathPoint, kTestFindPathPoint, 0.0f);
}
