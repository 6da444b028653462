// The editor's small 3D window, a toolkit control that its owner adds to
// its dialog's window: the scene seen by a camera of its own that orbits a
// target point (middle drag), zooms (wheel) and pans (arrow keys). The
// editors of prototypes and their parts derive their tool views from it. It
// never renders by itself: its owner calls RenderToTexture or
// RenderFromScreen once per frame while it is visible, and Draw paints the
// picture. Its place is its client origin, in screen pixels. Main thread
// only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/texture/OstTextureManager.h"
#include "xgui/core/XControl.h"

#include <cstdint>
#include <memory>

class VTexture;

class EPreviewView : public XControl {
 public:
  // Arrow-key bits.
  static constexpr int kKeyLeft = 1;
  static constexpr int kKeyRight = 2;
  static constexpr int kKeyUp = 4;
  static constexpr int kKeyDown = 8;

  // Loads the preview texture by path through the game's texture cache and
  // sizes the pixel buffer from the engine's record of it. A texture the
  // engine cannot find gives no buffer: the render calls then do nothing.
  EPreviewView(int x, int y, int width, int height, const char* caption, const char* texturePath);
  ~EPreviewView() override;

  void ResetCamera();
  void SetTarget(const OstVector_cl& point);
  // While visible: base distance 1.5 x radius, the target at centre, and a
  // render from the screen.
  void FocusOn(float radius, const OstVector_cl& centre);
  // The pan of the held arrow keys (once per call), then the camera
  // position and look-at matrix. The render calls run it first.
  void UpdateCamera();
  void RenderToTexture();
  void RenderFromScreen();

  // The unit world direction of the ray through the screen point (x, y).
  OstVector_cl GetViewRay(float x, float y) const;
  // Where the ray through the view point (relative to the view) meets the
  // look-at point's height; false for a ray within 0.0001 of horizontal.
  bool PickOnLookAtPlane(float x, float y, OstVector_cl& out) const;
  // Where the ray through the view point meets the plane through
  // planePoint that faces the camera; false when it runs parallel.
  bool PickOnFacingPlane(float x, float y, const OstVector_cl& planePoint, OstVector_cl& out) const;
  // The view coordinates of a world point; false, outputs untouched, for a
  // point less than 0.001 in front of the camera.
  bool ProjectToView(const OstVector_cl& point, float& x, float& y) const;

  void Draw() override;
  // The toolkit's input events (a, b the mouse position; a the key code of
  // a key event, b the change of a wheel event). Left and right button
  // events are never used up, so derived tool views can use them; middle,
  // the wheel and the four arrow keys are.
  bool HandleEvent(const XEvent& event) override;

  // The client origin's place and size in whole pixels.
  int GetX() const { return static_cast<int>(GetClientOrigin().x); }
  int GetY() const { return static_cast<int>(GetClientOrigin().y); }
  int GetWidth() const { return static_cast<int>(GetClientOrigin().w); }
  int GetHeight() const { return static_cast<int>(GetClientOrigin().h); }

  float GetYaw() const { return m_yaw; }
  float GetPitch() const { return m_pitch; }
  float GetBaseDistance() const { return m_baseDistance; }
  void SetBaseDistance(float distance) { m_baseDistance = distance; }
  float GetZoom() const { return m_zoom; }
  int GetLens() const { return m_lens; }
  int GetMouseButtons() const { return m_mouseButtons; }
  int GetArrowKeys() const { return m_arrowKeys; }
  const OstVector_cl& GetTarget() const { return m_target; }
  const OstVector_cl& GetLookAt() const { return m_lookAt; }
  const OstVector_cl& GetPan() const { return m_pan; }
  const OstVector_cl& GetCameraPosition() const { return m_cameraPosition; }
  const OstMatrix3x3_cl& GetCameraMatrix() const { return m_cameraMatrix; }
  const OstTextureManipulationData_t& GetTextureData() const { return m_textureData; }
  bool HasPixelBuffer() const { return m_pixels != nullptr; }

 protected:
  // The preview texture the picture is drawn with; null when it did not
  // load.
  VTexture* GetTexture() const { return m_texture; }
  // The square texture over the view's rectangle, cropped to the view's
  // aspect and flipped: texture coordinates (0, 1 - k) to (1, k), with
  // k = (1 - height / width) / 2.
  void DrawCropped();
  void BeginOrbit(float x, float y);
  void OrbitStep(float x, float y);
  void ZoomStep(int delta);

 private:
  int m_mouseButtons = 0;
  VTexture* m_texture = nullptr;
  OstTextureManipulationData_t m_textureData;
  std::unique_ptr<uint8_t[]> m_pixels;
  float m_yaw;
  float m_pitch;
  float m_baseDistance;
  float m_zoom;
  OstVector_cl m_target;
  OstVector_cl m_lookAt;
  OstVector_cl m_cameraPosition;
  OstMatrix3x3_cl m_cameraMatrix;
  int m_lens;
  OstVector_cl m_pan;
  int m_arrowKeys = 0;
  float m_lastMouse[2] = {0.0f, 0.0f};
};
