/*
 * Shows a prototype with its children and lets the mouse move and turn the selected child.
 * HandleEvent starts a drag on a button press, and each mouse move goes to Move, MoveVertically or
 * Turn, which write straight into the child record. The drag state holds the last point hit, so
 * each step applies just the change since the previous one. A vertex snap is kept apart in
 * m_snapOffset, drawn by Update and added to the position on release. Update must run to make
 * changes visible, as it places the models, renders them and hides them again.
 */
#include "editor/prototypes/EChildEditorView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/preview/EPreviewEntity.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMath.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "xgui/core/XEvent.h"
#include "xgui/desktop/XInputSource.h"

namespace {

bool IsChildViewKeyHeld(int key) {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(key);
}

// The unit vector, or zero for a zero or broken one.
OstVector_cl ChildViewUnit(const OstVector_cl& v) {
  const float length = std::sqrt(v.Dot(v));
  if (!(length > 0.0f) || !std::isfinite(length)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return v * (1.0f / length);
}

OstVector_cl ChildViewAxis(int axis) {
  return OstVector_cl(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
}

// A multiple of 45 degrees, halves away from zero.
float RoundToEighth(float degrees) {
  return std::round(degrees / 45.0f) * 45.0f;
}

}  // namespace

EChildEditorView::EChildEditorView(int x, int y, int width, int height, const char* caption,
                                   const char* texturePath)
    : EPreviewView(x, y, width, height, caption, texturePath) {}

EChildEditorView::~EChildEditorView() {
  // Ends an undo group left open by a drag that never saw its button release.
  CloseGroup();
}

// Forgets the child without touching its highlight: the set is built anew or cleared, and the old
// record may already be gone.
void EChildEditorView::SetPrototype(EPrototype* prototype) {
  m_child = nullptr;
  m_moving = false;
  m_turning = false;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  if (prototype != nullptr) {
    m_set.Build(prototype, true);
  } else {
    m_set.Clear();
  }
  ResetCamera();
}

// Builds the models again after children were added or removed, then restores the highlight. The
// selected child must still belong to the prototype, so deselect it before removing it.
void EChildEditorView::Rebuild() {
  EPrototype* prototype = m_set.GetPrototype();
  if (prototype == nullptr) return;
  m_set.Build(prototype, true);
  if (m_child != nullptr) m_set.HighlightChild(m_child, true);
}

// Changing the child also ends any drag and drops a pending snap, which belonged to the previous
// child.
void EChildEditorView::SetChild(EPrototypeChild* child) {
  if (m_child != nullptr) m_set.HighlightChild(m_child, false);
  m_child = child;
  m_moving = false;
  m_turning = false;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  if (m_child != nullptr) m_set.HighlightChild(m_child, true);
}

// Closes a group that is still open first, so pressing the second button during a drag does not
// nest groups.
void EChildEditorView::OpenGroup(const char* name) {
  CloseGroup();
  if (m_history == nullptr) return;
  m_history->BeginGroup(name);
  m_groupOpen = true;
}

void EChildEditorView::CloseGroup() {
  if (!m_groupOpen) return;
  m_groupOpen = false;
  if (m_history != nullptr) m_history->EndGroup();
}

OstVector_cl EChildEditorView::ViewRay(float x, float y) const {
  // The ray takes desktop coordinates, the picks those of the view.
  return GetViewRay(x + static_cast<float>(GetX()), y + static_cast<float>(GetY()));
}

OstVector_cl EChildEditorView::ChildPoint() const {
  return m_child != nullptr ? m_child->position + Origin() : Origin();
}

// Shift turns about x, Ctrl about y and no key about z; Shift wins when both are held. The keys
// are read at each call, so the axis can change during a drag.
int EChildEditorView::TurnAxis() {
  if (IsChildViewKeyHeld(kShiftKey)) return 0;
  if (IsChildViewKeyHeld(kCtrlKey)) return 1;
  return 2;
}

bool EChildEditorView::HandleEvent(const XEvent& event) {
  // The base view sees the event first, and what it consumes never starts or continues a drag.
  if (EPreviewView::HandleEvent(event)) return true;
  const float mx = event.a.Float() - static_cast<float>(GetX());
  const float my = event.b.Float() - static_cast<float>(GetY());
  switch (event.type) {
    case XE_LBUTTONDOWN:
      OpenGroup(kMoveGroup);
      return StartMove(mx, my);
    case XE_RBUTTONDOWN:
      OpenGroup(kRotateGroup);
      return StartTurn(mx, my);
    case XE_MOUSEMOVE:
      // The button is tested along with the flag, so a drag whose release never arrived does not
      // go on. Bit 1 is the left button, bit 2 the right.
      if (m_moving && (GetMouseButtons() & 1) != 0) {
        if (IsChildViewKeyHeld(kAltKey)) {
          MoveVertically(mx, my);
        } else {
          Move(mx, my);
        }
        return true;
      }
      if (m_turning && (GetMouseButtons() & 2) != 0) {
        Turn(mx, my);
        return true;
      }
      return false;
    case XE_LBUTTONUP:
      CloseGroup();
      // The snap becomes part of the position only now. During the drag the position follows the
      // mouse unsnapped, so the child can be pulled away again.
      if (m_child != nullptr) m_child->position = m_child->position + m_snapOffset;
      m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
      m_moving = false;
      return true;
    case XE_RBUTTONUP:
      CloseGroup();
      m_turning = false;
      return true;
    default:
      return false;
  }
}

bool EChildEditorView::StartMove(float x, float y) {
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  m_moving = m_child != nullptr && PickOnFacingPlane(x, y, ChildPoint(), m_dragPoint);
  return true;
}

// Turns the mouse's movement in the picking plane into a horizontal one: sideways stays sideways,
// and movement along the view's vertical pushes the child nearer or farther. The height does not
// change.
void EChildEditorView::Move(float x, float y) {
  OstVector_cl hit;
  if (m_child == nullptr || !PickOnFacingPlane(x, y, ChildPoint(), hit)) return;
  const OstVector_cl delta = hit - m_dragPoint;
  m_dragPoint = hit;
  const OstVector_cl dir = GetLookAt() - GetCameraPosition();
  // Looking straight up or down leaves no horizontal direction, so side and fwd become zero
  // vectors and the child stays put.
  const OstVector_cl side = ChildViewUnit(OstVector_cl(dir.y, -dir.x, 0.0f));
  const OstVector_cl fwd = ChildViewUnit(OstVector_cl(dir.x, dir.y, 0.0f));
  OstVector_cl up = ChildViewUnit(dir.Cross(side));
  // Keeps the vector's horizontal part pointing away from the camera. For dir (1, 0, -1), side is
  // (0, -1, 0) and the cross product points along (-1, 0, -1), which is flipped to (1, 0, 1).
  if (dir.z < 0.0f) up = up * -1.0f;
  m_child->position = m_child->position + side * (kMoveScale * side.Dot(delta)) +
                      fwd * (kMoveScale * up.Dot(delta));
  FindSnap();
}

void EChildEditorView::MoveVertically(float x, float y) {
  if (m_child == nullptr) return;
  const OstVector_cl ray = ViewRay(x, y);
  const OstVector_cl camera = GetCameraPosition();
  const OstVector_cl toDrag = m_dragPoint - camera;
  const float d = std::sqrt(toDrag.Dot(toDrag));
  // The height reached on the mouse ray at the drag point's distance. With the camera at z 100, a
  // distance of 200 and ray.z of -0.25 it is 50; a drag point at z 40 then rises by 10, and the
  // child with it.
  const float height = camera.z + d * ray.z;
  if (!std::isfinite(height)) return;
  const float rise = height - m_dragPoint.z;
  m_child->position.z += rise;
  m_dragPoint.z += rise;
  FindSnap();
}

void EChildEditorView::FindSnap() {
  // Cleared first, so each early return below leaves the child unsnapped.
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  if (!m_objectSnap || m_child == nullptr) return;
  EPreviewChildEntity* own = m_set.FindChild(m_child);
  if (own == nullptr) return;
  // Every entity in the preview's frame: the main model at the origin, the
  // children at the origin plus their positions (the moved one without its
  // old snap offset).
  m_set.Show(Origin());
  std::vector<EPreviewEntity*> entities;
  m_set.CollectEntities(entities);
  const OstVector_cl offset = FindVertexSnapOffset(entities, *own);
  m_set.Hide();
  // Compares squares, which spares the root. An offset of kSnapReach or longer is ignored.
  if (offset.Dot(offset) < kSnapReach * kSnapReach) m_snapOffset = offset;
}

// Intersects the mouse ray with the plane through the child's point that is square to the turn
// axis. With the camera at z 100, the child at z 0 and ray.z of -0.5, t is -100 / -0.5 = 200. A
// ray nearly parallel to the plane is refused, since the division would blow up.
bool EChildEditorView::HitAxisPlane(float x, float y, OstVector_cl& hit) const {
  const OstVector_cl ray = ViewRay(x, y);
  const OstVector_cl n = ChildViewAxis(TurnAxis());
  const float rn = ray.Dot(n);
  if (std::fabs(rn) < kParallel || !std::isfinite(rn)) return false;
  const OstVector_cl camera = GetCameraPosition();
  const float t = (ChildPoint() - camera).Dot(n) / rn;
  hit = camera + ray * t;
  return true;
}

bool EChildEditorView::StartTurn(float x, float y) {
  m_turning = false;
  if (m_child == nullptr) return true;
  if (!HitAxisPlane(x, y, m_turnStart)) return true;
  m_turning = true;
  // With angle snap the true rotation builds up here, apart from the rounded one shown.
  if (m_angleSnap) m_savedRotation = m_child->rotation;
  return true;
}

// Turns the child by the angle between the last hit and the current one, seen from the child's
// point.
void EChildEditorView::Turn(float x, float y) {
  if (m_child == nullptr) return;
  const int axis = TurnAxis();
  OstVector_cl hit;
  if (!HitAxisPlane(x, y, hit)) return;
  const OstVector_cl centre = ChildPoint();
  const OstVector_cl a = ChildViewUnit(m_turnStart - centre);
  const OstVector_cl b = ChildViewUnit(hit - centre);
  // Rounding can push the product of two unit vectors just past 1, where acos gives no number; the
  // clamp prevents that.
  float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
  // Written this way round to reject NaN too. m_turnStart is not moved on, so tiny movements add
  // up until they count.
  if (!(angle >= kSmallestTurn)) return;
  // acos gives no direction; the cross product's side along the axis supplies the sign.
  if (a.Cross(b).Dot(ChildViewAxis(axis)) < 0.0f) angle = -angle;
  float euler[3] = {0.0f, 0.0f, 0.0f};
  // The Euler angles run yaw, pitch, roll, the reverse of the axis numbers: z (2) goes to slot 0
  // and x (0) to slot 2.
  euler[2 - axis] = angle * kDegreesPerRadian;
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(euler[0], euler[1], euler[2], turn);
  if (m_angleSnap) {
    // Rounding the child's own rotation would swallow small steps. Three yaw steps of 10 degrees
    // from zero build up 10, 20 and 30 here, shown as 0, 0 and 45.
    m_savedRotation = turn * m_savedRotation;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    Ostra::Math.MatrixToEuler(m_savedRotation, yaw, pitch, roll);
    Ostra::Math.EulerToMatrix(RoundToEighth(yaw), RoundToEighth(pitch), RoundToEighth(roll),
                              m_child->rotation);
  } else {
    m_child->rotation = turn * m_child->rotation;
  }
  m_turnStart = hit;
}

void EChildEditorView::Update() {
  if (m_set.GetPrototype() == nullptr) return;
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // The base distance is the box's diagonal: a box of 30 by 40 by 120 gives 130.
  SetBaseDistance(std::sqrt(dx * dx + dy * dy + dz * dz));
  SetTarget(OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                         (box.minZ + box.maxZ) * 0.5f) +
            Origin());
  m_set.Show(Origin());
  EPreviewChildEntity* selected = m_child != nullptr ? m_set.FindChild(m_child) : nullptr;
  // Show has placed the child at its plain position; this moves it to where the pending snap would
  // put it.
  if (selected != nullptr) selected->Show(Origin() + m_snapOffset);
  // Particle children face the preview camera while they update.
  bool particles = false;
  for (const auto& child : m_set.GetPrototype()->children) {
    if (child->prototype != nullptr && child->prototype->particle) particles = true;
  }
  if (particles) {
    UpdateCamera();
    OstBaseEntity_cl* entity = Ostra::Camera.GetEntity();
    const OstVector_cl position = Ostra::Camera.GetPosition();
    const OstMatrix3x3_cl rotation = Ostra::Camera.GetRotationMatrix();
    // The engine's camera takes the preview's rotation just for the particle update and gets its
    // own back right after. If it lost its entity on the way, it is attached again.
    Ostra::Camera.Set(GetCameraMatrix(), position);
    m_set.UpdateParticles();
    Ostra::Camera.Set(rotation, position);
    if (entity != nullptr && Ostra::Camera.GetEntity() == nullptr)
      Ostra::Camera.AttachToEntity(entity);
  }
  // A selected particle child gets a box and two lines showing its place and rotation. They are
  // drawn before RenderFromScreen so that they appear in the picture.
  if (m_child != nullptr && m_child->prototype != nullptr && m_child->prototype->particle) {
    const OstVector_cl p = ChildPoint() + m_snapOffset;
    const OstMatrix3x3_cl& r = m_child->rotation;
    const OstVector_cl corner(15.0f, 15.0f, 15.0f);
    Ostra::Game.DrawSimpleBox(p - corner, p + corner, 0, 0, 255, 1.0f);
    Ostra::Game.DrawSingleLine(p, p + r * OstVector_cl(0.0f, 0.0f, 20.0f), 0, 0, 255, 2.0f);
    Ostra::Game.DrawSingleLine(p + r * OstVector_cl(15.0f, 0.0f, 0.0f),
                               p - r * OstVector_cl(15.0f, 0.0f, 0.0f), 0, 0, 255, 1.0f);
  }
  RenderFromScreen();
  // Hidden again after rendering, so the preview's models do not stay in the scene.
  m_set.Hide();
}

void EChildEditorView::Draw() {
  DrawCropped();
}
