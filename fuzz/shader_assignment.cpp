// Fuzzes the shader assignment file: arbitrary bytes are applied as a
// ".osa" file to a loaded world's surfaces. Nothing may crash or read
// outside its buffers; the effects made stay valid ids or 0.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/world/OstWorld.h"
#include "EngineFuzz.h"

namespace {

std::vector<unsigned char> Seed(const char* file) {
  std::ifstream in(std::string(TARVEX_FUZZ_CORPUS_DIR) + "/" + file, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

image_test::MemoryStreamManager* Files() {
  static image_test::MemoryStreamManager* files = [] {
    image_test::MemoryStreamManager* m = engine_fuzz::Files();
    // A world with the surfaces "brick", "roof" and "glass", from the world
    // target's seeds.
    m->files["mod:Models/box.o3o"] = Seed("model_load/box.o3o");
    m->files["house.o3d"] = Seed("world_load/house.o3d");
    Ostra::LoadWorld("house");
    return m;
  }();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image_test::MemoryStreamManager* files = Files();
  files->files["house.osa"] = std::vector<unsigned char>(data, data + size);
  Ostra::Shaders.LoadAssignmentFile("house.osa", true);
  for (const char* name : {"brick", "roof", "glass"})
    if (OstWorldSurface_cl* s = Ostra::World.GetSurfaceHandle(name)) {
      Ostra::Shaders.GetEffectShaderName(s->GetEffect());
      Ostra::Shaders.GetEffectParameters(s->GetEffect());
    }
  // The table grows with every new text; start again now and then.
  static int runs = 0;
  if (++runs % 1024 == 0) Ostra::Shaders.DeInit();
  return 0;
}
