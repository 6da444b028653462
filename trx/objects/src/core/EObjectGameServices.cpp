/*
 * Forwards questions about the running game to ESceneGameServices, fetched anew on each call, and
 * answers string lookups from a small built-in table. Callers reach the current instance through
 * Get, and Set swaps it.
 */
#include "objects/core/EObjectGameServices.h"

#include "world/scene/ESceneGameServices.h"

namespace {

EObjectGameServices g_defaultGame;
EObjectGameServices* g_game = &g_defaultGame;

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
  // Index 4 gives "noGender"; 5 or -1 gives an empty string, not null.
  return index >= 0 && index < 5 ? kFirstStrings[index] : "";
}

EObjectGameServices* EObjectGameServices::Get() {
  return g_game;
}

void EObjectGameServices::Set(EObjectGameServices* services) {
  // Null puts the built-in instance back.
  g_game = services != nullptr ? services : &g_defaultGame;
}
