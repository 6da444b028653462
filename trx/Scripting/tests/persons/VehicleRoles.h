// The vehicles' roles and object services for one test: the roles come with
// a vehicle's type and the objects' vehicle seam reaches them, as in the
// game. The seam that was installed before comes back at the end.
#pragma once

#include "objects/core/EObjectVehicleServices.h"
#include "vehicles/roles/VehicleRegistration.h"

namespace handles_test {

class VehicleRolesInstalled {
 public:
  VehicleRolesInstalled() : m_previous(EObjectVehicleServices::Get()) { RegisterVehicles(); }
  ~VehicleRolesInstalled() { EObjectVehicleServices::Set(m_previous); }
  VehicleRolesInstalled(const VehicleRolesInstalled&) = delete;
  VehicleRolesInstalled& operator=(const VehicleRolesInstalled&) = delete;

  EObjectVehicleServices& Seam() const { return *EObjectVehicleServices::Get(); }

 private:
  EObjectVehicleServices* m_previous;
};

}  // namespace handles_test
