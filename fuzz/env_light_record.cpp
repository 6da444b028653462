// Reads arbitrary bytes as a light's save record, the blob a game object
// keeps for each of its lights, through the lights' UnpackLight. A record is
// either taken or refused whole: a refused one leaves the light packing the
// bytes it packed before; a taken one is packed, read into a second object's
// light and packed again, and both packs must be the same bytes. A taken
// light is updated once and must keep its values in range.
#include "EngineFuzz.h"
#include "QuietConsole.h"
#include "environment/lights/ELightSourceServices.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct LightFuzzWorld {
  EScene scene;
  ELightSourceServices lights;
  EPrototype prototype{0, "Objects", "lamp", "mod:Prototypes/Objects/lamp.txp"};
  EGenericObject* first = nullptr;
  EGenericObject* second = nullptr;
  int lightId = 0;
};

// Made once and never deleted: its engine meshes must not go after the
// engine's registry at exit.
LightFuzzWorld* g_world = nullptr;

std::vector<uint8_t> PackOf(const EGenericObject& owner) {
  std::vector<uint8_t> bytes;
  if (!g_world->lights.PackLight(owner, g_world->lightId, bytes)) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The default textures load (and stay cached), so that a record naming
  // them costs no file search.
  image_test::Bytes texture = image_test::TgaHeader(2, 2);
  texture.resize(texture.size() + 12, 255);
  engine_fuzz::Files()->files["mod:/Textures/lightmaps/lightmap0_nos3tc.tga"] = texture;
  engine_fuzz::Files()->files["mod:/Textures/coronas/corona0.tga"] = texture;
  fuzz_files::StartQuietly();
  g_world = new LightFuzzWorld();
  EScene::SetInstance(&g_world->scene);
  EObjectLightServices::Set(&g_world->lights);
  ELightInfo* light = g_world->prototype.AddLight(nullptr);
  light->litPolygon = true;
  light->polygonPoints = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  g_world->lightId = light->id;
  g_world->first = new EGenericObject(ACTOR_OBJECT, &g_world->prototype);
  g_world->second = new EGenericObject(ACTOR_OBJECT, &g_world->prototype);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The names of other textures a record asks for are not kept.
  engine_fuzz::Files()->missed.clear();
  const std::vector<uint8_t> bytes(data, data + size);
  const std::vector<uint8_t> before = PackOf(*g_world->first);
  if (!g_world->lights.UnpackLight(*g_world->first, g_world->lightId, bytes)) {
    if (PackOf(*g_world->first) != before) std::abort();
    return 0;
  }
  ELightSource* light = g_world->lights.Find(*g_world->first, g_world->lightId);
  if (light == nullptr) std::abort();
  light->Update();
  if (light->GetIntensity() < 0 || light->GetIntensity() > 255) std::abort();
  if (!(light->GetCoronaFade() >= 0.0f && light->GetCoronaFade() <= 1.0f)) std::abort();
  const std::vector<uint8_t> packed = PackOf(*g_world->first);
  if (!g_world->lights.UnpackLight(*g_world->second, g_world->lightId, packed)) std::abort();
  if (PackOf(*g_world->second) != packed) std::abort();
  return 0;
}
