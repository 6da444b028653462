// What the turntable ladder's actions share: the ladder vehicle of a basket
// person, and the engine trace from the ladder's base with the ladder's own
// parts left out of it.
//
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EGenericObject;
class ESerializer;

namespace ladder_actions {

// The person's vehicle (the ladder whose basket it stands in); null for no
// person or none.
EGenericObject* VehicleOf(EGenericObject* person);
// The vehicle has a role (any type but VT_NOSQUAD).
bool HasRole(const EGenericObject* vehicle);
bool IsLadder(const EGenericObject* vehicle);
// The position of the ladder's part; the vehicle's own without the part.
OstVector_cl PartPosition(const EGenericObject& vehicle, const char* name);
// A line through the engine's collision geometry from the "base" part to
// `to`, passing through the base's and the vehicle's entities. The basket,
// "l1" .. "l3" and the vehicle's child entities are not traced meanwhile
// (accuracy 0) and afterwards get 2 (the basket) and 7 (the others). True
// on a hit, with its point.
bool TraceFromBase(EGenericObject& vehicle, const OstVector_cl& to, OstVector_cl& hit);

// The ladder's pitch towards a direction from its base, degrees: acos of
// the direction's unit z minus 90 (0 for a level direction).
float PitchTowards(const OstVector_cl& direction);
// The heading of the direction minus that of the vehicle's forward axis,
// both in the ground plane and in whole degrees; not wrapped.
float TurnTowards(const OstVector_cl& direction, const EGenericObject& vehicle);

// The ladder targets as the records of the aiming actions keep them.
struct LadderTargets {
  float pitch = 0.0f;
  float turn = 0.0f;
  float extension = 0.0f;
  float startExtension = 0.0f;
};
void WriteLadderTargets(ESerializer& serializer, const LadderTargets& targets);
void ReadLadderTargets(ESerializer& serializer, LadderTargets& targets);
// The winch's loop at the owner again under a new handle when the saved
// handle was not 0 (the old one is stopped first).
void RestartWinch(int& handle, const EGenericObject* owner, int savedHandle);

}  // namespace ladder_actions
