/*
 * Finds and casts enterable buildings, tests whether a person may walk out unaided, and formats
 * text for the script log before handing it to ScriptLogLine.
 */
#include "classes/HouseActionSupport.h"

#include "classes/PersonActionSupport.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/scene/EScene.h"

#include <cstdarg>
#include <cstdio>

namespace house_actions {

EOpenHouse* OpenHouseById(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id == -1) return nullptr;
  return dynamic_cast<EOpenHouse*>(scene->GetOpenHouse(id));
}

EOpenHouse* AsOpenHouse(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_OPEN_HOUSE
             ? dynamic_cast<EOpenHouse*>(object)
             : nullptr;
}

bool IsFreeCivilian(const EGenericObject* object) {
  // The cast gives null for a null object too, so the tests below run only on a real person.
  const auto* person = dynamic_cast<const EPerson*>(object);
  return person != nullptr && person->GetRole() == ROLE_CIVILIAN &&
         person->GetState() < PERSONSTATE_INJURED && !person->IsArrested() &&
         person->GetCarrierId() == -1;
}

void ScriptLogf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  // The finished text goes on as data: ScriptLogLine prints it through "%s", so a percent sign in
  // it stays literal.
  ScriptLogLine(line);
}

}  // namespace house_actions
