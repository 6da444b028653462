// VTexture and VTextureCache: engine textures by name, so that the scene,
// the editor and its toolkit load each texture once. ETextureCache is the
// program's cache (a singleton, BLSingleton.h). Main thread only.
#pragma once

#include "baselib/containers/BLList.h"
#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

class OstTextureObject_cl;

// One texture by name, loaded through the engine's shader texture cache
// (OstShaders_cl::LoadShaderTexture), which holds the engine's reference
// until the engine's shaders are shut down.
class VTexture {
 public:
  // Loads; a texture the engine cannot load leaves none and prints
  // "?VTexture::VTexture(\"<name>\"): texture not found" while s_debug is on.
  explicit VTexture(const char* name);
  VTexture(const VTexture&) = delete;
  VTexture& operator=(const VTexture&) = delete;

  // Loads again; false, and "?VTexture::ReInit(): texture <name> not found"
  // while s_debug is on, when the engine cannot load it.
  bool ReInit();

  const BLString& GetName() const { return m_name; }
  // Null when the last load failed.
  OstTextureObject_cl* GetTextureObject() const { return m_texture; }
  bool IsLoaded() const { return m_texture != nullptr; }

 private:
  BLString m_name;
  OstTextureObject_cl* m_texture = nullptr;
};

// Textures by name, compared without regard to case. The cache owns its
// textures.
class VTextureCache {
 public:
  VTextureCache() = default;
  virtual ~VTextureCache();
  VTextureCache(const VTextureCache&) = delete;
  VTextureCache& operator=(const VTextureCache&) = delete;

  // The cached texture, else a new one. A texture the engine does not find
  // is not cached, so the next call tries again: null.
  VTexture* GetTexture(const char* name);
  // The cached texture without loading; null when there is none.
  VTexture* FindTexture(const char* name) const;
  // Removes the entry of the texture's name and clears the caller's
  // pointer. Other holders of the same texture keep a valid object: a
  // removed texture lives on until the cache goes.
  void ReleaseTexture(VTexture*& texture);
  // Loads every cached texture again (after a map load).
  void ReInitAll();

  int GetNumTextures() const { return m_textures.GetCount(); }

 private:
  BLMapTree<BLString, VTexture*> m_textures;
  BLList<VTexture*> m_released;
};

// The program's texture cache.
class ETextureCache : public VTextureCache, public BLSingleton {
 public:
  static ETextureCache* GetInstance();
  static void CreateInstance();
  static void DestroyInstance();

 private:
  template <class T>
  friend class BLSingletonOf;
  ETextureCache() = default;
};
