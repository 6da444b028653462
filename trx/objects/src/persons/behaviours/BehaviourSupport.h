// What the persons' behaviours share: the insert modes they push with, the
// random draws (the engine's shared table and the C library's rand), the
// game step's length and the scene grid's query around a person.
// Main thread only.
#pragma once

#include "baselib/containers/BLList.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EPath;
class EPerson;
enum ActionInsertMode : int;

namespace behaviours {

extern const ActionInsertMode kAppend;
extern const ActionInsertMode kInsert;
extern const ActionInsertMode kNewList;

// A value of the engine's random table (0 .. 32767), and that value / 32768.
int RandomInt();
float RandomFraction();
// The C library's rand (0 .. 32767).
int CRandom();
// The game step in seconds by tx_tickspersecond (20 when it is not positive).
float TickSeconds();

// The persons and vehicles (the actor type bits) whose grid cells meet the
// person's bounds grown by margin, the person left out; empty without a
// scene.
void QueryAround(EPerson& person, float margin, uint32_t typeMask, BLList<EActor*>& out);

// The scene's path of the name; null without a scene, for an empty name or
// a name no path has.
EPath* FindScenePath(const char* name);
// Leaves the object path (SetObjectPath (null, 1, 0, 0)).
void ClearObjectPath(EPerson& person);

// The person the actor is, null for other actors.
EPerson* AsPerson(EActor* actor);

}  // namespace behaviours
