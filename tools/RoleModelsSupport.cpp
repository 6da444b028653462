// The boats and the support vehicles: Models/Vehicles/Support/, each model
// one closed box in its own axes (x forward, z up), standing on its origin:
//   fmb_body.o3o      the boat, 500 x 200 x 120 (also the transporter's load)
//   tfmb_body.o3o     the boat transporter, 700 x 250 x 150
//   lf_body.o3o       the water-dropping aircraft, 1200 x 1400 x 300
//   rw_body.o3o       the rescue vehicle, 750 x 250 x 300
//   rw_spotlight.o3o  the rescue vehicle's spotlight mast, 40 x 40 x 200
//                     skinned to the joint "mast", with the sequences Light_on (the
//                     mast rises from lying along -x to upright in 1 s) and
//                     Light_off (back down in 1 s)
#include "RoleModelBoxes.h"
#include "RoleModels.h"

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// The quaternions (x, y, z, w) of a turn about y from one angle to another
// (degrees).
std::vector<float> TurnsAboutY(float fromDegrees, float toDegrees) {
  const float from = fromDegrees * 3.14159265f / 360.0f;
  const float to = toDegrees * 3.14159265f / 360.0f;
  return {0.0f, std::sin(from), 0.0f, std::cos(from), 0.0f, std::sin(to), 0.0f, std::cos(to)};
}

bool WriteSpotlightMast(const std::filesystem::path& folder) {
  GltfWriter writer("make_role_models");
  // The joint at the origin: its inverse bind matrix is the identity.
  const int root = writer.Node("spotlight");
  writer.Child(-1, root);
  const int joint = writer.Node("mast");
  writer.Child(root, joint);
  tinygltf::Skin skin;
  skin.joints = {joint};
  skin.inverseBindMatrices =
      writer.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, TINYGLTF_TYPE_MAT4);
  writer.Model().skins.push_back(skin);
  const int mesh =
      AddBoxNode(writer, "rw_spotlight", {{{-20.0f, -20.0f, 0.0f}, {20.0f, 20.0f, 200.0f}}}, true);
  writer.Child(root, mesh);
  writer.Model().nodes[mesh].skin = 0;
  // Lying down, the mast points backwards along -x; each sequence takes 1 s.
  writer.Channel("Light_on", joint, "rotation", {0.0f, 1.0f}, TurnsAboutY(-90.0f, 0.0f));
  writer.Channel("Light_off", joint, "rotation", {0.0f, 1.0f}, TurnsAboutY(0.0f, -90.0f));
  return writer.Write((folder / "rw_spotlight.o3o").string());
}

}  // namespace

bool WriteSupportModels(const std::string& dataDir) {
  const std::filesystem::path folder =
      std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Support";
  const std::vector<NamedModelBox> bodies = {
      {"fmb_body", {{-250.0f, -100.0f, 0.0f}, {250.0f, 100.0f, 120.0f}}},
      {"tfmb_body", {{-350.0f, -125.0f, 0.0f}, {350.0f, 125.0f, 150.0f}}},
      {"lf_body", {{-600.0f, -700.0f, 0.0f}, {600.0f, 700.0f, 300.0f}}},
      {"rw_body", {{-375.0f, -125.0f, 0.0f}, {375.0f, 125.0f, 300.0f}}},
  };
  return WriteBoxModels(folder, bodies) && WriteSpotlightMast(folder);
}
