// The recovery crane: Models/Vehicles/Crane/, the vehicle's body and its
// five crane parts, each one closed box in the part's own axes (x forward,
// z up); the role takes each part's length from its box along x:
//   fgrr_body.o3o  the truck, 800 x 250 x 300 standing on the origin
//   fgrr_base.o3o  the turntable, 160 x 160 x 60 about its axis
//   fgrr_arm.o3o   the main arm, 500 long from its foot along x
//   fgrr_arm2.o3o  the short first telescopic section, 100 long
//   fgrr_arm3.o3o  the long second section, 400 long
//   fgrr_hook.o3o  the hook, 30 x 30 x 40 hanging from its origin
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <filesystem>
#include <vector>

bool WriteCraneModels(const std::string& dataDir) {
  const std::vector<NamedModelBox> boxes = {
      {"fgrr_body", {{-400.0f, -125.0f, 0.0f}, {400.0f, 125.0f, 300.0f}}},
      {"fgrr_base", {{-80.0f, -80.0f, 0.0f}, {80.0f, 80.0f, 60.0f}}},
      {"fgrr_arm", {{0.0f, -30.0f, -20.0f}, {500.0f, 30.0f, 20.0f}}},
      {"fgrr_arm2", {{0.0f, -20.0f, -14.0f}, {100.0f, 20.0f, 14.0f}}},
      {"fgrr_arm3", {{0.0f, -25.0f, -17.0f}, {400.0f, 25.0f, 17.0f}}},
      {"fgrr_hook", {{-15.0f, -15.0f, -40.0f}, {15.0f, 15.0f, 0.0f}}},
  };
  return WriteBoxModels(std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Crane", boxes);
}
