// The router commands' test ambulance: Models/Vehicles/Ambulance/rtw_body.o3o,
// one closed box 280 long (along x), 110 wide and 120 high standing on the
// origin, which the engine's entity box, and so the route finder's
// collision box, takes as it is.
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <filesystem>

bool WriteAmbulanceModels(const std::string& dataDir) {
  return WriteBoxModels(std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Ambulance",
                        {{"rtw_body", {{-140.0f, -55.0f, 0.0f}, {140.0f, 55.0f, 120.0f}}}});
}
