/*
 * Holds the replaceable service object through which persons reach visibility and house calls; Get
 * hands out the current one, at first a built-in default that forwards to the objects.
 */
#include "objects/persons/EPersonServices.h"

#include "objects/core/EGenericObject.h"

#include "ostra71/entity/OstBaseEntity.h"

namespace {

EPersonServices g_defaultPersonServices;
EPersonServices* g_personServices = &g_defaultPersonServices;

}  // namespace

bool EPersonServices::WasVisibleLastFrame(const OstBaseEntity_cl* entity) const {
  return entity != nullptr && entity->WasVisibleLastFrame();
}

EPersonServices* EPersonServices::Get() {
  return g_personServices;
}

// Null brings the default back, so Get never returns null. The caller keeps ownership.
void EPersonServices::Set(EPersonServices* services) {
  g_personServices = services != nullptr ? services : &g_defaultPersonServices;
}

void EPersonServices::AddPersonToHouse(EGenericObject& house, EGenericObject& person, bool squad) {
  house.AddPersonInside(&person, squad);
}

void EPersonServices::RemovePersonFromHouse(EGenericObject& house, EGenericObject& person,
                                            bool squad) {
  house.RemovePersonInside(&person, squad);
}
