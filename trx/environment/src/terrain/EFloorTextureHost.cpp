// The floor-texture cache in the program: its host over the engine core's
// textures and shaders, the base library's file system and console and the
// platform's tick count; the terrain's two shader callbacks; the scene's one
// cache.
//
// The editor toolkit's message box is not part of this program; a box goes
// to the scene's map-file neighbours (EMapFileServices::ShowMessageBox, the
// box of the map loader) and, so that it is never lost, to the console log
// as an error line.
#include "environment/terrain/EFloorTextureHost.h"

#include "environment/terrain/EFloorTexture.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/terrain/EFloorTextureHost.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureManager.h"
#include "platform/Timer.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"

#include <cstring>
#include <string>

namespace {

class EngineFloorFile final : public EFloorTextureFile {
 public:
  explicit EngineFloorFile(BLFile* file) : m_file(file) {}
  ~EngineFloorFile() override { BLFileSystem::GetInstance()->Close(m_file); }
  EngineFloorFile(const EngineFloorFile&) = delete;
  EngineFloorFile& operator=(const EngineFloorFile&) = delete;

  int64_t GetSize() const override { return m_file->GetSize(); }
  bool ReadAt(int64_t offset, void* buffer, int size) override {
    // The file's size is an int: an offset inside it fits one.
    if (offset < 0 || size < 0 || offset + size > GetSize()) return false;
    m_file->Seek(static_cast<int>(offset), 0);
    return m_file->Read(buffer, size) == size && !m_file->HasError();
  }

 private:
  BLFile* m_file;
};

class EngineFloorHost final : public EFloorTextureHost {
 public:
  void RegisterShaderCallbacks() override {
    Ostra::Shaders.RegisterShaderCallbackPerPrimitive("TextureLookup",
                                                      &EFloorTexture::TextureLookup);
    Ostra::Shaders.RegisterShaderCallbackPerPrimitive("DetailUpdate", &EFloorTexture::DetailUpdate);
  }

  OstTextureObject_cl* CreateTileTexture(int index) override {
    const std::string name = "terr" + std::to_string(index);
    OstTextureObject_cl* texture = Ostra::TextureManager.CreateEmpty2DTextureObject(
        name.c_str(), EFloorTexture::kTileEdge, EFloorTexture::kTileEdge);
    OstTextureManipulationData_t& record = m_records[static_cast<size_t>(index)];
    record = OstTextureManipulationData_t();
    if (texture == nullptr) return nullptr;
    texture->SetClamping(true, true);
    Ostra::TextureManager.GetColorMapData(index + 1, record);
    record.handle = texture;
    return texture;
  }

  bool UploadTile(int index, const uint8_t* pixels, int format) override {
    OstTextureManipulationData_t record = m_records[static_cast<size_t>(index)];
    record.data = const_cast<uint8_t*>(pixels);
    record.format = format;
    record.bpp = format == OST_TEXFORMAT_DXT1 ? 4 : 24;
    return Ostra::TextureManager.UpdateColorMap(record) != 0;
  }

  void DiscardTile(int index) override {
    Ostra::TextureManager.DiscardTexture(
        static_cast<OstTextureObject_cl*>(m_records[static_cast<size_t>(index)].handle));
  }

  EFloorTextureFile* OpenFile(const char* path) override {
    BLFile* file = BLFileSystem::GetInstance()->Open(path, BLFM_READ, true, 0);
    return file != nullptr ? new EngineFloorFile(file) : nullptr;
  }

  // The scene saves the floor texture's path with the map: it follows the
  // file loaded, also one that an import made.
  void OnFileLoaded(const char* path) override {
    EScene* scene = EScene::GetInstance();
    if (scene == nullptr) return;
    BLString& stored = scene->GetMapValues().floorTexture;
    if (std::strcmp(stored.GetText(), path) != 0) stored = path;
  }

  void ShowMessageBox(const char* caption, const char* text) override {
    EMapFileServices::Get()->ShowMessageBox(caption, text);
    BLGetConsole()->PrintLog("?%s", text);
  }

  void PrintLog(const char* line) override { BLGetConsole()->PrintLog("%s", line); }

  uint32_t GetTickCount() override { return platform::TickCountMilliseconds(); }

 private:
  OstTextureManipulationData_t m_records[EFloorTexture::kNumTiles];
};

// Deleted by DestroySceneInstance; one left at exit is not destroyed, as the
// engine it would discard its textures in may be gone by then.
EFloorTexture* g_sceneFloorTexture = nullptr;

}  // namespace

EFloorTextureHost* EFloorTextureHost::GetEngine() {
  static EngineFloorHost host;
  return &host;
}

int EFloorTexture::TextureLookup(OstShaderInstance_t*) {
  return 0;
}

int EFloorTexture::DetailUpdate(OstShaderInstance_t* instance) {
  if (instance == nullptr || instance->shader == nullptr) return 0;
  const int sector = instance->primitive;
  if (sector < 1 || sector > kNumTiles) return 0;
  const int tile = sector - 1;
  const float scale = 1.0f / kGridEdge;
  const float tu = static_cast<float>(tile / kGridEdge) * scale;
  const float tv = static_cast<float>(tile % kGridEdge) * scale;
  const float matrix[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, tu, tv, 0, 1};
  std::memcpy(instance->shader->stages[0].texturematrix, matrix, sizeof matrix);
  instance->textureMatrixApply[0] = 1;
  instance->changed = true;
  return 0;
}

EFloorTexture* EFloorTexture::GetSceneInstance() {
  return g_sceneFloorTexture;
}

void EFloorTexture::CreateSceneInstance() {
  DestroySceneInstance();
  g_sceneFloorTexture = new EFloorTexture(EFloorTextureHost::GetEngine());
  g_sceneFloorTexture->Init();
}

void EFloorTexture::DestroySceneInstance() {
  delete g_sceneFloorTexture;
  g_sceneFloorTexture = nullptr;
}
