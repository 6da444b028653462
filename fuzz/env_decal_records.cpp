// Arbitrary bytes as the save record of a fire hose, a blood pool, a dirt
// spot or a footprint. The first byte chooses the record (its value modulo
// 4: hose, blood pool, dirt spot, footprint) and, by bit 2, the stream
// version (262, before the hose kept its turn-to-hose flag, else 265); the
// rest is the record. A record that was read is written, read into a second
// one and written again, which must give the same bytes; the second one is
// then updated a few steps, as the scene's frame would.
#include "EngineFuzz.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "environment/decals/Decals.h"
#include "environment/hose/EFireHose.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<char> DecalFuzzContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record's owner: a hose or one of the three decals.
struct DecalFuzzRecord {
  std::unique_ptr<EFireHose> hose;
  std::unique_ptr<ESceneEffect> decal;
  bool Write(ESerializer& s) { return hose ? hose->SerializeTo(s) : decal->SerializeTo(s); }
  bool Read(ESerializer& s) { return hose ? hose->SerializeFrom(s) : decal->SerializeFrom(s); }
  void Update() {
    if (hose) {
      hose->Update();
    } else {
      decal->Update();
    }
  }
};

DecalFuzzRecord MakeDecalFuzzRecord(int kind) {
  DecalFuzzRecord record;
  switch (kind) {
    case 0:
      record.hose = std::make_unique<EFireHose>();
      break;
    case 1:
      record.decal.reset(decals::CreateEmpty(ESceneStreamServices::kBloodSpot));
      break;
    case 2:
      record.decal.reset(decals::CreateEmpty(ESceneStreamServices::kDirtSpot));
      break;
    default:
      record.decal.reset(decals::CreateEmpty(ESceneStreamServices::kFootprintTrail));
      break;
  }
  return record;
}

bool SaveDecalFuzzRecord(const std::string& path, DecalFuzzRecord& record, int version) {
  ESerializer out;
  if (!out.OpenWrite(("local:" + path).c_str(), nullptr, 0)) return false;
  out.SetVersion(version);
  return record.Write(out) && !out.Failed();
}

bool LoadDecalFuzzRecord(const char* url, DecalFuzzRecord& record, int version) {
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  delete[] header;
  in.SetVersion(version);
  return record.Read(in);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  BLSetConsole(new fuzz_files::QuietConsole());
  engine_fuzz::Files();
  EShaderCache::GetInstance()->SetEffectFactory([](const char*, const char*, int) { return 1; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_env_decal_records_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  // A scene on flat ground, for the decals' heights and the hose's ends.
  static EScene* scene = [] {
    auto* made = new EScene();
    made->GetGrid().SetTraceFunction([](const OstVector_cl& start, const OstVector_cl&,
                                        OstVector_cl& hit, OstVector_cl& normal) {
      hit = OstVector_cl(start.x, start.y, 0.0f);
      normal = OstVector_cl(0.0f, 0.0f, 1.0f);
      return true;
    });
    return made;
  }();
  if (size == 0) return 0;
  EScene::SetInstance(scene);
  const int kind = data[0] % 4;
  const int version = (data[0] & 4) != 0 ? 262 : static_cast<int>(kSceneStreamVersion);
  input.Write(data + 1, size - 1);
  DecalFuzzRecord record = MakeDecalFuzzRecord(kind);
  if (LoadDecalFuzzRecord(input.Url(), record, version)) {
    if (!SaveDecalFuzzRecord(first, record, version)) std::abort();
    DecalFuzzRecord again = MakeDecalFuzzRecord(kind);
    if (!LoadDecalFuzzRecord(("local:" + first).c_str(), again, version)) std::abort();
    if (!SaveDecalFuzzRecord(second, again, version)) std::abort();
    if (DecalFuzzContents(first) != DecalFuzzContents(second)) std::abort();
    for (int step = 0; step < 3; ++step) again.Update();
  }
  EScene::SetInstance(nullptr);
  // The textures these classes ask for are not there; the names the stream
  // manager keeps of them would count as leaked memory.
  engine_fuzz::Files()->missed.clear();
  return 0;
}
