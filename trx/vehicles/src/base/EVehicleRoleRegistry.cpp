/*
 * Maps vehicle type values to the creators of their role objects. Registering returns the
 * displaced creator, so a caller can put it back later, and creating yields null for an
 * unregistered type.
 */
#include "vehicles/base/EVehicleRoleRegistry.h"

#include <map>
#include <utility>

namespace {

// Built on first use, so registering during static initialisation finds a live map.
std::map<int32_t, EVehicleRoleRegistry::Creator>& Creators() {
  static std::map<int32_t, EVehicleRoleRegistry::Creator> creators;
  return creators;
}

}  // namespace

EVehicleRoleRegistry::Creator EVehicleRoleRegistry::Register(int32_t type, Creator creator) {
  auto& creators = Creators();
  Creator previous;
  auto it = creators.find(type);
  if (it != creators.end()) {
    previous = std::move(it->second);
    creators.erase(it);
  }
  // An empty creator just removes the entry.
  if (creator) creators.emplace(type, std::move(creator));
  return previous;
}

bool EVehicleRoleRegistry::HasCreator(int32_t type) {
  return Creators().count(type) != 0;
}

EVehicleRole* EVehicleRoleRegistry::Create(EVehicle& vehicle, int32_t type) {
  auto& creators = Creators();
  auto it = creators.find(type);
  return it != creators.end() ? it->second(vehicle, type) : nullptr;
}

void EVehicleRoleRegistry::Clear() {
  Creators().clear();
}
