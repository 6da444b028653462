/*
 * Thin helpers between the person behaviours and the engine: they turn random values and the tick
 * rate into usable numbers, and they answer scene queries quietly when there is no scene.
 */
#include "persons/behaviours/BehaviourSupport.h"

#include "baselib/math/BLRand.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/OstGame.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

namespace behaviours {

const ActionInsertMode kAppend = static_cast<ActionInsertMode>(0);
const ActionInsertMode kInsert = static_cast<ActionInsertMode>(1);
const ActionInsertMode kNewList = static_cast<ActionInsertMode>(4);

int RandomInt() {
  return Ostra::Game.GetRand();
}

float RandomFraction() {
  // Dividing by 32768 instead of 32767 keeps the result below 1: the largest value gives about
  // 0.99997.
  return static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
}

int CRandom() {
  return BLRand();
}

float TickSeconds() {
  const int ticks = tx_tickspersecond.GetInt();
  // At 20 ticks per second this is 0.05, the amount the behaviours take off their timers on each
  // update.
  return 1.0f / static_cast<float>(ticks > 0 ? ticks : 20);
}

void QueryAround(EPerson& person, float margin, uint32_t typeMask, BLList<EActor*>& out) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  scene->GetGrid().GetActorsInBox(&person, out, margin, typeMask);
}

EPath* FindScenePath(const char* name) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || name == nullptr || name[0] == '\0') return nullptr;
  return static_cast<EPath*>(scene->FindPath(name));
}

void ClearObjectPath(EPerson& person) {
  // The cast picks the overload that takes a path; a bare nullptr would also fit the one that
  // takes a name.
  person.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

EPerson* AsPerson(EActor* actor) {
  return actor != nullptr && actor->GetType() == ACTOR_PERSON ? static_cast<EPerson*>(actor)
                                                              : nullptr;
}

}  // namespace behaviours
