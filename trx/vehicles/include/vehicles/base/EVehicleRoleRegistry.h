// The creators of the role classes by vehicle type. A type with a creator
// gets a new role object of its class when a vehicle switches to it; a type
// without one keeps the vehicle's current role object, which only takes the
// new type. The roles area registers its creators, called explicitly by the
// program (RegisterVehicleRoles), so no static object is needed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

class EVehicle;
class EVehicleRole;

class EVehicleRoleRegistry {
 public:
  // A new role for (vehicle, type), owned by the caller; null when none
  // could be made.
  using Creator = std::function<EVehicleRole*(EVehicle& vehicle, int32_t type)>;

  // Sets the type's creator (an empty one removes it) and answers the one
  // it replaces.
  static Creator Register(int32_t type, Creator creator);
  static bool HasCreator(int32_t type);
  // The type's creator's role; null for a type without a creator or when
  // the creator made none.
  static EVehicleRole* Create(EVehicle& vehicle, int32_t type);
  // Every creator removed (tests).
  static void Clear();
};
