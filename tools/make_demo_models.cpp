// Writes the demo modification's models below its folder (Models/...), each
// a few closed boxes of the material "paint" in the model's own axes (x
// forward, z up), standing on its origin:
//   Vehicles/Demo/demo_engine.o3o      the fire engine, 800 x 250 x 300
//   Vehicles/Demo/demo_ambulance.o3o   the ambulance, 600 x 220 x 260
//   Vehicles/Demo/demo_doctorcar.o3o   the emergency doctor's car, 460 x 180 x 150
//   Vehicles/Demo/demo_police.o3o      the police car, 460 x 180 x 150
//   Vehicles/Demo/demo_civilcar.o3o    a parked civil car, 440 x 180 x 140
//   Vehicles/Demo/demo_door.o3o        a vehicle's door, 100 x 6 x 120, hinged
//                                      at its front edge (the origin)
//   OpenHouses/Demo/demohouse_floor.o3o    the burning house's ground floor
//                                          slab
//   OpenHouses/Demo/demohouse_wall.o3o     its ground storey's four walls,
//                                          300 high, a door gap in the north
//                                          wall
//   OpenHouses/Demo/demohouse_wall_upper.o3o
//                                          its upper storey, placed 300 up:
//                                          the floor slab and the four walls
//                                          on it, 300 high to the roof (a part
//                                          of its own, so that the open house
//                                          hides it and the player sees into
//                                          the ground floor)
//   OpenHouses/Demo/demohouse_ceiling.o3o  its roof slab
//   OpenHouses/Demo/demohouse_door.o3o     its front door, 10 x 120 x 220,
//                                          hinged at its edge on the origin;
//                                          as every door its front (the way
//                                          out) is x, the panel along y
//   Houses/Demo/plainhouse.o3o         a plain house, 800 x 800 x 500
//   Objects/Demo/tree.o3o              a trunk under a crown, 400 high
//   Objects/Demo/hydrant.o3o           a hydrant, 30 x 30 x 80
//   Objects/Equipment/emcase.O3O       the doctor's medical case
//   Objects/Equipment/stretcher.O3O    the paramedics' stretcher
//   Objects/Equipment/firehose01.O3O   a firefighter's hose, its nozzle
//                                      forward of the hand
//   Objects/Equipment/firehose02.O3O   the same hose once connected
//   Objects/Equipment/jumppad02.o3o    the jump pad that marks where units
//                                      leaving a house by jumping land
//   Objects/Misc/3dcursor.o3o          the editor's tag marker, shown on top
//                                      of the tagged object: an arrow
//                                      pointing down at it, 100 high
// The persons use the base data's person model (make_models).
// Usage: make_demo_models <demo mod folder>
#include "RoleModelBoxes.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

struct DemoModel {
  const char* folder;
  const char* name;
  std::vector<ModelBox> boxes;
  // The equipment's names are the program's, with the upper-case ending.
  const char* extension = ".o3o";
};

const std::vector<DemoModel>& Models() {
  static const std::vector<DemoModel> models = {
      {"Vehicles/Demo", "demo_engine", {{{-400, -125, 0}, {400, 125, 300}}}},
      {"Vehicles/Demo", "demo_ambulance", {{{-300, -110, 0}, {300, 110, 260}}}},
      {"Vehicles/Demo", "demo_doctorcar", {{{-230, -90, 0}, {230, 90, 150}}}},
      {"Vehicles/Demo", "demo_police", {{{-230, -90, 0}, {230, 90, 150}}}},
      {"Vehicles/Demo", "demo_civilcar", {{{-220, -90, 0}, {220, 90, 140}}}},
      {"Vehicles/Demo", "demo_door", {{{-100, -3, 20}, {0, 3, 140}}}},
      {"OpenHouses/Demo", "demohouse_floor", {{{-500, -400, 0}, {500, 400, 20}}}},
      {"OpenHouses/Demo",
       "demohouse_wall",
       {{{-500, -400, 0}, {-480, 400, 300}},
        {{480, -400, 0}, {500, 400, 300}},
        {{-480, -400, 0}, {480, -380, 300}},
        // The north wall, with the door's gap from -60 to 60.
        {{-480, 380, 0}, {-60, 400, 300}},
        {{60, 380, 0}, {480, 400, 300}},
        {{-60, 380, 220}, {60, 400, 300}}}},
      {"OpenHouses/Demo",
       "demohouse_wall_upper",
       {{{-500, -400, 0}, {500, 400, 20}},
        {{-500, -400, 20}, {-480, 400, 300}},
        {{480, -400, 20}, {500, 400, 300}},
        {{-480, 380, 20}, {480, 400, 300}},
        {{-480, -400, 20}, {480, -380, 300}}}},
      {"OpenHouses/Demo", "demohouse_ceiling", {{{-520, -420, 600}, {520, 420, 640}}}},
      {"OpenHouses/Demo", "demohouse_door", {{{-5, 0, 0}, {5, 120, 220}}}},
      {"Houses/Demo", "plainhouse", {{{-400, -400, 0}, {400, 400, 500}}}},
      {"Objects/Demo",
       "tree",
       {{{-20, -20, 0}, {20, 20, 200}}, {{-120, -120, 200}, {120, 120, 400}}}},
      {"Objects/Demo", "hydrant", {{{-15, -15, 0}, {15, 15, 80}}}},
      {"Objects/Equipment", "emcase", {{{-20, -8, 0}, {20, 8, 30}}}, ".O3O"},
      {"Objects/Equipment", "stretcher", {{{-100, -30, 0}, {100, 30, 40}}}, ".O3O"},
      {"Objects/Equipment", "firehose01", {{{-10, -4, -4}, {30, 4, 4}}}, ".O3O"},
      {"Objects/Equipment", "firehose02", {{{-10, -4, -4}, {30, 4, 4}}}, ".O3O"},
      {"Objects/Equipment", "jumppad02", {{{-150, -150, 0}, {150, 150, 40}}}},
      // The shaft, then the head narrowing down to its tip.
      {"Objects/Misc",
       "3dcursor",
       {{{-6, -6, 50}, {6, 6, 100}},
        {{-24, -24, 36}, {24, 24, 50}},
        {{-15, -15, 20}, {15, 15, 36}},
        {{-6, -6, 0}, {6, 6, 20}}}},
  };
  return models;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_models <demo mod folder>\n");
    return 2;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "Models";
  for (const DemoModel& model : Models()) {
    const std::filesystem::path folder = root / model.folder;
    if (!MakeModelFolder(folder)) return 1;
    const std::filesystem::path file = folder / (std::string(model.name) + model.extension);
    if (!WriteBoxModel(file, model.name, model.boxes)) {
      std::fprintf(stderr, "make_demo_models: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
