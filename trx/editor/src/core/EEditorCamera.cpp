// The editor's cameras: the game camera steered from the 3D view (edge
// scrolling, the camera bounds, the wheel, the middle-button orbit) and the
// fly camera "Free" while the toolkit is hidden.
#include <cmath>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/desktop/XInputState.h"

namespace {

// Degrees in one radian: multiplying turns radians into degrees, dividing turns degrees into
// radians for the sine calls.
constexpr float kDegrees = 57.29577951308232f;
constexpr int kMiddleButton = 2;
// Edge scrolling: units per second, the border in pixels.
constexpr float kEdgeSpeed = 1000.0f;
// The camera bounds: the four screen points 50 pixels in from the corners,
// and the share of the distance the camera is pushed back by.
constexpr float kBoundsInset = 50.0f;
constexpr float kBoundsPush = 0.3f;
// Turns below this (radians) are no turns.
constexpr float kMinTurn = 0.001f;
// A pitch limit whose sine is smaller gives no band.
constexpr float kMinSine = 1e-6f;

float ScreenWidth() {
  return static_cast<float>(r_xres.GetInt());
}
float ScreenHeight() {
  return static_cast<float>(r_yres.GetInt());
}

// v turned by angle (radians) about the unit axis.
OstVector_cl Rotate(const OstVector_cl& v, const OstVector_cl& axis, float angle) {
  // Sum of the part turned in the plane across the axis and the part along the axis, which does
  // not change. The axis must have length 1. For example (1, 0, 0) turned by 90 degrees about (0,
  // 0, 1) has c = 0 and s = 1 and becomes (0, 1, 0).
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0f - c));
}

// The angles of a view along direction with the vertical as up.
bool LookAlong(const OstVector_cl& direction, float& yaw, float& pitch, float& roll) {
  OstVector_cl forward = direction;
  // On false the three angles are left untouched. This happens for a direction without length and
  // for a vertical one, whose cross product with the vertical vanishes.
  if (forward.GetLength() < 1e-6f) return false;
  forward.Normalize();
  // The axes are x forward, y left and z up: for forward (1, 0, 0) this gives (0, 1, 0).
  OstVector_cl left = OstVector_cl(0.0f, 0.0f, 1.0f).Cross(forward);
  if (left.GetLength() < 1e-6f) return false;
  left.Normalize();
  const OstVector_cl up = forward.Cross(left);
  OstMatrix3x3_cl m;
  m.SetColumn(0, forward);
  m.SetColumn(1, left);
  m.SetColumn(2, up);
  Ostra::Math.MatrixToEuler(m, yaw, pitch, roll);
  return true;
}

}  // namespace

VCamera* EEditor::GetFlyCamera() const {
  // A camera set in m_flyCamera goes before the one the manager finds by name. The result can be
  // null, so callers must check it.
  if (m_flyCamera != nullptr) return m_flyCamera;
  VCameraManager* cameras = VCameraManager::Existing();
  return cameras != nullptr ? cameras->GetCamera(kFlyCamera) : nullptr;
}

bool EEditor::PickFloor(float x, float y, OstVector_cl& point) const {
  // An installed hook replaces the normal floor pick completely, for the bounds as well as for the
  // orbit centre.
  if (m_commandHooks.pickFloorPoint) return m_commandHooks.pickFloorPoint(x, y, point);
  return PickFloorPoint(x, y, point);
}

// Runs the edge scrolling first, then the bounds, so that a scroll step is corrected in the same
// call, and stores the wheel reading last.
void EEditor::Update() {
  ECamera* camera = GetGameCamera();
  if (camera == nullptr) return;
  const XInputState& input = XGetInputState();
  // No edge scrolling while the middle button is held or the input is locked. Otherwise an orbit
  // drag reaching the border would also move the camera.
  if (!input.IsMouseButtonDown(kMiddleButton) && !IsInputLocked()) {
    // Scaled by the frame time to be independent of the frame rate: 0.02 seconds give 20 units, or
    // 80 with Shift.
    const float step = kEdgeSpeed * Ostra::Timer.GetTimeDifference();
    const float x = static_cast<float>(input.GetMouseX());
    const float y = static_cast<float>(input.GetMouseY());
    float left = 0.0f;
    float forward = 0.0f;
    // Positive amounts mean left and forward, negative ones right and back. On a screen 1024 wide,
    // x up to 1 scrolls left and x from 1022 scrolls right.
    if (x <= 1.0f) {
      left = step;
    } else if (x >= ScreenWidth() - 2.0f) {
      left = -step;
    }
    if (y <= 1.0f) {
      forward = step;
    } else if (y >= ScreenHeight() - 2.0f) {
      forward = -step;
    }
    if (IsModifierHeld(kModifierShift)) {
      left *= 4.0f;
      forward *= 4.0f;
    }
    if (left != 0.0f || forward != 0.0f) camera->MoveRelative(forward, left, 0.0f);
  }
  ApplyCameraBounds(*camera);
  // OnCameraEvent stores the reading too, so a wheel event only sees the change since the later of
  // the two.
  m_lastWheel = input.GetWheel();
}

// Tests where four points of the screen meet the floor and pushes the camera sideways for each one
// outside the boundary. Fewer than three points enclose no area and set no bounds.
void EEditor::ApplyCameraBounds(ECamera& camera) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || !m_cameraBounds) return;
  const EPolygon& boundary = scene->GetBoundary();
  if (boundary.GetNumPoints() < 3) return;
  // Copied from the linked list so that the edge index found below can address its two corners
  // directly.
  std::vector<OstVector_cl> corners;
  for (auto* n = boundary.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* p = n->GetValue();
    corners.emplace_back(p->x, p->y, p->z);
  }
  const float w = ScreenWidth();
  const float h = ScreenHeight();
  const float points[4][2] = {{kBoundsInset, kBoundsInset},
                              {w - kBoundsInset, kBoundsInset},
                              {kBoundsInset, h - kBoundsInset},
                              {w - kBoundsInset, h - kBoundsInset}};
  const OstVector_cl centre = boundary.GetCenter();
  const bool counterClockwise = boundary.IsCounterClockwise();
  for (const auto& screen : points) {
    OstVector_cl floor;
    if (!PickFloor(screen[0], screen[1], floor)) continue;
    if (boundary.IsPointInside(floor.x, floor.y)) continue;
    float along = 0.0f;
    int edge = -1;
    // The line from the outside floor point to the centre gives the edge to push from. The index
    // is checked because it addresses corners.
    if (!boundary.IntersectSegment(floor.x, floor.y, centre.x, centre.y, along, edge) || edge < 0 ||
        edge >= static_cast<int>(corners.size()))
      continue;
    const OstVector_cl& a = corners[static_cast<size_t>(edge)];
    // The modulo closes the polygon: with four corners, edge 3 runs from corner 3 to corner 0.
    const OstVector_cl& b = corners[(static_cast<size_t>(edge) + 1) % corners.size()];
    OstVector_cl e(b.x - a.x, b.y - a.y, 0.0f);
    // Two equal points make no edge to push along.
    if (e.GetLength() < 1e-6f) continue;
    // Reversing the edge for this winding makes the normal point inwards in both cases. A
    // counter-clockwise bottom edge (10, 0) becomes (-10, 0), and its normal is (0, 1), into the
    // area.
    if (counterClockwise) e = e * -1.0f;
    OstVector_cl normal(e.y, -e.x, 0.0f);
    normal.Normalize();
    const OstVector_cl away(floor.x - centre.x, floor.y - centre.y, floor.z - centre.z);
    // The push grows with the distance and with along: 5000 units from the centre and an along of
    // 0.1 give 5000 * 0.3 * 0.1 = 150 units.
    const float push = away.GetLength() * kBoundsPush * along;
    // Read again for each point, so that a push starts from the position the one before it left.
    // The height is passed back as it was.
    const OstVector_cl at = camera.GetStoredPosition();
    camera.SetPosition(at.x + normal.x * push, at.y + normal.y * push, at.z);
  }
}

// Returns true for the wheel and middle-button events even when nothing moves, and false for other
// types. A press sets the orbit centre, drags turn the camera about it, and the release gives the
// input back.
bool EEditor::OnCameraEvent(const XEvent& event) {
  ECamera* camera = GetGameCamera();
  switch (event.type) {
    case editor_event::kWheel: {
      if (camera == nullptr) return true;
      float delta = static_cast<float>(XGetInputState().GetWheel() - m_lastWheel);
      m_lastWheel = XGetInputState().GetWheel();
      const OstVector_cl angles = camera->GetOrientation();
      // The height as the camera holds it: above the band's lower end.
      const float z = camera->GetStoredPosition().z;
      const float k = std::fabs(std::sin(angles.y / kDegrees));
      // The height the step is judged by: a positive delta moves forward and counts as going down.
      const float d = z - delta;
      if (d < 0.0f && delta > 0.0f) delta = 0.0f;
      if (!camera->GetAbsoluteHeightFlag()) {
        const float sinMax = std::sin(tx_maxcampitch.m_floatValue / kDegrees);
        const float sinMin = std::sin(tx_mincampitch.m_floatValue / kDegrees);
        if (std::fabs(sinMax) >= kMinSine) {
          // The limits scale with the sine of the present pitch. The minimum height is subtracted
          // because z is counted from it. If k is half of sinMax, with heights from 200 to 1000,
          // the upper limit is 0.5 * 1000 - 200 = 300.
          const float upper = k * tx_maxcamz.m_floatValue / sinMax - tx_mincamz.m_floatValue;
          // Only the step leading further out is stopped, so a camera already beyond the limit can
          // still come back.
          if (d > upper && delta < 0.0f) delta = 0.0f;
        }
        if (std::fabs(sinMin) >= kMinSine) {
          const float lower = k * tx_mincamz.m_floatValue / sinMin - tx_mincamz.m_floatValue;
          if (d < lower && delta > 0.0f) delta = 0.0f;
        }
      }
      if (delta == 0.0f) return true;
      OstMatrix3x3_cl turn;
      // The yaw stays 0 because MoveRelative takes the move relative to the camera, as the edge
      // scrolling does with its forward and left amounts.
      Ostra::Math.EulerToMatrix(0.0f, angles.y, angles.z, turn);
      OstVector_cl move = turn * OstVector_cl(2.0f * delta, 0.0f, 0.0f);
      if (IsModifierHeld(kModifierShift)) move = move * 4.0f;
      camera->MoveRelative(move);
      return true;
    }
    case editor_event::kMiddlePress: {
      // Stored before the floor pick, so the first drag is measured from the press.
      m_lastMouseX = event.a.Float();
      m_lastMouseY = event.b.Float();
      OstVector_cl centre;
      if (!PickFloor(ScreenWidth() / 2.0f, ScreenHeight() / 2.0f, centre)) return true;
      m_orbitCentre = centre;
      // Set together with the lock, so that the release knows there is one to undo. A press that
      // finds no floor returns earlier and takes none.
      m_orbitActive = true;
      LockInput();
      return true;
    }
    case editor_event::kMiddleDrag: {
      const float x = event.a.Float();
      const float y = event.b.Float();
      // A drag over the full width or height turns by 2 radians. On a screen 1024 wide, 512 pixels
      // give 1 radian, about 57 degrees.
      const float dx = 2.0f * (x - m_lastMouseX) / ScreenWidth();
      const float dy = 2.0f * (y - m_lastMouseY) / ScreenHeight();
      m_lastMouseX = x;
      m_lastMouseY = y;
      if (camera == nullptr) return true;
      // The arm from the centre to the camera. Both turns below keep its length, so the orbit does
      // not change the distance.
      OstVector_cl v = camera->GetPosition() - m_orbitCentre;
      const OstVector_cl vertical(0.0f, 0.0f, 1.0f);
      if (std::fabs(dx) > kMinTurn) v = Rotate(v, vertical, dx);
      const float length = v.GetLength();
      if (length > 1e-6f && std::fabs(dy) > kMinTurn) {
        // Angle between the arm and the vertical in degrees. The clamp keeps rounding from handing
        // acos a value outside -1 to 1.
        const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, v.z / length))) * kDegrees;
        const float next = a + dy * kDegrees;
        // The limits are pitches from the horizontal, hence the 90 minus: limits of 30 and 80
        // allow angles between 10 and 60. A step that would leave the range is dropped whole, not
        // shortened.
        if (next > 90.0f - tx_maxcampitch.m_floatValue &&
            next < 90.0f - tx_mincampitch.m_floatValue) {
          OstVector_cl axis = vertical.Cross(v);
          if (axis.GetLength() > 1e-6f) {
            axis.Normalize();
            // Away from the vertical by dy.
            v = Rotate(v, axis, dy);
          }
        }
      }
      const OstVector_cl at = m_orbitCentre + v;
      camera->SetAbsolutePosition(at.x, at.y, at.z);
      float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
      // Turns the view back to the centre after the move. If LookAlong finds no angles, the old
      // orientation stays.
      if (LookAlong(m_orbitCentre - at, yaw, pitch, roll)) camera->SetOrientation(yaw, pitch, roll);
      return true;
    }
    case editor_event::kMiddleRelease:
      // Only the lock its own press took.
      if (m_orbitActive) UnlockInput();
      m_orbitActive = false;
      return true;
    default:
      return false;
  }
}

void EEditor::ApplyFlyCamera(VCamera& camera, const EEditorFlyAmounts& fly) {
  camera.SetOrientation(fly.orientation);
  // Only a VFreeCamera takes a velocity; another kind of camera gets just the orientation.
  if (auto* free = dynamic_cast<VFreeCamera*>(&camera)) free->SetVelocity(fly.movement);
}

// Brings the fly camera to the game camera's place and view. Acts only on a positive value and
// while the desktop is hidden.
void EEditor::OnHomeKey(float v) {
  if (v <= 0.0f || IsDesktopShown()) return;
  VCamera* fly = GetFlyCamera();
  ECamera* game = GetGameCamera();
  if (fly == nullptr || game == nullptr) return;
  fly->SetPosition(game->GetPosition());
  fly->SetOrientation(game->GetOrientation());
}

// The other way round from OnHomeKey, but with the position only: the game camera keeps its own
// orientation.
void EEditor::OnEndKey(float v) {
  if (v <= 0.0f || IsDesktopShown()) return;
  VCamera* fly = GetFlyCamera();
  ECamera* game = GetGameCamera();
  if (fly == nullptr || game == nullptr) return;
  const OstVector_cl at = fly->GetPosition();
  game->SetAbsolutePosition(at.x, at.y, at.z);
}
