// The screen and the world through the camera: world rays under screen
// positions, picks of the floor and of horizontal planes, the camera's line
// of sight, and 3D lines and circles drawn as 2D screen lines. Shared by the
// game's selection and camera, the sun's shadow fit, the script API and the
// map editor. They keep no state. Main thread only (they read the engine
// camera and renderer and trace through the collision toolkit).
//
// Screen positions are pixels with (0, 0) at the top left; the screen is the
// renderer's (r_xres x r_yres) and the lens its perspective value (r_fov).
// The camera is Ostra::Camera, which the game camera drives while a game
// runs. Points are written in x, y and z only: a fourth component is left
// as it is.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

// Where the screen lines go: by default the engine's 2D line drawing
// (Ostra::Game.DrawSingleLine2D). Tests install a recorder.
class EScreenLines {
 public:
  virtual ~EScreenLines() = default;
  virtual void DrawLine2D(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g, uint8_t b,
                          float width);

  // Never null; Set(nullptr) installs the default again.
  static EScreenLines* Get();
  static void Set(EScreenLines* lines);
};

// How far world rays reach.
constexpr float kScreenRayLength = 32000.0f;

// The world ray under the screen position: it starts at the camera and ends
// 32000 units away.
void ScreenToWorldRay(float x, float y, OstVector_cl& start, OstVector_cl& end);
// The end of the ray under (x, y) seen from a camera at position with the
// rotation (columns forward, left, up), the lens fov and a screen of width
// by height pixels.
OstVector_cl ScreenToWorldRayWithCamera(const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation, float fov, float width,
                                        float height, float x, float y);
// The floor under the screen position: the world's ground or primitives hit
// by the ray (entities ignored), raised to the surface of a liquid within 20
// units of the hit when that lies higher. False, point untouched, when the
// ray meets nothing.
bool PickFloorPoint(float x, float y, OstVector_cl& point);
// Where the ray under the screen position crosses the height z. False, point
// untouched, for a ray within 0.0001 of horizontal.
bool ScreenToPlaneZ(float x, float y, float z, OstVector_cl& point);
bool ScreenToPlaneZWithCamera(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                              float fov, float width, float height, float x, float y, float z,
                              OstVector_cl& point);
// The ground or primitive the camera looks at within 30000 units; the zero
// vector when there is none.
OstVector_cl TraceCameraForward();

// A world line drawn as one screen line: nothing when either end lies behind
// the camera, or both lie beyond the same screen edge. Width in pixels.
void DrawLine3D(const OstVector_cl& from, const OstVector_cl& to, uint8_t r, uint8_t g, uint8_t b,
                float width);
void DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2, uint8_t r,
                      uint8_t g, uint8_t b, float width);
// A circle of 32 lines round centre through centre + radius, in the plane
// across normal. The colour is 0xAARRGGBB; the line width is alpha / 255.
void DrawCircle3D(const OstVector_cl& centre, const OstVector_cl& radius,
                  const OstVector_cl& normal, uint32_t argb);
// A circle of numSegments lines round centre (its x and y) that follows the
// ground (GetGroundHeight at every corner).
void DrawGroundCircle(const OstVector_cl& centre, float radius, int numSegments, uint8_t r,
                      uint8_t g, uint8_t b, float width);
