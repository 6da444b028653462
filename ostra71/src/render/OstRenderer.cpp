#include "ostra71/render/OstRenderer.h"

#include <cmath>

#include "render/OstProjection.h"
#include "render/backend/OstBackend.h"
#include "collision/OstCollisionAccess.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/OstConventions.h"
#include "ostra71/world/OstWorld.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstRenderer_cl Renderer;
}

namespace {

// The line from a point to a light is free of the world and the entities.
bool Reaches(const OstVector_cl& point, const OstVector_cl& light) {
  OstTraceLineInfo_t hits[OST_MAX_TRACE_HITS];
  return OstCollisionAccess::Trace(point, light, 0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, nullptr,
                                   hits) == 0;
}

}  // namespace

void OstRenderer_cl::SetScreenBlanking(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_Blanking[0] = r, m_Blanking[1] = g, m_Blanking[2] = b, m_Blanking[3] = a;
  if (OstBackend_i* backend = OstGetCurrentBackend()) backend->OnSettingsChanged();
}

void OstRenderer_cl::GetScreenBlanking(uint8_t rgba[4]) const {
  for (int i = 0; i < 4; ++i) rgba[i] = m_Blanking[i];
}

void OstRenderer_cl::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) m_iWidth = width, m_iHeight = height;
}

OstVector_cl OstPixelRay(float x, float y) {
  const float w = static_cast<float>(Ostra::Renderer.GetScreenWidth());
  const float h = static_cast<float>(Ostra::Renderer.GetScreenHeight());
  const OstVector_cl local(OstFocalLengthPixels(w, Ostra::Renderer.GetPerspective()), w * 0.5f - x,
                           h * 0.5f - y);
  return Ostra::Camera.GetRotationMatrix() * local;
}

int OstProjectToScreen(const OstVector_cl& point, float& x, float& y) {
  const OstVector_cl local =
      Ostra::Camera.GetRotationMatrix().GetTransposed() * (point - Ostra::Camera.GetPosition());
  if (!(local.x > Ostra::Renderer.GetNearPlane())) return 0;
  const float w = static_cast<float>(Ostra::Renderer.GetScreenWidth());
  const float h = static_cast<float>(Ostra::Renderer.GetScreenHeight());
  const float focal = OstFocalLengthPixels(w, Ostra::Renderer.GetPerspective());
  x = w * 0.5f - focal * local.y / local.x;
  y = h * 0.5f - focal * local.z / local.x;
  return 1;
}

int OstWorld_cl::Project2D(const OstVector_cl& point, float& x, float& y) const {
  return OstProjectToScreen(point, x, y);
}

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

int OstRenderer_cl::GetZBufferReadback(int x, int y, float depthAlongView) {
  if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight || !(depthAlongView > 0.0f)) return 0;
  // The ray's component along the view is the focal length, so the point at
  // the given depth lies depth / focal along it.
  const OstVector_cl ray = OstPixelRay(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
  const float focal = OstFocalLengthPixels(static_cast<float>(m_iWidth), m_fLens);
  if (!(focal > 0.0f)) return 0;
  const OstVector_cl from = Ostra::Camera.GetPosition();
  const OstVector_cl to = from + ray * (depthAlongView / focal);
  OstTraceLineInfo_t hits[OST_MAX_TRACE_HITS];
  return OstCollisionAccess::Trace(from, to, 0xFFFFFFFFu, 0xFFFFFFFFu, Ostra::Camera.GetEntity(),
                                   nullptr, hits) == 0
             ? 1
             : 0;
}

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
  float bestAlign = 0.9999f;  // the light must lie within about a degree of the direction
  OstVector_cl chosen;
  for (const auto& l : w.lights) {
    if (l->IsDynamic()) continue;
    OstVector_cl toLight = l->GetPosition() - point;
    const float distance = std::fmax(toLight.GetLength(), 1.0f);
    const float f = l->GetIntensity() / distance;
    if (direction) {
      toLight.Normalize();
      const float align = toLight.Dot(wanted);
      if (align < bestAlign) continue;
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
