// Arbitrary bytes as a liquid's or a detail polygon's map record or save
// record. The first byte chooses: bit 0 the actor (liquid, detail polygon),
// bit 1 the record (map, save). A map record is a valid actor block, then a
// version from the next two bytes (0 to 300), then the rest of the input
// (the outline's record and the fields); a save record is a valid actor part
// followed by the rest of the input.
//
// A record is read or refused. A read one has built its mesh on the
// engine's flat terrain (and a liquid entered the grid of a small scene):
// every vertex is finite, and the record goes round: written, read into a
// second actor and written again, the bytes are the same.
#include "EngineFuzz.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "SavedActionFuzz.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "environment/surfaces/ELiquid.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using saved_action_fuzz::Contents;
using saved_action_fuzz::Restore;
using saved_action_fuzz::Save;

bool ReadSurfaceBlock(const char* url, EActor& actor) {
  BLFile* in = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (in == nullptr) return false;
  const bool read = actor.Read(in);
  BLFileSystem::GetInstance()->Close(in);
  return read;
}

bool WriteSurfaceBlock(const char* url, EActor& actor, bool actorPartOnly) {
  BLFile* out = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE);
  if (out == nullptr) return false;
  const bool written = actorPartOnly ? actor.EActor::Write(out) : actor.Write(out);
  BLFileSystem::GetInstance()->Close(out);
  return written;
}

// The actor's own part of a save record, as a save file of its own.
bool SaveActorPart(const char* url, EActor& actor) {
  ESerializer out;
  if (!out.OpenWrite(url, nullptr, 0)) return false;
  out.SetVersion(static_cast<int>(kSceneStreamVersion));
  return actor.EActor::SerializeTo(out);
}

void CheckSurfaceMesh(const OstMeshBuffer_cl* buffer) {
  const auto* v = reinterpret_cast<const ESurfaceVertex*>(buffer->GetVertexMemory());
  for (int i = 0; i < buffer->GetVertexCount(); ++i) {
    if (!std::isfinite(v[i].x + v[i].y + v[i].z + v[i].u + v[i].v + v[i].nx + v[i].ny + v[i].nz)) {
      std::abort();
    }
  }
}

// One actor of the chosen kind, with the record operations the target uses.
struct SurfaceFuzzActor {
  explicit SurfaceFuzzActor(bool detail) {
    if (detail) {
      polygon = std::make_unique<EDetailPolygon>();
    } else {
      liquid = std::make_unique<ELiquid>();
    }
  }
  EActor& Actor() { return polygon ? static_cast<EActor&>(*polygon) : *liquid; }
  void Check() const {
    CheckSurfaceMesh(polygon ? polygon->GetMeshBuffer() : liquid->GetMeshBuffer());
  }
  std::unique_ptr<ELiquid> liquid;
  std::unique_ptr<EDetailPolygon> polygon;
};

bool ReadSurfaceRecord(bool block, const char* url, SurfaceFuzzActor& actor) {
  if (block) return ReadSurfaceBlock(url, actor.Actor());
  return Restore(url, actor.Actor());
}

bool WriteSurfaceRecord(bool block, const std::string& path, SurfaceFuzzActor& actor) {
  const std::string url = "local:" + path;
  if (block) return WriteSurfaceBlock(url.c_str(), actor.Actor(), false);
  return Save(url.c_str(), actor.Actor());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  saved_action_fuzz::StartUp();
  engine_fuzz::Files();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What the code under test prints about an input goes nowhere: no console
  // lines, no log file in the run's folder.
  static fuzz_files::QuietConsole quietConsole;
  static const bool quiet = (BLLogFile::SetPathSource(nullptr), BLSetConsole(&quietConsole), true);
  (void)quiet;
  static const fuzz_files::LocalFuzzFile input("tarvex_env_surface_records_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  // Liquids enter this scene's grid; its nodes are sampled from the flat
  // terrain as they are asked for.
  static EScene* scene = new EScene();
  // The actor blocks and parts a record starts with, one per kind.
  static std::vector<uint8_t> prefixes[2][2];
  if (size < 3) return 0;
  EScene::SetInstance(scene);
  const bool detail = (data[0] & 1) != 0;
  const bool block = (data[0] & 2) == 0;
  std::vector<uint8_t>& prefix = prefixes[detail][block];
  if (prefix.empty()) {
    SurfaceFuzzActor empty(detail);
    const std::string url = "local:" + first;
    const bool written = block ? WriteSurfaceBlock(url.c_str(), empty.Actor(), true)
                               : SaveActorPart(url.c_str(), empty.Actor());
    if (!written) std::abort();
    const std::vector<char> bytes = Contents(first);
    prefix.assign(bytes.begin(), bytes.end());
  }

  std::vector<uint8_t> bytes = prefix;
  if (block) {
    uint16_t raw = 0;
    std::memcpy(&raw, data + 1, 2);
    const uint32_t version = raw % 301u;
    const auto* v = reinterpret_cast<const uint8_t*>(&version);
    bytes.insert(bytes.end(), v, v + 4);
    bytes.insert(bytes.end(), data + 3, data + size);
  } else {
    bytes.insert(bytes.end(), data + 1, data + size);
  }
  input.Write(bytes.data(), bytes.size());

  {
    SurfaceFuzzActor read(detail);
    if (ReadSurfaceRecord(block, input.Url(), read)) {
      read.Check();
      if (!WriteSurfaceRecord(block, first, read)) std::abort();
      SurfaceFuzzActor again(detail);
      if (!ReadSurfaceRecord(block, ("local:" + first).c_str(), again)) std::abort();
      again.Check();
      if (!WriteSurfaceRecord(block, second, again)) std::abort();
      if (Contents(first) != Contents(second)) std::abort();
    }
  }
  EScene::SetInstance(nullptr);
  return 0;
}
