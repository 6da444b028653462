// Writes the models and textures of the vehicles with equipment (the
// turntable ladder, the cannon vehicles, the helicopters) and the router
// commands' test ambulance into a data folder, then touches the stamp file
// that tells the build they are current.
// Usage: make_role_models <data folder> <stamp file>
#include "RoleModels.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_role_models <data folder> <stamp file>\n");
    return 2;
  }
  const std::string data = argv[1];
  const bool ok = WriteLadderModels(data) && WriteCannonModels(data) && WriteHeliModels(data) &&
                  WriteCivilModels(data) && WriteSupportModels(data) && WriteCraneModels(data) &&
                  WriteBridgeModels(data) && WriteAmbulanceModels(data);
  if (!ok) return 1;
  std::ofstream stamp(argv[2], std::ios::trunc);
  return stamp ? 0 : 1;
}
