// The texture table and the decoding of picture files, for the engine's own
// parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/texture/OstTextureObject.h"

// A picture file decoded: R, G, B (and A when the file has opacity) per
// pixel, rows top first.
struct OstDecodedPicture_t {
  int width = 0, height = 0;
  bool hasAlpha = false;
  int frames = 1;
  bool dxt1 = false;            // a DDS file of DXT1 blocks
  std::vector<uint8_t> pixels;  // width * height * (hasAlpha ? 4 : 3)
  std::vector<uint8_t> blocks;  // the DXT1 blocks of the top level, when dxt1
};

// What happened to a texture, as the hooks hear it.
enum class OstTextureEvent_e {
  CREATED,
  UPDATED,    // new contents (a file, an update, a copy into it)
  DISCARDED,  // the contents went; the texture stays
  DESTROYED,
  RENDER_TARGET_MADE,
};

// Where the texture area's events and the program's texturing calls go, so
// that this area needs none of the back ends: OstSetCurrentBackend installs
// hooks that pass them to the back end it makes current, and empty ones
// when there is none. A null member means nothing happens.
struct OstTextureHooks_t {
  void (*onEvent)(OstTextureEvent_e event, const OstTextureObject_cl* texture) = nullptr;
  void (*enableTexturing)(int unit, bool on) = nullptr;
  void (*setActiveTextureUnit)(int unit) = nullptr;
  // texture is null or a texture that exists.
  void (*bindTexture)(const OstTextureObject_cl* texture, int unit) = nullptr;
};

// Every call here that changes a texture raises its change count and tells
// the hooks: New gives CREATED; SetContents, Update, FillBlack, CreateOwn's
// black contents and a change of clamping give UPDATED; Discard gives
// DISCARDED; MakeRenderTarget gives RENDER_TARGET_MADE; Destroy gives
// DESTROYED while the texture still exists, just before it is freed.
struct OstTextureAccess {
  // Replaces the hooks; this area never changes them itself.
  static void SetHooks(const OstTextureHooks_t& hooks);
  // The name as textures are compared: lower case, '\' as '/', no '/'
  // right after the device.
  static std::string Key(const char* name);
  // Decodes the file through the current stream manager; false with a
  // reason otherwise.
  static bool Decode(const char* fileName, OstDecodedPicture_t& picture, std::string& why);
  // A texture outside the name table, w x h at bpp 24 or 32, black; the
  // caller holds the one reference.
  static OstTextureObject_cl* CreateOwn(int width, int height, int bpp);
  // Sets every byte of the contents to 0 (black), making contents when the
  // texture has none.
  static void FillBlack(OstTextureObject_cl* texture);
  // The texture of the name in the table, or null.
  static OstTextureObject_cl* Find(const char* name);
  // A new texture without contents and without references; with a key it
  // enters the name table.
  static OstTextureObject_cl* New(const std::string& name, const std::string& key, int width,
                                  int height);
  // The decoded picture becomes the texture's contents.
  static void SetContents(OstTextureObject_cl* texture, OstDecodedPicture_t&& picture);
  static void MakeRenderTarget(OstTextureObject_cl* texture, const OstRenderTargetConfig_t& config);
  // Drops the contents; the format stays for the next update.
  static void Discard(OstTextureObject_cl* texture);
  // Whether the texture's contents were decoded from a picture file (rather
  // than made empty, black or by updates alone); the back end makes mipmaps
  // only for those.
  static bool IsFromFile(const OstTextureObject_cl* texture);
  // Raises the texture's change count and tells the hooks.
  static void Changed(OstTextureObject_cl* texture, OstTextureEvent_e event);
  // Whether the handle is a texture that exists.
  static bool IsLive(const void* handle);
  // The manager takes a reference it gives back at Shutdown.
  static void Hold(OstTextureObject_cl* texture);
  // The picture of the last sizing call when it was of the key; it is
  // handed over once.
  static bool TakeSized(const std::string& key, OstDecodedPicture_t& picture);
  static void KeepSized(const std::string& key, OstDecodedPicture_t&& picture);
  // Called by the last Release.
  static void Destroy(OstTextureObject_cl* texture);
  // Copies the record into its texture; false when it does not fit.
  static bool Update(OstTextureObject_cl* texture, const OstTextureManipulationData_t& record);
  // Ostra::DeInit: the manager lets go of the textures it holds, and the
  // sizing call's picture is dropped.
  static void Shutdown();
  static void SetRunning(bool running);
  static bool IsRunning();
};
