// Fuzzes the particle effects' two readers with the same bytes: loaded as an
// effect file (the template's XML reader, then an effect made from what it
// read) and unpacked as a saved effect state, into an effect that already
// runs and must stay as it was when the block is refused. What unpacks must
// pack into a block that unpacks to the same bytes, and survive a few frames. Nothing
// may crash, read outside the block or allocate without bound.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngineFuzz.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileHost.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"

namespace {

void Quiet(const char*) {}

struct Setup {
  Setup() {
    engine_fuzz::Files();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_particle_fuzz_XXXXXX";
    folder = mkdtemp(pattern.data());
    path = folder + "/fuzz.xml";
    BLSetFilePrint(Quiet);
    // The effect that damaged states must leave alone: one small layer.
    ParticleEffectTemplate t;
    t.AddLayer();
    t.GetLayerDescription(0)->maxParticles = 4;
    target = ParticleManager::GetInstance()->CreateEffectFromTemplate(&t);
    target->Update();
    before.resize(target->PackedSize());
    target->Pack(before.data(), before.size());
    // The effects' engine meshes go at exit before the engine's registry of
    // meshes (made with the first of them) does.
    std::atexit([] { ParticleManager::DestroyInstance(); });
  }
  std::string folder, path;
  ParticleEffect* target;
  std::vector<unsigned char> before;
};

void Run(ParticleEffect* effect) {
  for (int i = 0; i < 3; ++i) {
    for (int l = 0; l < effect->GetLayerCount(); ++l) effect->GetLayer(l)->Update(0.05f);
    effect->Update();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  ParticleManager* pm = ParticleManager::GetInstance();

  FILE* out = std::fopen(setup.path.c_str(), "wb");
  if (out) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
    ParticleEffectTemplate t;
    t.Load(setup.path.c_str());
    ParticleEffect* made = pm->CreateEffectFromTemplate(&t);
    Run(made);
    pm->DestroyEffect(made);
  }

  const size_t read = setup.target->Unpack(data, size);
  std::vector<unsigned char> now(setup.target->PackedSize());
  setup.target->Pack(now.data(), now.size());
  if (read == 0) {
    if (now != setup.before) std::abort();  // a refused block changed the effect
    return 0;
  }
  // The state read packs into a block of its own size (flags and names come
  // back in their plain form), which unpacks and packs again unchanged.
  if (read > size || now.size() == 0) std::abort();
  if (setup.target->Unpack(now.data(), now.size()) != now.size()) std::abort();
  std::vector<unsigned char> again(setup.target->PackedSize());
  setup.target->Pack(again.data(), again.size());
  if (again != now) std::abort();
  Run(setup.target);
  // Back to the effect damaged blocks are checked against.
  if (setup.target->Unpack(setup.before.data(), setup.before.size()) != setup.before.size())
    std::abort();
  return 0;
}
