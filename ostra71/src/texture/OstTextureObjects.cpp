/*
 * Keeps the table of textures, fills them from picture files or update records, and implements the
 * manager calls on top of it. Loading goes from Key through Find to Decode, New and SetContents,
 * so a name already in the table is not decoded again. Lifetime follows the reference count: the
 * last Release calls Destroy, which tells the hooks, removes the table entries and frees the
 * object. Changes pass through Changed, which numbers them and informs the hooks.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "ostbase71/graphics/image/Image_cl.h"
#include "ostra71/system/OstError.h"
#include "ostra71/texture/OstTextureManager.h"
#include "platform/TextCase.h"
#include "texture/OstTextureAccess.h"

namespace {

constexpr int kSectorMaps = 256;
constexpr int kSectorMapSide = 512;

struct TextureTable {
  std::map<std::string, OstTextureObject_cl*> byKey;  // loaded and created by name
  std::set<const OstTextureObject_cl*> live;          // every texture, for checking handles
  // One reference per entry, taken by Hold and given back by Shutdown.
  std::vector<OstTextureObject_cl*> held;             // the manager's own references
  bool running = false;
  // The picture of the last sizing LoadTextureFileToBuffer, for its filling call.
  std::string sizedKey;
  OstDecodedPicture_t sized;
  bool hasSized = false;
  // The last change count handed out, shared by every texture.
  uint32_t changeSequence = 0;
};

// The table and the hooks are never destroyed: a texture may be released
// by another library's static at process exit (a bitmap outliving the
// engine), after this file's statics are gone.
TextureTable& Table() {
  static TextureTable* table = new TextureTable;
  return *table;
}

// Installed by the back-end layer for the current back end; empty while
// there is none.
OstTextureHooks_t& Hooks() {
  static OstTextureHooks_t* hooks = new OstTextureHooks_t;
  return *hooks;
}

void Notify(OstTextureEvent_e event, const OstTextureObject_cl* texture) {
  if (Hooks().onEvent) Hooks().onEvent(event, texture);
}

void Report(const std::string& line) {
  Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
}

// 0 means an unknown format; Update relies on that to refuse a record.
int BitsOfFormat(int format) {
  switch (format) {
    case OST_TEXFORMAT_RGB:
      return 24;
    case OST_TEXFORMAT_RGBA:
      return 32;
    case OST_TEXFORMAT_DXT1:
      return 4;
    case OST_TEXFORMAT_LUMINANCE16:
      return 16;
    default:
      return 0;
  }
}

// The inverse of BitsOfFormat, used when a record gives a depth but no format.
int FormatOfBits(int bpp) {
  switch (bpp) {
    case 24:
      return OST_TEXFORMAT_RGB;
    case 32:
      return OST_TEXFORMAT_RGBA;
    case 4:
      return OST_TEXFORMAT_DXT1;
    case 16:
      return OST_TEXFORMAT_LUMINANCE16;
    default:
      return 0;
  }
}

size_t BytesOf(int format, int width, int height) {
  const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  // DXT1 stores 4 x 4 pixel blocks of 8 bytes, and partial blocks at the edge count in full: 10 x
  // 5 pixels take 3 * 2 * 8 = 48 bytes.
  if (format == OST_TEXFORMAT_DXT1) return ((w + 3) / 4) * ((h + 3) / 4) * 8;
  return w * h * static_cast<size_t>(BitsOfFormat(format) / 8);
}

}  // namespace

// ---- OstTextureAccess ----

std::string OstTextureAccess::Key(const char* name) {
  std::string key;
  if (!name) return key;
  // "C:\Textures\A.TGA" becomes "c:/textures/a.tga" here, and "c:textures/a.tga" once the slash
  // after the colon is removed below.
  for (const char* p = name; *p; ++p) key += *p == '\\' ? '/' : platform::AsciiLower(*p);
  const size_t colon = key.find(':');
  if (colon != std::string::npos && colon + 1 < key.size() && key[colon + 1] == '/')
    key.erase(colon + 1, 1);
  return key;
}

bool OstTextureAccess::Decode(const char* fileName, OstDecodedPicture_t& picture,
                              std::string& why) {
  // Clears what an earlier decode left, so a failure can't return old pixels.
  picture = OstDecodedPicture_t();
  if (!fileName || !*fileName) {
    why = "no file name";
    return false;
  }
  Image_cl image;
  const long loaded = image.Load(fileName, nullptr);
  if (loaded != 0) {
    why = loaded == IMAGE_ERR_NO_STREAM      ? "file not found"
          : loaded == IMAGE_ERR_UNKNOWN_TYPE ? "unknown picture type"
                                             : "damaged picture";
    return false;
  }
  if (image.IsInRawLoadState()) {
    // The compressed blocks of the top level are kept beside the unpacked pixels: SetContents
    // prefers the blocks, while LoadTextureFileToBuffer needs plain pixels.
    if (image.GetRawMapsFormat() == RAW_FORMAT_DXT1) {
      int w = 0, h = 0, bytes = 0;
      const void* top = image.GetRawMapData(0, 0, w, h, bytes);
      if (top && bytes > 0) {
        picture.dxt1 = true;
        picture.blocks.assign(static_cast<const uint8_t*>(top),
                              static_cast<const uint8_t*>(top) + bytes);
      }
    }
    if (image.UnpackRawMaps(1) != 0) {
      why = "damaged picture";
      return false;
    }
  }
  const long width = image.GetWidth(), height = image.GetHeight();
  if (!image.HasColorMap() || width < 1 || height < 1) {
    why = "no colour map";
    return false;
  }
  ImageMap_cl colour = image.GetColorMap(0);
  // The copy loop below reads width * height * 3 bytes from this map, so its size must agree with
  // the image's.
  if (!colour.GetData() || colour.GetWidth() != width || colour.GetHeight() != height) {
    why = "damaged picture";
    return false;
  }
  ImageMap_cl opacity = image.HasOpacityMap() ? image.GetOpacityMap(0) : ImageMap_cl();
  // An opacity map of another size is ignored, and the picture then counts as having no alpha.
  const bool alpha =
      opacity.GetData() && opacity.GetWidth() == width && opacity.GetHeight() == height;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.hasAlpha = alpha;
  picture.frames = static_cast<int>(std::max(1L, image.GetMaxFrameCount()));
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t stride = alpha ? 4 : 3;
  picture.pixels.resize(count * stride);
  const auto* bgr = reinterpret_cast<const uint8_t*>(colour.GetData());
  // May be null; it is read only when alpha is true.
  const auto* a = reinterpret_cast<const uint8_t*>(opacity.GetData());
  for (size_t i = 0; i < count; ++i) {
    uint8_t* out = &picture.pixels[i * stride];
    // The source order is B, G, R: the bytes 10, 20, 30 are stored as 30, 20, 10.
    out[0] = bgr[i * 3 + 2];
    out[1] = bgr[i * 3 + 1];
    out[2] = bgr[i * 3];
    if (alpha) out[3] = a[i];
  }
  // With fewer blocks than the size calls for, the picture falls back to its unpacked pixels, so
  // that a DXT1 texture has its full block count.
  if (picture.dxt1 &&
      picture.blocks.size() < BytesOf(OST_TEXFORMAT_DXT1, picture.width, picture.height))
    picture.dxt1 = false, picture.blocks.clear();
  return true;
}

OstTextureObject_cl* OstTextureAccess::CreateOwn(int width, int height, int bpp) {
  if (width < 1 || height < 1 || (bpp != 24 && bpp != 32)) return nullptr;
  // The empty key keeps the texture out of the name table, so Find can't return it; it is still
  // entered as live. CREATED is told before the contents exist, and UPDATED follows once they do.
  OstTextureObject_cl* t = New("", "", width, height);
  t->m_iFormat = bpp == 32 ? OST_TEXFORMAT_RGBA : OST_TEXFORMAT_RGB;
  t->m_iBitsPerPixel = bpp;
  t->m_Pixels.assign(BytesOf(t->m_iFormat, width, height), 0);
  Changed(t, OstTextureEvent_e::UPDATED);
  t->AddRef();
  return t;
}

void OstTextureAccess::FillBlack(OstTextureObject_cl* texture) {
  if (!texture) return;
  // A texture without a format becomes 24-bit RGB, because the byte count depends on the format.
  // An existing format is kept; zeroed DXT1 blocks decode to black as well.
  if (!texture->m_iFormat) {
    texture->m_iFormat = OST_TEXFORMAT_RGB;
    texture->m_iBitsPerPixel = 24;
  }
  texture->m_Pixels.assign(BytesOf(texture->m_iFormat, texture->m_iWidth, texture->m_iHeight), 0);
  Changed(texture, OstTextureEvent_e::UPDATED);
}

OstTextureObject_cl* OstTextureAccess::Find(const char* name) {
  // A null or empty name gives an empty key, which New doesn't enter, so the result is null.
  auto it = Table().byKey.find(Key(name));
  return it == Table().byKey.end() ? nullptr : it->second;
}

void OstTextureAccess::Destroy(OstTextureObject_cl* texture) {
  // The hooks are told first, while the object can still be read.
  Notify(OstTextureEvent_e::DESTROYED, texture);
  TextureTable& table = Table();
  if (!texture->m_Key.empty()) {
    auto it = table.byKey.find(texture->m_Key);
    // New overwrites an entry that has the same key, so the entry is erased only if it still
    // points at this texture.
    if (it != table.byKey.end() && it->second == texture) table.byKey.erase(it);
  }
  table.live.erase(texture);
  delete texture;
}

bool OstTextureAccess::Update(OstTextureObject_cl* t, const OstTextureManipulationData_t& record) {
  if (!record.data) return false;
  // A record may leave the format at 0 and give just the depth. If it gives both, they must agree:
  // RGB with 32 bits is refused.
  const int format = record.format ? record.format : FormatOfBits(record.bpp);
  const int bits = BitsOfFormat(format);
  if (!bits || (record.bpp && record.bpp != bits)) return false;
  // The record describes the full map, even when its rectangle covers a part, so the sizes must
  // match exactly.
  if (record.width != t->m_iWidth || record.height != t->m_iHeight) return false;
  const int W = t->m_iWidth, H = t->m_iHeight;
  const bool whole = record.rect.w <= 0 || record.rect.h <= 0;
  int x0 = whole ? 0 : std::clamp(record.rect.x, 0, W);
  int y0 = whole ? 0 : std::clamp(record.rect.y, 0, H);
  // The end is clamped between the start and the map's edge. In a map 256 wide, x = 200 with w =
  // 100 gives x1 = 256, so 56 columns are copied.
  int x1 = whole ? W : std::clamp(record.rect.x + record.rect.w, x0, W);
  int y1 = whole ? H : std::clamp(record.rect.y + record.rect.h, y0, H);
  if (t->HasContents() && t->m_iFormat != format) {
    // A partial update can't change the format, because the pixels outside the rectangle would
    // stay in the old layout.
    if (!whole) return false;
    t->m_Pixels.clear();  // a whole-map update may change the format
  }
  if (format == OST_TEXFORMAT_DXT1) {
    // Blocks can't be split, so edges must be multiples of 4. An end may also lie on the map's
    // edge, such as x1 = 10 in a map 10 wide; the -1 denies the starts that exception. A whole-map
    // update passes, so contents cleared above are filled again below.
    const auto onGrid = [](int v, int side) { return v % 4 == 0 || v == side; };
    if (!onGrid(x0, -1) || !onGrid(y0, -1) || !onGrid(x1, W) || !onGrid(y1, H)) return false;
  }
  // New contents start at zero, so a partial first update leaves the rest of the map black.
  if (!t->HasContents()) {
    t->m_iFormat = format;
    t->m_iBitsPerPixel = bits;
    t->m_Pixels.assign(BytesOf(format, W, H), 0);
  }
  // The data is laid out like the full map, not like the rectangle. The same offset therefore
  // serves source and target, and the caller must pass a pointer to the map's first byte.
  const auto* src = static_cast<const uint8_t*>(record.data);
  if (format == OST_TEXFORMAT_DXT1) {
    const int bw = (W + 3) / 4;
    for (int by = y0 / 4; by < (y1 + 3) / 4; ++by) {
      // Offsets count blocks of 8 bytes: in a map 10 pixels wide, with 3 blocks per row, the block
      // at column 1 of row 1 starts at (1 * 3 + 1) * 8 = 32.
      const size_t at = (static_cast<size_t>(by) * bw + x0 / 4) * 8;
      std::memcpy(&t->m_Pixels[at], src + at, static_cast<size_t>((x1 + 3) / 4 - x0 / 4) * 8);
    }
    Changed(t, OstTextureEvent_e::UPDATED);
    return true;
  }
  // The formats left here have whole bytes per pixel: 3 for RGB, 4 for RGBA and 2 for LUMINANCE16.
  const size_t px = static_cast<size_t>(bits / 8);
  for (int y = y0; y < y1; ++y) {
    const size_t at = (static_cast<size_t>(y) * W + x0) * px;
    std::memcpy(&t->m_Pixels[at], src + at, static_cast<size_t>(x1 - x0) * px);
  }
  Changed(t, OstTextureEvent_e::UPDATED);
  return true;
}

void OstTextureAccess::Shutdown() {
  TextureTable& table = Table();
  std::vector<OstTextureObject_cl*> held;
  // The list is emptied before the releases, since a release can destroy a texture and call the
  // hooks, which should not meet a list of pointers already let go. Textures with other references
  // live on.
  held.swap(table.held);
  for (OstTextureObject_cl* t : held) t->Release();
  table.sized = OstDecodedPicture_t();
  table.sizedKey.clear();
  table.hasSized = false;
}

void OstTextureAccess::SetRunning(bool running) {
  Table().running = running;
}

bool OstTextureAccess::IsRunning() {
  return Table().running;
}

OstTextureObject_cl* OstTextureAccess::New(const std::string& name, const std::string& key,
                                           int width, int height) {
  // The caller must follow up with AddRef or Hold, since Release is what leads to Destroy.
  auto* t = new OstTextureObject_cl();
  t->m_Name = name;
  t->m_Key = key;
  t->m_iWidth = width;
  t->m_iHeight = height;
  // Entered in the tables before the hooks hear of it, so a hook can already find the texture by
  // handle or name.
  Table().live.insert(t);
  if (!key.empty()) Table().byKey[key] = t;
  Changed(t, OstTextureEvent_e::CREATED);
  return t;
}

bool OstTextureAccess::IsFromFile(const OstTextureObject_cl* texture) {
  return texture->m_bFromFile;
}

void OstTextureAccess::Changed(OstTextureObject_cl* texture, OstTextureEvent_e event) {
  // One sequence serves all textures, so a new texture at a reused address doesn't repeat the
  // count of the old one until the 32-bit number wraps.
  texture->m_uChangeCount = ++Table().changeSequence;
  Notify(event, texture);
}

void OstTextureAccess::SetHooks(const OstTextureHooks_t& hooks) {
  Hooks() = hooks;
}

bool OstTextureAccess::IsLive(const void* handle) {
  // Compares the address and doesn't read through it, so a pointer to a texture already destroyed
  // may be asked about.
  return Table().live.count(static_cast<const OstTextureObject_cl*>(handle)) != 0;
}

void OstTextureAccess::Hold(OstTextureObject_cl* texture) {
  texture->AddRef();
  Table().held.push_back(texture);
}

bool OstTextureAccess::TakeSized(const std::string& key, OstDecodedPicture_t& picture) {
  TextureTable& table = Table();
  // A picture kept for another key is left in place for its own filling call.
  if (!table.hasSized || table.sizedKey != key) return false;
  picture = std::move(table.sized);
  table.sized = OstDecodedPicture_t();
  table.sizedKey.clear();
  table.hasSized = false;
  return true;
}

void OstTextureAccess::KeepSized(const std::string& key, OstDecodedPicture_t&& picture) {
  TextureTable& table = Table();
  // There is one slot: a sizing call for a second file replaces the picture of the first.
  table.sizedKey = key;
  table.sized = std::move(picture);
  table.hasSized = true;
}

void OstTextureAccess::SetContents(OstTextureObject_cl* t, OstDecodedPicture_t&& picture) {
  // The width and height are not set here, so the texture must have been made with the picture's
  // size, as LoadTexture does.
  t->m_iNumFrames = picture.frames;
  if (picture.dxt1) {
    t->m_iFormat = OST_TEXFORMAT_DXT1;
    t->m_iBitsPerPixel = 4;
    // Takes over the buffer instead of copying it; the caller's picture is spent afterwards.
    t->m_Pixels = std::move(picture.blocks);
  } else {
    t->m_iFormat = picture.hasAlpha ? OST_TEXFORMAT_RGBA : OST_TEXFORMAT_RGB;
    t->m_iBitsPerPixel = picture.hasAlpha ? 32 : 24;
    t->m_Pixels = std::move(picture.pixels);
  }
  t->m_bFromFile = true;
  Changed(t, OstTextureEvent_e::UPDATED);
}

void OstTextureAccess::MakeRenderTarget(OstTextureObject_cl* t,
                                        const OstRenderTargetConfig_t& config) {
  t->m_bRenderTarget = true;
  t->m_RenderTarget = config;
  // The depth a target gets: 16 bits when no more were asked, else 24.
  t->m_RenderTarget.depthBits = config.depthBits > 16 ? 24 : 16;
  t->m_iBitsPerPixel = 32;  // RGBA
  Changed(t, OstTextureEvent_e::RENDER_TARGET_MADE);
}

void OstTextureAccess::Discard(OstTextureObject_cl* t) {
  t->m_Pixels.clear();
  // Clearing alone would keep the memory reserved; this asks for it back.
  t->m_Pixels.shrink_to_fit();
  Changed(t, OstTextureEvent_e::DISCARDED);
}

void OstTextureObject_cl::SetClamping(bool u, bool v) {
  // Setting the same values again raises no change count and calls no hook.
  if (u == m_bClampU && v == m_bClampV) return;
  m_bClampU = u, m_bClampV = v;
  OstTextureAccess::Changed(this, OstTextureEvent_e::UPDATED);
}

void OstTextureObject_cl::Release() {
  // The object may be gone after this line, so nothing may touch a member once Destroy has run.
  if (--m_iRefs <= 0) OstTextureAccess::Destroy(this);
}

// ---- OstTextureManager_cl: the textures ----

OstTextureObject_cl* OstTextureManager_cl::LoadTexture(const char* fileName) {
  // A successful call gives the caller one reference, whether the texture was found or newly
  // loaded, and the caller releases it. A file that can't be decoded is reported and leaves no
  // entry in the table, so a later call tries it again.
  const std::string key = OstTextureAccess::Key(fileName);
  if (OstTextureObject_cl* found = key.empty() ? nullptr : OstTextureAccess::Find(fileName)) {
    found->AddRef();
    return found;
  }
  OstDecodedPicture_t picture;
  std::string why;
  if (!OstTextureAccess::Decode(fileName, picture, why)) {
    Report(std::string("?Could not load texture ") + (fileName ? fileName : "(null)") + ": " + why);
    return nullptr;
  }
  // The name can't be null here, because Decode refuses null and empty names.
  OstTextureObject_cl* t = OstTextureAccess::New(fileName, key, picture.width, picture.height);
  OstTextureAccess::SetContents(t, std::move(picture));
  t->AddRef();
  return t;
}

bool OstTextureManager_cl::GetColorMapData(int n, OstTextureManipulationData_t& record) const {
  if (n < 1 || n > kSectorMaps) return false;
  // Numbers start at 1 but tile names at 0: n = 1 looks up "terr0" and n = 256 looks up "terr255".
  const std::string tile = "terr" + std::to_string(n - 1);
  // The handle is null when the tile isn't in the table, and the call still succeeds. Callers must
  // check it, as UpdateColorMap refuses a null handle.
  record.handle = OstTextureAccess::Find(tile.c_str());
  record.width = kSectorMapSide;
  record.height = kSectorMapSide;
  record.bpp = 24;
  record.format = OST_TEXFORMAT_RGB;
  record.rect = {0, 0, kSectorMapSide, kSectorMapSide};
  return true;
}

OstTextureObject_cl* OstTextureManager_cl::CreateEmpty2DTextureObject(const char* name, int width,
                                                                      int height) {
  if (!OstTextureAccess::IsRunning() || !name || width < 1 || height < 1) return nullptr;
  // An existing texture is returned whatever its size, so the width and height count only for a
  // new name. The call adds no reference for the caller; a new texture is kept by the manager's
  // own until Shutdown.
  if (OstTextureObject_cl* found = OstTextureAccess::Find(name)) return found;
  OstTextureObject_cl* t = OstTextureAccess::New(name, OstTextureAccess::Key(name), width, height);
  OstTextureAccess::Hold(t);
  return t;
}

OstTextureObject_cl* OstTextureManager_cl::CreateRenderTarget(
    const char* name, const OstRenderTargetConfig_t& config) {
  if (!OstTextureAccess::IsRunning() || !name || config.width < 1 || config.height < 1)
    return nullptr;
  // For a name already in the table the configuration is ignored, and the texture found may not be
  // a render target.
  if (OstTextureObject_cl* found = OstTextureAccess::Find(name)) return found;
  OstTextureObject_cl* t =
      OstTextureAccess::New(name, OstTextureAccess::Key(name), config.width, config.height);
  OstTextureAccess::MakeRenderTarget(t, config);
  OstTextureAccess::Hold(t);
  return t;
}

void OstTextureManager_cl::DiscardTexture(OstTextureObject_cl* texture) {
  if (texture && OstTextureAccess::IsLive(texture)) OstTextureAccess::Discard(texture);
}

bool OstTextureManager_cl::GetInfoFromTextureObject(const OstTextureObject_cl* texture, char* name,
                                                    int nameSize, int* width, int* height, int* bpp,
                                                    int* format, int* frames) const {
  if (!texture || !OstTextureAccess::IsLive(texture)) return false;
  if (name && nameSize > 0) {
    // strncpy writes no terminator when it cuts a name, so the last byte is set by hand: with a
    // nameSize of 4, "terr0" comes back as "ter".
    std::strncpy(name, texture->GetName(), static_cast<size_t>(nameSize) - 1);
    name[nameSize - 1] = '\0';
  }
  if (width) *width = texture->GetWidth();
  if (height) *height = texture->GetHeight();
  if (bpp) *bpp = texture->GetBitsPerPixel();
  if (format) *format = texture->GetFormat();
  if (frames) *frames = texture->GetNumFrames();
  return true;
}

bool OstTextureManager_cl::LoadTextureFileToBuffer(const char* fileName, int& width, int& height,
                                                   int& bpp, void* buffer) {
  const std::string key = OstTextureAccess::Key(fileName);
  OstDecodedPicture_t picture;
  // Meant to be called twice: first with a null buffer to learn the size, then with a buffer to
  // fill. The second call takes the picture kept by the first, so the file is decoded once;
  // without a matching one it decodes the file itself.
  if (!buffer || !OstTextureAccess::TakeSized(key, picture)) {
    std::string why;
    if (!OstTextureAccess::Decode(fileName, picture, why)) {
      Report(std::string("?Could not load texture ") + (fileName ? fileName : "(null)") + ": " +
             why);
      return false;
    }
  }
  width = picture.width;
  height = picture.height;
  // A bpp of 24 or 32 passed in is a request and is kept; other values are replaced by the file's
  // natural depth.
  if (bpp != 24 && bpp != 32) bpp = picture.hasAlpha ? 32 : 24;
  if (!buffer) {
    OstTextureAccess::KeepSized(key, std::move(picture));
    return true;
  }
  // The buffer must hold width * height * bpp / 8 bytes, as rows follow each other without
  // padding.
  const size_t stride = static_cast<size_t>(bpp / 8);
  const size_t in = picture.hasAlpha ? 4 : 3;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &picture.pixels[i * in];
    uint8_t* o = out + i * stride;
    o[0] = p[0], o[1] = p[1], o[2] = p[2];
    // A file without opacity becomes fully opaque at 32 bits; at 24 bits the file's alpha is
    // dropped.
    if (stride == 4) o[3] = in == 4 ? p[3] : 255;
  }
  return true;
}

void OstTextureManager_cl::Enable2DTexturing(int unit, bool on) {
  if (Hooks().enableTexturing) Hooks().enableTexturing(unit, on);
}

void OstTextureManager_cl::SetActiveTextureUnit(int unit) {
  if (Hooks().setActiveTextureUnit) Hooks().setActiveTextureUnit(unit);
}

void OstTextureManager_cl::BindTextureObject(const OstTextureObject_cl* texture, int unit) {
  // Null goes on to the hook, while a texture that no longer exists is dropped, as the hook
  // expects null or a live one.
  if (texture && !OstTextureAccess::IsLive(texture)) return;
  if (Hooks().bindTexture) Hooks().bindTexture(texture, unit);
}
