/*
 * Edits a light inside a preview view: the four corners of a radiating or billboard light, the
 * corona's offset, and the points of a lit polygon. HandleEvent makes the mouse position relative
 * to the view and sends it to the light or the polygon methods, depending on m_editMode. A press
 * picks a handle and stores m_dragPoint, moves apply the change since that point, and a release
 * ends the drag. The light's positions are relative to m_origin, which is added for picking and
 * projection and taken off again before a picked point is stored. Draw lays the numbered handles
 * over the rendered picture.
 */
#include "editor/prototypes/ELightEditView.h"

#include <algorithm>
#include <cmath>

#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/draw/XFont.h"

namespace {

// Distance by which traced polygon points are pulled off the surface towards the camera.
constexpr float kLightViewTowardsCamera = 0.1f;
// Upper limit for one mouse move's step along the polygon normal: a d.y of 250 moves the points by
// 100.
constexpr float kLightViewMaxLift = 100.0f;
constexpr float kLightViewPolygonScaleX = 0.0010869565f;
constexpr float kLightViewPolygonScaleY = 0.0015037594f;
constexpr uint32_t kLightViewWhite = 0xFFFFFFFFu;

// v scaled to unit length; the zero vector stays zero.
OstVector_cl LightViewUnit(const OstVector_cl& v) {
  const float length = std::sqrt(v.Dot(v));
  // The negated comparison also catches NaN. Callers treat the zero vector as having no direction.
  if (!(length > 0.0f) || !std::isfinite(length)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return v * (1.0f / length);
}

// A key (a modifier's virtual-key code) as the toolkit's input source
// reports it at the event.
bool IsLightViewKeyHeld(int key) {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(key);
}

// An exact comparison is enough, since LightViewUnit returns exact zeros when it has no direction.
bool IsLightViewZero(const OstVector_cl& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float LightViewDistance(float ax, float ay, float bx, float by) {
  return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// The distance of p from the segment a-b in space.
float LightViewSegmentDistance(const OstVector_cl& p, const OstVector_cl& a,
                               const OstVector_cl& b) {
  const OstVector_cl ab = b - a;
  const float along = ab.Dot(ab);
  // The projection of p is clamped to the segment, and a segment of zero length falls back to a.
  // With a = (0,0,0), b = (10,0,0) and p = (13,4,0), t is 1.3, becomes 1, and the distance is 5.
  float t = along > 0.0f ? (p - a).Dot(ab) / along : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const OstVector_cl d = p - (a + ab * t);
  return std::sqrt(d.Dot(d));
}

// The nearest hit of the segment against the scene (the ground, the
// world's primitives and the entities); false for none.
bool TraceLightViewRay(const OstVector_cl& start, const OstVector_cl& end, OstVector_cl& hit) {
  OstTraceLineInfo_t info;
  // A result other than 0 means the trace met nothing, and hit is then left unchanged.
  if (Ostra::CollisionToolkit.TraceLine(start, end, 0xffffffffu, 0xffffffffu, nullptr, nullptr,
                                        &info, 0) != 0)
    return false;
  hit = info.touchPoint;
  return true;
}

}  // namespace

ELightEditView::ELightEditView(int x, int y, int width, int height, const char* caption)
    : EPreviewView(x, y, width, height, caption != nullptr ? caption : "", kTexture) {}

ELightEditView::~ELightEditView() = default;

void ELightEditView::SetLight(ELightInfo* light) {
  // The pointer is kept and used by later events and draws, so the light must live until another
  // one, or null, is set.
  m_light = light;
  // A handle index or a running drag from the former light would mean nothing for the new one.
  m_handle = -1;
  m_moving = false;
  m_turning = false;
}

bool ELightEditView::RadiatesOrBillboard() const {
  return m_light != nullptr && (m_light->radiate || m_light->billboard);
}

// Scales the mouse position about the view's centre to match the picture. With a view 400 wide, a
// texture 800 wide and a pick scale of 1, mx = 300 becomes 200 + 0.5 * 100 = 250, while the centre
// stays at 200.
void ELightEditView::GetPickPoint(float mx, float my, float& px, float& py) const {
  const float w = static_cast<float>(GetWidth());
  const float h = static_cast<float>(GetHeight());
  const OstTextureManipulationData_t& texture = GetTextureData();
  // Without a texture the picture is taken as the view's own size.
  const float tw = texture.width > 0 ? static_cast<float>(texture.width) : w;
  const float th = texture.height > 0 ? static_cast<float>(texture.height) : h;
  px = w / 2.0f + (w / tw) * (mx - w / 2.0f) * m_pickScale[0];
  py = h / 2.0f + (h / th) * (my - h / 2.0f) * m_pickScale[1];
}

// Gives the far end of the ray through a pick point; callers pair it with the camera position to
// form a segment.
OstVector_cl ELightEditView::GetFarPoint(float px, float py) const {
  return ScreenToWorldRayWithCamera(GetCameraPosition(), GetCameraMatrix(),
                                    static_cast<float>(GetLens()), static_cast<float>(GetWidth()),
                                    static_cast<float>(GetHeight()), px, py);
}

// Turns a drag on the camera-facing plane into a horizontal step: its sideways part moves along
// side, its vertical part along fwd, away from or towards the camera. The result's z is 0, and a
// camera looking straight up or down gives no step.
OstVector_cl ELightEditView::ScreenPlaneStep(const OstVector_cl& d) const {
  const OstVector_cl dir = GetLookAt() - GetCameraPosition();
  const OstVector_cl side = LightViewUnit(OstVector_cl(dir.y, -dir.x, 0.0f));
  const OstVector_cl fwd = LightViewUnit(OstVector_cl(dir.x, dir.y, 0.0f));
  OstVector_cl up = LightViewUnit(dir.Cross(side));
  // Seen from above, farther points of a level plane lie higher on screen; seen from below, they
  // lie lower. The flip makes up point upwards in the first case, so the step goes the way the
  // mouse does.
  if (dir.z < 0.0f) up = up * -1.0f;
  return side * (kDragFactor * side.Dot(d)) + fwd * (kDragFactor * up.Dot(d));
}

OstVector_cl ELightEditView::PolygonNormal() const {
  if (m_light == nullptr || m_light->polygonPoints.size() < 3) return OstVector_cl(0, 0, 0);
  const std::vector<OstVector_cl>& p = m_light->polygonPoints;
  // Only the first three points decide the plane, and their order decides which side the normal
  // points to. Three points on one line give the zero vector, which callers must test for.
  return LightViewUnit((p[1] - p[0]).Cross(p[2] - p[0]));
}

// Returns -1 if no projected point is nearer than kPointReach. Needs a light.
int ELightEditView::NearestPolygonPoint(float mx, float my) const {
  int best = -1;
  float bestDistance = kPointReach;
  const std::vector<OstVector_cl>& points = m_light->polygonPoints;
  for (size_t i = 0; i < points.size(); ++i) {
    float x = 0.0f, y = 0.0f;
    if (!ProjectToView(points[i] + m_origin, x, y)) continue;
    const float distance = LightViewDistance(x, y, mx, my);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void ELightEditView::AddPolygonPoint(float mx, float my) {
  float px = 0.0f, py = 0.0f;
  GetPickPoint(mx, my, px, py);
  const OstVector_cl c = GetCameraPosition();
  const OstVector_cl f = GetFarPoint(px, py);
  OstVector_cl hit;
  if (!TraceLightViewRay(c, f, hit)) return;
  std::vector<OstVector_cl>& points = m_light->polygonPoints;
  if (points.size() > 2) {
    // Onto the plane of the first three points; three points on one line
    // span no plane, and the point stays where the trace hit.
    const OstVector_cl n = PolygonNormal();
    // As n has unit length, the dot product is the height above the plane: with n = (0,0,1), a
    // plane at z = 50 and a hit at z = 57, it is 7 and the hit drops to 50.
    if (!IsLightViewZero(n)) hit = hit - n * n.Dot(hit - (points[0] + m_origin));
  }
  // Comes after the projection, which would otherwise cancel the part of the shift that leaves the
  // plane.
  hit += LightViewUnit(c - f) * kLightViewTowardsCamera;
  const OstVector_cl point = hit - m_origin;
  // With fewer than two points there is no edge to split, so the point goes at the end.
  if (points.size() < 2) {
    points.push_back(point);
  } else {
    size_t nearest = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
      const float distance =
          LightViewSegmentDistance(point, points[i], points[(i + 1) % points.size()]);
      if (i == 0 || distance < bestDistance) {
        bestDistance = distance;
        nearest = i;
      }
    }
    // The new point goes between the two ends of the nearest edge, which keeps the outline's
    // order. With four points, edge 1 gives index 2, and the closing edge 3 gives index 4, the
    // end.
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(nearest + 1), point);
  }
  m_light->litPolygon = true;
}

bool ELightEditView::OnLeftPress(float mx, float my) {
  // Corners are tried before the corona, so a corner lying over the corona point wins the press.
  if (m_editMode != kPolygonMode) {
    if (RadiatesOrBillboard()) {
      int best = -1;
      float bestDistance = kCornerReach;
      for (int i = 0; i < 4; ++i) {
        float x = 0.0f, y = 0.0f;
        if (!ProjectToView(m_light->points[i] + m_origin, x, y)) continue;
        const float distance = LightViewDistance(x, y, mx, my);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = i;
        }
      }
      if (best >= 0) {
        m_handle = best;
        // m_handle and m_moving exclude each other here; OnMoveLight tests m_moving first, so it
        // must be off for a corner drag.
        m_moving = false;
        OstVector_cl hit;
        if (PickOnFacingPlane(mx, my, m_light->points[best] + m_origin, hit)) m_dragPoint = hit;
        return true;
      }
    }
    m_handle = -1;
    OstVector_cl hit;
    if (PickOnFacingPlane(mx, my, m_light->offset + m_origin, hit)) {
      m_dragPoint = hit;
      // Set even when the light has no corona, because a drag with Shift and Ctrl moves all its
      // enabled parts.
      m_moving = true;
    }
    return true;
  }
  std::vector<OstVector_cl>& points = m_light->polygonPoints;
  if (!IsLightViewKeyHeld(kLeftCtrlKey)) {
    const int found = NearestPolygonPoint(mx, my);
    if (found >= 0) {
      m_handle = found;
      // The drag starts at the point itself and not under the mouse, so the first plain move
      // brings the point to the traced hit.
      m_dragPoint = points[static_cast<size_t>(found)] + m_origin;
      return true;
    }
    // Shift also drags the whole polygon, so a Shift press that misses the points adds none.
    if (!IsLightViewKeyHeld(kShiftKey)) AddPolygonPoint(mx, my);
    return true;
  }
  const int found = NearestPolygonPoint(mx, my);
  if (found >= 0) {
    points.erase(points.begin() + found);
    // Removing the last point switches the polygon off; AddPolygonPoint switches it on again.
    if (points.empty()) m_light->litPolygon = false;
  }
  return true;
}

// Shift and Ctrl together move the whole light, otherwise a corona drag comes before a corner
// drag. Needs a light.
bool ELightEditView::OnMoveLight(float mx, float my) {
  const bool shift = IsLightViewKeyHeld(kShiftKey);
  const bool ctrl = IsLightViewKeyHeld(kCtrlKey);
  const bool alt = IsLightViewKeyHeld(kAltKey);
  ELightInfo& light = *m_light;
  if (m_moving && shift && ctrl) {
    // Everything the light has.
    OstVector_cl t;
    if (!PickOnFacingPlane(mx, my, light.offset + m_origin, t)) return true;
    const OstVector_cl d = t - m_dragPoint;
    // Alt limits the move to height; without it the step stays level.
    const OstVector_cl step =
        alt ? OstVector_cl(0.0f, 0.0f, kDragFactor * d.z) : ScreenPlaneStep(d);
    // Only the parts that are switched on move; the stored positions of the others stay as they
    // are.
    if (light.corona) light.offset += step;
    if (light.radiate || light.billboard) {
      for (OstVector_cl& corner : light.points) corner += step;
    }
    if (light.litPolygon) {
      for (OstVector_cl& point : light.polygonPoints) point += step;
    }
    m_dragPoint = t;
    return true;
  }
  if (m_moving && light.corona) {
    // The corona point on the plane through it that faces the camera.
    float px = 0.0f, py = 0.0f;
    GetPickPoint(mx, my, px, py);
    const OstVector_cl c = GetCameraPosition();
    const OstVector_cl f = GetFarPoint(px, py);
    const OstVector_cl p = light.offset + m_origin;
    const OstVector_cl n = LightViewUnit(c - p);
    const float along = n.Dot(f - c);
    // The ray runs parallel to the plane, and the division below would fail.
    if (along == 0.0f) return true;
    // Fraction of the camera ray at which it meets the plane. With the camera at (0,0,0), the
    // corona at (0,100,0) and f = (200,1000,0), n is (0,-1,0), t is -100 / -1000 = 0.1 and the hit
    // is (20,100,0). No drag factor applies, so the corona stays under the mouse.
    const float t = (-n.Dot(c) + n.Dot(p)) / along;
    const OstVector_cl hit = c + (f - c) * t;
    if (!IsLightViewZero(hit) && std::isfinite(hit.x) && std::isfinite(hit.y) &&
        std::isfinite(hit.z)) {
      light.offset = hit - m_origin;
      m_dragPoint = hit;
    }
    return true;
  }
  // Polygon mode shares m_handle and can set it above 3, so the bound keeps it inside the four
  // corners.
  if (m_handle >= 0 && m_handle < 4 && RadiatesOrBillboard()) {
    OstVector_cl t;
    if (!PickOnFacingPlane(mx, my, light.points[m_handle] + m_origin, t)) return true;
    const OstVector_cl d = t - m_dragPoint;
    if (alt) {
      // Alt raises or lowers all four corners together, Shift slides them together, and without
      // either only the grabbed corner moves.
      for (OstVector_cl& corner : light.points)
        corner += OstVector_cl(0.0f, 0.0f, kDragFactor * d.z);
    } else if (shift) {
      const OstVector_cl step = ScreenPlaneStep(d);
      for (OstVector_cl& corner : light.points) corner += step;
    } else {
      light.points[m_handle] += ScreenPlaneStep(d);
    }
    m_dragPoint = t;
  }
  return true;
}

bool ELightEditView::OnMovePolygon(float mx, float my) {
  const bool shift = IsLightViewKeyHeld(kShiftKey);
  const bool ctrl = IsLightViewKeyHeld(kCtrlKey);
  const bool alt = IsLightViewKeyHeld(kAltKey);
  std::vector<OstVector_cl>& points = m_light->polygonPoints;
  // Checked against the current size, since the number of points can change while an index is
  // held.
  if (m_handle >= 0 && m_handle < static_cast<int>(points.size())) {
    float px = 0.0f, py = 0.0f;
    GetPickPoint(mx, my, px, py);
    const OstVector_cl c = GetCameraPosition();
    const OstVector_cl f = GetFarPoint(px, py);
    const OstVector_cl normal = PolygonNormal();
    OstVector_cl t;
    if (alt) {
      if (points.size() > 2) {
        if (IsLightViewZero(normal)) return true;
        const OstVector_cl p0 = points[0] + m_origin;
        // The plane is passed as a normal and the constant -n.p0, with p0 moved into world space
        // like the camera points.
        if (!IntersectSegmentPlane(c, f, normal, -normal.Dot(p0), t)) return true;
      } else if (!PickOnLookAtPlane(px, py, t)) {
        return true;
      }
    } else {
      // Without Alt the point follows the scene's surfaces; where the ray meets nothing, the
      // polygon stays as it is.
      if (!TraceLightViewRay(c, f, t)) return true;
      t += LightViewUnit(c - f) * kLightViewTowardsCamera;
    }
    const OstVector_cl d = t - m_dragPoint;
    if (shift) {
      for (OstVector_cl& point : points) point += d;
    } else if (alt) {
      OstVector_cl step(0.0f, d.x, d.y);
      if (points.size() > 2) {
        const OstVector_cl n = IsLightViewZero(normal) ? LightViewUnit(c - GetLookAt()) : normal;
        step = n * std::min(d.y, kLightViewMaxLift);
      }
      for (OstVector_cl& point : points) point += step;
    } else {
      points[static_cast<size_t>(m_handle)] += d;
    }
    // Stored only after a successful pick, so a failed move is made up for by the next one.
    m_dragPoint = t;
    return true;
  }
  if (m_turning && !points.empty()) {
    // The differences count from the last move, since each rotation is applied to points that have
    // already been turned.
    const float dx = static_cast<float>(m_lastMouse[0]) - mx;
    const float dy = static_cast<float>(m_lastMouse[1]) - my;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    // Shift rolls, Ctrl pitches, and without them the mouse yaws and pitches at once, or only yaws
    // while Alt is held.
    if (shift) {
      roll = dx;
    } else if (ctrl) {
      pitch = dy;
    } else {
      yaw = dx;
      pitch = alt ? 0.0f : dy;
    }
    OstMatrix3x3_cl rotation;
    Ostra::Math.EulerToMatrix(yaw, pitch, roll, rotation);
    OstVector_cl mean(0.0f, 0.0f, 0.0f);
    for (const OstVector_cl& point : points) mean += point;
    mean = mean * (1.0f / static_cast<float>(points.size()));
    // Turning about the mean keeps the polygon in place: points at x = 0 and x = 10 have their
    // mean at 5, and a half turn about z swaps them.
    for (OstVector_cl& point : points) point = mean + rotation * (point - mean);
  }
  if (m_turning) {
    m_lastMouse[0] = static_cast<int>(mx);
    m_lastMouse[1] = static_cast<int>(my);
  }
  return true;
}

bool ELightEditView::HandleEvent(const XEvent& event) {
  if (EPreviewView::HandleEvent(event)) return true;
  // The press and move methods use m_light without a test, so this check must stay ahead of them.
  if (m_light == nullptr) return false;
  const float mx = event.a.Float() - static_cast<float>(GetX());
  const float my = event.b.Float() - static_cast<float>(GetY());
  const bool polygon = m_editMode == kPolygonMode;
  switch (event.type) {
    case XE_LBUTTONDOWN:
      return OnLeftPress(mx, my);
    case XE_MOUSEMOVE:
      return polygon ? OnMovePolygon(mx, my) : OnMoveLight(mx, my);
    case XE_LBUTTONUP:
      m_handle = -1;
      if (polygon) {
        // Counted when a button is released in polygon mode, so a whole drag raises it once and
        // not at every mouse move.
        ++m_light->editCount;
      } else {
        m_moving = false;
      }
      return true;
    case XE_RBUTTONDOWN:
      // The right button turns polygons only; in the other modes its events are reported as not
      // handled.
      if (!polygon) return false;
      m_lastMouse[0] = static_cast<int>(mx);
      m_lastMouse[1] = static_cast<int>(my);
      m_turning = true;
      return true;
    case XE_RBUTTONUP:
      if (!polygon) return false;
      m_turning = false;
      ++m_light->editCount;
      return true;
    default:
      return false;
  }
}

// Takes a position inside the view and adds the view's own corner, as the drawing calls work in
// screen coordinates. The square is 8 units wide, and its number is left out when there is no
// desktop to supply a font.
void ELightEditView::DrawHandle(float x, float y, int number) const {
  const float sx = x + static_cast<float>(GetX());
  const float sy = y + static_cast<float>(GetY());
  GFX2D::GetInstance()->FillRect(sx - 4.0f, sy - 4.0f, sx + 4.0f, sy + 4.0f, kHandleColour);
  if (XDesktop* desktop = XGetDesktop()) {
    XFont& font = desktop->GetNormalFont();
    font.SetColor(kLightViewWhite);
    font.DrawText(sx, sy, BLString("%i", number).GetText(), 0);
  }
}

void ELightEditView::Draw() {
  // 1. The square texture cropped to the view's aspect, flipped.
  DrawCropped();
  const float w = static_cast<float>(GetWidth());
  const float h = static_cast<float>(GetHeight());
  // 2. The handles.
  if (m_light == nullptr) return;
  if (m_editMode != kPolygonMode) {
    if (!RadiatesOrBillboard()) return;
    for (int i = 0; i < 4; ++i) {
      float px = 0.0f, py = 0.0f;
      if (ProjectToView(m_light->points[i] + m_origin, px, py)) DrawHandle(px, py, i);
    }
    return;
  }
  const float sw = static_cast<float>(r_xres.GetInt());
  const float sh = static_cast<float>(r_yres.GetInt());
  for (size_t n = 0; n < m_light->polygonPoints.size(); ++n) {
    float px = 0.0f, py = 0.0f;
    // A point that cannot be projected is skipped, but the rest keep their own index as number.
    if (!ProjectToView(m_light->polygonPoints[n] + m_origin, px, py)) continue;
    // Polygon handles are spread about the view's centre according to the screen resolution: at a
    // width of 1840 the factor is about 2, so a point 50 right of the centre is drawn 100 right of
    // it.
    px = (px - w / 2.0f) * (sw * kLightViewPolygonScaleX) + w / 2.0f;
    py = (py - h / 2.0f) * (sh * kLightViewPolygonScaleY) + h / 2.0f;
    DrawHandle(px, py, static_cast<int>(n));
  }
}
