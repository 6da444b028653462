// XRenderer: the toolkit's drawing back end, a thin layer over GFX2D (screen
// pixels, origin top left, colours 0xAARRGGBB) with a stack of clip
// rectangles that become GL scissor boxes. Every drawing operation is
// virtual so that tests record them instead of drawing.
//
// The program has one renderer (XSetRenderer), made at toolkit start-up
// before the skin and the desktop and deleted after them. Main thread only;
// draws between GFX2D's Begin and End.
#pragma once

#include <cstdint>

#include <vector>

#include "xgui/core/XRect.h"

class OstTextureObject_cl;
class VTexture;

class XRenderer {
 public:
  // The clip stack holds the screen (0, 0, r_xres - 1, r_yres - 1); the
  // empty texture "base:/UI/empty.tga" comes from the texture cache.
  XRenderer();
  XRenderer(const XRenderer&) = delete;
  XRenderer& operator=(const XRenderer&) = delete;
  virtual ~XRenderer();

  virtual void DrawLine(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1);
  virtual void DrawLine(float x0, float y0, float x1, float y1, uint32_t c);
  // The outline: x0 down, the bottom, x1 up, and the top from x1 + 1 back
  // to x0.
  virtual void DrawRect(float x0, float y0, float x1, float y1, uint32_t c);
  virtual void FillRect(float x0, float y0, float x1, float y1, uint32_t c);
  // The colours at (x0, y0), (x0, y1), (x1, y1), (x1, y0).
  virtual void FillRectGradient(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1,
                                uint32_t c2, uint32_t c3);
  // A quad with the bound texture, (u0, v0) at (x0, y0) and (u1, v1) at
  // (x1, y1), in the colour.
  virtual void DrawTexturedRect(float x0, float y0, float x1, float y1, float u0, float v0,
                                float u1, float v1, uint32_t c);
  virtual int GetScreenWidth() const;
  virtual int GetScreenHeight() const;
  // The intersection of (x, y, w + 1, h + 1) with the current clip becomes
  // the clip and the scissor box. One PopClip for each PushClip.
  virtual void PushClip(const XRect& rect);
  // The screen entry is never popped.
  virtual void PopClip();
  // Binds the empty texture on unit 0, then turns GL 2D texturing off.
  virtual void ResetTexture();

  // The engine's texturing state, as the texture references switch it
  // around each picture.
  virtual void Enable2DTexturing(int unit, bool on);
  virtual void SetActiveTextureUnit(int unit);
  virtual void BindTextureObject(const OstTextureObject_cl* texture, int unit);
  virtual void SetTexturing(bool on);

  XRect GetClip() const { return m_clips.back(); }
  // a.Intersect(b) (XRect.h): the overlap, (0, 0, 0, 0) when they lie
  // apart; a part left of or above the screen is cut off.
  static XRect Intersect(const XRect& a, const XRect& b);

 protected:
  // For renderers that draw nothing: no texture is loaded.
  struct NoTexture {};
  explicit XRenderer(NoTexture);
  // The GL scissor box from (left, top) to (right, bottom) inclusive.
  virtual void SetScissor(int left, int top, int right, int bottom);

 private:
  void ApplyTopClip();

  // The clips, the screen first. A vector keeps its room, so pushes and pops
  // allocate nothing once it has grown to the deepest nesting.
  std::vector<XRect> m_clips;
  VTexture* m_emptyTexture = nullptr;
};

// The program's renderer; null when there is none. Setting one installs the
// drawing link of the control base (clips and shadows).
void XSetRenderer(XRenderer* renderer);
XRenderer* XGetRenderer();
