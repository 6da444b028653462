// The turntable ladder: Models/Vehicles/Ladder/, the vehicle's body and its
// six parts, each one closed box in the part's own axes (x forward, z up):
//   dlk_body.o3o    the truck, 800 x 250 x 300 standing on the origin
//   dlk_base.o3o    the turntable, 160 x 160 x 60 about its axis
//   dlk_l1.o3o, dlk_l2.o3o, dlk_l3.o3o
//                   the segments, 1000, 800 and 600 long from their foot
//                   along x (the role takes each length from its box)
//   dlk_basket.o3o  the basket, 120 x 180 x 110 standing on its origin
//   dlk_cannon.o3o  the basket's cannon, a barrel 80 long along x
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <filesystem>
#include <vector>

bool WriteLadderModels(const std::string& dataDir) {
  const std::vector<NamedModelBox> boxes = {
      {"dlk_body", {{-400.0f, -125.0f, 0.0f}, {400.0f, 125.0f, 300.0f}}},
      {"dlk_base", {{-80.0f, -80.0f, 0.0f}, {80.0f, 80.0f, 60.0f}}},
      {"dlk_l1", {{0.0f, -45.0f, -15.0f}, {1000.0f, 45.0f, 15.0f}}},
      {"dlk_l2", {{0.0f, -40.0f, -12.0f}, {800.0f, 40.0f, 12.0f}}},
      {"dlk_l3", {{0.0f, -35.0f, -10.0f}, {600.0f, 35.0f, 10.0f}}},
      {"dlk_basket", {{-60.0f, -90.0f, 0.0f}, {60.0f, 90.0f, 110.0f}}},
      {"dlk_cannon", {{0.0f, -8.0f, -8.0f}, {80.0f, 8.0f, 8.0f}}},
  };
  return WriteBoxModels(std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Ladder", boxes);
}
