/*
 * Shares textures by name, loading a name only when the cache does not hold it. The cache owns its
 * textures: releasing one moves it from the map to a second list, where it stays alive for other
 * holders until the cache is destroyed.
 */
#include "gfx/draw/VTexture.h"

#include <new>

#include "baselib/console/BLConsole.h"
#include "ostra71/render/OstShaders.h"

namespace {

BLSingletonGuard<ETextureCache> g_textureCacheGuard;

OstTextureObject_cl* LoadEngineTexture(const BLString& name) {
  return Ostra::Shaders.LoadShaderTexture(name.GetText(), 0, 0, 0, nullptr, 0);
}

}  // namespace

VTexture::VTexture(const char* name) : m_name(name) {
  m_texture = LoadEngineTexture(m_name);
  if (!m_texture)
    BLGetConsole()->DebugPrintLog("?VTexture::VTexture(\"%s\"): texture not found", m_name);
}

// A failed reload leaves the texture pointer null, replacing the earlier one.
bool VTexture::ReInit() {
  m_texture = LoadEngineTexture(m_name);
  if (!m_texture)
    BLGetConsole()->DebugPrintLog("?VTexture::ReInit(): texture %s not found", m_name);
  return m_texture != nullptr;
}

// Releasing moves a texture between the two containers, so none is in both and each is deleted
// once.
VTextureCache::~VTextureCache() {
  for (auto* node = m_textures.GetFirst(); node != nullptr; node = m_textures.GetNext(node))
    delete node->GetValue();
  m_textures.Clear();
  for (auto* node = m_released.GetHead(); node != nullptr; node = node->GetNext())
    delete node->GetValue();
  m_released.Clear();
}

// Returns null when loading or inserting fails. The failure is not remembered, so the next request
// tries again. Callers must not delete the result.
VTexture* VTextureCache::GetTexture(const char* name) {
  if (VTexture* cached = FindTexture(name)) return cached;
  VTexture* texture = new (std::nothrow) VTexture(name);
  if (texture == nullptr) return nullptr;
  if (!texture->IsLoaded() || m_textures.Insert(texture->GetName(), texture) == nullptr) {
    delete texture;
    return nullptr;
  }
  return texture;
}

VTexture* VTextureCache::FindTexture(const char* name) const {
  auto* node = m_textures.Find(BLString(name));
  return node != nullptr ? node->GetValue() : nullptr;
}

// Clears the caller's pointer in every case. The next GetTexture for a name moved out of the map
// loads a new object.
void VTextureCache::ReleaseTexture(VTexture*& texture) {
  if (texture == nullptr) return;
  if (auto* node = m_textures.Find(texture->GetName())) {
    // Kept for whoever else holds it; without room to keep it, it stays
    // cached instead.
    if (m_released.Add(node->GetValue()) != nullptr) m_textures.Remove(node);
  }
  texture = nullptr;
}

// Walks the map only, so released textures are not reloaded.
void VTextureCache::ReInitAll() {
  for (auto* node = m_textures.GetFirst(); node != nullptr; node = m_textures.GetNext(node))
    node->GetValue()->ReInit();
}

ETextureCache* ETextureCache::GetInstance() {
  return BLSingletonOf<ETextureCache>::Get();
}

void ETextureCache::CreateInstance() {
  BLSingletonOf<ETextureCache>::Create();
}

void ETextureCache::DestroyInstance() {
  BLSingletonOf<ETextureCache>::Destroy();
}
