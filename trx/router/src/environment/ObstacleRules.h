// What the obstacle queries ask of an obstacle's owner and of the querying
// actor: the rules by which the grid's queries, the speed factors and the
// free-position searches skip or slow down. Every function takes null and
// answers false for it. Main thread only.
#pragma once

class EActor;
class ECollisionObject;

namespace ObstacleRules {

// A person who is arrested.
bool IsArrestedPerson(const EActor* actor);
// A vehicle whose role is a helicopter (vehicle types 16 and 22) and that
// is not on the ground.
bool IsFlyingHelicopter(const EActor* actor);
// A plain object (actor type 2) whose surface terrain is "Road Block".
bool IsRoadblockObject(const EActor* actor);
// A person who can give way.
bool IsYieldingPerson(const EActor* actor);
// A virtual object whose terrain is water.
bool IsWaterArea(const EActor* actor);
// A person who may cross water: one who can dive or whose role is the
// drowning role.
bool CanSwim(const EActor* actor);
// A person in the middle of a jump onto a jump pad (jump counter above 0).
bool IsJumpingPerson(const EActor* actor);
// A plain object that is a jump pad.
bool IsJumpPadObject(const EActor* actor);
// The helicopter prototypes' rule of the environment: a vehicle whose role
// is a helicopter, on the ground or not.
bool IsHelicopter(const EActor* actor);
// Whether the object lets the actor through: its factor for the actor's
// mover class is above 0; with useColumn, its factor of the column decides.
bool IsPassable(const ECollisionObject& object, const EActor* actor, bool useColumn, int column);

}  // namespace ObstacleRules
