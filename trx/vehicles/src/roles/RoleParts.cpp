/*
 * Makes, places and measures the parts that roles fix to their vehicles, and checks names and
 * numbers read from saves. MakeChildAttachment has the role turn matching prototype children into
 * an attachment; PlaceEntityOnVehicle then sets that attachment's entity at its offset from the
 * vehicle's body. The functions keep no state between calls, and a missing entity or model is a
 * normal case that gives an empty box or moves nothing.
 */
#include "roles/RoleParts.h"

#include "objects/core/EGenericObject.h"
#include "objects/services/EScriptPrototypeName.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace role_parts {

namespace {
constexpr float kTwoPi = 6.2831853f;
}  // namespace

OstBoundingBox_cl ModelBox(const EGenericObject* object) {
  const OstBaseEntity_cl* entity = object != nullptr ? object->GetEntity() : nullptr;
  if (entity == nullptr || entity->GetModel() == nullptr) return OstBoundingBox_cl();
  return entity->GetModel()->GetModelBoundingBox();
}

float HeadingDegrees(const OstVector_cl& direction) {
  float radians = std::atan2(direction.y, direction.x);
  if (radians < 0.0f) radians += kTwoPi;
  // Straight down the y axis, (0, -1) gives -pi/2, raised to 3pi/2, so 270 degrees here and -90
  // after the next step.
  float degrees = radians * (360.0f / kTwoPi);
  if (degrees > 180.0f) degrees -= 360.0f;
  return degrees;
}

float JetAngle(float elevationDegrees) {
  // Each limit belongs to the step above it: 24.9 gives 25, but exactly 25 gives 50 and exactly 50
  // gives 75.
  if (elevationDegrees < kLowJetAngle) return kLowJetAngle;
  if (elevationDegrees < kMiddleJetAngle) return kMiddleJetAngle;
  return kHighJetAngle;
}

bool MakeChildAttachment(const EVehicleRole& role, const char* childName, bool detach,
                         EVehicleRole::Attachment& attachment) {
  const EPrototype* prototype = role.GetVehicle().GetPrototype();
  if (prototype == nullptr || childName == nullptr) return attachment.object != nullptr;
  for (const auto& child : prototype->children) {
    if (child == nullptr || !(child->name == childName)) continue;
    EVehicleRole::Attachment made;
    // A child that can't be made is skipped, so an attachment made earlier survives.
    if (!role.MakeAttachment(*child, detach, made)) continue;
    // The old object is released before its pointer is overwritten, while it can still be reached.
    EVehicleRole::ReleaseAttachment(attachment);
    attachment = made;
  }
  return attachment.object != nullptr;
}

void PlaceEntityOnVehicle(const EVehicle& vehicle, const EVehicleRole::Attachment& attachment) {
  OstBaseEntity_cl* entity =
      attachment.object != nullptr ? attachment.object->GetEntity() : nullptr;
  const OstBaseEntity_cl* body = vehicle.GetEntity();
  if (entity == nullptr || body == nullptr) return;
  entity->SetPosition(body->GetPosition() + body->GetRotationMatrix() * attachment.offset);
  entity->SetRotationMatrix(body->GetRotationMatrix());
}

bool IsFinite(const OstVector_cl& vector) {
  return std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z);
}

bool IsFinite(const OstMatrix3x3_cl& matrix) {
  for (int column = 0; column < 3; ++column) {
    if (!IsFinite(matrix.GetColumn(column))) return false;
  }
  return true;
}

bool IsSavedPrototypeName(const char* name) {
  BLString resolved;
  if (name == nullptr || !ResolveScriptPrototypeName(name, resolved)) return false;
  if (std::strchr(name, '\\') != nullptr || std::strstr(name, "//") != nullptr) return false;
  const size_t length = std::strlen(name);
  // The length test comes first, as name + length - 4 would otherwise point before the string.
  if (length < 4 || strcasecmp(name + length - 4, ".txp") != 0) return false;
  for (const char* root : {"mod:Prototypes/", "base:Prototypes/"}) {
    const size_t prefix = std::strlen(root);
    // The name must go on after the root; the bare folder doesn't pass.
    if (length > prefix && strncasecmp(name, root, prefix) == 0) return true;
  }
  return false;
}

}  // namespace role_parts
