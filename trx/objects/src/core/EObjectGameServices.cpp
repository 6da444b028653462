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

const char* EObjectGameServices::GetIndexedString(int index) const {
  static const char* const kFirstStrings[] = {"Man", "Woman", "Kid", "Animal", "noGender"};
  return index >= 0 && index < 5 ? kFirstStrings[index] : "";
}

EObjectGameServices* EObjectGameServices::Get() {
  return g_services;
}

void EObjectGameServices::Set(EObjectGameServices* services) {
  g_services = services != nullptr ? services : &g_default;
}
