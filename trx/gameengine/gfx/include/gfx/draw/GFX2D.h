// GFX2D: the 2D drawing context. Lines, rectangles and textured quads in
// screen pixels (origin at the top left, y down), drawn with OpenGL 1.x
// immediate mode in the engine's context between Begin (or BeginKeepClip)
// and End, after the engine's render and before the present. Colours are
// 32-bit ARGB values (0xAARRGGBB).
//
// A singleton (BLSingleton.h): GetInstance makes it on first use; the GFX
// start-up creates it and the shut-down destroys it. Main thread only.
#pragma once

#include <cstdint>

#include "baselib/system/BLSingleton.h"

class GFX2D : public BLSingleton {
 public:
  static GFX2D* GetInstance() { return BLSingletonOf<GFX2D>::Get(); }
  // The instance when there is one; never makes one.
  static GFX2D* Existing() { return BLSingletonOf<GFX2D>::Peek(); }
  static void CreateInstance() { BLSingletonOf<GFX2D>::Create(); }
  static void DestroyInstance() { BLSingletonOf<GFX2D>::Destroy(); }

  // Saves the caller's GL state (all attributes; the texture, modelview and
  // projection matrices, each replaced by the identity) and sets the 2D
  // state: no depth or stencil test, no texturing, lighting or colour
  // material, smooth shading, lines 1 pixel wide, alpha blending, the alpha
  // test passing alpha above 0, the scissor box over the whole screen. With
  // clearWhenNoWorld, and no world loaded, the screen is filled with opaque
  // black. The scales follow the current screen size.
  void Begin(bool clearWhenNoWorld);
  // The same state with the scissor box of the current clip rectangle, and
  // no fill.
  void BeginKeepClip();
  // Gives back everything Begin saved. One End for each Begin.
  void End();

  // One line from (x1, y1) in colour1 to (x2, y2) in colour2.
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
  void DrawLine(float x1, float y1, float x2, float y2, uint32_t colour);
  // The outline as four lines: (x1, y1)-(x1, y2), (x1, y2)-(x2, y2),
  // (x2, y2)-(x2, y1) and (x2 + 1, y1)-(x1, y1), the last one a pixel
  // longer so that the top right corner is drawn.
  void DrawRect(float x1, float y1, float x2, float y2, uint32_t colour);
  // One quad with the corners (x1, y1), (x1, y2), (x2, y2), (x2, y1).
  void FillRect(float x1, float y1, float x2, float y2, uint32_t colour);
  // One quad, c1 at (x1, y1), c2 at (x1, y2), c3 at (x2, y2), c4 at (x2, y1),
  // blended smoothly between them.
  void FillRectGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4);
  // One quad with the texture coordinates (tu1, tv1) at (x1, y1), (tu1, tv2)
  // at (x1, y2), (tu2, tv2) at (x2, y2) and (tu2, tv1) at (x2, y1), in the
  // colour. The caller binds the texture and enables texturing.
  void DrawTexturedRect(float x1, float y1, float x2, float y2, float tu1, float tv1, float tu2,
                        float tv2, uint32_t colour);
  // A textured triangle fan or strip of count vertices, each four floats:
  // texture coordinates (u, v) and screen pixels (x, y), all in the colour.
  // Fewer than 3 vertices draw nothing. The caller binds the texture and
  // enables texturing.
  void DrawTexturedFan(const float* uvxy, int count, uint32_t colour);
  void DrawTexturedStrip(const float* uvxy, int count, uint32_t colour);

  // The clip rectangle in pixels; right and bottom are left + width and
  // top + height. The scissor box (GL window coordinates, origin at the
  // bottom left) becomes x left, y height - bottom, width right - left + 1,
  // height bottom - top + 1.
  void SetClipRect(int left, int top, int right, int bottom);
  // The clip rectangle (0, 0, width, height), the scissor box the same.
  void ResetClipRect();
  void GetClipRect(int* left, int* top, int* right, int* bottom) const;

  // The screen size in pixels, given at every screen-mode change.
  void SetScreenSize(int width, int height);
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }

 private:
  template <class T>
  friend class BLSingletonOf;
  // The screen size from r_xres and r_yres.
  GFX2D();

  void SetUpState();
  void SetScissorFromClip();
  // The GL vertex of screen pixel (x, y).
  void Vertex(float x, float y) const;
  void DrawTextured(unsigned mode, const float* uvxy, int count, uint32_t colour);

  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  float m_width = 0.0f;
  float m_height = 0.0f;
  int m_clipLeft = 0;
  int m_clipTop = 0;
  int m_clipRight = 0;
  int m_clipBottom = 0;
};
