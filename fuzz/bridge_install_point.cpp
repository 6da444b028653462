// Arbitrary bytes as a bridge install point's map block or save record. The
// first byte chooses: even, a map block whose version comes from the next
// two bytes (0 to 300) followed by the rest of the input (the actor's block,
// the box record, the length value and the option bytes); odd, a save
// record of a valid actor part followed by the rest of the input as the
// point's own fields. The scene holds one area of the terrain "Barricade"
// and one of "Water" (ids 1 and 2), which barricade ids may name.
//
// A block or record is read or refused. A read point has a usable box (at
// least 0 in every half extent, finite) and ends that follow from it (map
// block), holds only barricade areas, never one area twice, and goes round:
// written, read into a second point and written again, the bytes are the
// same.
#include "LocalFuzzFile.h"
#include "SavedActionFuzz.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "vehicles/bridge/BridgeRegistration.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using saved_action_fuzz::Contents;
using saved_action_fuzz::Restore;
using saved_action_fuzz::Save;

// The actor part of a save record, as the point writes it first.
class ActorPart : public EActor {
 public:
  ActorPart() : EActor(ACTOR_BRIDGEINSTALLPOINT) { SetID(7); }
};

bool ReadBlock(const char* url, EBridgeInstallPointActor& point) {
  BLFile* in = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (in == nullptr) return false;
  const bool read = point.Read(in);
  BLFileSystem::GetInstance()->Close(in);
  return read;
}

bool WriteBlock(const char* url, EBridgeInstallPointActor& point) {
  BLFile* out = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE);
  if (out == nullptr) return false;
  const bool written = point.Write(out);
  BLFileSystem::GetInstance()->Close(out);
  return written;
}

void CheckPoint(const EBridgeInstallPointActor& point) {
  const OstVector_cl& e = point.GetOrientedBox()->GetExtents();
  // Each extent on its own: three finite extents near the float limit add
  // up to infinity.
  if (!(e.x >= 0.0f && e.y >= 0.0f && e.z >= 0.0f) || !std::isfinite(e.x) || !std::isfinite(e.y) ||
      !std::isfinite(e.z))
    std::abort();
  for (const EVirtualObject* area : {point.GetGapBarricade(), point.GetApproachBarricade()}) {
    if (area != nullptr &&
        !(area->GetTerrain().name == EBridgeInstallPointActor::kBarricadeTerrain))
      std::abort();
  }
  if (point.GetGapBarricade() != nullptr && point.GetGapBarricade() == point.GetApproachBarricade())
    std::abort();
}

EVirtualObject* AddArea(EScene& scene, const char* terrain) {
  auto* area = new EVirtualObject();
  area->SetTerrain(terrain);
  scene.AddActor(area, false);
  return area;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  RegisterBridgeInstallPoints();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_bridge_install_point_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  static std::vector<uint8_t> actorPart;
  if (size < 3) return 0;
  EScene::SetInstance(&scene);
  if (scene.GetAllActors().GetCount() == 0) {
    AddArea(scene, EBridgeInstallPointActor::kBarricadeTerrain);
    AddArea(scene, "Water");
  }
  if (actorPart.empty()) {
    ActorPart part;
    if (!Save(("local:" + first).c_str(), part)) std::abort();
    const std::vector<char> bytes = Contents(first);
    actorPart.assign(bytes.begin(), bytes.end());
  }

  std::vector<uint8_t> bytes;
  const bool block = (data[0] & 1) == 0;
  if (block) {
    uint16_t raw = 0;
    std::memcpy(&raw, data + 1, 2);
    const int32_t version = raw % 301;
    const auto* v = reinterpret_cast<const uint8_t*>(&version);
    bytes.assign(v, v + 4);
    bytes.insert(bytes.end(), data + 3, data + size);
  } else {
    bytes = actorPart;
    bytes.insert(bytes.end(), data + 1, data + size);
  }
  input.Write(bytes.data(), bytes.size());

  {
    EBridgeInstallPointActor point;
    const bool read = block ? ReadBlock(input.Url(), point) : Restore(input.Url(), point);
    if (read) {
      CheckPoint(point);
      EBridgeInstallPointActor again;
      if (block) {
        if (!WriteBlock(("local:" + first).c_str(), point)) std::abort();
        if (!ReadBlock(("local:" + first).c_str(), again)) std::abort();
        if (!WriteBlock(("local:" + second).c_str(), again)) std::abort();
      } else {
        if (!Save(("local:" + first).c_str(), point)) std::abort();
        if (!Restore(("local:" + first).c_str(), again)) std::abort();
        if (!Save(("local:" + second).c_str(), again)) std::abort();
      }
      CheckPoint(again);
      if (Contents(first) != Contents(second)) std::abort();
    }
  }
  // The points never joined the scene, and reading takes no area away.
  if (scene.GetAllActors().GetCount() != 2) std::abort();
  EScene::SetInstance(nullptr);
  return 0;
}
