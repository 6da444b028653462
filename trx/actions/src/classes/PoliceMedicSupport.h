// What the arresting, aiming, shooting, throwing, treating and dropping
// actions share: the owner's current animation by name, the turn towards a
// point that keeps to a free spot, and the player commands an aiming unit
// gives up.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EGenericObject;

// Whether the object's current animation, resolved to the record it stands
// for, has the name (without case); false without a current animation.
bool CurrentAnimationIs(const EGenericObject& object, const char* name);
// Turns the object to the heading of the point (yaw only) and asks the route
// finder for a free spot where it stands (radius 10, margin 0.5): found, the
// object moves there and the result is true; otherwise its rotation is put
// back and the result is false.
bool TurnTowardsPoint(EGenericObject& object, const OstVector_cl& point);
// "MoveTo", "EnterCar" and "EnterHouse" (and "OpenDoor" with withOpenDoor)
// enabled or disabled.
void EnableAimCommands(EGenericObject& object, bool enabled, bool withOpenDoor);
