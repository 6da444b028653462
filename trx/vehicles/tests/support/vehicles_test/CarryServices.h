// The vehicles' answers of the carry actions' seam as the program installs
// them, installed on construction and the default restored on destruction.
#pragma once

#include "vehicles/roles/VehicleCarryServices.h"

namespace vehicles_test {

class InstalledCarryServices : public VehicleCarryServices {
 public:
  InstalledCarryServices() { ECarryActionServices::Set(this); }
  ~InstalledCarryServices() override { ECarryActionServices::Set(nullptr); }
  InstalledCarryServices(const InstalledCarryServices&) = delete;
  InstalledCarryServices& operator=(const InstalledCarryServices&) = delete;
};

}  // namespace vehicles_test
