/*
 * Keeps the renderer's settings and does the screen and camera arithmetic that depends on them.
 * Apart from SetScreenSize, a setter stores its value and calls Changed, which tells the current
 * back end or, while there is none, marks the setting so that TakeStartupRecord leaves it alone.
 * OstPixelRay and OstProjectThrough are the two directions of one projection, in which local x
 * runs along the view and local y and z grow toward screen x 0 and screen y 0. The brightness
 * lookup and the depth test without a back end both come down to line traces through the collision
 * code.
 */
#include "ostra71/render/OstRenderer.h"

#include <algorithm>
#include <cmath>

#include "render/OstProjection.h"
#include "render/backend/OstBackend.h"
#include "collision/OstCollisionAccess.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/OstConventions.h"
#include "ostra71/render/OstraConfig.h"
#include "ostra71/world/OstWorld.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstRenderer_cl Renderer;
}

namespace {

// The line from a point to a light is free of the world and the entities.
bool Reaches(const OstVector_cl& point, const OstVector_cl& light) {
  // The trace needs room for its hits, but only their count matters here: 0 means that nothing
  // lies between the two points.
  OstTraceLineInfo_t hits[OST_MAX_TRACE_HITS];
  return OstCollisionAccess::Trace(point, light, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, nullptr,
                                   hits) == 0;
}

// The settings the start-up record carries, one bit per setter.
enum : uint32_t {
  kStartFiltering = 1u << 0,
  kStartTextureDetail = 1u << 1,
  kStartObjectDetail = 1u << 2,
  kStartShadows = 1u << 3,
  kStartSelfShadowing = 1u << 4,
  kStartVisibility = 1u << 5,
  kStartSilhouettes = 1u << 6,
  kStartCurved = 1u << 7,
  kStartHeightfields = 1u << 8,
  kStartSpecularity = 1u << 9,
  kStartPerPixel = 1u << 10,
  kStartVolumetric = 1u << 11,
  kStartGeomMemory = 1u << 12,
  kStartLens = 1u << 13,
  kStartFar = 1u << 14,
};

// Clamps into lo..hi; a NaN becomes hi, so the stored value is always one a
// back end can apply.
float ClampFloat(float v, float lo, float hi) {
  // The nesting order matters: std::fmin returns the number when its other argument is NaN, so hi
  // comes out before lo is applied, whereas std::clamp would hand the NaN through. With 1..256, a
  // 0.5 gives 1 and a NaN gives 256.
  return std::fmax(lo, std::fmin(v, hi));
}

}  // namespace

// A setter whose value the start-up record does not carry passes 0, which marks nothing. Bits
// gather only while there is no back end; once one exists it is told at once and m_EarlySettings
// stays as it is.
void OstRenderer_cl::Changed(uint32_t startupField) {
  if (OstBackend_i* backend = OstGetCurrentBackend())
    backend->OnSettingsChanged();
  else
    m_EarlySettings |= startupField;
}

// Merges the record into the settings, field by field, with values set by the program before
// start-up winning over the record. It clears the marks and then tells the back end once for the
// whole batch, instead of once per setting.
void OstRenderer_cl::TakeStartupRecord(const OstraConfig_t& c) {
  const uint32_t keep = m_EarlySettings;
  // A field is taken only when its bit is clear. After an early SetShadows the mask holds 1 << 3 =
  // 8, so the shadow pair is kept while texture filtering, bit 0, still comes from the record.
  auto take = [keep](uint32_t field) { return (keep & field) == 0; };
  if (take(kStartFiltering)) m_iFiltering = std::clamp(c.iTextureFilter, 0, 2);
  if (take(kStartTextureDetail)) m_iTextureDetail = std::clamp(c.iTextureDetail, 0, 2);
  if (take(kStartObjectDetail)) m_iObjectDetail = std::clamp(c.iObjectDetail, 0, 4);
  if (take(kStartShadows)) m_Shadows = {c.bObjectShadows != 0, c.bWorldShadows != 0};
  if (take(kStartSelfShadowing)) m_bSelfShadowing = c.bObjectSelfShadowing != 0;
  if (take(kStartVisibility)) m_bVisibility = c.bDebugVisibility != 0;
  if (take(kStartSilhouettes)) m_bSilhouettes = c.bShowShadowSilhouettes != 0;
  if (take(kStartCurved))
    m_Curved = {c.bCurvedSurfaces != 0, c.iCurvedSurfaceDetail, c.iCurvedSurfaceLightingDetail,
                c.bCurvedSurfaceMorphing != 0, c.iCurvedSurfaceCollisionAccuracy};
  // The record has no switch for height fields or geometry memory as a
  // whole: those stay as they are.
  if (take(kStartHeightfields)) {
    // Assigned member by member: a braced assignment, as used for the curved surfaces, would also
    // overwrite the on switch that the record knows nothing about. The geometry memory below is
    // handled the same way.
    m_Heightfields.useLod = c.bHeightfieldLod != 0;
    m_Heightfields.detail = c.iHeightfieldDetail;
    m_Heightfields.collisionAccuracy = c.iHeightfieldCollisionAccuracy;
  }
  // Only the switch comes from the record; the detail and the third value keep what they had.
  if (take(kStartSpecularity)) m_Specularity.on = c.bSpecularLights != 0;
  if (take(kStartPerPixel)) m_PerPixel = {c.bModelLightPerPixel != 0, c.bWorldLightPerPixel != 0};
  if (take(kStartVolumetric)) m_bVolumetric = c.bVolumetricLights != 0;
  if (take(kStartGeomMemory)) {
    m_GeomMemory.location = c.iGeometryMemoryLocation;
    m_GeomMemory.bytes = c.iGeometryMemoryBytes;
  }
  if (take(kStartLens)) m_fLens = c.fFov;
  if (take(kStartFar)) m_fFar = static_cast<float>(c.iClipFar);
  // From here on the settings made before start-up are spent: a later start
  // takes its record again.
  m_EarlySettings = 0;
  if (OstBackend_i* backend = OstGetCurrentBackend()) backend->OnSettingsChanged();
}

void OstRenderer_cl::SetPerspective(float lens) {
  m_fLens = lens;
  Changed(kStartLens);
}

void OstRenderer_cl::SetNearPlane(float distance) {
  m_fNear = distance;
  Changed(0);
}

void OstRenderer_cl::SetFarPlane(float distance) {
  m_fFar = distance;
  Changed(kStartFar);
}

void OstRenderer_cl::SetHardwareFiltering(int mode) {
  // A mode out of range settles at the nearer end: -3 is stored as 0 and 7 as 2.
  m_iFiltering = std::clamp(mode, 0, 2);
  Changed(kStartFiltering);
}

void OstRenderer_cl::SetTextureLODBias(float bias) {
  // A NaN is stored as 8, the upper end.
  m_fLodBias = ClampFloat(bias, -8.0f, 8.0f);
  Changed(0);
}

void OstRenderer_cl::SetMaxAnisotropy(float anisotropy) {
  m_fAnisotropy = ClampFloat(anisotropy, 1.0f, 256.0f);
  Changed(0);
}

void OstRenderer_cl::SetInternalTextureColorBits(int bits) {
  m_iTextureBits = bits;
  Changed(0);
}

void OstRenderer_cl::SetTextureDetail(int detail) {
  m_iTextureDetail = std::clamp(detail, 0, 2);
  Changed(kStartTextureDetail);
}

void OstRenderer_cl::SetUseOpenGLTexelShift(bool on) {
  m_bTexelShift = on;
  Changed(0);
}

void OstRenderer_cl::SetUseVertexBufferObject(bool on) {
  m_bVbo = on;
  Changed(0);
}

void OstRenderer_cl::SetUseHardwareOcclusion(bool on) {
  m_bOcclusion = on;
  Changed(0);
}

void OstRenderer_cl::SetObjectLevelOfDetail(int detail) {
  m_iObjectDetail = std::clamp(detail, 0, 4);
  Changed(kStartObjectDetail);
}

void OstRenderer_cl::SetModelLightingDetail(int detail) {
  m_iModelLightingDetail = std::clamp(detail, 0, 4);
  Changed(0);
}

void OstRenderer_cl::SetUseAnimationBoundingBoxes(bool on) {
  m_bAnimationBoxes = on;
  Changed(0);
}

void OstRenderer_cl::SetHardwareLineMode(bool on) {
  m_bLineMode = on;
  Changed(0);
}

void OstRenderer_cl::SetFastGeomMemory(bool on, int location, int bytes) {
  // Replaces all three members at once, so its start-up bit guards the location and the size as
  // well as the switch.
  m_GeomMemory = {on, location, bytes};
  Changed(kStartGeomMemory);
}

void OstRenderer_cl::SetCurvedSurfaces(bool on, int detail, int lightingDetail, bool morphing,
                                       int collisionAccuracy) {
  m_Curved = {on, detail, lightingDetail, morphing, collisionAccuracy};
  Changed(kStartCurved);
}

void OstRenderer_cl::SetHeightfields(bool on, bool useLod, int detail, int collisionAccuracy) {
  m_Heightfields = {on, useLod, detail, collisionAccuracy};
  Changed(kStartHeightfields);
}

void OstRenderer_cl::SetSortTranslucentPrimitives(bool on) {
  m_bSortTranslucent = on;
  Changed(0);
}

void OstRenderer_cl::SetModelSortingCriterion(int criterion) {
  m_iSortCriterion = criterion;
  Changed(0);
}

void OstRenderer_cl::SetSpecularity(bool on, int detail, int reserved) {
  m_Specularity = {on, detail, reserved};
  Changed(kStartSpecularity);
}

void OstRenderer_cl::SetPerPixelLighting(bool models, bool world) {
  m_PerPixel = {models, world};
  Changed(kStartPerPixel);
}

void OstRenderer_cl::SetVolumetricLighting(bool on) {
  m_bVolumetric = on;
  Changed(kStartVolumetric);
}

void OstRenderer_cl::SetShadows(bool objects, bool world) {
  m_Shadows = {objects, world};
  Changed(kStartShadows);
}

void OstRenderer_cl::SetAllowModelSelfShadowing(bool on) {
  m_bSelfShadowing = on;
  Changed(kStartSelfShadowing);
}

void OstRenderer_cl::SetUseCollapsedGLLighting(bool on) {
  m_bCollapsedLighting = on;
  Changed(0);
}

void OstRenderer_cl::SetHardwareLightingFallback(bool on) {
  m_bLightingFallback = on;
  Changed(0);
}

void OstRenderer_cl::SetInaccurateLighting(bool on) {
  m_bInaccurateLighting = on;
  Changed(0);
}

void OstRenderer_cl::SetGlobalMaximumSizes(int s0, int s1, int s2, int s3, int s4, int s5) {
  m_MaxSizes = {s0, s1, s2, s3, s4, s5};
  Changed(0);
}

void OstRenderer_cl::EnableCoronaDistanceScale(bool on) {
  m_bCoronaScale = on;
  Changed(0);
}

void OstRenderer_cl::SetCoronaFadeOutDistance(bool on, float start, float end) {
  m_CoronaFade = {on, start, end};
  Changed(0);
}

void OstRenderer_cl::SetPolygonOffset(float scale, float units) {
  m_PolygonOffset = {scale, units};
  Changed(0);
}

void OstRenderer_cl::SetGlobalAlphaTestThreshold(float threshold) {
  m_fAlphaThreshold = threshold;
  Changed(0);
}

void OstRenderer_cl::SetVisibility(bool on) {
  m_bVisibility = on;
  Changed(kStartVisibility);
}

void OstRenderer_cl::SetShowShadowSilhouettes(bool on) {
  m_bSilhouettes = on;
  Changed(kStartSilhouettes);
}

// Asks the back end at the moment of the call and keeps nothing; without a back end the structure
// is returned as constructed.
OstTextureMemoryStatistics_t OstRenderer_cl::TextureMemoryStatistics() const {
  OstTextureMemoryStatistics_t s;
  if (const OstBackend_i* backend = OstGetCurrentBackend()) {
    const OstBackendMemory_t m = backend->GetMemory();
    s.textureBytes = m.textureBytes, s.graphicsBytes = m.graphicsBytes;
  }
  return s;
}

void OstRenderer_cl::SetScreenBlanking(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_Blanking[0] = r, m_Blanking[1] = g, m_Blanking[2] = b, m_Blanking[3] = a;
  Changed(0);
}

void OstRenderer_cl::SetScreenBlanking(bool on, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_bBlanking = on;
  // The four-colour overload does the storing and the notification, so the back end hears of the
  // switch and the colour in a single call.
  SetScreenBlanking(r, g, b, a);
}

void OstRenderer_cl::GetScreenBlanking(uint8_t rgba[4]) const {
  for (int i = 0; i < 4; ++i) rgba[i] = m_Blanking[i];
}

// Takes the two sizes together or not at all: 800 by 0 leaves the former pair in place. A zero
// height must not get in, because PerspectiveToAngles divides by it.
void OstRenderer_cl::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) m_iWidth = width, m_iHeight = height;
}

// Gives the world direction through a screen position, not normalised: its part along the view
// equals the focal length in pixels, which OstTraceDepthVisible relies on.
OstVector_cl OstPixelRay(float x, float y) {
  const float w = static_cast<float>(Ostra::Renderer.GetScreenWidth());
  const float h = static_cast<float>(Ostra::Renderer.GetScreenHeight());
  // On a 640 by 480 screen the position (320, 240) gives (focal, 0, 0), straight ahead, and the
  // corner (0, 0) gives (focal, 320, 240).
  const OstVector_cl local(OstFocalLengthPixels(w, Ostra::Renderer.GetPerspective()), w * 0.5f - x,
                           h * 0.5f - y);
  return Ostra::Camera.GetRotationMatrix() * local;
}

// Projects a world point for a given eye and returns 1, or returns 0 and leaves x and y untouched
// when the point is not beyond the near plane. A 1 does not mean that the point is on the screen,
// as x and y are not checked against w and h.
int OstProjectThrough(const OstVector_cl& eye, const OstMatrix3x3_cl& rotation, float lens,
                      float nearPlane, float w, float h, const OstVector_cl& point, float& x,
                      float& y) {
  // The transposed matrix undoes the rotation, which holds as long as the matrix is a pure
  // rotation without scale.
  const OstVector_cl local = rotation.GetTransposed() * (point - eye);
  // Written as a negated comparison so that a NaN is refused too. With a near plane of 0 or more
  // it also keeps the divisions below away from zero.
  if (!(local.x > nearPlane)) return 0;
  const float focal = OstFocalLengthPixels(w, lens);
  // With w = 640, a focal length of 320 and a local point (100, 50, 0), x becomes 320 - 320 * 50 /
  // 100 = 160.
  x = w * 0.5f - focal * local.y / local.x;
  y = h * 0.5f - focal * local.z / local.x;
  return 1;
}

int OstProjectToScreen(const OstVector_cl& point, float& x, float& y) {
  return OstProjectThrough(Ostra::Camera.GetPosition(), Ostra::Camera.GetRotationMatrix(),
                           Ostra::Renderer.GetPerspective(), Ostra::Renderer.GetNearPlane(),
                           static_cast<float>(Ostra::Renderer.GetScreenWidth()),
                           static_cast<float>(Ostra::Renderer.GetScreenHeight()), point, x, y);
}

int OstWorld_cl::Project2D(const OstVector_cl& point, float& x, float& y) const {
  return OstProjectToScreen(point, x, y);
}

// Supplies the aspect of the current screen to the overload that takes one; the casts keep 640 /
// 480 at 1.333 instead of 1.
void OstMath_cl::PerspectiveToAngles(float lens, float& hfovDegrees, float& vfovDegrees) const {
  const float aspect = static_cast<float>(Ostra::Renderer.GetScreenWidth()) /
                       static_cast<float>(Ostra::Renderer.GetScreenHeight());
  PerspectiveToAngles(lens, aspect, hfovDegrees, vfovDegrees);
}

// Writes the camera's axes into the first three rows of four and its position into the last, so
// elements 12 to 14 hold the translation. As row vectors times matrix, this takes camera space to
// world space.
void OstRenderer_cl::GetInverseEyeMatrix(float out[16]) {
  const OstMatrix3x3_cl r = Ostra::Camera.GetRotationMatrix();
  const OstVector_cl p = Ostra::Camera.GetPosition();
  for (int row = 0; row < 3; ++row) {
    const OstVector_cl axis = r.GetColumn(row);
    out[row * 4 + 0] = axis.x, out[row * 4 + 1] = axis.y, out[row * 4 + 2] = axis.z;
    out[row * 4 + 3] = 0.0f;
  }
  out[12] = p.x, out[13] = p.y, out[14] = p.z, out[15] = 1.0f;
}

// Returns 1 when nothing is hit between the camera and the point at the given depth behind pixel
// (x, y). Pixels off the screen and depths that are zero, negative or NaN count as not visible.
int OstTraceDepthVisible(int x, int y, float depthAlongView) {
  const int w = Ostra::Renderer.GetScreenWidth(), h = Ostra::Renderer.GetScreenHeight();
  if (x < 0 || y < 0 || x >= w || y >= h || !(depthAlongView > 0.0f)) return 0;
  // The ray's component along the view is the focal length, so the point at
  // the given depth lies depth / focal along it.
  const OstVector_cl ray = OstPixelRay(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  const float focal = OstFocalLengthPixels(static_cast<float>(w), Ostra::Renderer.GetPerspective());
  if (!(focal > 0.0f)) return 0;
  const OstVector_cl from = Ostra::Camera.GetPosition();
  // With a focal length of 320 and a depth of 200 the ray is scaled by 0.625, so its part along
  // the view becomes exactly 200. Toward the screen's edges the traced line is longer than the
  // depth.
  const OstVector_cl to = from + ray * (depthAlongView / focal);
  OstTraceLineInfo_t hits[OST_MAX_TRACE_HITS];
  return OstCollisionAccess::Trace(from, to, 0xFFFFFFFFu, 0xFFFFFFFFu, Ostra::Camera.GetEntity(),
                                   nullptr, hits) == 0
             ? 1
             : 0;
}

// A back end answers by its own means; without one the collision trace stands in, so callers get
// an answer either way.
int OstRenderer_cl::GetZBufferReadback(int x, int y, float depthAlongView) {
  OstBackend_i* backend = OstGetCurrentBackend();
  return backend ? backend->DepthVisible(x, y, depthAlongView)
                 : OstTraceDepthVisible(x, y, depthAlongView);
}

// Without a direction, adds the ambient colour and the share of every non-dynamic light that
// reaches the point. With a direction, leaves the ambient out and returns the share of one light
// only: the one best aligned with that direction among those that reach the point.
OstVector_cl OstRenderer_cl::EvaluateBrightnessAtPointEx(const OstVector_cl& point, float radius,
                                                         const OstVector_cl* direction, int flags) {
  (void)radius;
  (void)flags;
  const OstWorldState_t& w = OstGetWorldState();
  OstVector_cl total;
  if (!direction)
    total = OstVector_cl(w.world.data.ambient[0], w.world.data.ambient[1], w.world.data.ambient[2]);
  OstVector_cl wanted;
  if (direction) {
    wanted = *direction;
    wanted.Normalize();
  }
  // The cosine of about 0.8 degrees. It doubles as the running best, so each accepted light raises
  // the bar for those after it.
  float bestAlign = 0.9999f;  // the light must lie within about a degree of the direction
  OstVector_cl chosen;
  for (const auto& l : w.lights) {
    if (l->IsDynamic()) continue;
    OstVector_cl toLight = l->GetPosition() - point;
    // The floor of 1 keeps the division finite for a light at the point itself. An intensity of
    // 200 gives a factor of 0.5 at distance 400 and 200 at distance 1 or less.
    const float distance = std::fmax(toLight.GetLength(), 1.0f);
    const float f = l->GetIntensity() / distance;
    if (direction) {
      toLight.Normalize();
      const float align = toLight.Dot(wanted);
      if (align < bestAlign) continue;
      // Tested before bestAlign is raised: a blocked light must not shut out a less well aligned
      // one that does reach the point. The trace also runs only for lights that passed the
      // alignment test.
      if (!Reaches(point, l->GetPosition())) continue;
      bestAlign = align;
      chosen = OstVector_cl(l->GetColor()[0] * f, l->GetColor()[1] * f, l->GetColor()[2] * f);
      continue;
    }
    if (!Reaches(point, l->GetPosition())) continue;
    total += OstVector_cl(l->GetColor()[0] * f, l->GetColor()[1] * f, l->GetColor()[2] * f);
  }
  return direction ? chosen : total;
}
