/*
 * Draws the toolkit's frames, bevels, fills and small control pictures in the current skin.
 * Colours first go through ApplyAlpha, which fades them by the skin's own alpha, and then to the
 * current renderer; with no renderer, lines and fills do nothing. The control pictures are loaded
 * once in the constructor and tinted again at each draw. Letters inside a state box go through the
 * fixed font instead, whose DrawText applies the alpha itself.
 */
#include "xgui/draw/XSkin.h"

#include "xgui/draw/XColor.h"
#include "xgui/draw/XFont.h"
#include "xgui/draw/XRenderer.h"

namespace {

XSkin* g_xSkin = nullptr;

uint32_t XChannel(uint32_t c, int shift) {
  return (c >> shift) & 0xFFu;
}

// The bevel's average: each channel halved after the sum, green as the sum
// of the halves.
uint32_t XBevelAverage(uint32_t c1, uint32_t c2) {
  // With 255 in both colours red stays 255, but green becomes 127 + 127 = 254.
  const uint32_t a = (XChannel(c1, 24) + XChannel(c2, 24)) / 2;
  const uint32_t r = (XChannel(c1, 16) + XChannel(c2, 16)) / 2;
  const uint32_t g = XChannel(c1, 8) / 2 + XChannel(c2, 8) / 2;
  const uint32_t b = (XChannel(c1, 0) + XChannel(c2, 0)) / 2;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t XAverage(uint32_t c1, uint32_t c2) {
  uint32_t m = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Each channel is averaged apart, so a carry from one cannot spill into the next.
    m |= ((XChannel(c1, shift) + XChannel(c2, shift)) / 2) << shift;
  }
  return m;
}

}  // namespace

const char* const XSkin::kGlyphPaths[XSkin::kNumGlyphs] = {
    "base:UI/check_off.tga",  "base:UI/check_on.tga",     "base:UI/check_on2.tga",
    "base:UI/radio_off.tga",  "base:UI/radio_on.tga",     "base:UI/arrow_le.tga",
    "base:UI/arrow_ri.tga",   "base:UI/arrow_up.tga",     "base:UI/arrow_dn.tga",
    "base:/UI/tree_open.tga", "base:/UI/tree_closed.tga",
};

XSkin::XSkin() {
  // The position in kGlyphPaths is the Glyph value that DrawGlyph later uses as an index, so both
  // must keep the same order.
  for (int i = 0; i < kNumGlyphs; ++i) m_glyphs[i].Load(kGlyphPaths[i]);
}

uint32_t XSkin::ApplyAlpha(uint32_t c) const {
  // Full alpha needs its own case, because the shift divides by 256: 255 * 255 >> 8 would give
  // 254.
  if (m_alpha == 255) return c;
  const uint32_t a = (XChannel(c, 24) * static_cast<uint32_t>(m_alpha)) >> 8;
  return ((a & 0xFFu) << 24) | (c & 0x00FFFFFFu);
}

void XSkin::DrawLine(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1) {
  if (XRenderer* r = XGetRenderer()) r->DrawLine(x0, y0, x1, y1, ApplyAlpha(c0), ApplyAlpha(c1));
}

void XSkin::DrawFrame(const XRect& rect, uint32_t c) {
  if (XRenderer* r = XGetRenderer()) {
    r->DrawRect(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h, ApplyAlpha(c));
  }
}

void XSkin::DrawBevel(const XRect& rect, uint32_t c1, uint32_t c2, int style) {
  XRenderer* r = XGetRenderer();
  if (r == nullptr) return;
  c1 = ApplyAlpha(c1);
  c2 = ApplyAlpha(c2);
  // Corner colours: e is top left, f is top right and the lower end of the left edge, g is bottom
  // right, h is the left end of the bottom edge. An unknown style leaves g and h at 0, which is
  // fully transparent.
  uint32_t e = c1, f = c2, g = 0, h = 0;
  switch (style) {
    case 0:
      f = c1;
      g = h = c2;
      break;
    case 1:
      g = c2;
      h = c1;
      break;
    case 2:
      g = c2;
      f = h = XBevelAverage(c1, c2);
      break;
    default:
      break;
  }
  const float x = rect.x, y = rect.y, w = rect.w, hh = rect.h;
  r->DrawLine(x, y, x + w + 1.0f, y, e, f);
  r->DrawLine(x, y, x, y + hh, e, f);
  r->DrawLine(x + w, y, x + w, y + hh, f, g);
  r->DrawLine(x, y + hh, x + w + 1.0f, y + hh, h, g);
}

void XSkin::FillRect(const XRect& rect, uint32_t c) {
  if (XRenderer* r = XGetRenderer()) {
    r->FillRect(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h, ApplyAlpha(c));
  }
}

void XSkin::FillGradient(const XRect& rect, uint32_t c1, uint32_t c2, int style) {
  XRenderer* r = XGetRenderer();
  if (r == nullptr) return;
  c1 = ApplyAlpha(c1);
  c2 = ApplyAlpha(c2);
  // Style 0 runs from left to right, 1 from top to bottom, 2 along the diagonal with the average
  // in the other two corners.
  uint32_t tl = c1, bl = c2, br = 0, tr = 0;
  switch (style) {
    case 0:
      bl = c1;
      br = tr = c2;
      break;
    case 1:
      br = c2;
      tr = c1;
      break;
    case 2:
      bl = tr = XAverage(c1, c2);
      br = c2;
      break;
    default:
      break;
  }
  r->FillRectGradient(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h, tl, bl, br, tr);
}

void XSkin::DrawGlyph(Glyph g, float x, float y, uint32_t c) {
  m_glyphs[g].SetColor(ApplyAlpha(c));
  m_glyphs[g].Draw(x, y, 1.0f, 1.0f);
}

void XSkin::DrawCheck(float x, float y, bool checked, uint32_t c) {
  DrawGlyph(checked ? kCheckOn : kCheckOff, x, y, c);
}
void XSkin::DrawRadio(float x, float y, bool on, uint32_t c) {
  DrawGlyph(on ? kRadioOn : kRadioOff, x, y, c);
}
void XSkin::DrawArrowLeft(float x, float y, uint32_t c) {
  DrawGlyph(kArrowLeft, x, y, c);
}
void XSkin::DrawArrowRight(float x, float y, uint32_t c) {
  DrawGlyph(kArrowRight, x, y, c);
}
void XSkin::DrawArrowUp(float x, float y, uint32_t c) {
  DrawGlyph(kArrowUp, x, y, c);
}
void XSkin::DrawArrowDown(float x, float y, uint32_t c) {
  DrawGlyph(kArrowDown, x, y, c);
}
void XSkin::DrawTreeOpen(float x, float y, uint32_t c) {
  DrawGlyph(kTreeOpen, x, y, c);
}
void XSkin::DrawTreeClosed(float x, float y, uint32_t c) {
  DrawGlyph(kTreeClosed, x, y, c);
}

void XSkin::DrawStateGlyph(float x, float y, uint32_t c, char ch) {
  if (ch == '.') {
    DrawGlyph(kCheckOn2, x, y, c);
    return;
  }
  if (ch == '+') {
    DrawGlyph(kCheckOn, x, y, c);
    return;
  }
  DrawGlyph(kCheckOff, x, y, c);
  const bool alnum =
      (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
  if (!alnum || m_fixedFont == nullptr) return;
  const char text[2] = {ch, '\0'};
  const uint32_t saved = m_fixedFont->GetColor();
  // The light copy goes first and one pixel lower and to the right, so the dark letter covers it
  // and only an edge shows. The mask clears the two lowest alpha bits: 0xFF becomes 0xFC.
  m_fixedFont->SetColor(lighten(c, 8) & ~0x03000000u);
  m_fixedFont->DrawText(x + 5.0f, y + 2.0f, text, 0);
  // For white this gives 64 in each channel; for a grey of 128 the result is held at 0.
  m_fixedFont->SetColor(darken(c, 191));
  m_fixedFont->DrawText(x + 4.0f, y + 1.0f, text, 0);
  m_fixedFont->SetColor(saved);
}

void XSetSkin(XSkin* skin) {
  g_xSkin = skin;
}
XSkin* XGetSkin() {
  return g_xSkin;
}
