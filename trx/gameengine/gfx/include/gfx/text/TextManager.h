// TextManager: all bitmap-font text of the game. Each glyph becomes one frame
// of an engine screen mask, one mask per font and screen-mask order; the
// engine draws the masks in its own pass. The manager owns the fonts, lays
// text out on one line or in word-wrapped blocks, reads the markup of
// TextMarkup (key names, colours, links), clips and rotates glyphs, and hands
// the finished frames to the engine once per frame (ClearAll).
//
// Text is UTF-16; narrow text (Windows-1252) is widened first. Positions and
// sizes are screen pixels, angles degrees. Every measuring and drawing
// operation does nothing, or answers 0, when no font is current.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "gfx/text/TextFont.h"

class TextKeyNames;
class TextMaskSource;

struct TextPoint {
  float x = 0, y = 0;
};

// The rectangle of one drawn glyph of a link.
struct TextLinkRect {
  char16_t name[64] = {};  // up to 63 characters and a terminating zero
  TextPoint corner;        // the rotated top-left corner
  TextPoint size;
  int order = 0;
};

class TextManager : public BLSingleton {
 public:
  static constexpr int kNumColors = 100;
  static constexpr int kMaxWordGlyphs = 1024;
  static constexpr int kMaxBlockLinks = 4;
  static constexpr int kFormatChars = 1023;
  // A link rectangle of this order or above is never found.
  static constexpr int kNoHitOrder = 1000000000;

  static TextManager* GetInstance();
  static void DestroyInstance();

  // The input manager's answer for key markup; null returns to none.
  void SetKeyNames(const TextKeyNames* keys);
  // Where masks come from; null returns to the default source.
  void SetMaskSource(TextMaskSource* source);

  // Finds the font by name (without case) or creates it, reading its ".def";
  // makes it current. Null (and "Out of memory") when it cannot be allocated.
  TextFont* SetFont(const char* name);
  TextFont* GetFont() const { return m_font; }
  // "base:Fonts/default", loaded on first use.
  TextFont* GetDefaultFont();
  // SetFont, then the texture precached when the font has no masks yet.
  void PrecacheFont(const char* name);
  // Deletes the free masks of every precached font; masks in use stay.
  void UncacheFonts();
  void DeleteAllFonts();
  const std::vector<TextFont*>& GetFonts() const { return m_fonts; }

  void SetTextPixelHeight(float pixels) { m_pixelHeight = pixels, m_heightScale = -1.0f; }
  void SetTextHeight(float scale) { m_heightScale = scale, m_pixelHeight = -1.0f; }
  void SetCharSpacing(float percent) { m_charSpacing = percent; }
  void SetLineSpacing(float percent) { m_lineSpacing = percent; }
  void SetColor(uint32_t argb) { m_color = argb; }
  uint32_t GetColor() const { return m_color; }
  void SetRounding(bool on) { m_rounding = on; }
  void SetLinkRecording(bool on) { m_linkRecording = on; }
  void SetColorTableEntry(int index, uint32_t argb);
  // -1 (and any index outside the table) gives the manager's colour.
  uint32_t GetColor(int index) const;
  // The pixel height when above 0, else the scale times the current font's
  // native height when the scale is above 0, else 1.0; 1.0 without a font.
  float GetTextHeight() const;
  // The current font's native height; 1.0 without a font.
  float GetFontHeight() const;
  // spacing x 0.01 x space width x text height / native height; 0 without a
  // font (or a font without height).
  float GetCharSpacingPixels() const;
  float GetLineSpacingPixels() const { return m_lineSpacing * GetTextHeight() * 0.01f; }
  // Width and height of the last text drawn.
  TextPoint GetLastExtent() const { return m_lastExtent; }

  // The glyph widths plus the character spacing between the glyphs without
  // key flag (count - 1 times); markup applied, no line breaks.
  float GetTextWidth(const char16_t* text);
  float GetTextWidth(const char* text);
  template <class... Args>
  float GetTextWidthF(const char* format, const Args&... args) {
    return GetTextWidthChecked(format, BLFormatArg(args)...);
  }
  template <class... Args>
  float GetTextWidthF(const char16_t* format, const Args&... args) {
    return GetTextWidthChecked(format, BLFormatArg(args)...);
  }

  // One line at (x, y), angle 0, clipped to the screen.
  void DrawText(float x, float y, int order, const char16_t* text);
  void DrawText(float x, float y, int order, const char* text);
  template <class... Args>
  void DrawTextF(float x, float y, int order, const char* format, const Args&... args) {
    DrawTextChecked(x, y, order, format, BLFormatArg(args)...);
  }
  template <class... Args>
  void DrawTextF(float x, float y, int order, const char16_t* format, const Args&... args) {
    DrawTextChecked(x, y, order, format, BLFormatArg(args)...);
  }
  // One line at position, turned by angleDeg about it, clipped to the
  // rectangle; the line's width and the text height become the last extent.
  void DrawTextEx(TextPoint position, int order, float angleDeg, TextPoint clipOrigin,
                  TextPoint clipSize, const char16_t* text);
  void DrawTextEx(TextPoint position, int order, float angleDeg, TextPoint clipOrigin,
                  TextPoint clipSize, const char* text);

  // Word-wrapped between position.x and position.x + width. A clip size
  // component below -1.0e11 means the screen's width or height. The width
  // and the total height become the last extent.
  void DrawTextBlock(const char16_t* text, int order, TextPoint position, float width,
                     TextPoint clipOrigin, TextPoint clipSize, float angleDeg);
  void DrawTextBlock(const char* text, int order, TextPoint position, float width,
                     TextPoint clipOrigin, TextPoint clipSize, float angleDeg);
  // Laid out as DrawTextBlock, without drawing: the line count and the total
  // height.
  void MeasureTextBlock(const char16_t* text, float width, int* numLines, float* height);
  void MeasureTextBlock(const char* text, float width, int* numLines, float* height);

  // The name of the link rectangle with the lowest order (the first recorded
  // among equal ones) that holds the point, borders included; empty for
  // none. Empties the recorded list.
  BLWString HitTestLink(TextPoint point);
  const std::vector<TextLinkRect>& GetLinkRects() const { return m_links; }

  // Ends the text frame: every mask with frames since the last commit shows
  // them, every other mask is hidden.
  void ClearAll();

 private:
  template <class T>
  friend class BLSingletonOf;
  struct Block;
  struct LineRun;

  TextManager();
  ~TextManager() override;

  TextFont* FindOrCreateFont(const char* name);
  void RecycleIfCommitted();
  void Emit(TextMask* mask, const TextGlyphRect& tex, float x, float y, float w, float h,
            int colorIndex, const char16_t* link, const LineRun& run);
  void LayoutBlock(const char16_t* text, Block& block);
  float GetTextWidthChecked(const char* format, ...);
  float GetTextWidthChecked(const char16_t* format, ...);
  void DrawTextChecked(float x, float y, int order, const char* format, ...);
  void DrawTextChecked(float x, float y, int order, const char16_t* format, ...);

  std::vector<TextFont*> m_fonts;
  TextFont* m_font = nullptr;
  TextFont* m_defaultFont = nullptr;
  float m_pixelHeight = 16.0f;
  float m_heightScale = -1.0f;
  float m_charSpacing = 0.0f;
  float m_lineSpacing = 0.0f;
  uint32_t m_color = 0xFFFFFFFFu;
  bool m_rounding = true;
  TextPoint m_lastExtent;
  bool m_committed = true;
  uint32_t m_colorTable[kNumColors];
  std::vector<TextLinkRect> m_links;
  bool m_linkRecording = false;
  const TextKeyNames* m_keys;
  TextMaskSource* m_source;
};
