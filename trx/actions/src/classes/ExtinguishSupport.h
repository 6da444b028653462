// What the extinguishing and cooling actions share: the reach and the
// spraying sounds of the hand-held equipment, the nozzle of a hose, the
// cannon roles, and water given to a fire object or its object.
//
// Main thread only.
#pragma once

#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/math/OstVector.h"

class EActor;
class EFireObject;
class EGenericObject;
class EPerson;
class EWaterJet;

namespace extinguish_actions {

constexpr const char* kExtinguisherStartSound = "mod:Audio/FX/equipment/fireextinguisher01.wav";
constexpr const char* kExtinguisherSound = "mod:Audio/FX/equipment/fireextinguisher02.wav";
constexpr const char* kHoseSound = "mod:Audio/FX/equipment/Hose01.wav";
constexpr const char* kCannonSound = "mod:Audio/FX/vehicles/extinguish01.wav";
constexpr const char* kWinchSound = "mod:Audio/FX/vehicles/Winch02.wav";
// The spray effect of a fire extinguisher.
constexpr const char* kExtinguisherEffect = "useextinguish";
// The elevation of a hand-held hose's jet, degrees.
constexpr float kHoseElevation = 25.0f;
// The reach of a fire extinguisher and of a fire hose, edge to edge.
constexpr float kExtinguisherReach = 300.0f;
constexpr float kHoseReach = 750.0f;
// Degrees per radian as the actions turn a heading into Euler angles.
constexpr float kRadToDeg = 57.29578f;
// The target point kinds the actions ask for.
constexpr int kTargetAny = 0;
constexpr int kTargetEngine = 6;
constexpr int kTargetExtinguish = 7;
constexpr int kTargetDlkExtinguish = 24;
constexpr int kTargetFlameEffect = 27;

// The person owner, or null.
EPerson* AsPerson(EGenericObject* object);
// VT_FIREFIGHTERS_TLF, _FLB and _LPF: the roles with a water cannon.
bool IsCannonRole(VehicleType type);
// The owner is a vehicle with a cannon role.
bool HasCannonRole(const EGenericObject* owner);
// A cannon role sprays the target now: a target other than its last one
// clears the role's on-target flag (the role turns its cannon first).
void AimCannon(EGenericObject& vehicle, const EObjectVehicleServices::CannonTarget& target);
// A vehicle owner with a cannon role forgets its target (and its on-target
// flag when it had one); false for any other owner.
bool ReleaseCannon(EGenericObject* owner);
// Hand-held equipment.
bool HoldsExtinguisher(const EGenericObject* owner);
bool HoldsHose(const EGenericObject* owner);
// The person's right hand, or, when it holds an equipment model, that
// model's position plus (15, 0, 0) turned by its rotation.
OstVector_cl NozzlePosition(const EPerson& person);
// The spraying sound of the person's equipment at its position: the
// extinguisher's start continued by its loop, else the hose looping. The
// handle, 0 when none plays.
int StartSpraySound(EGenericObject& person);
// The spraying sound started again for an action read back from a save:
// an owner that is no person the cannon's loop, a person with an
// extinguisher its loop played once, any other person the hose's loop; at
// the owner's position. The new handle.
int RestartSpraySound(EGenericObject* owner);
// A looping sound at the position; the handle.
int PlayLooping(const char* path, const OstVector_cl& position);
void StopSound(int& handle);
// A new jet of the person's hose from its nozzle towards aim at the
// elevation, switched on.
EWaterJet* MakeHoseJet(EPerson& person, const OstVector_cl& aim, float elevation);
// 3D distance between the owner's position and the point.
float Distance3D(const EGenericObject& owner, const OstVector_cl& point);
// The fire object's extinguish point for the unit (TARGET_FLAME_EFFECT);
// its position when it has none.
OstVector_cl FlamePoint(const EFireObject* fire, const EActor* unit);
// Water on the fire object: through the object it burns on (that object
// shares it among its fire objects of the side), else straight onto the
// fire object for one game step.
void ApplyWater(EFireObject* fire, EnergyType type, float strength);

}  // namespace extinguish_actions
