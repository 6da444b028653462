// The civil vehicles: Models/Vehicles/Civil/, each model one closed box in
// its own axes (x forward, z up), standing on its origin:
//   taxi_body.o3o      the taxi, 450 x 180 x 150
//   bus_body.o3o       the bus, 1200 x 260 x 320 (it stops 0.3 of its
//                      length behind a stop's halt point)
//   delivery_body.o3o  the delivery car, 520 x 200 x 240
//   getaway_body.o3o   the getaway car, 460 x 180 x 140
//   civilcar_body.o3o  the parked civil car, 420 x 170 x 140
//   rifle.o3o          the getaway car's rifle, a barrel 100 x 6 x 6 along
//                      x on the joint "rifle", with the sequences "take out"
//                      (turned out of the right window, from along x to
//                      -90 degrees about z in 0.5 s), "shoot" (held out,
//                      a recoil of 8 in 0.2 s), "take in" (back in 0.5 s)
//                      and "none" (held in)
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// The quaternions (x, y, z, w) of turns about z by each angle in degrees.
std::vector<float> TurnsAboutZ(const std::vector<float>& degrees) {
  std::vector<float> values;
  for (const float angle : degrees) {
    const float half = angle * 3.14159265f / 360.0f;
    values.insert(values.end(), {0.0f, 0.0f, std::sin(half), std::cos(half)});
  }
  return values;
}

bool WriteRifle(const std::filesystem::path& folder) {
  GltfWriter writer("make_role_models");
  const int joint = writer.Node("rifle");
  writer.Child(-1, joint);
  writer.Child(joint,
               AddBoxNode(writer, "rifle_barrel", {{{0.0f, -3.0f, -3.0f}, {100.0f, 3.0f, 3.0f}}}));
  writer.Channel("take out", joint, "rotation", {0.0f, 0.5f}, TurnsAboutZ({0.0f, -90.0f}));
  writer.Channel("shoot", joint, "rotation", {0.0f, 0.2f}, TurnsAboutZ({-90.0f, -90.0f}));
  // The recoil runs back along the barrel, which points along -y when out.
  writer.Channel("shoot", joint, "translation", {0.0f, 0.05f, 0.2f},
                 {0.0f, 0.0f, 0.0f, 0.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  writer.Channel("take in", joint, "rotation", {0.0f, 0.5f}, TurnsAboutZ({-90.0f, 0.0f}));
  writer.Channel("none", joint, "rotation", {0.0f, 0.1f}, TurnsAboutZ({0.0f, 0.0f}));
  return writer.Write((folder / "rifle.o3o").string());
}

}  // namespace

bool WriteCivilModels(const std::string& dataDir) {
  const std::filesystem::path folder =
      std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Civil";
  const std::vector<NamedModelBox> bodies = {
      {"taxi_body", {{-225.0f, -90.0f, 0.0f}, {225.0f, 90.0f, 150.0f}}},
      {"bus_body", {{-600.0f, -130.0f, 0.0f}, {600.0f, 130.0f, 320.0f}}},
      {"delivery_body", {{-260.0f, -100.0f, 0.0f}, {260.0f, 100.0f, 240.0f}}},
      {"getaway_body", {{-230.0f, -90.0f, 0.0f}, {230.0f, 90.0f, 140.0f}}},
      {"civilcar_body", {{-210.0f, -85.0f, 0.0f}, {210.0f, 85.0f, 140.0f}}},
  };
  return WriteBoxModels(folder, bodies) && WriteRifle(folder);
}
