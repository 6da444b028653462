/*
 * Works out where a turntable ladder has to point and whether something stands in the way.
 * PartPosition and PartEntity look the ladder's parts up by name, and TraceFromBase uses both to
 * run a line from the base past the ladder's own entities. PitchTowards and TurnTowards turn a
 * direction into angles in degrees. The remaining functions save and load those targets and bring
 * the winch sound back.
 */
#include "classes/LadderActionSupport.h"

#include "classes/ExtinguishSupport.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"

#include <vector>

namespace ladder_actions {

namespace {

constexpr int kUntraced = 0;
constexpr int kBasketAccuracy = 2;
constexpr int kPartAccuracy = 7;
constexpr const char* kSegments[] = {"l1", "l2", "l3"};

// Null when the vehicle lacks the part and also when the part has no entity, so callers test a
// single pointer.
OstBaseEntity_cl* PartEntity(const EGenericObject& vehicle, const char* name) {
  EGenericObject* part = EObjectVehicleServices::Get()->GetLadderPart(&vehicle, name);
  return part != nullptr ? part->GetEntity() : nullptr;
}

}  // namespace

EGenericObject* VehicleOf(EGenericObject* person) {
  if (person == nullptr || person->GetType() != ACTOR_PERSON) return nullptr;
  auto* asPerson = dynamic_cast<EPerson*>(person);
  return asPerson != nullptr ? asPerson->GetVehicle() : nullptr;
}

bool HasRole(const EGenericObject* vehicle) {
  return vehicle != nullptr && EObjectVehicleServices::Get()->GetVehicleType(vehicle) != VT_NOSQUAD;
}

bool IsLadder(const EGenericObject* vehicle) {
  return vehicle != nullptr &&
         EObjectVehicleServices::Get()->GetVehicleType(vehicle) == VT_FIREFIGHTERS_DLK;
}

OstVector_cl PartPosition(const EGenericObject& vehicle, const char* name) {
  EGenericObject* part = EObjectVehicleServices::Get()->GetLadderPart(&vehicle, name);
  return part != nullptr ? part->GetObjectPosition() : vehicle.GetObjectPosition();
}

// Switches the ladder's own entities out of tracing, runs the line, then switches them back on.
// The base is in neither group, because it is handed to the trace as an entity to pass through.
// Without a hit, the caller's hit point keeps its old value.
bool TraceFromBase(EGenericObject& vehicle, const OstVector_cl& to, OstVector_cl& hit) {
  OstBaseEntity_cl* basket = PartEntity(vehicle, "basket");
  std::vector<OstBaseEntity_cl*> others;
  for (const char* name : kSegments) {
    if (OstBaseEntity_cl* entity = PartEntity(vehicle, name)) others.push_back(entity);
  }
  const auto& children = vehicle.GetChildren();
  for (auto* node = children.GetFirst(); node != nullptr; node = children.GetNext(node)) {
    if (node->GetValue().entity != nullptr) others.push_back(node->GetValue().entity);
  }
  // Nothing may return between here and the matching calls after the trace, or the ladder would
  // stay untraceable for others.
  if (basket != nullptr) basket->SetTraceAccuracy(kUntraced);
  for (OstBaseEntity_cl* entity : others) entity->SetTraceAccuracy(kUntraced);
  const OstVector_cl from = PartPosition(vehicle, "base");
  OstTraceLineInfo_t info{};
  // A result of 0 from TraceLine counts as a hit here.
  const bool hitSomething =
      Ostra::CollisionToolkit.TraceLine(from, to, ~0u, ~0u, PartEntity(vehicle, "base"),
                                        vehicle.GetEntity(), &info) == 0;
  if (basket != nullptr) basket->SetTraceAccuracy(kBasketAccuracy);
  for (OstBaseEntity_cl* entity : others) entity->SetTraceAccuracy(kPartAccuracy);
  if (hitSomething) hit = info.touchPoint;
  return hitSomething;
}

// An upward direction gives a negative pitch: for (3, 0, 4) the length is 5, z becomes 0.8, acos
// is about 36.9 degrees and the result about -53.1. A zero vector skips the division and is
// treated as level.
float PitchTowards(const OstVector_cl& direction) {
  const float length = direction.GetLength();
  const float z = length > 0.0f ? direction.z / length : 0.0f;
  return std::acos(z) * extinguish_actions::kRadToDeg - 90.0f;
}

// Both vectors lose their height first, so only headings are compared; the pitch output is
// ignored. Since the difference is not wrapped, headings of 350 and 10 would give 340 rather than
// -20.
float TurnTowards(const OstVector_cl& direction, const EGenericObject& vehicle) {
  OstVector_cl flat = direction;
  flat.z = 0.0f;
  OstVector_cl forward = vehicle.GetObjectRotation().GetColumn(0);
  forward.z = 0.0f;
  float yawDirection = 0.0f;
  float yawForward = 0.0f;
  float pitch = 0.0f;
  Ostra::Math.CalcVectorAngles(flat, yawDirection, pitch);
  Ostra::Math.CalcVectorAngles(forward, yawForward, pitch);
  return yawDirection - yawForward;
}

void WriteLadderTargets(ESerializer& serializer, const LadderTargets& targets) {
  serializer.WriteFloat(targets.pitch);
  serializer.WriteFloat(targets.turn);
  serializer.WriteFloat(targets.extension);
  serializer.WriteFloat(targets.startExtension);
}

// Reads in exactly the order WriteLadderTargets writes; a field added to one must go at the same
// place in the other.
void ReadLadderTargets(ESerializer& serializer, LadderTargets& targets) {
  serializer.ReadFloat(&targets.pitch);
  serializer.ReadFloat(&targets.turn);
  serializer.ReadFloat(&targets.extension);
  serializer.ReadFloat(&targets.startExtension);
}

// The saved handle only tells whether a winch was sounding; its value is never reused. Without an
// owner the loop is placed at a default-constructed position.
void RestartWinch(int& handle, const EGenericObject* owner, int savedHandle) {
  extinguish_actions::StopSound(handle);
  if (savedHandle == 0) return;
  handle = extinguish_actions::PlayLooping(
      extinguish_actions::kWinchSound,
      owner != nullptr ? owner->GetObjectPosition() : OstVector_cl());
}

}  // namespace ladder_actions
