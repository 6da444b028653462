// What the dog, wolf, fight, halt, asking and releasing actions share: the
// script log line, scene lookups of persons and game objects, the idle
// animation of a person owner, a rotation set on the object and its
// entity, and the rescue dog's role state.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"

class EGenericObject;
class EPerson;

// A line of the mission script's log (printed with the warning mark).
void ScriptLogLine(const char* text);
// The person / game object of the current scene by id; null without one.
EPerson* ScenePerson(int id);
EGenericObject* SceneGameObject(int id);
// The object as a person; null for null and other kinds.
EPerson* AsPerson(EGenericObject* object);
// The idle animation of a person; nothing for other objects.
void SetIdleAnimationOf(EGenericObject* object);
// The rotation set on the object and on its engine entity.
void SetRotationAndEntity(EGenericObject& object, const OstMatrix3x3_cl& rotation);
// The rescue dog's role state (3 searching); nothing for a role without
// dog state.
void SetDogSearchState(EPerson& dog, int state);
// The squad dog sent off from its handler: state 3, walking ahead along
// heading, no found object yet.
void SendDogAhead(EPerson& dog, const OstMatrix3x3_cl& heading);
