// EFloorTextureInfo: the scene's shader texture, the picture its shaders
// sample by time of day (by default the time gradient
// "Textures/Timegradients/timegradient.tga"). It keeps the name in three
// parts, joined without separators into the path: prefix (the device, empty
// by default) + folder (with its final separator) + file name (with its
// extension), and loads the texture on demand through the engine's shader
// textures.
//
// The scene has one, made by ESceneSky::CreateShaderTexture. Main thread
// only.
#pragma once

#include "baselib/text/BLString.h"

class OstTextureObject_cl;

class EFloorTextureInfo {
 public:
  // Empty names, no texture, not changed.
  EFloorTextureInfo();
  // The three parts, changed.
  EFloorTextureInfo(const char* fileName, const char* folder, const char* prefix);
  ~EFloorTextureInfo() = default;
  EFloorTextureInfo(const EFloorTextureInfo&) = delete;
  EFloorTextureInfo& operator=(const EFloorTextureInfo&) = delete;

  // Set the parts and mark the name changed.
  void SetFileNames(const char* fileName, const char* folder);
  void SetPrefix(const char* prefix);
  // Loads the path: false, with nothing changed, for an empty file name;
  // false with the name still changed when it does not load; true with the
  // name no longer changed when it does.
  bool Reload();
  // The loaded texture, loaded again first when its names changed; null
  // when it cannot be loaded (every call tries again then).
  OstTextureObject_cl* GetTexture();

  BLString GetPath() const;
  const BLString& GetFileName() const { return m_fileName; }
  const BLString& GetFolder() const { return m_folder; }
  const BLString& GetPrefix() const { return m_prefix; }
  // The name changed since the texture was loaded.
  bool IsChanged() const { return m_changed; }

  // The scene's shader texture (made by ESceneEnvironmentServices::
  // CreateShaderTexture); null while there is none.
  static EFloorTextureInfo* GetSceneTexture();
  // The scene's texture of the folder and file made, as the newest, or the
  // oldest one deleted (the scenes delete theirs in the order they were
  // made).
  static EFloorTextureInfo* CreateSceneTexture(const char* folder, const char* fileName);
  static void DeleteSceneTexture();

 private:
  // Held by the engine's shader-texture cache, which keeps it until the
  // engine shuts down.
  OstTextureObject_cl* m_texture = nullptr;
  BLString m_fileName;
  BLString m_folder;
  BLString m_prefix;
  bool m_changed = false;
};
