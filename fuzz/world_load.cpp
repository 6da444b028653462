// Fuzzes the world reader: arbitrary bytes are loaded as a world through the
// engine's stream manager, over a loaded world they must never disturb when
// they are refused; what loads is traced, projected and lit. Nothing may
// crash, read outside its buffers or allocate without bound.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostra71/game/Ostra.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "EngineFuzz.h"

namespace {

image_test::MemoryStreamManager* Files() {
  static image_test::MemoryStreamManager* files = [] {
    image_test::MemoryStreamManager* m = engine_fuzz::Files();
    // The box model the seed worlds' entities use, from the model target's
    // seeds.
    std::ifstream in(std::string(TARVEX_FUZZ_CORPUS_DIR) + "/model_load/box.o3o", std::ios::binary);
    m->files["mod:Models/box.o3o"] = std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
    return m;
  }();
  return files;
}

void Exercise() {
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i))
      e->SetTraceAccuracy(1 + i % 3 * 3);  // 1, 4, 7
  OstTraceLineInfo_t info{};
  Ostra::CollisionToolkit.TraceLine(OstVector_cl(100, 200, 32000), OstVector_cl(100, 200, -32000),
                                    0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, nullptr, &info);
  Ostra::CollisionToolkit.TraceLine(OstVector_cl(-20000, -20000, -700),
                                    OstVector_cl(20000, 20000, 500), 0xFFFFFFFFu, 0xFFFFFFFFu,
                                    nullptr, nullptr, &info);
  OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS];
  Ostra::CollisionToolkit.GetTraceInfoTable(table);
  const OstVector_cl up(0, 0, 1);
  Ostra::Renderer.EvaluateBrightnessAtPointEx(OstVector_cl(0, 0, 0), 10.0f, nullptr, 0xF0306);
  Ostra::Renderer.EvaluateBrightnessAtPointEx(OstVector_cl(0, 0, 0), 10.0f, &up, 0xF0306);
  Ostra::Renderer.GetZBufferReadback(400, 300, 1000.0f);
  OstVector_cl lo, hi;
  Ostra::World.GetWorldExtensions(lo, hi);
  for (int p = 0; p <= Ostra::Physics.GetNumOfPrimitives() + 1 && p < 64; ++p) {
    Ostra::World.GetPrimitiveCollisionFlags(p);
    Ostra::World.GetSurfaceIDFromPrimitiveID(p);
    Ostra::Physics.GetCollisionMeshTriangleArray(p);
  }
  const int n = Ostra::Game.GetWorldSurfaceNameList(nullptr, nullptr, -1);
  std::vector<const char*> names(n > 0 ? n : 0);
  std::vector<int> ids(names.size());
  Ostra::Game.GetWorldSurfaceNameList(names.data(), ids.data(), n);
  for (const char* name : names) Ostra::World.GetSurfaceHandle(name);
  std::vector<OstBase_cl*> found;
  Ostra::World.FindObjectsByKey("sun", found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  image_test::MemoryStreamManager* files = Files();
  files->files["fuzz.o3d"] = std::vector<unsigned char>(data, data + size);
  const OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  if (Ostra::LoadWorld("fuzz")) {
    Exercise();
  } else if (Ostra::Game.GetContainerEntity() != container) {
    __builtin_trap();  // a refused world changed the loaded one
  }
  return 0;
}
