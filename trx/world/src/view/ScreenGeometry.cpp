/*
 * Turns screen points into world rays and points, and draws world lines and circles on the screen.
 * The picking functions build a ray from the camera through the pixel and meet it with a
 * horizontal plane or with the traced ground. The WithCamera variants take the camera as
 * arguments, while the others read the engine's current one. The circles are broken into segments
 * that go through DrawLine3D, which projects them and passes them to the replaceable EScreenLines
 * object.
 */
#include "world/view/ScreenGeometry.h"

#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/geometry/GroundHeight.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {

EScreenLines g_engineLines;
EScreenLines* g_screenLines = &g_engineLines;

// Liquids whose grid cells lie this close to the floor hit can raise it.
constexpr float kFloorLiquidRadius = 20.0f;
constexpr float kCameraForwardLength = 30000.0f;
// Rays closer to horizontal than this never reach a plane.
constexpr float kPlaneMinRayClimb = 0.0001f;
constexpr int kScreenCircleSegments = 32;
constexpr float kScreenCircleStep = 0.19635f;

void SetScreenXYZ(OstVector_cl& out, const OstVector_cl& v) {
  out.x = v.x;
  out.y = v.y;
  out.z = v.z;
}

// The world, entities ignored: the ground mode of the engine's trace.
bool TraceScreenGround(const OstVector_cl& from, const OstVector_cl& to, OstVector_cl& hit) {
  OstTraceLineInfo_t info{};
  // A nonzero result is taken as a free path. The function then returns false and leaves hit as it
  // was.
  if (Ostra::CollisionToolkit.TraceLine(from, to, 0xFFFFFFFFu, 0u, nullptr, nullptr, &info) != 0) {
    return false;
  }
  hit = info.touchPoint;
  return true;
}

// Scales the unit direction until it reaches height z. From z 100 along (0.6, 0, -0.8) to z 0 the
// factor is -100 / -0.8 = 125, which moves x by 75. The line counts as endless both ways, so the
// point may lie behind start or beyond end. On false, point is unchanged.
bool CrossScreenHeight(const OstVector_cl& start, const OstVector_cl& end, float z,
                       OstVector_cl& point) {
  OstVector_cl d = end - start;
  d.Normalize();
  if (std::fabs(d.z) < kPlaneMinRayClimb) return false;
  SetScreenXYZ(point, start + d * ((z - start.z) / d.z));
  return true;
}

float ScreenWidth() {
  return static_cast<float>(Ostra::Renderer.GetScreenWidth());
}

float ScreenHeight() {
  return static_cast<float>(Ostra::Renderer.GetScreenHeight());
}

}  // namespace

void EScreenLines::DrawLine2D(float x1, float y1, float x2, float y2, uint8_t r, uint8_t g,
                              uint8_t b, float width) {
  Ostra::Game.DrawSingleLine2D(x1, y1, x2, y2, r, g, b, width);
}

EScreenLines* EScreenLines::Get() {
  return g_screenLines;
}

void EScreenLines::Set(EScreenLines* lines) {
  // Null restores the engine's lines. The object is not owned and must live until it is replaced.
  g_screenLines = lines != nullptr ? lines : &g_engineLines;
}

OstVector_cl ScreenToWorldRayWithCamera(const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation, float fov, float width,
                                        float height, float x, float y) {
  // The local axes are forward, left and up. On a 640 by 480 screen with fov 1, pixel (320, 240)
  // gives (2, 0, 0), straight ahead, and pixel (0, 240) gives (2, 320, 0), to the left. The up
  // part is height / 2 - y because screen y runs down.
  const OstVector_cl local(width * 0.003125f * fov, width / 2.0f - x, height / 2.0f - y);
  OstVector_cl d = rotation * local;
  d.Normalize();
  const OstVector_cl start(position.x, position.y, position.z);
  // The result is the ray's far end in the world, not a direction.
  return start + d * kScreenRayLength;
}

void ScreenToWorldRay(float x, float y, OstVector_cl& start, OstVector_cl& end) {
  const OstVector_cl from = Ostra::Camera.GetPosition();
  const OstVector_cl to = ScreenToWorldRayWithCamera(from, Ostra::Camera.GetRotationMatrix(),
                                                     Ostra::Renderer.GetPerspective(),
                                                     ScreenWidth(), ScreenHeight(), x, y);
  SetScreenXYZ(start, from);
  SetScreenXYZ(end, to);
}

// Returns false and leaves point alone when the ray through the pixel is almost horizontal.
bool ScreenToPlaneZ(float x, float y, float z, OstVector_cl& point) {
  OstVector_cl start, end;
  ScreenToWorldRay(x, y, start, end);
  return CrossScreenHeight(start, end, z, point);
}

bool ScreenToPlaneZWithCamera(const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                              float fov, float width, float height, float x, float y, float z,
                              OstVector_cl& point) {
  const OstVector_cl start(position.x, position.y, position.z);
  return CrossScreenHeight(
      start, ScreenToWorldRayWithCamera(position, rotation, fov, width, height, x, y), z, point);
}

// Traces the ground first, then lets a liquid above the hit take its place. With the floor at z 0
// and a liquid top at z 50, the point moves back along the same ray to z 50, so it still lies
// under the pixel. A miss returns false with point untouched; without a scene the ground hit
// stands.
bool PickFloorPoint(float x, float y, OstVector_cl& point) {
  OstVector_cl start, end, hit;
  ScreenToWorldRay(x, y, start, end);
  if (!TraceScreenGround(start, end, hit)) return false;
  if (EScene* scene = EScene::GetInstance()) {
    BLList<EActor*> liquids;
    if (scene->GetGrid().GetActorsAround(hit.x, hit.y, hit.z, liquids, kFloorLiquidRadius,
                                         ACTOR_LIQUID)) {
      // The first liquid's surface is the top of its box; it covers the
      // floor only where it lies above it.
      const float surface = liquids.GetHead()->GetValue()->GetBounds().maxZ;
      OstVector_cl onSurface;
      // A ray too flat to cross the surface keeps the floor hit.
      if (CrossScreenHeight(start, end, surface, onSurface) && onSurface.z > hit.z) hit = onSurface;
    }
  }
  SetScreenXYZ(point, hit);
  return true;
}

OstVector_cl TraceCameraForward() {
  const OstVector_cl from = Ostra::Camera.GetPosition();
  const OstVector_cl to =
      from + Ostra::Camera.GetRotationMatrix().GetColumn(0) * kCameraForwardLength;
  OstVector_cl hit;
  // The world origin stands for no hit, so callers have to treat it as that.
  if (!TraceScreenGround(from, to, hit)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return OstVector_cl(hit.x, hit.y, hit.z);
}

void DrawLine3D(const OstVector_cl& from, const OstVector_cl& to, uint8_t r, uint8_t g, uint8_t b,
                float width) {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  // Both ends must project. A line with one end that does not is dropped whole, not clipped.
  if (Ostra::Game.Project2D(from, x1, y1) == 0 || Ostra::Game.Project2D(to, x2, y2) == 0) return;
  const float w = ScreenWidth();
  const float h = ScreenHeight();
  // Drops a line only when both ends lie beyond the same edge. On a screen 800 wide, x 850 to 900
  // is dropped, but x -10 to 850 goes on because it may cross the screen.
  if ((x1 < 0.0f && x2 < 0.0f) || (y1 < 0.0f && y2 < 0.0f) || (x1 >= w && x2 >= w) ||
      (y1 >= h && y2 >= h)) {
    return;
  }
  EScreenLines::Get()->DrawLine2D(x1, y1, x2, y2, r, g, b, width);
}

void DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2, uint8_t r,
                      uint8_t g, uint8_t b, float width) {
  DrawLine3D(OstVector_cl(x1, y1, z1), OstVector_cl(x2, y2, z2), r, g, b, width);
}

void DrawCircle3D(const OstVector_cl& centre, const OstVector_cl& radius,
                  const OstVector_cl& normal, uint32_t argb) {
  const OstVector_cl c(centre.x, centre.y, centre.z);
  const OstVector_cl a(radius.x, radius.y, radius.z);
  // The cross product gives the circle's second axis, perpendicular to both the radius and the
  // normal. It is then brought to the radius's length, so the length of the normal does not
  // matter. The radius must not be parallel to the normal, or there is no second axis.
  OstVector_cl side = a.Cross(OstVector_cl(normal.x, normal.y, normal.z));
  side.Normalize();
  side *= a.GetLength();
  const auto uint8 = [argb](int shift) { return static_cast<uint8_t>(argb >> shift); };
  // The top byte sets the line width, not the opacity: 255 gives 1.0 and 51 gives 0.2.
  const float width = static_cast<float>(argb >> 24) / 255.0f;
  const auto at = [&](int k) {
    // Eight steps of 0.19635 make about a quarter turn, so at(8) is close to c + side, and at(32)
    // comes back to the start.
    const float angle = kScreenCircleStep * static_cast<float>(k);
    return c + a * std::cos(angle) + side * std::sin(angle);
  };
  for (int k = 0; k < kScreenCircleSegments; ++k) {
    DrawLine3D(at(k), at(k + 1), uint8(16), uint8(8), uint8(0), width);
  }
}

// Looks up the ground height at each point, so the ring follows the terrain, with straight lines
// between the points. A segment count of zero or less draws nothing and keeps the step from
// dividing by zero.
void DrawGroundCircle(const OstVector_cl& centre, float radius, int numSegments, uint8_t r,
                      uint8_t g, uint8_t b, float width) {
  if (numSegments <= 0) return;
  const float step = 6.2831855f / static_cast<float>(numSegments);
  const auto at = [&](int k) {
    const float angle = step * static_cast<float>(k);
    const float x = centre.x + radius * std::cos(angle);
    const float y = centre.y + radius * std::sin(angle);
    return OstVector_cl(x, y, GetGroundHeight(x, y));
  };
  // Carrying the last point over saves a second height lookup at each joint: 4 segments need 5
  // lookups, not 8.
  OstVector_cl previous = at(0);
  for (int k = 0; k < numSegments; ++k) {
    const OstVector_cl next = at(k + 1);
    DrawLine3DCoords(previous.x, previous.y, previous.z, next.x, next.y, next.z, r, g, b, width);
    previous = next;
  }
}
