/*
 * Provides the services that person actions use, through a pointer that starts at a built-in
 * default and returns to it when Set gets null. The default shot trace runs a line through the
 * collision toolkit and reports the point, and the object if one was hit.
 */
#include "actions/classes/EPersonActionServices.h"

#include "objects/core/EGenericObject.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/scene/EScene.h"

namespace {

EPersonActionServices g_default;
EPersonActionServices* g_services = &g_default;

}  // namespace

EPersonActionServices* EPersonActionServices::Get() {
  return g_services;
}

void EPersonActionServices::Set(EPersonActionServices* services) {
  g_services = services != nullptr ? services : &g_default;
}

// Returns false on a miss and then leaves hitPoint untouched. An entity that belongs to no generic
// object sets hitEntity but leaves hitObject null, so callers must test both.
bool EPersonActionServices::TraceShot(EGenericObject* shooter, EGenericObject* target,
                                      const OstVector_cl& start, const OstVector_cl& end,
                                      OstVector_cl& hitPoint, bool& hitEntity,
                                      EGenericObject*& hitObject) {
  hitEntity = false;
  hitObject = nullptr;
  OstBaseEntity_cl* targetEntity = target != nullptr ? target->GetEntity() : nullptr;
  const int accuracy = targetEntity != nullptr ? targetEntity->GetTraceAccuracy() : 0;
  // The target's trace accuracy is raised for this one trace only and put back before any return.
  if (targetEntity != nullptr) targetEntity->SetTraceAccuracy(2);
  OstTraceLineInfo_t info{};
  const bool hit = Ostra::CollisionToolkit.TraceLine(
                       start, end, ~0u, ~0u, shooter != nullptr ? shooter->GetEntity() : nullptr,
                       nullptr, &info) == 0;
  if (targetEntity != nullptr) targetEntity->SetTraceAccuracy(accuracy);
  if (!hit) return false;
  hitPoint = info.touchPoint;
  if (info.hitEntity != nullptr) {
    hitEntity = true;
    if (EScene* scene = EScene::GetInstance()) {
      hitObject = dynamic_cast<EGenericObject*>(scene->FindObjectByEntity(info.hitEntity));
    }
  }
  return true;
}
