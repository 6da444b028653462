/*
 * Gives the person and dog actions null-tolerant lookups and casts, so that a missing scene or an
 * object of another kind ends in a null pointer or in nothing being done.
 */
#include "classes/PersonActionSupport.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/scene/EScene.h"

void ScriptLogLine(const char* text) {
  // The leading "!" is the warning mark, and passing the text through "%s" keeps percent signs in
  // it from being read as format codes.
  BLGetConsole()->PrintLog("!%s", text);
}

EPerson* ScenePerson(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<EPerson*>(scene->GetPerson(id)) : nullptr;
}

EGenericObject* SceneGameObject(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetGameObject(id)) : nullptr;
}

EPerson* AsPerson(EGenericObject* object) {
  return dynamic_cast<EPerson*>(object);
}

void SetIdleAnimationOf(EGenericObject* object) {
  if (EPerson* person = AsPerson(object)) person->SetIdleAnimation();
}

void SetRotationAndEntity(EGenericObject& object, const OstMatrix3x3_cl& rotation) {
  object.SetRotation(rotation);
  // An object may have no entity; then only its own rotation changes.
  if (OstBaseEntity_cl* entity = object.GetEntity()) entity->SetRotationMatrix(rotation);
}

void SetDogSearchState(EPerson& dog, int state) {
  if (auto* squad = dynamic_cast<SquadRoleInfo*>(dog.GetRoleInfo())) squad->SetDogState(state);
}

void SendDogAhead(EPerson& dog, const OstMatrix3x3_cl& heading) {
  // Only a squad role carries dog state, so any other role leaves the dog untouched.
  auto* squad = dynamic_cast<SquadRoleInfo*>(dog.GetRoleInfo());
  if (squad == nullptr) return;
  // The squad role offers no setter for its reserved matrix yet, so the
  // heading does not reach it.
  (void)heading;
  squad->SetDogState(3);
  squad->SetWalkAhead(true);
  // The id -1 stands for no found object, which drops a find left from an earlier search.
  squad->SetFoundObject(-1);
}
