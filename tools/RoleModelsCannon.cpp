// The cannon vehicles: Models/Vehicles/Cannon/, each model one closed box
// in its own axes (x forward, z up):
//   tlf_body.o3o    the tank fire engine, 800 x 250 x 300 standing on the
//                   origin
//   tlf_cannon.o3o  its roof cannon, 140 x 30 x 40 from 20 behind its pivot
//                   (the role puts the nozzle at the box's length less 13
//                   ahead of the pivot, 0.8 of its height up)
//   waw_body.o3o    the police water cannon vehicle, 700 x 250 x 280
//   waw_cannon.o3o  its cannon, 140 x 24 x 30 from 20 behind its pivot (the
//                   nozzle lies at the length less 27 ahead, 13 up)
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <filesystem>
#include <vector>

bool WriteCannonModels(const std::string& dataDir) {
  const std::vector<NamedModelBox> boxes = {
      {"tlf_body", {{-400.0f, -125.0f, 0.0f}, {400.0f, 125.0f, 300.0f}}},
      {"tlf_cannon", {{-20.0f, -15.0f, 0.0f}, {120.0f, 15.0f, 40.0f}}},
      {"waw_body", {{-350.0f, -125.0f, 0.0f}, {350.0f, 125.0f, 280.0f}}},
      {"waw_cannon", {{-20.0f, -12.0f, 0.0f}, {120.0f, 12.0f, 30.0f}}},
  };
  return WriteBoxModels(std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Cannon", boxes);
}
