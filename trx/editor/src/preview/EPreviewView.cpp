/*
 * Shows the scene in a control through an orbiting camera. Mouse and key events change yaw, pitch,
 * zoom and the set of held arrow keys; UpdateCamera turns these into a camera position and matrix
 * at each render. The picture reaches the texture either by rendering straight into it or by
 * copying a piece of the screen, and Draw puts that texture on the control. Picking, rays and
 * projection use the camera of the last update, so they follow a change only after the next
 * render.
 */
#include "editor/preview/EPreviewView.h"

#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "world/view/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kStartYaw = -0.7853982f;
// Pitch is measured from the vertical: near 0 the camera is above the look-at point, near half a
// turn below it.
constexpr float kStartPitch = 0.7853982f;
constexpr float kStartBaseDistance = 100.0f;
constexpr float kStartZoom = 3.0f;
constexpr int kStartLens = 600;
constexpr uint32_t kPreviewFaceColor = 0xFFD8E0E8u;
constexpr float kOrbitRadPerPixel = 0.01f;
constexpr float kFullTurn = 6.2831855f;
// This is 1.8 degrees from the vertical, and kMaxPitch is as far from the other end, because a
// look straight along z leaves the matrix without a defined sideways axis.
constexpr float kMinPitch = 0.031415928f;
constexpr float kMaxPitch = 3.1101768f;
constexpr float kZoomPerWheelStep = 0.0020833334f;
constexpr float kMinZoom = 0.1f;
constexpr float kMaxZoom = 100.0f;
constexpr float kPanPerFrame = 0.01f;
// The render-to-texture call's pass flags for the preview.
constexpr int kPreviewRenderFlags = 6;

constexpr int kButtonLeft = 1;
constexpr int kButtonRight = 2;
constexpr int kButtonMiddle = 4;

// The arrow-key bit of a key code (37 Left, 38 Up, 39 Right, 40 Down); 0
// for any other key.
int ArrowBit(int keyCode) {
  switch (keyCode) {
    case 37:
      return EPreviewView::kKeyLeft;
    case 38:
      return EPreviewView::kKeyUp;
    case 39:
      return EPreviewView::kKeyRight;
    case 40:
      return EPreviewView::kKeyDown;
    default:
      return 0;
  }
}

}  // namespace

EPreviewView::EPreviewView(int x, int y, int width, int height, const char* caption,
                           const char* texturePath)
    : XControl(XRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                     static_cast<float>(height)),
               caption != nullptr ? caption : ""),
      m_yaw(kStartYaw),
      m_pitch(kStartPitch),
      m_baseDistance(kStartBaseDistance),
      m_zoom(kStartZoom),
      m_cameraMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0),
      m_lens(kStartLens) {
  SetColor(kPreviewFaceColor);
  if (texturePath != nullptr) m_texture = ETextureCache::GetInstance()->GetTexture(texturePath);
  if (m_texture != nullptr && Ostra::TextureManager.GetColorMapDataByTextureName(
                                  m_texture->GetName().GetText(), m_textureData)) {
    const size_t bytes = static_cast<size_t>(m_textureData.width) * m_textureData.height *
                         static_cast<size_t>(std::max(m_textureData.bpp, 0)) / 8;
    // m_pixels stays null when the texture is missing or has no size, and both render methods then
    // do nothing.
    if (bytes > 0) m_pixels.reset(new uint8_t[bytes]());
  }
  m_textureData.data = m_pixels.get();
  std::fill(std::begin(m_textureData.reserved), std::end(m_textureData.reserved), 0);
  m_textureData.mode0 = 1;
  m_textureData.mode1 = 2;
}

EPreviewView::~EPreviewView() {
  if (m_texture != nullptr) ETextureCache::GetInstance()->ReleaseTexture(m_texture);
  m_textureData.data = nullptr;
}

// Puts back the start values and drops the pan but keeps the target. The camera position follows
// at the next UpdateCamera.
void EPreviewView::ResetCamera() {
  m_yaw = kStartYaw;
  m_pitch = kStartPitch;
  m_baseDistance = kStartBaseDistance;
  m_zoom = kStartZoom;
  m_lens = kStartLens;
  m_pan = OstVector_cl(0.0f, 0.0f, 0.0f);
  m_lookAt = m_target;
}

void EPreviewView::SetTarget(const OstVector_cl& point) {
  m_target = OstVector_cl(point.x, point.y, point.z);
  // The pan survives a new target, so the view stays shifted by it until ResetCamera.
  m_lookAt = m_target + m_pan;
}

void EPreviewView::FocusOn(float radius, const OstVector_cl& centre) {
  if (!IsVisible()) return;
  // The zoom still multiplies this: radius 20 gives 30, and at the start zoom of 3 the camera
  // stands 90 away.
  m_baseDistance = 1.5f * radius;
  SetTarget(centre);
  RenderFromScreen();
}

void EPreviewView::UpdateCamera() {
  // Pan steps grow with the camera distance, so they look equally fast at each zoom: at distance
  // 300 a held key moves the view 3 units per call.
  const float s = m_baseDistance * m_zoom;
  const float left = (m_arrowKeys & kKeyLeft) ? 1.0f : 0.0f;
  const float right = (m_arrowKeys & kKeyRight) ? 1.0f : 0.0f;
  const float up = (m_arrowKeys & kKeyUp) ? 1.0f : 0.0f;
  const float down = (m_arrowKeys & kKeyDown) ? 1.0f : 0.0f;
  const float sinYaw = std::sin(m_yaw);
  const float cosYaw = std::cos(m_yaw);
  // Up moves towards where the camera looks, Left to its left.
  m_pan.x += kPanPerFrame * s * (left * sinYaw - right * sinYaw - up * cosYaw + down * cosYaw);
  m_pan.y += kPanPerFrame * s * (-left * cosYaw + right * cosYaw - up * sinYaw + down * sinYaw);
  m_lookAt = m_target + m_pan;
  // Spherical coordinates around the look-at point: yaw -45 and pitch 45 degrees at distance 300
  // put the camera about (150, -150, 212) from it.
  const float sinPitch = std::sin(m_pitch);
  m_cameraPosition =
      m_lookAt + OstVector_cl(cosYaw * sinPitch, sinYaw * sinPitch, std::cos(m_pitch)) * s;
  Ostra::Math.MatrixLookAt(m_cameraPosition, m_lookAt, m_cameraMatrix);
}

void EPreviewView::RenderToTexture() {
  if (!m_pixels) return;
  UpdateCamera();
  // Occlusion queries of the main view would hide what the preview shows.
  const bool occlusion = Ostra::Renderer.GetUseHardwareOcclusion();
  Ostra::Renderer.SetUseHardwareOcclusion(false);
  Ostra::Renderer.RenderToTexture(m_textureData, m_cameraPosition, m_cameraMatrix,
                                  static_cast<float>(m_lens), kPreviewRenderFlags);
  Ostra::Renderer.SetUseHardwareOcclusion(occlusion);
}

// Borrows the main camera: its pose is saved, replaced, used for one full scene render and put
// back. Where an entity carries the camera, the entity is moved instead.
void EPreviewView::RenderFromScreen() {
  if (!m_pixels) return;
  UpdateCamera();
  OstBaseEntity_cl* entity = Ostra::Camera.GetEntity();
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  if (entity != nullptr) {
    position = entity->GetPosition();
    rotation = entity->GetRotationMatrix();
    entity->SetPosition(m_cameraPosition);
    entity->SetRotationMatrix(m_cameraMatrix);
  } else {
    position = Ostra::Camera.GetPosition();
    rotation = Ostra::Camera.GetRotationMatrix();
    Ostra::Camera.Set(m_cameraMatrix, m_cameraPosition);
  }
  Ostra::RenderScene();
  // The copied piece is centred on the screen: a width of 1920 and a 512 texture start it at 704.
  const int x =
      static_cast<int>((static_cast<float>(r_xres.GetInt()) - m_textureData.width) / 2.0f);
  const int y =
      static_cast<int>((static_cast<float>(r_yres.GetInt()) - m_textureData.height) / 2.0f);
  Ostra::Renderer.CopyToTexture(m_textureData, x, y, 0);
  if (entity != nullptr) {
    entity->SetPosition(position);
    entity->SetRotationMatrix(rotation);
  } else {
    Ostra::Camera.Set(rotation, position);
  }
}

// Expects x and y with the control's own position included and subtracts it; the two Pick methods
// want them relative to the view.
OstVector_cl EPreviewView::GetViewRay(float x, float y) const {
  const OstVector_cl end =
      ScreenToWorldRayWithCamera(m_cameraPosition, m_cameraMatrix, static_cast<float>(m_lens),
                                 static_cast<float>(GetWidth()), static_cast<float>(GetHeight()),
                                 x - static_cast<float>(GetX()), y - static_cast<float>(GetY()));
  OstVector_cl direction = end - m_cameraPosition;
  direction.Normalize();
  return direction;
}

bool EPreviewView::PickOnLookAtPlane(float x, float y, OstVector_cl& out) const {
  return ScreenToPlaneZWithCamera(m_cameraPosition, m_cameraMatrix, static_cast<float>(m_lens),
                                  static_cast<float>(GetWidth()), static_cast<float>(GetHeight()),
                                  x, y, m_lookAt.z, out);
}

bool EPreviewView::PickOnFacingPlane(float x, float y, const OstVector_cl& planePoint,
                                     OstVector_cl& out) const {
  const OstVector_cl far = ScreenToWorldRayWithCamera(
      m_cameraPosition, m_cameraMatrix, static_cast<float>(m_lens), static_cast<float>(GetWidth()),
      static_cast<float>(GetHeight()), x, y);
  // Double precision: the plane lies up to 32000 units along a ray whose
  // direction is a difference of nearly equal far points.
  const double cx = m_cameraPosition.x, cy = m_cameraPosition.y, cz = m_cameraPosition.z;
  const double nx = planePoint.x - cx, ny = planePoint.y - cy, nz = planePoint.z - cz;
  // The plane passes through planePoint and faces the camera. Its normal is not of unit length,
  // but that scale cancels in t. With the camera at the origin, planePoint (10, 0, 0) and far
  // (100, 50, 0), startSide is -100, along is 1000 and t is 0.1, giving (10, 5, 0).
  const double d = -(nx * planePoint.x + ny * planePoint.y + nz * planePoint.z);
  const double dx = far.x - cx, dy = far.y - cy, dz = far.z - cz;
  const double startSide = nx * cx + ny * cy + nz * cz + d;
  // Zero means the camera sits on planePoint, which leaves no normal; the answer is then the
  // camera's own position.
  if (startSide == 0.0) {
    out.x = m_cameraPosition.x;
    out.y = m_cameraPosition.y;
    out.z = m_cameraPosition.z;
    return true;
  }
  const double along = nx * dx + ny * dy + nz * dz;
  if (along == 0.0) return false;
  const double t = -startSide / along;
  out.x = static_cast<float>(cx + dx * t);
  out.y = static_cast<float>(cy + dy * t);
  out.z = static_cast<float>(cz + dz * t);
  return true;
}

bool EPreviewView::ProjectToView(const OstVector_cl& point, float& x, float& y) const {
  const float width = static_cast<float>(GetWidth());
  const float height = static_cast<float>(GetHeight());
  const float sw = 0.0051875f * width;
  const float sh = 0.0069166664f * height;
  const float r = 16384.0f / std::max(sw, sh);
  const OstVector_cl d = OstVector_cl(point.x, point.y, point.z) - m_cameraPosition;
  const float a = r * m_cameraMatrix.GetColumn(0).Dot(d);
  // a is the scaled depth in front of the camera. Points behind it or level with it are refused,
  // as dividing by a would mirror them or blow up; x and y stay unset.
  if (a < 0.001f) return false;
  const float u = -r * m_cameraMatrix.GetColumn(1).Dot(d);
  const float v = -r * m_cameraMatrix.GetColumn(2).Dot(d);
  const float screenW = static_cast<float>(r_xres.GetInt());
  const float screenH = static_cast<float>(r_yres.GetInt());
  const float lens = static_cast<float>(m_lens);
  // r divides out of u / a, though not out of the offset. With screen and texture equal in size
  // the offset is zero, and a point on the camera's axis lands at width / 2, so 256 for 512.
  x = width / 2.0f + (u + (screenW - m_textureData.width) / 2.0f) * sw * lens / a;
  y = height / 2.0f + (v + (screenH - m_textureData.height) / 2.0f) * sh * lens / a;
  return true;
}

void EPreviewView::Draw() {
  Ostra::TextureManager.Enable2DTexturing(1, false);
  Ostra::TextureManager.Enable2DTexturing(0, true);
  Ostra::TextureManager.SetActiveTextureUnit(0);
  Ostra::TextureManager.BindTextureObject(
      m_texture != nullptr ? m_texture->GetTextureObject() : nullptr, 0);
  // Rows flipped: the rendered picture's first row is its bottom.
  const float x = static_cast<float>(GetX());
  const float y = static_cast<float>(GetY());
  GFX2D::GetInstance()->DrawTexturedRect(x, y, x + static_cast<float>(GetWidth()),
                                         y + static_cast<float>(GetHeight()), 0.0f, 1.0f, 1.0f,
                                         0.0f, 0xFFFFFFFFu);
  Ostra::TextureManager.Enable2DTexturing(0, false);
}

void EPreviewView::DrawCropped() {
  const float w = static_cast<float>(GetWidth());
  const float h = static_cast<float>(GetHeight());
  // Cuts k off top and bottom so that a square picture is not squeezed into a wide control: 200 by
  // 100 gives k 0.25 and shows rows 0.25 to 0.75. A zero width cuts nothing.
  const float k = w > 0.0f ? (1.0f - h / w) / 2.0f : 0.0f;
  Ostra::TextureManager.Enable2DTexturing(1, false);
  Ostra::TextureManager.Enable2DTexturing(0, true);
  Ostra::TextureManager.SetActiveTextureUnit(0);
  Ostra::TextureManager.BindTextureObject(
      m_texture != nullptr ? m_texture->GetTextureObject() : nullptr, 0);
  const float x = static_cast<float>(GetX());
  const float y = static_cast<float>(GetY());
  GFX2D::GetInstance()->DrawTexturedRect(x, y, x + w, y + h, 0.0f, 1.0f - k, 1.0f, k, 0xFFFFFFFFu);
  Ostra::TextureManager.Enable2DTexturing(0, false);
}

// Sets the point the next OrbitStep measures from; without it the first step of a drag would jump.
void EPreviewView::BeginOrbit(float x, float y) {
  m_lastMouse[0] = x - static_cast<float>(GetX());
  m_lastMouse[1] = y - static_cast<float>(GetY());
}

void EPreviewView::OrbitStep(float x, float y) {
  const float mx = x - static_cast<float>(GetX());
  const float my = y - static_cast<float>(GetY());
  const float dx = mx - m_lastMouse[0];
  const float dy = my - m_lastMouse[1];
  m_lastMouse[0] = mx;
  m_lastMouse[1] = my;
  m_yaw += kOrbitRadPerPixel * dx;
  // One correction is enough for steps under 628 pixels. The start yaw of -0.785 becomes 5.498,
  // the same direction, when the first step has dx 0.
  if (m_yaw < 0.0f) {
    m_yaw += kFullTurn;
  } else if (m_yaw > kFullTurn) {
    m_yaw -= kFullTurn;
  }
  m_pitch = std::clamp(m_pitch + kOrbitRadPerPixel * dy, kMinPitch, kMaxPitch);
}

void EPreviewView::ZoomStep(int delta) {
  // A positive delta moves closer: 120 lowers the zoom by 0.25, from 3 to 2.75.
  m_zoom = std::clamp(m_zoom - static_cast<float>(delta) * kZoomPerWheelStep, kMinZoom, kMaxZoom);
}

// True means the event was used up here. Left and right buttons are recorded but answered with
// false, as is a mouse move without the middle button.
bool EPreviewView::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case XE_MOUSEMOVE:
      if ((m_mouseButtons & kButtonMiddle) == 0) return false;
      OrbitStep(event.a.Float(), event.b.Float());
      return true;
    case XE_LBUTTONDOWN:
      m_mouseButtons |= kButtonLeft;
      return false;
    case XE_LBUTTONUP:
      m_mouseButtons &= ~kButtonLeft;
      return false;
    case XE_RBUTTONDOWN:
      m_mouseButtons |= kButtonRight;
      return false;
    case XE_RBUTTONUP:
      m_mouseButtons &= ~kButtonRight;
      return false;
    case XE_MBUTTONDOWN:
      m_mouseButtons |= kButtonMiddle;
      BeginOrbit(event.a.Float(), event.b.Float());
      return true;
    case XE_MBUTTONUP:
      m_mouseButtons &= ~kButtonMiddle;
      return true;
    case XE_WHEEL:
      ZoomStep(event.b.Int());
      return true;
    case XE_KEYDOWN:
    case XE_KEYUP: {
      const int bit = ArrowBit(event.a.Int());
      if (bit == 0) return false;
      // Only the held state is recorded; the movement itself happens in UpdateCamera.
      if (event.type == XE_KEYDOWN) {
        m_arrowKeys |= bit;
      } else {
        m_arrowKeys &= ~bit;
      }
      return true;
    }
    default:
      return false;
  }
}
