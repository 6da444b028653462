#include "objects/core/EObjectGameServices.h"

#include "world/scene/ESceneGameServices.h"

namespace {

EObjectGameServices g_default;
EObjectGameServices* g_services = &g_default;

}  // namespace

bool EObjectGameServices::IsGameRunning() const {
  return ESceneGameServices::Get()->IsGameRunning();
}

float EObjectGameServices::GetStepSeconds() const {
  return ESceneGameServices::Get()->GetStepSeconds();
}

bool EObjectGameServices::HasMission() const {
  return ESceneGameServices::Get()->HasMission();
}

bool EObjectGameServices::IsFreeplay() const {
  return ESceneGameServices::Get()->IsFreeplay();
}

EObjectGameServices* EObjectGameServices::Get() {
  return g_services;
}

void EObjectGameServices::Set(EObjectGameServices* services) {
  g_services = services != nullptr ? services : &g_default;
}
