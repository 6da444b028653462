// Reads arbitrary bytes as a fire object's map record and then as its save
// record, the way a map and a save game are read, into fire objects of a
// current scene (so that a read fire object enters its grid). Nothing may
// read past a buffer, allocate from a damaged count or length, or leave a
// value that is not a number. A map record that reads is written, read into
// a second fire object and written again: both writes are the same bytes.
// A record that reads is stepped a few times.
#include "EngineFuzz.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/fire/EFireObject.h"
#include "gfx/particles/ParticleManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> FireFuzzContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFireMap(EFireObject& fire, const char* url) {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(url, BLFM_WRITE);
  if (file == nullptr) return false;
  const bool written = fire.Write(file);
  fs->Close(file);
  return written;
}

bool ReadFireMap(EFireObject& fire, const char* url) {
  BLFileSystem* fs = BLFileSystem::GetInstance();
  BLFile* file = fs->Open(url, BLFM_READ);
  if (file == nullptr) return false;
  const bool read = fire.Read(file);
  fs->Close(file);
  return read;
}

void CheckAndStep(EFireObject& fire) {
  const float values[] = {fire.GetTemperature(), fire.GetEnergy(),      fire.GetFuel(),
                          fire.GetInnerRadius(), fire.GetOuterRadius(), fire.GetSmutIntensity()};
  for (float v : values) {
    if (!std::isfinite(v)) std::abort();
  }
  if (fire.GetInnerRadius() < 0.0f || fire.GetInnerRadius() > fire.GetOuterRadius()) std::abort();
  for (int i = 0; i < 3; ++i) fire.Update();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine_fuzz::Files();
  fuzz_files::StartQuietly();
  // The effects' engine meshes go at exit before the engine's registry of
  // meshes does.
  std::atexit([] { ParticleManager::DestroyInstance(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_fire_records_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  EScene::SetInstance(&scene);
  input.Write(data, size);
  {
    EFireObject fire;
    if (ReadFireMap(fire, input.Url())) {
      CheckAndStep(fire);
      EFireObject again;
      if (!WriteFireMap(fire, ("local:" + first).c_str())) std::abort();
      if (!ReadFireMap(again, ("local:" + first).c_str())) std::abort();
      if (!WriteFireMap(again, ("local:" + second).c_str())) std::abort();
      if (FireFuzzContents(first) != FireFuzzContents(second)) std::abort();
    }
  }
  {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (in.OpenRead(input.Url(), &header, &headerSize)) {
      delete[] header;
      in.SetVersion(static_cast<int>(kSceneStreamVersion));
      EFireObject fire;
      if (fire.SerializeFrom(in)) CheckAndStep(fire);
    }
  }
  EScene::SetInstance(nullptr);
  // The effect templates a record named go with the effects.
  ParticleManager::GetInstance()->DestroyAll();
  return 0;
}
