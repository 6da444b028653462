#include "Scripting/game/ScriptGame.h"

#include "Game/game/Game.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLString.h"
#include "physics/control/PHControl.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

#include <cstring>

namespace {

// In double: the float product with 0.02f loses the round trip for values
// such as 2.5 units; the double one keeps it wherever the metres fit a float.
constexpr double kUnitsPerMeter = 50.0;
constexpr double kMetersPerUnit = 0.02;

// Each actor of the kind, in id order, until visit answers true.
template <class A, class F>
bool ForEachOfKind(ActorType kind, F visit) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* map = scene != nullptr ? scene->GetActorMap(kind) : nullptr;
  if (map == nullptr) return false;
  for (auto* node = map->GetFirst(); node != nullptr; node = map->GetNext(node)) {
    auto* actor = dynamic_cast<A*>(node->GetValue());
    if (actor != nullptr && visit(*actor)) return true;
  }
  return false;
}

bool SetTriggerActive(const char* name, bool active) {
  if (name == nullptr) return false;
  return ForEachOfKind<ETrigger>(ACTOR_TRIGGER, [&](ETrigger& trigger) {
    if (std::strcmp(trigger.GetName().GetText(), name) != 0) return false;
    trigger.SetActive(active);
    return true;
  });
}

bool SetWaitingPointActive(const char* name, bool active) {
  if (name == nullptr) return false;
  return ForEachOfKind<EWaitingPoint>(ACTOR_WAITINGPOINT, [&](EWaitingPoint& point) {
    if (BLStrICmp(point.GetName().GetText(), name) != 0) return false;
    point.SetActive(active);
    BLGetConsole()->PrintLog(active ? "WaitingPoint %s activated" : "WaitingPoint %s deactivated",
                             name);
    return true;
  });
}

}  // namespace

namespace __trx {
namespace game {

TRXSCRIPT_API Actor GetActor(int ID_) {
  EScene* scene = EScene::GetInstance();
  return Actor(scene != nullptr && ID_ > 0 ? scene->GetActor(ID_) : nullptr);
}

TRXSCRIPT_API ActorList GetActors() {
  return ActorList(nullptr);
}

TRXSCRIPT_API ActorList GetActors(const char* Name_) {
  return ActorList(Name_);
}

TRXSCRIPT_API GameObjectList GetGameObjects() {
  return GameObjectList(nullptr);
}

TRXSCRIPT_API GameObjectList GetGameObjectsOfType(int type_) {
  const GameObjectList all(nullptr);
  int count = 0;
  for (int i = 0; i < all.GetNumObjects(); ++i) {
    if (all.GetObject(i)->GetObjectType() == type_) ++count;
  }
  GameObjectList matching;
  matching.SetNum(count);
  int at = 0;
  for (int i = 0; i < all.GetNumObjects(); ++i) {
    if (all.GetObject(i)->GetObjectType() == type_)
      matching.SetAt(at++, new GameObject(*all.GetObject(i)));
  }
  return matching;
}

TRXSCRIPT_API GameObjectList GetGameObjects(const char* Name_) {
  return GameObjectList(Name_);
}

TRXSCRIPT_API float MetersToUnits(float Meters_) {
  return static_cast<float>(Meters_ * kUnitsPerMeter);
}

TRXSCRIPT_API float UnitsToMeters(float Units_) {
  return static_cast<float>(Units_ * kMetersPerUnit);
}

TRXSCRIPT_API int GetTick() {
  Game* game = Game::GetCurrent();
  const int tick = game != nullptr ? game->GetClock().GetStepCount() : 0;
  BLGetConsole()->PrintLog("Game-Tick: %d", tick);
  return tick;
}

TRXSCRIPT_API int GetPhysicsStep() {
  return PhysicsControlExists() ? GetPhysicsControl()->GetStepCounter() : 0;
}

TRXSCRIPT_API bool IsInTrigger(const char* name, float tx, float ty, float tz) {
  (void)tz;
  if (name == nullptr) return false;
  return ForEachOfKind<ETrigger>(ACTOR_TRIGGER, [&](ETrigger& trigger) {
    return std::strcmp(trigger.GetName().GetText(), name) == 0 && trigger.GetPolygon() != nullptr &&
           trigger.GetPolygon()->IsPointInside(tx, ty);
  });
}

TRXSCRIPT_API bool ActivateTrigger(const char* name) {
  return SetTriggerActive(name, true);
}

TRXSCRIPT_API bool DeactivateTrigger(const char* name) {
  return SetTriggerActive(name, false);
}

TRXSCRIPT_API bool ActivateWaitingPoint(const char* name_) {
  return SetWaitingPointActive(name_, true);
}

TRXSCRIPT_API bool DeactivateWaitingPoint(const char* name_) {
  return SetWaitingPointActive(name_, false);
}

}  // namespace game
}  // namespace __trx
