/*
 * Previews a vehicle and lets the mouse move and turn its parts, one at a time or all wheels
 * together. HandleEvent turns a press into a Begin call, mouse moves into small steps and a
 * release into the end of the drag; m_dragPoint and m_rotationStart carry the last point from step
 * to step. The steps write straight into the vehicle's records, and Update renders the result. A
 * snap is kept apart in m_snapOffset and reaches the record only on release. RebuildPreview has to
 * run after parts are added or removed.
 */
#include "editor/vehicleedit/EVehicleEditorView.h"

#include <cmath>
#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/preview/EPartDrag.h"
#include "editor/preview/EPreviewEntity.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "ostra71/math/OstBoundingBox.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/core/XEvent.h"

namespace {

// The axis of a right drag: x with Shift, else y with Ctrl, else z.
int VehicleTurnAxis() {
  if (IsModifierHeld(kModifierShift)) return EVehicleEditorView::kAxisX;
  if (IsModifierHeld(kModifierCtrl)) return EVehicleEditorView::kAxisY;
  return EVehicleEditorView::kAxisZ;
}

}  // namespace

EVehicleEditorView::EVehicleEditorView(int x, int y, int width, int height, const char* caption)
    : EPreviewView(x, y, width, height, caption, kTexture) {}

EVehicleEditorView::~EVehicleEditorView() {
  // Ends a group left open by a drag that never saw its button release.
  CloseGroup();
  m_wheels.clear();
  m_set.Clear();
}

void EVehicleEditorView::OpenGroup(const char* name) {
  // A second button pressed during a drag arrives here with a group still open; that one is ended
  // first.
  CloseGroup();
  if (m_history == nullptr) return;
  m_history->BeginGroup(name);
  m_groupOpen = true;
}

void EVehicleEditorView::CloseGroup() {
  if (!m_groupOpen) return;
  m_groupOpen = false;
  if (m_history != nullptr) m_history->EndGroup();
}

void EVehicleEditorView::SetPrototype(EVehiclePrototype* vehicle) {
  m_vehicle = vehicle;
  // Dropped without taking the highlight away, since the old record may already be gone.
  m_selected = nullptr;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  m_rotating = false;
  RebuildPreview();
  ResetCamera();
}

void EVehicleEditorView::RebuildPreview() {
  // These are plain pointers into the vehicle's records and go stale when a wheel is removed, so
  // they are collected anew each time.
  m_wheels.clear();
  if (m_vehicle == nullptr) {
    m_set.Clear();
    m_groupMode = false;
    return;
  }
  m_set.Build(m_vehicle, true);
  for (const auto& record : m_vehicle->wheels) {
    // The wheel records are wheel records by their type.
    if (auto* wheel = dynamic_cast<EPrototypeVehicleWheel*>(record.get()))
      m_wheels.push_back(wheel);
  }
  if (m_selected != nullptr) m_set.HighlightChild(m_selected, true);
}

EPreviewEntity* EVehicleEditorView::SelectedEntity() const {
  return m_selected != nullptr ? m_set.FindChild(m_selected) : nullptr;
}

void EVehicleEditorView::SelectPart(EPrototypeChild* part) {
  if (m_selected != nullptr) m_set.HighlightChild(m_selected, false);
  m_selected = part;
  if (part != nullptr) m_set.HighlightChild(part, true);
}

// Part positions are relative to the vehicle and the preview stands at m_origin, so picking needs
// the sum.
OstVector_cl EVehicleEditorView::PartPoint() const {
  return m_selected != nullptr ? m_origin + m_selected->position : m_origin;
}

// The mean of the wheel positions, moved by m_origin: wheels at x 2 and -1 give (2 - 1) * 0.5 =
// 0.5. Without wheels the division is skipped and the origin comes back.
OstVector_cl EVehicleEditorView::WheelCentre() const {
  OstVector_cl sum(0.0f, 0.0f, 0.0f);
  for (const EPrototypeVehicleWheel* wheel : m_wheels) sum += wheel->position;
  if (!m_wheels.empty()) sum = sum * (1.0f / static_cast<float>(m_wheels.size()));
  return m_origin + sum;
}

// Gives the movement since the last step that hit, not since the press, and moves m_dragPoint on.
// When the ray misses the plane the point stays, so the next hit makes up for the missed way.
bool EVehicleEditorView::DragStep(float x, float y, const OstVector_cl& point,
                                  OstVector_cl& delta) {
  OstVector_cl hit;
  if (!PickOnFacingPlane(x, y, point, hit)) return false;
  delta = hit - m_dragPoint;
  m_dragPoint = hit;
  return true;
}

void EVehicleEditorView::BeginMove(float x, float y) {
  if (m_vehicle == nullptr || m_selected == nullptr) return;
  OstVector_cl hit;
  if (PickOnFacingPlane(x, y, PartPoint(), hit)) m_dragPoint = hit;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
}

void EVehicleEditorView::Move(float x, float y) {
  if (m_vehicle == nullptr || m_selected == nullptr) return;
  OstVector_cl delta;
  if (!DragStep(x, y, PartPoint(), delta)) return;
  // The record takes the drag without the snap, so the part comes free again once the drag leaves
  // the snap's reach.
  m_selected->position += PartDragChange(*this, delta, kDragFactor);
  UpdateSnap();
}

void EVehicleEditorView::MoveVertical(float x, float y) {
  if (m_vehicle == nullptr || m_selected == nullptr) return;
  m_selected->position.z += PartDragHeightStep(*this, x, y, m_dragPoint);
  UpdateSnap();
}

void EVehicleEditorView::UpdateSnap() {
  // Cleared first, so that switching the snap off leaves no old offset behind.
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
  EPreviewEntity* own = SelectedEntity();
  if (!m_objectSnap || own == nullptr) return;
  // Every entity stands where its part now is while the vertices are read.
  m_set.Show(m_origin);
  std::vector<EPreviewEntity*> entities;
  m_set.CollectEntities(entities);
  const OstVector_cl offset = FindVertexSnapOffset(entities, *own);
  m_set.Hide();
  if (offset.GetLength() < kSnapReach) m_snapOffset = offset;
}

void EVehicleEditorView::BeginGroupMove(float x, float y) {
  if (m_vehicle == nullptr || m_wheels.empty()) return;
  // Set by the press and cleared by the release, so letting go of Ctrl or Shift halfway does not
  // turn a wheel drag into a part drag.
  m_groupMode = true;
  OstVector_cl hit;
  if (PickOnFacingPlane(x, y, WheelCentre(), hit)) m_dragPoint = hit;
  m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
}

void EVehicleEditorView::MoveGroup(float x, float y) {
  if (!m_groupMode) return;
  OstVector_cl delta;
  if (!DragStep(x, y, WheelCentre(), delta)) return;
  const OstVector_cl change = PartDragChange(*this, delta, kDragFactor);
  for (EPrototypeVehicleWheel* wheel : m_wheels) wheel->position += change;
}

// Turns one drag into mirrored moves, so a set of wheels spreads or closes up. Take the four
// wheels of AddWheelSet, otherwise unrotated: a change of (1, 0, 0) moves the two steering wheels
// by -1 in x and the other two by +1, while (0, 1, 0) moves the two turned wheels by -1 in y and
// the others by +1.
void EVehicleEditorView::MoveGroupSymmetric(float x, float y) {
  if (!m_groupMode) return;
  OstVector_cl delta;
  if (!DragStep(x, y, WheelCentre(), delta)) return;
  const OstVector_cl c = PartDragChange(*this, delta, kDragFactor);
  for (EPrototypeVehicleWheel* wheel : m_wheels) {
    const float* m = wheel->rotation.m;
    OstVector_cl change(m[0] * c.x + m[1] * c.y + m[2] * c.z, m[3] * c.x + m[4] * c.y + m[5] * c.z,
                        m[6] * c.x + m[7] * c.y + m[8] * c.z);
    // A turned wheel and a steering one lie mirrored to the plain ones;
    // one that is both moves as a plain one.
    const bool turned = m[0] < 0.0f && m[4] < 0.0f;
    if (turned != wheel->steering) change.x = -change.x;
    wheel->position += change;
  }
}

void EVehicleEditorView::MoveGroupVertical(float x, float y) {
  if (!m_groupMode) return;
  const float dz = PartDragHeightStep(*this, x, y, m_dragPoint);
  for (EPrototypeVehicleWheel* wheel : m_wheels) wheel->position.z += dz;
}

void EVehicleEditorView::BeginRotate(float x, float y, int axis) {
  m_rotating = false;
  if (m_vehicle == nullptr || m_selected == nullptr) return;
  if (!PartTurnCrossing(*this, x, y, PartPoint(), axis, m_rotationStart)) return;
  m_rotating = true;
  if (m_angleSnap) m_savedRotation = m_selected->rotation;
}

void EVehicleEditorView::Rotate(float x, float y, int axis) {
  if (m_vehicle == nullptr || m_selected == nullptr) return;
  // A turn that could not start (its first ray ran along the plane) starts
  // where the ray first meets it.
  if (!m_rotating) {
    BeginRotate(x, y, axis);
    return;
  }
  OstVector_cl hit;
  if (!PartTurnCrossing(*this, x, y, PartPoint(), axis, hit)) return;
  // The start moves on only when the step reports true; otherwise the next move is measured from
  // the same start, so small moves add up.
  if (PartTurnStep(PartPoint(), axis, m_rotationStart, hit, m_angleSnap, m_savedRotation,
                   m_selected->rotation))
    m_rotationStart = hit;
}

bool EVehicleEditorView::HandleEvent(const XEvent& event) {
  // The base view has the first choice; an event it handles never reaches the drags.
  if (EPreviewView::HandleEvent(event)) return true;
  // Event coordinates are made relative to the view: x 350 in a view at 100 becomes 250.
  const float x = event.a.Float() - static_cast<float>(GetX());
  const float y = event.b.Float() - static_cast<float>(GetY());
  const bool shift = IsModifierHeld(kModifierShift);
  const bool ctrl = IsModifierHeld(kModifierCtrl);
  const bool alt = IsModifierHeld(kModifierAlt);
  switch (event.type) {
    case XE_LBUTTONDOWN:
      OpenGroup(kMoveGroup);
      if (ctrl || shift) {
        BeginGroupMove(x, y);
      } else {
        BeginMove(x, y);
      }
      return false;
    case XE_LBUTTONUP:
      CloseGroup();
      if (m_groupMode) {
        m_groupMode = false;
      } else if (m_selected != nullptr) {
        // Here the snap reaches the record. The offset is cleared below, so a further release
        // cannot add it twice.
        m_selected->position += m_snapOffset;
      }
      m_snapOffset = OstVector_cl(0.0f, 0.0f, 0.0f);
      return false;
    case XE_RBUTTONDOWN:
      OpenGroup(kRotateGroup);
      BeginRotate(x, y, VehicleTurnAxis());
      return false;
    case XE_RBUTTONUP:
      CloseGroup();
      m_rotating = false;
      return true;
    case XE_MOUSEMOVE:
      // The modifiers are read anew on each move and pick the step, Alt before Ctrl before Shift.
      // The wheel steps do nothing unless the press began a wheel drag, and the single-part steps
      // are held back during one. With both buttons down, the left one wins.
      if ((GetMouseButtons() & 1) != 0) {
        if (alt && ctrl) {
          MoveGroupVertical(x, y);
        } else if (alt) {
          if (!m_groupMode) MoveVertical(x, y);
        } else if (ctrl) {
          MoveGroup(x, y);
        } else if (shift) {
          MoveGroupSymmetric(x, y);
        } else if (!m_groupMode) {
          Move(x, y);
        }
      } else if ((GetMouseButtons() & 2) != 0) {
        Rotate(x, y, VehicleTurnAxis());
      }
      return false;
    default:
      return false;
  }
}

void EVehicleEditorView::Update() {
  if (!IsVisible() || (m_set.GetMainEntity() == nullptr && m_set.GetNumChildren() == 0)) return;
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // The diagonal of the box: 4 by 2 by 1.5 gives sqrt(16 + 4 + 2.25), about 4.72, so the distance
  // follows the vehicle's size.
  SetBaseDistance(std::sqrt(dx * dx + dy * dy + dz * dz));
  SetTarget(OstVector_cl((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                         (box.minZ + box.maxZ) * 0.5f) +
            m_origin);
  m_set.Show(m_origin);
  // Shown a second time, now with the snap offset, so the picture tells where the part will land
  // on release while its record still holds the plain position.
  if (EPreviewEntity* selected = SelectedEntity(); selected != nullptr && selected->IsVisible())
    selected->Show(m_origin + m_snapOffset);
  RenderToTexture();
  m_set.Hide();
}
