// What the role classes share about the parts they fix to their vehicle
// (attachments made from the prototype's children, their model boxes and
// their entities riding on the vehicle's), the water jet's launch angle,
// headings, the test of values read from a record, and the lookup of a
// vehicle's role of one class.
#pragma once

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "vehicles/vehicle/EVehicle.h"
#include "vehicles/vehicle/EVehicleRole.h"

class EGenericObject;

namespace role_parts {
// The model box of the object's entity; an empty box without one.
OstBoundingBox_cl ModelBox(const EGenericObject* object);
// The heading of the direction in degrees, in [-180, 180].
float HeadingDegrees(const OstVector_cl& direction);
// The three launch angles of a water jet, degrees; the cannons also tilt
// in these steps (negative is up).
constexpr float kLowJetAngle = 25.0f;
constexpr float kMiddleJetAngle = 50.0f;
constexpr float kHighJetAngle = 75.0f;
// The jet's launch angle for an elevation in degrees: 25, 50 or 75.
float JetAngle(float elevationDegrees);
// Each child of the vehicle's prototype named childName (any case) made
// into the attachment, a later one replacing an earlier one; true when the
// attachment holds an object afterwards.
bool MakeChildAttachment(const EVehicleRole& role, const char* childName, bool detach,
                         EVehicleRole::Attachment& attachment);
// Only the attachment's entity follows the vehicle's entity: at its
// position + its rotation x offset, turned as it.
void PlaceEntityOnVehicle(const EVehicle& vehicle, const EVehicleRole::Attachment& attachment);
// Whether a prototype file name read from a save may be looked up: it
// resolves inside the modification or the base data (no other device, no
// ".." step), lies below "mod:Prototypes/" or "base:Prototypes/", ends in
// ".txp" and holds no backslash or empty step.
bool IsSavedPrototypeName(const char* name);
// Whether every value read from a record is a number.
bool IsFinite(const OstVector_cl& vector);
bool IsFinite(const OstMatrix3x3_cl& matrix);
// The vehicle's role when it is of class R; null for anything else (no
// vehicle, no role, a role of another class).
template <class R>
R* RoleOf(const EGenericObject* object) {
  if (object == nullptr || object->GetType() != ACTOR_VEHICLE) return nullptr;
  const auto* vehicle = dynamic_cast<const EVehicle*>(object);
  return vehicle != nullptr ? dynamic_cast<R*>(vehicle->GetRole()) : nullptr;
}
}  // namespace role_parts
