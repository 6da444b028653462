// What the building, door and diving actions share: the scene's enterable
// buildings by id, and the mission scripts' log with a format.
//
// Main thread only.
#pragma once

class EGenericObject;
class EOpenHouse;

namespace house_actions {

// The enterable building of the current scene by id; null without a
// scene, for -1 and for an id of something else. (Persons by id are
// ScenePerson, PersonActionSupport.h.)
EOpenHouse* OpenHouseById(int id);
// The object as an enterable building; null for null and other kinds.
EOpenHouse* AsOpenHouse(EGenericObject* object);
// A person who may leave a building on its own: a civilian in state
// normal, not arrested and carried by nobody. False for null and for
// objects that are no persons.
bool IsFreeCivilian(const EGenericObject* object);

// A line of the mission scripts' log (printed with the warning mark),
// formatted; longer lines are cut at 511 characters.
void ScriptLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace house_actions
