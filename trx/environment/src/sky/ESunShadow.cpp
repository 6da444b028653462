// The sun's shadow map: the render target, the tx_shadow switch, the camera
// fit to the floor the screen shows, the render of the scene's depth from
// the sun and the debug drawing of the fit.
#include "environment/sky/ESun.h"

#include "environment/sky/SkyVars.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneVars.h"
#include "world/view/ScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kShadowProfilingId = 3000;
// CreateShadowPBuffer makes the target under this name and RenderShadowPBuffer looks it up by it,
// so both must use the same one.
constexpr const char* kShadowMapName = "DepthBuffer";
// The raised points lie this far above their floor points.
constexpr float kRaisedHeight = 1400.0f;
// A fitted field of view keeps below a half turn, where the lens value
// would change sign.
constexpr float kMaxShadowFovDegrees = 179.0f;
constexpr float kShadowRadToDeg = 57.29577951308232f;
constexpr int kShadowDepthBits = 24;
constexpr float kShadowAlphaTest = 0.3f;
constexpr float kDefaultAlphaTest = 0.25f;
// These three are separate bits that are added together: 4 alone, 6 with colour, 4102 with colour
// and depth fill.
constexpr int kRenderDepth = 4;
constexpr int kRenderColor = 2;
constexpr int kRenderDepthFill = 4096;

void EngineShadowRender(OstTextureManipulationData_t& record, const OstVector_cl& position,
                        const OstMatrix3x3_cl& rotation, float lens, float nearPlane,
                        float farPlane, int flags) {
  Ostra::Renderer.RenderToTexture(record, position, rotation, lens, nearPlane, farPlane, flags);
}

// Built on the first call, so the pick is ready even when SetFloorPick runs during the start-up of
// another file's statics.
ESun::FloorPick& CurrentFloorPick() {
  static ESun::FloorPick pick = PickFloorPoint;
  return pick;
}

ESun::ShadowRender g_shadowRender = EngineShadowRender;

// The unit vector of v, or v itself when it has no length.
OstVector_cl ShadowUnit(const OstVector_cl& v) {
  const float length = v.GetLength();
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The point on the ray from the camera through the floor point at the
// floor point's height plus 1400; the floor point itself on a level ray.
OstVector_cl RaisedPoint(const OstVector_cl& camera, const OstVector_cl& floor) {
  const OstVector_cl ray = floor - camera;
  if (ray.z == 0.0f) return floor;
  // Solves for the ray's multiple that reaches the raised height. With the floor at 0 and the
  // camera at 2800, along is 0.5, halfway down; with the camera at 1000 it is -0.4, which puts the
  // point behind the camera on the same line.
  const float along = (floor.z + kRaisedHeight - camera.z) / ray.z;
  return camera + ray * along;
}

// The angle in radians between the unit vector d and the direction from
// from to point.
float AngleTo(const OstVector_cl& d, const OstVector_cl& from, const OstVector_cl& point) {
  const float cosine = d.Dot(ShadowUnit(point - from));
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN, hence the
  // clamp. A point equal to from has no direction and counts as a right angle.
  return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

// tx_shadow switched on while a scene exists makes the current sun's map.
bool ShadowSwitchChanged(BLConsoleVar* var, int phase, const char*) {
  // Repeated switching is harmless because CreateShadowPBuffer returns at once when the map
  // exists. Switching off keeps the map and only stops its rendering.
  if (phase == BLConsoleVar::kAfterChange && var->m_boolValue && EScene::GetInstance() != nullptr) {
    if (ESun* sun = ESun::GetCurrent()) sun->CreateShadowPBuffer();
  }
  return true;
}

// The format must take no more than three floating-point values; text beyond 159 characters is cut
// off.
void DrawShadowText(const OstVector_cl& at, const char* format, float a, float b, float c) {
  char text[160];
  std::snprintf(text, sizeof text, format, static_cast<double>(a), static_cast<double>(b),
                static_cast<double>(c));
  Ostra::Message.DrawMessage3D(at, text);
}

}  // namespace

// Swaps the pick shared by all suns and hands back the previous one, so a caller can restore it
// later. An empty function brings back PickFloorPoint.
ESun::FloorPick ESun::SetFloorPick(FloorPick pick) {
  FloorPick previous = std::move(CurrentFloorPick());
  CurrentFloorPick() = pick ? std::move(pick) : FloorPick(PickFloorPoint);
  return previous;
}

// Works like SetFloorPick for the render step, with null bringing back the engine's render.
ESun::ShadowRender ESun::SetShadowRender(ShadowRender render) {
  const ShadowRender previous = g_shadowRender;
  g_shadowRender = render != nullptr ? render : EngineShadowRender;
  return previous;
}

// Each sun's constructor calls this. Repeating it is fine, as the handler looks up the current sun
// when the switch changes and is not bound to one.
void ESun::AttachShadowSwitch() {
  tx_shadow.SetCallback(&ShadowSwitchChanged);
}

// Makes the map once per sun, so a later change of r_ds_size or tx_dbgpbuffer does not alter an
// existing map. If the target cannot be made, the pointer stays null and a later call tries again.
void ESun::CreateShadowPBuffer() {
  if (m_shadowMap != nullptr) return;
  OstRenderTargetConfig_t config;
  config.width = r_ds_size.m_intValue;
  config.height = r_ds_size.m_intValue;
  config.depthBits = kShadowDepthBits;
  config.color = 1;
  config.depthTexture = 1;
  config.depthCompare = tx_dbgpbuffer.m_intValue != 1 ? 1 : 0;
  m_shadowMap = Ostra::TextureManager.CreateRenderTarget(kShadowMapName, config);
  if (m_shadowMap == nullptr) return;
  if (tx_dbgpbuffer.m_intValue == 1 || tx_dbgpbuffer.m_intValue == 2) {
    m_debugMask = std::make_unique<OstScreenMask_cl>();
    // The 256 wide mask starts 260 from the right edge, leaving a margin of 4: on a screen 1024
    // wide it covers 764 to 1020.
    m_debugMask->SetPos(static_cast<float>(r_xres.m_intValue) - 260.0f, 20.0f);
    m_debugMask->LoadFromFile("plainwhite.tex");
    m_debugMask->SetTexture(m_shadowMap);
    m_debugMask->SetTargetSize(256.0f, 256.0f);
    m_debugMask->SetVis(true);
  }
}

// Fits the camera, then draws the debug lines, which show that fit, and then renders the depth.
// The first two also run in frames that are not drawn.
void ESun::RenderShadowPBuffer() {
  if (!m_profilingAdded) {
    Ostra::Profiling.AddElement(kShadowProfilingId, "RenderShadowPBuffer", 1);
    m_profilingAdded = true;
  }
  if (!tx_shadow.m_boolValue) return;
  OstProfilingScope scope(kShadowProfilingId);
  // With tx_shadowupdate off the camera stays where the last fit or a loaded record put it.
  if (tx_shadowupdate.m_boolValue) FitShadowCamera();
  if (r_ds_debug.m_boolValue) DrawShadowDebug();
  // Only the frame's picture reads the map; a frame not drawn needs none.
  if (!Ostra::Video.IsDrawing()) return;

  OstTextureManipulationData_t record;
  if (m_shadowMap != nullptr &&
      Ostra::TextureManager.GetColorMapDataByTextureName(kShadowMapName, record)) {
    record.update = 2;
  }
  int flags = kRenderDepth;
  if (tx_dbgpbuffer.m_intValue > 0) flags += kRenderColor;
  if (tx_depthfill.m_boolValue) flags += kRenderDepthFill;
  // Offset and alpha threshold are renderer-wide, so both are set just before the render and put
  // back right after it. A return added in between would leave them on for everything drawn later.
  Ostra::Renderer.SetPolygonOffset(r_ds_zscale.m_floatValue, r_ds_zoffs.m_floatValue);
  Ostra::Renderer.SetGlobalAlphaTestThreshold(kShadowAlphaTest);
  g_shadowRender(record, m_shadowPosition, m_shadowRotation, m_shadowPerspective,
                 r_ds_near.m_floatValue, r_ds_far.m_floatValue, flags);
  Ostra::Renderer.SetPolygonOffset(0.0f, 0.0f);
  Ostra::Renderer.SetGlobalAlphaTestThreshold(kDefaultAlphaTest);
}

// Picks the floor under the four screen corners and a centre point, places the shadow camera off
// that centre towards the sun, and then widens its lens until the picked floor points and their
// raised partners fit.
void ESun::FitShadowCamera() {
  const FloorPick& pick = CurrentFloorPick();
  const float width = static_cast<float>(r_xres.m_intValue);
  const float height = static_cast<float>(r_yres.m_intValue);
  const float corners[4][2] = {{0.0f, 0.0f}, {width, 0.0f}, {width, height}, {0.0f, height}};
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  bool hit[4] = {};
  OstVector_cl floor[4];
  OstVector_cl raised[4];
  int hits = 0;
  for (int i = 0; i < 4; ++i) {
    hit[i] = pick(corners[i][0], corners[i][1], floor[i]);
    if (!hit[i]) continue;
    raised[i] = RaisedPoint(camera, floor[i]);
    ++hits;
  }

  // Starts from the last target, so a pick that misses and leaves it untouched keeps the camera
  // aimed where it was.
  OstVector_cl target = m_shadowTarget;
  pick(r_ds_centerx.m_floatValue * width, r_ds_centery.m_floatValue * height, target);
  m_shadowTarget = target;
  // Only x and y come from the sun; tx_shadowheight replaces its z. With x 300, y 0 and a height
  // of 400 the direction is (0.6, 0, 0.8), and a distance of 1000 puts the camera 600 aside and
  // 800 above the target.
  const OstVector_cl toSun = ShadowUnit(
      OstVector_cl(m_position.x, m_position.y, static_cast<float>(tx_shadowheight.m_intValue)));
  m_shadowPosition = target + toSun * static_cast<float>(tx_shadowdist.m_intValue);
  Ostra::Math.MatrixLookAt(m_shadowPosition, m_shadowTarget, m_shadowRotation);

  // With fewer than two corners on the floor the previous lens is kept.
  if (hits >= 2) {
    const OstVector_cl d = ShadowUnit(m_shadowTarget - m_shadowPosition);
    float largest = 0.0f;
    for (int i = 0; i < 4; ++i) {
      if (!hit[i]) continue;
      largest = std::max(largest, AngleTo(d, m_shadowPosition, floor[i]));
      largest = std::max(largest, AngleTo(d, m_shadowPosition, raised[i]));
    }
    // The largest angle is measured from the view axis, so the full field is twice that. At scale
    // 1, 0.5 radians gives about 57.3 degrees, while 1.6 would give 183.3 and is held at 179.
    const float fov = std::min(2.0f * largest * r_ds_fovscale.m_floatValue * kShadowRadToDeg,
                               kMaxShadowFovDegrees);
    if (fov > 0.0f) m_shadowPerspective = Ostra::Math.AngleXToPerspective(fov);
  }

  // Kept for DrawShadowDebug, which draws these points and does no picking of its own.
  m_fit.camera = camera;
  for (int i = 0; i < 4; ++i) {
    m_fit.floor[i] = floor[i];
    m_fit.raised[i] = raised[i];
  }
}

void ESun::DrawShadowDebug() const {
  constexpr uint8_t kWhite[3] = {255, 255, 255};
  constexpr uint8_t kYellow[3] = {255, 255, 0};
  constexpr uint8_t kRed[3] = {255, 0, 0};
  const auto line = [](const OstVector_cl& a, const OstVector_cl& b, const uint8_t* rgb,
                       float width) {
    Ostra::Game.DrawSingleLine(a, b, rgb[0], rgb[1], rgb[2], width);
  };
  for (int i = 0; i < 4; ++i) {
    // Wraps from corner 3 back to 0, which closes both outlines.
    const int next = (i + 1) % 4;
    line(m_fit.camera, m_fit.floor[i], kWhite, 2.0f);
    line(m_fit.floor[i], m_fit.floor[next], kWhite, 2.0f);
    line(m_fit.raised[i], m_fit.raised[next], kWhite, 2.0f);
  }
  line(m_shadowPosition, m_shadowTarget, kYellow, 2.0f);

  const OstVector_cl d = ShadowUnit(m_shadowTarget - m_shadowPosition);
  float hfov = 0.0f;
  float vfov = 0.0f;
  Ostra::Math.PerspectiveToAngles(m_shadowPerspective, hfov, vfov);
  OstVector_cl at = m_shadowTarget;
  const OstVector_cl down(0.0f, 0.0f, -100.0f);
  const OstVector_cl& p = m_shadowPosition;
  const OstVector_cl& t = m_shadowTarget;
  DrawShadowText(at, "shadowPos: %.2f %.2f %.2f", p.x, p.y, p.z);
  // The assignment inside the call moves the text position down by 100, and each following line
  // continues from there.
  DrawShadowText(at = at + down, "shadowTarget: %.2f %.2f %.2f", t.x, t.y, t.z);
  DrawShadowText(at = at + down, "shadowDir: %.2f %.2f %.2f", d.x, d.y, d.z);
  DrawShadowText(at = at + down, "sunPos: %.2f %.2f %.2f", m_position.x, m_position.y,
                 m_position.z);
  DrawShadowText(at = at + down, "focal distance: %.2f %.2f %.2f", m_shadowPerspective, hfov, vfov);

  // The frustum: from the shadow camera through the corners of its near
  // and far rectangles.
  char angle[32];
  std::snprintf(angle, sizeof angle, "%i", static_cast<int>(hfov));
  Ostra::Message.DrawMessage3D(p, angle);
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(p, t, look);
  const float halfWidth = std::tan(hfov * 0.5f / kShadowRadToDeg);
  const float halfHeight = std::tan(vfov * 0.5f / kShadowRadToDeg);
  const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    // Column 0 looks along the view axis and the other two spread the ray by the half-angle
    // tangents, 1 for a field of 90 degrees. The ray advances exactly 1 along the axis, so
    // multiplying by the far distance ends on the far plane's corner.
    const OstVector_cl ray = look.GetColumn(0) + look.GetColumn(1) * (signs[i][0] * halfWidth) +
                             look.GetColumn(2) * (signs[i][1] * halfHeight);
    line(p, p + ray * r_ds_far.m_floatValue, i < 2 ? kRed : kYellow, 1.0f);
  }
}
