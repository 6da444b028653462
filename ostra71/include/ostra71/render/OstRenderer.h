// OstRenderer_cl (Ostra::Renderer): the view's lens, clip planes and screen
// size, and the read-backs the game takes from the rendered scene.
#pragma once

#include "ostra71/OstraBase.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class OstTextureObject_cl;

// The setters may be called before Ostra::Init; Init takes the lens and the
// far plane from the start-up record.
class OSTRA_API OstRenderer_cl {
 public:
  // The main view's lens: a focal length of width * lens / 320 pixels.
  float GetPerspective() const { return m_fLens; }
  void SetPerspective(float lens) { m_fLens = lens; }
  void SetNearPlane(float distance) { m_fNear = distance; }
  float GetNearPlane() const { return m_fNear; }
  void SetFarPlane(float distance) { m_fFar = distance; }
  float GetFarPlane() const { return m_fFar; }
  // The screen in pixels, which the video mode sets; 800 x 600 until then.
  void SetScreenSize(int width, int height);
  int GetScreenWidth() const { return m_iWidth; }
  int GetScreenHeight() const { return m_iHeight; }

  // Whether the point on the view ray through screen pixel (x, y) at depth
  // depthAlongView (world units along the view direction) was visible in
  // the scene: greater than 0 when it was, 0 when something stood in front
  // of it or the pixel lies off the screen. Without a display the engine
  // answers with a trace from the camera.
  int GetZBufferReadback(int x, int y, float depthAlongView);
  // The light at a point: without a direction, the sum over the world's
  // static lights of colour * intensity / distance (at least 1) for each
  // light the trace from the point reaches, plus the world's ambient colour;
  // with a direction, the share of the reached light that lies in that
  // direction (black when none does). x, y and z are red, green and blue.
  // radius and flags are accepted for the callers' sake.
  // The current render camera's pose as a row-major 4x4 in the row-vector
  // convention (p' = p x M): rows 0..2 are the camera's forward, left and up
  // axes in world coordinates, row 3 its position. It takes a point from the
  // camera's axes to the world's.
  static void GetInverseEyeMatrix(float out[16]);

  // The clear colour of every scene render (R, G, B, A bytes); black by
  // default.
  void SetScreenBlanking(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void GetScreenBlanking(uint8_t rgba[4]) const;

  // The terrain's tile for sector 1..256, asked as each sector in view is
  // drawn; the callback may return null (no tile) and may block while the
  // tile loads. Null removes it.
  using PrimitiveBaseTextureCallback = OstTextureObject_cl* (*)(int sector);
  void SetPrimitiveBaseTextureCallback(PrimitiveBaseTextureCallback callback) {
    m_pBaseTexture = callback;
  }
  OstTextureObject_cl* GetPrimitiveBaseTexture(int sector) const {
    return m_pBaseTexture ? m_pBaseTexture(sector) : nullptr;
  }

  OstVector_cl EvaluateBrightnessAtPointEx(const OstVector_cl& point, float radius,
                                           const OstVector_cl* direction, int flags);

 private:
  float m_fLens = 160.0f;
  float m_fNear = 0.5f;
  float m_fFar = 32000.0f;
  int m_iWidth = 800;
  int m_iHeight = 600;
  uint8_t m_Blanking[4] = {0, 0, 0, 0};
  PrimitiveBaseTextureCallback m_pBaseTexture = nullptr;
};

namespace Ostra {
OSTRA_API extern OstRenderer_cl Renderer;
}
