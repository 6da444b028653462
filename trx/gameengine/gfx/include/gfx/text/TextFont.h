// A bitmap font of the text manager: the glyph table read from the font's
// ".def" file and the screen masks that draw its texture.
//
// The ".def" file is a sequence of 10-byte records without header or count,
// each five signed 16-bit little-endian values: character code (a UTF-16
// unit), x1, y1, x2, y2 in texture pixels. A record's glyph is the texture
// rectangle at (x1, y1), x2 - x1 wide and y2 - y1 high; the first record of a
// code defines its glyph. The records are read until one is short, which is
// dropped. The texture is the image of the font's name (Bitmap rules: ".dds"
// is added to a name without a dot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "baselib/text/BLString.h"
#include "ostra71/render/OstMaskFrame.h"

class TextMaskSurface;
class TextMaskSource;

// Texture pixels: the origin and the size.
struct TextGlyphRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// The glyph frames of one font in one screen-mask order. It fills one of two
// frame arrays while the engine mask shows what the other held at the last
// commit; the arrays trade places when the masks are recycled.
class TextMask {
 public:
  // Takes over the surface (may be null: frames are kept, nothing shows).
  TextMask(TextMaskSource* source, TextMaskSurface* surface, int order);
  ~TextMask();  // hides the surface and gives it back
  TextMask(const TextMask&) = delete;
  TextMask& operator=(const TextMask&) = delete;

  int GetOrder() const { return m_order; }
  void SetOrder(int order);
  void AddFrame(const OstMaskFrame_t& frame);
  // The frames of the array being filled.
  const std::vector<OstMaskFrame_t>& GetFrames() const { return m_frames[m_current]; }
  // Makes the other array current and empties it.
  void SwitchArrays();
  // Hands the current array's frames to the engine mask and shows it, or,
  // with none, deletes the mask's frames and hides it.
  void Commit();
  TextMaskSurface* GetSurface() const { return m_surface; }

 private:
  static constexpr size_t kGrowth = 256;

  TextMaskSource* m_source;
  TextMaskSurface* m_surface;
  int m_order;
  int m_current = 0;
  std::vector<OstMaskFrame_t> m_frames[2];
  std::vector<OstMaskFrameList_t> m_list[2];
};

class TextFont {
 public:
  // name as given to TextManager::SetFont, without ".def".
  explicit TextFont(const char* name);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  // Reads "<name>.def" through the virtual file system (mappings followed).
  // False when it cannot be opened ("?Could not open font '%s.def'" with
  // PrintLog); the font then has no glyphs.
  bool Load();
  // Adds the records held in bytes, as Load reads them from the file.
  void ReadRecords(const uint8_t* bytes, size_t size);

  const BLString& GetName() const { return m_name; }
  // The glyph of code; else that of code 0; else that of the lowest code;
  // with no glyphs at all, origin (0, 0) and size 1 x 1.
  const TextGlyphRect& GetGlyph(char16_t code) const {
    if (code < kFastCodes) return m_fast[code];
    const auto it = m_glyphs.find(code);
    return it != m_glyphs.end() ? it->second : m_fallback;
  }
  int GetNumGlyphs() const { return static_cast<int>(m_glyphs.size()); }
  // The largest glyph height of the file; 0 for none.
  float GetNativeHeight() const { return m_nativeHeight; }
  // The width of the last record of code 32; 0 for none.
  float GetSpaceWidth() const { return m_spaceWidth; }

  bool IsPrecached() const { return m_precached; }
  void SetPrecached(bool on) { m_precached = on; }

  // The masks that received glyphs since the last recycle, and the others.
  const std::vector<TextMask*>& GetActiveMasks() const { return m_active; }
  const std::vector<TextMask*>& GetFreeMasks() const { return m_free; }
  bool HasMasks() const { return !m_active.empty() || !m_free.empty(); }
  // An active mask of the order, else the first free one given the order,
  // else a new one from source; null when a new one cannot be allocated
  // ("Out of memory" error record).
  TextMask* GetMask(int order, TextMaskSource* source);
  // Every active mask switches to its other, emptied array and becomes free.
  void Recycle();
  // Commit on every mask, active and free.
  void CommitMasks();
  void DeleteFreeMasks();
  void DeleteAllMasks();

 private:
  static constexpr char16_t kFastCodes = 256;
  void UpdateLookup();

  BLString m_name;
  std::map<char16_t, TextGlyphRect> m_glyphs;
  TextGlyphRect m_fast[kFastCodes];
  TextGlyphRect m_fallback;
  float m_nativeHeight = 0;
  float m_spaceWidth = 0;
  bool m_precached = false;
  std::vector<TextMask*> m_active;
  std::vector<TextMask*> m_free;
};
