#include "environment/sky/EFloorTextureInfo.h"

#include "ostra71/render/OstShaders.h"

#include <deque>
#include <memory>

namespace {

// The scenes' shader textures, oldest first; the newest is the scene's.
std::deque<std::unique_ptr<EFloorTextureInfo>>& SceneTextures() {
  static std::deque<std::unique_ptr<EFloorTextureInfo>> textures;
  return textures;
}

const char* TextOrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

EFloorTextureInfo::EFloorTextureInfo() = default;

EFloorTextureInfo::EFloorTextureInfo(const char* fileName, const char* folder, const char* prefix)
    : m_fileName(TextOrEmpty(fileName)),
      m_folder(TextOrEmpty(folder)),
      m_prefix(TextOrEmpty(prefix)),
      m_changed(true) {}

void EFloorTextureInfo::SetFileNames(const char* fileName, const char* folder) {
  m_fileName = TextOrEmpty(fileName);
  m_folder = TextOrEmpty(folder);
  m_changed = true;
}

void EFloorTextureInfo::SetPrefix(const char* prefix) {
  m_prefix = TextOrEmpty(prefix);
  m_changed = true;
}

BLString EFloorTextureInfo::GetPath() const {
  BLString path = m_prefix;
  path += m_folder;
  path += m_fileName;
  return path;
}

bool EFloorTextureInfo::Reload() {
  if (m_fileName.Length() == 0) return false;
  // The old texture is only let go, not discarded: the engine's
  // shader-texture cache hands the same object to every load of its name
  // for the life of the engine, so emptying it would leave this name (and
  // every later scene's default gradient) without pixels.
  m_texture = Ostra::Shaders.LoadShaderTexture(GetPath().GetText(), 0, 1, 0, nullptr, 0);
  if (m_texture == nullptr) return false;
  m_changed = false;
  return true;
}

OstTextureObject_cl* EFloorTextureInfo::GetTexture() {
  if (m_texture != nullptr && !m_changed) return m_texture;
  return Reload() ? m_texture : nullptr;
}

EFloorTextureInfo* EFloorTextureInfo::GetSceneTexture() {
  const auto& textures = SceneTextures();
  return textures.empty() ? nullptr : textures.back().get();
}

EFloorTextureInfo* EFloorTextureInfo::CreateSceneTexture(const char* folder, const char* fileName) {
  SceneTextures().push_back(std::make_unique<EFloorTextureInfo>(fileName, folder, ""));
  return SceneTextures().back().get();
}

void EFloorTextureInfo::DeleteSceneTexture() {
  if (!SceneTextures().empty()) SceneTextures().pop_front();
}
