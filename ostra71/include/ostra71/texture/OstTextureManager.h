// OstTextureManager_cl (Ostra::TextureManager): the engine's textures, and
// the colour-map records through which the program reads and rewrites their
// pixels.
#pragma once

#include <cstdint>

#include "ostra71/OstraBase.h"
#include "ostra71/texture/OstTextureObject.h"

// A texture's colour map as the program sees it. GetColorMapDataByTextureName
// fills the handle, size, depth and format and sets the rectangle to the
// whole map; the program points data at its own pixels (row by row from the
// top, pixel (x, y) at x + y * width; DXT1 block (bx, by) at bx + by *
// width / 4), may narrow the rectangle and hands the record to
// UpdateColorMap. The record never owns the pixels.
struct OstTextureManipulationData_t {
  void* handle = nullptr;  // the texture (or the heightfield); the engine's
  uint16_t width = 0;
  uint16_t height = 0;
  int bpp = 0;     // 24 (RGB), 32 (RGBA), 4 (DXT1) or 16 (samples)
  int format = 0;  // OST_TEXFORMAT_*; 0 takes the format from bpp
  void* data = nullptr;
  int update = 0;  // stored only
  struct {
    int x, y, w, h;
  } rect = {0, 0, 0, 0};     // texels; a rectangle without area means the whole map
  int mode0 = 0, mode1 = 0;  // the program's mode words; ignored
  int reserved[4] = {0, 0, 0, 0};
};

// The terrain's heightfield is the texture "Textures\floor_nos3tc": 513 x 513
// samples of 16 bits, all 20000 (flat ground) from Ostra::Init on. It keeps
// its samples across world loads; a world with a heightfield of its own
// replaces them.
//
// Names compare without case, with '/' and '\' alike and without a '/'
// right after the device ("base:/UI/x" is "base:UI/x"). Every texture call
// is for the main thread; files are read through the current stream manager.
class OSTRA_API OstTextureManager_cl {
 public:
  // The texture of the file, loaded on first use; one resource per name.
  // Each call adds a reference the caller gives back with Release. Null, and
  // one report line, when the file is missing or cannot be decoded.
  OstTextureObject_cl* LoadTexture(const char* fileName);

  // False, the record unchanged and a report line, for a texture that is not
  // loaded.
  bool GetColorMapDataByTextureName(const char* name, OstTextureManipulationData_t& record) const;
  // The record of the terrain sector's colour map n (1..256): 512 x 512 RGB,
  // with the handle of "terr<n-1>" once that texture exists; the caller may
  // set another handle. False outside 1..256.
  bool GetColorMapData(int n, OstTextureManipulationData_t& record) const;
  // Copies the record's pixels inside its rectangle (clamped to the map)
  // into the texture; drawing and traces see them at once. A texture
  // without contents takes the record's format. 0 ("?Could not update
  // colormap!") when the record has no data, names no texture, its size or
  // format differ from the texture's, or a DXT1 rectangle is off the 4-texel
  // block grid; 1 otherwise.
  int UpdateColorMap(const OstTextureManipulationData_t& record);

  // The texture of that name, w x h and without contents, made on the first
  // call and kept (with the same texture for every later call) until
  // Ostra::DeInit; the manager holds it. Null before Ostra::Init or for a
  // size below 1.
  OstTextureObject_cl* CreateEmpty2DTextureObject(const char* name, int width, int height);
  // A render target named name of the configuration's size, held by the
  // manager until Ostra::DeInit; a second call with the name gives the same
  // texture. Null before Ostra::Init or for a size below 1.
  OstTextureObject_cl* CreateRenderTarget(const char* name, const OstRenderTargetConfig_t& config);
  // Drops the texture's contents; the object stays and the next
  // UpdateColorMap refills it.
  void DiscardTexture(OstTextureObject_cl* texture);
  // The name (at most nameSize bytes with the end), size, depth, format and
  // frame count; any output may be null. False for a null texture.
  bool GetInfoFromTextureObject(const OstTextureObject_cl* texture, char* name, int nameSize,
                                int* width, int* height, int* bpp, int* format, int* frames) const;

  // Reads a picture file into the caller's buffer as bytes R first, rows top
  // first. bpp asks for 24 or 32 bits; any other value means the file's own
  // depth and is replaced by it. Without a buffer only width, height and bpp
  // are given; with one, width * height * bpp / 8 bytes are filled. Size
  // first: the filling call after a sizing call of the same name is served
  // from that call's picture, so a file replaced in between cannot overrun
  // a buffer sized by the first call. False, with one report line, when the
  // file is missing or damaged.
  bool LoadTextureFileToBuffer(const char* fileName, int& width, int& height, int& bpp,
                               void* buffer);

  // Texturing state for the program's own drawing, passed to the back end.
  void Enable2DTexturing(int unit, bool on);
  void SetActiveTextureUnit(int unit);
  void BindTextureObject(const OstTextureObject_cl* texture, int unit);
};

namespace Ostra {
OSTRA_API extern OstTextureManager_cl TextureManager;
}
