// The helicopters, their stretcher and rope: closed boxes in the model's own
// axes (x forward, z up), each model standing on its origin.
//   Models/Vehicles/Helicopter/phc.o3o  the police helicopter: cabin 500 x
//                                       180 x 200, tail boom and rotor
//   Models/Vehicles/Helicopter/rhc.o3o  the rescue helicopter: a longer
//                                       cabin, tail boom and rotor
//   Models/Objects/ObjectChildren/rhc_stretcher_empty.O3O
//                                       the stretcher, 200 x 60 x 10, hanging
//                                       from its origin
//   Models/Objects/ObjectChildren/rhc_stretcher_full.O3O
//                                       the same with a person lying on it
//   Textures/helirope.dds               the rope's 4 x 16 texture, grey
// The stretcher models and the texture keep the names the helicopter role
// loads them by.
#include "RoleModelBoxes.h"
#include "RoleModels.h"
#include "ToolFiles.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct HeliModel {
  const char* folder;
  const char* file;
  const char* node;
  std::vector<ModelBox> boxes;
};

const std::vector<HeliModel>& HeliModels() {
  static const std::vector<HeliModel> models = {
      {"Models/Vehicles/Helicopter",
       "phc.o3o",
       "phc",
       {{{-250.0f, -90.0f, 0.0f}, {250.0f, 90.0f, 200.0f}},
        {{-650.0f, -20.0f, 120.0f}, {-250.0f, 20.0f, 170.0f}},
        {{-450.0f, -450.0f, 210.0f}, {450.0f, 450.0f, 220.0f}}}},
      {"Models/Vehicles/Helicopter",
       "rhc.o3o",
       "rhc",
       {{{-300.0f, -100.0f, 0.0f}, {300.0f, 100.0f, 230.0f}},
        {{-750.0f, -25.0f, 140.0f}, {-300.0f, 25.0f, 200.0f}},
        {{-500.0f, -500.0f, 240.0f}, {500.0f, 500.0f, 250.0f}}}},
      {"Models/Objects/ObjectChildren",
       "rhc_stretcher_empty.O3O",
       "stretcher",
       {{{-100.0f, -30.0f, -10.0f}, {100.0f, 30.0f, 0.0f}}}},
      {"Models/Objects/ObjectChildren",
       "rhc_stretcher_full.O3O",
       "stretcher",
       {{{-100.0f, -30.0f, -10.0f}, {100.0f, 30.0f, 0.0f}},
        {{-85.0f, -20.0f, 0.0f}, {85.0f, 20.0f, 25.0f}}}},
  };
  return models;
}

bool WriteHeliModel(const HeliModel& model, const std::filesystem::path& dataDir) {
  const std::filesystem::path folder = dataDir / model.folder;
  return MakeModelFolder(folder) && WriteBoxModel(folder / model.file, model.node, model.boxes);
}

// Grey fibres: every other row a shade darker, so the rope shows its twist.
bool WriteRopeTexture(const std::filesystem::path& dataDir) {
  const std::filesystem::path folder = dataDir / "Textures";
  if (!MakeModelFolder(folder)) return false;
  constexpr int kWidth = 4;
  constexpr int kHeight = 16;
  tools::Bytes bytes = tools::DdsSurface(kWidth, kHeight, true);
  for (int row = 0; row < kHeight; ++row) {
    const uint8_t grey = row % 2 == 0 ? 170 : 130;
    for (int column = 0; column < kWidth; ++column) {
      const size_t at = 128 + (static_cast<size_t>(row) * kWidth + column) * 4;
      bytes[at] = grey;
      bytes[at + 1] = grey;
      bytes[at + 2] = grey;
      bytes[at + 3] = 255;
    }
  }
  const std::filesystem::path path = folder / "helirope.dds";
  if (tools::WriteReplacing(path, bytes.data(), bytes.size())) return true;
  std::fprintf(stderr, "make_role_models: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

bool WriteHeliModels(const std::string& dataDir) {
  const std::filesystem::path root(dataDir);
  for (const HeliModel& model : HeliModels()) {
    if (!WriteHeliModel(model, root)) return false;
  }
  return WriteRopeTexture(root);
}
