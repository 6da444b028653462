// XSkin: the toolkit's drawing idioms (frames, bevels, flat and gradient
// fills, the small glyph pictures) over the program's renderer, and the
// global alpha of the desktop's fade-in, which every colour passes through.
// One skin (XSetSkin), made at toolkit start-up after the renderer.
#pragma once

#include <cstdint>

#include "xgui/core/XRect.h"
#include "xgui/draw/XImageRef.h"

class XFont;

class XSkin {
 public:
  enum Glyph {
    kCheckOff,
    kCheckOn,
    kCheckOn2,
    kRadioOff,
    kRadioOn,
    kArrowLeft,
    kArrowRight,
    kArrowUp,
    kArrowDown,
    kTreeOpen,
    kTreeClosed,
    kNumGlyphs
  };
  // The paths of the glyph pictures, in the order above.
  static const char* const kGlyphPaths[kNumGlyphs];

  // Loads the glyph pictures.
  XSkin();
  XSkin(const XSkin&) = delete;
  XSkin& operator=(const XSkin&) = delete;
  virtual ~XSkin() = default;

  // With global alpha 255 the colour; else its alpha (A * global) >> 8.
  uint32_t ApplyAlpha(uint32_t c) const;
  void DrawLine(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1);
  void DrawFrame(const XRect& rect, uint32_t c);
  // Four lines; the corner colours by style (0 two-tone, 1 crossed, 2 with
  // the average at the side corners, else c1, c2 and black).
  void DrawBevel(const XRect& rect, uint32_t c1, uint32_t c2, int style);
  void FillRect(const XRect& rect, uint32_t c);
  // Style 0 left to right, 1 top to bottom, 2 diagonal; else c1, c2, 0, 0.
  void FillGradient(const XRect& rect, uint32_t c1, uint32_t c2, int style);
  void DrawTriangle(float, float, float, float, float, float) {}
  void DrawShadow(const XRect&, float) {}
  void DrawCheck(float x, float y, bool checked, uint32_t c);
  void DrawRadio(float x, float y, bool on, uint32_t c);
  void DrawArrowLeft(float x, float y, uint32_t c);
  void DrawArrowRight(float x, float y, uint32_t c);
  void DrawArrowUp(float x, float y, uint32_t c);
  void DrawArrowDown(float x, float y, uint32_t c);
  void DrawTreeOpen(float x, float y, uint32_t c);
  void DrawTreeClosed(float x, float y, uint32_t c);
  // The three-state box: "." the second check, "+" the check, else the
  // empty box with a letter or digit embossed in the fixed font.
  void DrawStateGlyph(float x, float y, uint32_t c, char ch);
  void SetAlpha(int alpha) { m_alpha = alpha; }
  int GetAlpha() const { return m_alpha; }

  // The desktop's fixed-pitch font for the state glyph's letter; null while
  // there is no desktop.
  void SetFixedFont(XFont* font) { m_fixedFont = font; }
  const XImageRef& GetGlyph(Glyph g) const { return m_glyphs[g]; }

 private:
  void DrawGlyph(Glyph g, float x, float y, uint32_t c);

  XImageRef m_glyphs[kNumGlyphs];
  int m_alpha = 255;
  XFont* m_fixedFont = nullptr;
};

void XSetSkin(XSkin* skin);
XSkin* XGetSkin();
