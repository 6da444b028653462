// The pontoon bridge layer: Models/Vehicles/Bridge/, each model one closed
// box in its own axes (x forward, z up):
//   fgrb_body.o3o    the bridge layer, 800 x 250 x 300 standing on its origin
//   fgrb_boat.o3o    its motor boat, 400 x 160 x 100 standing on its origin
//   fgrb_ponton.o3o  a pontoon, 188 long (x), 500 wide and 40 high, centred
//                    on its origin in x and y (the layer sets the pontoons
//                    176 apart: 188 less their 12 of overlap)
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <filesystem>
#include <vector>

bool WriteBridgeModels(const std::string& dataDir) {
  const std::vector<NamedModelBox> boxes = {
      {"fgrb_body", {{-400.0f, -125.0f, 0.0f}, {400.0f, 125.0f, 300.0f}}},
      {"fgrb_boat", {{-200.0f, -80.0f, 0.0f}, {200.0f, 80.0f, 100.0f}}},
      {"fgrb_ponton", {{-94.0f, -250.0f, 0.0f}, {94.0f, 250.0f, 40.0f}}},
  };
  return WriteBoxModels(std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Bridge", boxes);
}
