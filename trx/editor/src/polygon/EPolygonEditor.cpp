/*
 * Runs the dialog for editing a polygon or polyline: mouse and key events from the desktop become
 * adding, moving, deleting, turning and selecting of points, while the dialog's buttons work on
 * the whole shape. The selection is a list of point indices, matched against the polygon before
 * each desktop event is handled. A press stores a reference position, each drag step works from it
 * and moves it on, and the release closes the undo group. The listener hears of changes along with
 * a flag that tells a running drag from a finished one.
 */
#include "editor/polygon/EPolygonEditor.h"

#include <algorithm>
#include <cmath>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "world/geometry/EPolygon.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

// Button i stands for mode i: SetMode compares the two and OnControl casts the index back, so this
// order must follow the Mode values.
constexpr const char* kModeButtonNames[4] = {"Add", "Insert", "Move", "Delete"};
// The key code of the Delete key.
constexpr int32_t kDeleteKey = 46;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr uint32_t kTurnColour = 0xffffffffu;

OstVector_cl PointPosition(const EPolygonPoint& point) {
  return OstVector_cl(point.x, point.y, point.z);
}

// The unit vector of v; false for one without length (or not finite).
bool Unit(OstVector_cl v, OstVector_cl& out) {
  const float length = v.GetLength();
  // Written as a negated comparison so that a length that is not a number fails too.
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  out = v * (1.0f / length);
  return true;
}

}  // namespace

EPolygonEditor::EPolygonEditor(Kind kind, EUndoHistoryDialog* history) : m_history(history) {
  const bool polyline = kind == kPolyline;
  // Must come before the lookups below, which find the controls by name.
  CreateEditorDialog(m_dialog, kLayout, polyline ? "Polyline" : "Polygon", this,
                     kEditorDialogFlags);
  for (int i = 0; i < 4; ++i)
    m_modeButtons[i] = m_dialog.GetControlOf<XButton>(kModeButtonNames[i]);
  m_subdivide = m_dialog.GetControlOf<XButton>("Subdivide");
  m_subdivideSmooth = m_dialog.GetControlOf<XButton>("SubdivideSmooth");
  m_optimize = m_dialog.GetControlOf<XButton>("Optimize");
  m_toFloor = m_dialog.GetControlOf<XButton>("ToFloor");
  m_flatten = m_dialog.GetControlOf<XButton>("Flatten");
  m_status = m_dialog.GetControlOf<XLabel>("Status");
  m_closed = m_dialog.GetControlOf<XCheckbox>("Closed");
  // Only a polyline shows the Closed box, and it starts out ticked.
  if (m_closed != nullptr) {
    m_closed->SetVisible(polyline);
    m_closed->SetChecked(polyline);
  }
  // Needs the mode buttons looked up above, as it presses one of them.
  SetMode(polyline ? kAdd : kInsert);
  UpdateStatus();
}

EPolygonEditor::~EPolygonEditor() {
  // Closes the undo group if the editor goes away in the middle of a drag.
  EndGroup();
}

void EPolygonEditor::SetPolygon(EPolygon* polygon) {
  m_polygon = polygon;
  // Indices of the previous polygon mean nothing in the new one.
  m_selection.clear();
  if (polygon != nullptr) {
    Notify();
    if (m_closed != nullptr) m_closed->SetChecked(polygon->IsClosed());
    polygon->DeselectAllPoints();
  }
  UpdateStatus();
}

void EPolygonEditor::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void EPolygonEditor::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

bool EPolygonEditor::IsShown() const {
  const XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void EPolygonEditor::SetMode(Mode mode) {
  m_mode = mode;
  for (int i = 0; i < 4; ++i) {
    if (m_modeButtons[i] != nullptr) m_modeButtons[i]->SetPressed(i == mode ? 1 : 0);
  }
}

const std::vector<int32_t>& EPolygonEditor::GetSelection() {
  // Syncing first means that the caller gets no index whose point has gone.
  SyncSelection();
  return m_selection;
}

bool EPolygonEditor::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  // Input for the scene comes with the desktop as sender; anything else is treated as a click on
  // one of the dialog's controls.
  if (event.sender == nullptr || desktop == nullptr || event.sender != desktop)
    return OnControl(event);
  // Points may have come or gone since the last event, so the selection is brought up to date
  // before any handler uses it.
  SyncSelection();
  const float x = event.a.Float();
  const float y = event.b.Float();
  switch (event.type) {
    case editor_event::kLeftPress:
      return OnLeftPress(x, y);
    case editor_event::kLeftDrag:
      return OnLeftDrag(x, y);
    case editor_event::kLeftRelease:
      return OnLeftRelease();
    case editor_event::kRightPress:
      return OnRightPress(x, y);
    case editor_event::kRightDrag:
      return OnRightDrag(x, y);
    case editor_event::kRightRelease:
      return OnRightRelease();
    case editor_event::kKeyDown:
      // Other keys, and Delete without a polygon, are left unhandled.
      if (event.a.Int() != kDeleteKey || m_polygon == nullptr) return false;
      DeleteSelected();
      return true;
    case editor_event::kPreDraw:
      if (m_polygon != nullptr) m_polygon->Draw(true);
      return false;
    default:
      return false;
  }
}

bool EPolygonEditor::OnControl(const XEvent& event) {
  if (event.type != editor_event::kClicked || event.sender == nullptr) return false;
  for (int i = 0; i < 4; ++i) {
    if (m_modeButtons[i] != nullptr && event.sender == m_modeButtons[i]) {
      SetMode(static_cast<Mode>(i));
      return true;
    }
  }
  // The mode buttons above work without a polygon; the operations below need one.
  if (m_polygon == nullptr) return true;
  // The sender is known not to be null here, so a button that was not found never matches.
  if (event.sender == m_subdivide) {
    m_polygon->Subdivide(false);
  } else if (event.sender == m_subdivideSmooth) {
    m_polygon->Subdivide(true);
  } else if (event.sender == m_optimize) {
    m_polygon->Optimize();
  } else if (event.sender == m_toFloor) {
    m_polygon->DropToFloor(1.0f);
  } else if (event.sender == m_flatten) {
    m_polygon->Flatten();
  } else if (event.sender == m_closed) {
    m_polygon->SetClosed(m_closed->IsChecked());
  } else {
    return true;
  }
  // The operation may have changed the points, so the selection is matched again before the
  // listener can ask for it.
  SyncSelection();
  UpdateStatus();
  Notify();
  return true;
}

bool EPolygonEditor::OnLeftPress(float x, float y) {
  if (m_polygon == nullptr) return false;
  // Notifications sent from here until the release are marked as part of a running action.
  m_idle = false;
  OstVector_cl hit;
  // The reference lies on the horizontal plane through the polygon's centre. If the cursor's ray
  // misses that plane, the old reference stays.
  if (ScreenToPlaneZ(x, y, m_polygon->GetCenter().z, hit)) m_reference = hit;
  m_pressX = x;
  m_pressY = y;

  // Left Ctrl deletes in every mode, so it is tested before the mode.
  if (IsModifierHeld(kModifierLeftCtrl)) {
    DeleteUnderCursor(x, y);
    return true;
  }
  switch (m_mode) {
    case kAdd:
    case kInsert: {
      EPolygonPoint* point = PointUnderCursor(x, y);
      if (point != nullptr) {
        // The group stays open until the release, which makes the many small moves of one drag a
        // single undo step.
        BeginGroup("Move Polygon-Points");
        m_moving = true;
        ClearSelection();
        Select(point);
      } else {
        // A point added by this press does not follow the drag.
        m_moving = false;
        AddNewPoint(x, y);
      }
      return true;
    }
    case kMove: {
      EPolygonPoint* point = PointUnderCursor(x, y);
      if (IsModifierHeld(kModifierCtrl) || IsModifierHeld(kModifierRightCtrl)) {
        if (point != nullptr) {
          if (point->selected) {
            Deselect(point);
          } else {
            Select(point);
          }
        }
        m_moving = false;
      } else if (IsModifierHeld(kModifierRightShift)) {
        // The drag that follows takes points off the selection.
        m_moving = false;
      } else if (point != nullptr) {
        // Pressing on a point that is already selected keeps the whole selection, so that several
        // points can be dragged together. Pressing on another one makes it the only selected
        // point.
        if (!point->selected) {
          ClearSelection();
          Select(point);
        }
        BeginGroup("Move Polygon-Points");
        m_moving = true;
      } else {
        // A press on empty space drops the selection, and the drag that follows spans a rectangle.
        ClearSelection();
        m_moving = false;
      }
      return true;
    }
    case kDelete:
      DeleteUnderCursor(x, y);
      return true;
  }
  return true;
}

bool EPolygonEditor::OnLeftDrag(float x, float y) {
  if (m_polygon == nullptr) return false;
  // Deleting happens on the press alone; dragging on removes nothing more.
  if (m_mode == kDelete) return true;
  if (m_moving) {
    if (IsModifierHeld(kModifierLeftAlt)) {
      MoveVertically(x, y);
    } else {
      MoveHorizontally(x, y);
    }
  } else if (m_mode == kMove) {
    // 0 replaces the selection, 1 adds to it and -1 takes away. The keys are read on each drag
    // step, not just at the press.
    int combination = 0;
    if (IsModifierHeld(kModifierRightCtrl)) {
      combination = 1;
    } else if (IsModifierHeld(kModifierRightShift)) {
      combination = -1;
    }
    SelectRectangle(x, y, combination);
  }
  return true;
}

bool EPolygonEditor::OnLeftRelease() {
  // Set before Notify so that the last notification of a drag is marked as finished. The flag and
  // the group are dealt with even if the polygon has gone.
  m_idle = true;
  EndGroup();
  m_moving = false;
  if (m_polygon == nullptr) return false;
  Notify();
  return true;
}

bool EPolygonEditor::OnRightPress(float x, float y) {
  if (m_polygon == nullptr) return false;
  m_idle = false;
  OstVector_cl hit;
  if (ScreenToPlaneZ(x, y, m_polygon->GetCenter().z, hit)) {
    // The first step of the turn is measured from here.
    m_reference = hit;
    BeginGroup("Rotate Polygon");
  }
  m_pressX = x;
  m_pressY = y;
  return true;
}

bool EPolygonEditor::OnRightDrag(float x, float y) {
  if (m_polygon == nullptr || m_polygon->GetNumPoints() == 0) return false;
  Turn(x, y);
  return true;
}

bool EPolygonEditor::OnRightRelease() {
  EndGroup();
  m_idle = true;
  if (m_polygon == nullptr) return false;
  Notify();
  return true;
}

EPolygonPoint* EPolygonEditor::PointUnderCursor(float x, float y) const {
  OstVector_cl start, end;
  // The cursor becomes a segment through the scene, and a point within kPickDistance of it counts
  // as hit. Callers make sure that there is a polygon.
  ScreenToWorldRay(x, y, start, end);
  return m_polygon->FindPointNearSegment(start, end, kPickDistance);
}

// Walks the list, because an index is the point's own number and not its place in the list. Null
// means that the point no longer exists.
EPolygonPoint* EPolygonEditor::FindPoint(int32_t index) const {
  if (m_polygon == nullptr) return nullptr;
  for (const EPolygon::Node* n = m_polygon->GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    if (n->GetValue()->index == index) return n->GetValue();
  }
  return nullptr;
}

void EPolygonEditor::SyncSelection() {
  if (m_polygon == nullptr) {
    m_selection.clear();
    return;
  }
  m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                   [this](int32_t index) { return FindPoint(index) == nullptr; }),
                    m_selection.end());
  // The index list decides: a selected flag set on a point elsewhere is overwritten here.
  for (const EPolygon::Node* n = m_polygon->GetPoints().GetHead(); n != nullptr; n = n->GetNext())
    n->GetValue()->selected = IsSelected(n->GetValue()->index);
}

bool EPolygonEditor::IsSelected(int32_t index) const {
  return std::find(m_selection.begin(), m_selection.end(), index) != m_selection.end();
}

void EPolygonEditor::Select(EPolygonPoint* point) {
  m_polygon->SetPointSelected(point, true);
  // An index must not be listed twice, or a drag would move its point twice per step.
  if (!IsSelected(point->index)) m_selection.push_back(point->index);
}

void EPolygonEditor::Deselect(EPolygonPoint* point) {
  m_polygon->SetPointSelected(point, false);
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), point->index),
                    m_selection.end());
}

void EPolygonEditor::ClearSelection() {
  if (m_polygon != nullptr) m_polygon->DeselectAllPoints();
  m_selection.clear();
}

void EPolygonEditor::AddNewPoint(float x, float y) {
  OstVector_cl position;
  // An empty polygon has no centre to give a height, so its first point is placed on the floor,
  // raised by 1: floor height 64 gives 65.
  if (m_polygon->GetNumPoints() == 0 || m_floorPlacement) {
    if (!PickFloorPoint(x, y, position)) return;
    position.z += 1.0f;
  } else if (!ScreenToPlaneZ(x, y, m_polygon->GetCenter().z, position)) {
    return;
  }
  EPolygonPoint* point = m_mode == kAdd ? m_polygon->AddPoint(position, false)
                                        : m_polygon->InsertPointNearest(position);
  SyncSelection();
  UpdateStatus();
  Notify();
  // The new point ends up as the only one selected.
  ClearSelection();
  if (point != nullptr) Select(point);
}

void EPolygonEditor::DeleteUnderCursor(float x, float y) {
  EPolygonPoint* point = PointUnderCursor(x, y);
  if (point == nullptr) return;
  // Copied beforehand, because the point must not be read once it has been removed.
  const int32_t index = point->index;
  m_polygon->RemovePoint(point);
  m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), index), m_selection.end());
  UpdateStatus();
  Notify();
}

void EPolygonEditor::DeleteSelected() {
  if (m_selection.empty()) return;
  // Only a polygon that records undo gets a group, which turns all the removals into one step.
  const bool group = m_polygon->GetRecordUndo();
  if (group) BeginGroup("Remove Polygon");
  // Each removal may replace nothing else, but the indices are resolved
  // one by one all the same.
  const std::vector<int32_t> indices = m_selection;
  for (int32_t index : indices) {
    if (EPolygonPoint* point = FindPoint(index)) m_polygon->RemovePoint(point);
  }
  if (group) EndGroup();
  m_selection.clear();
  UpdateStatus();
  Notify();
}

void EPolygonEditor::MoveHorizontally(float x, float y) {
  OstVector_cl hit;
  if (!ScreenToPlaneZ(x, y, m_polygon->GetCenter().z, hit)) return;
  const OstVector_cl offset = hit - m_reference;
  // Moving the reference on makes each step count only the distance since the last: from x 100 to
  // 104 moves by 4, then on to 106 by 2.
  m_reference = hit;
  // Looping over a copy keeps the walk valid even if the selection changes during the moves.
  const std::vector<int32_t> indices = m_selection;
  for (int32_t index : indices) {
    if (EPolygonPoint* point = FindPoint(index))
      m_polygon->MovePoint(point, offset.x, offset.y, offset.z);
  }
  Notify();
}

void EPolygonEditor::MoveVertically(float x, float y) {
  OstVector_cl start, end, direction;
  ScreenToWorldRay(x, y, start, end);
  if (!Unit(end - start, direction)) return;
  // The cursor's ray is followed as far as the reference lies from its start, and the height
  // reached there gives the move. From a start at height 100 with distance 50, a direction with z
  // 0.6 reaches 130; a reference at 100 then gives 30.
  const float distance = (m_reference - start).GetLength();
  const float dz = (start + direction * distance).z - m_reference.z;
  m_reference.z += dz;
  // Either the whole polygon is raised in one call, or only the selected points one by one.
  if (m_verticalMovesAll) {
    m_polygon->Move(0.0f, 0.0f, dz);
  } else {
    const std::vector<int32_t> indices = m_selection;
    for (int32_t index : indices) {
      if (EPolygonPoint* point = FindPoint(index)) m_polygon->MovePoint(point, 0.0f, 0.0f, dz);
    }
  }
  Notify();
}

void EPolygonEditor::Turn(float x, float y) {
  const OstVector_cl centre = m_polygon->GetCenter();
  OstVector_cl hit;
  if (!ScreenToPlaneZ(x, y, centre.z, hit)) return;
  OstVector_cl a, b;
  // A cursor or reference right on the centre has no direction, so nothing turns.
  if (Unit(m_reference - centre, a) && Unit(hit - centre, b)) {
    // The arccosine of a dot product that rounding pushed above 1 is no
    // number: no turn then.
    float angle = std::acos(a.Dot(b));
    // The arccosine gives no side, so the cross product supplies the sign: from (1, 0) to (0, 1)
    // is +90 degrees, to (0, -1) it is -90.
    if (a.Cross(b).z < 0.0f) angle = -angle;
    if (std::isfinite(angle) && std::fabs(angle) > kMinTurn)
      m_polygon->Rotate(angle * kRadiansToDegrees);
  }
  DrawLine3D(centre, hit, 255, 255, 255, 2.0f);
  DrawCircle3D(centre, hit - centre, OstVector_cl(0.0f, 0.0f, 1.0f), kTurnColour);
  // The next step then turns only by what the cursor has moved since this one.
  m_reference = hit;
  Notify();
}

void EPolygonEditor::SelectRectangle(float x, float y, int combination) {
  const float left = std::min(m_pressX, x);
  const float right = std::max(m_pressX, x);
  const float top = std::min(m_pressY, y);
  const float bottom = std::max(m_pressY, y);
  // The corners go round the rectangle in order, since each side is built from a corner and the
  // next. Reversing the order would flip the normals and with them the inside test.
  const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  OstVector_cl camera, far[4];
  // Each call overwrites camera, so the planes below rely on the four rays sharing one start.
  for (int i = 0; i < 4; ++i) ScreenToWorldRay(corners[i][0], corners[i][1], camera, far[i]);
  OstVector_cl normals[4];
  float offsets[4];
  for (int i = 0; i < 4; ++i) {
    const OstVector_cl& f0 = far[i];
    const OstVector_cl& f1 = far[(i + 1) % 4];
    // Each side of the rectangle becomes a plane through the camera and two neighbouring far
    // points; together the four enclose what is seen inside it.
    if (!Unit((camera - f0).Cross(f1 - f0), normals[i])) normals[i] = OstVector_cl();
    // Makes the sum in the test below a signed distance. With normal (1, 0, 0) through x 10 the
    // offset is -10, so a point at x 12 gives 2 and lies inside.
    offsets[i] = -normals[i].Dot(f0);
  }
  // Runs on each drag step, so a plain selection follows the rectangle as it shrinks, while points
  // caught with the adding key stay selected.
  if (combination == 0) ClearSelection();
  for (const EPolygon::Node* n = m_polygon->GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    EPolygonPoint* point = n->GetValue();
    const OstVector_cl p = PointPosition(*point);
    bool inside = true;
    for (int i = 0; i < 4 && inside; ++i)
      inside = normals[i].Dot(p) + offsets[i] >= -kRectangleMargin;
    if (!inside) continue;
    if (combination >= 0 && !point->selected) {
      Select(point);
    } else if (combination < 0 && point->selected) {
      Deselect(point);
    }
  }
  EScreenLines* lines = EScreenLines::Get();
  for (int i = 0; i < 4; ++i) {
    const float* a = corners[i];
    const float* b = corners[(i + 1) % 4];
    lines->DrawLine2D(a[0], a[1], b[0], b[1], 128, 255, 128, 1.0f);
  }
}

void EPolygonEditor::BeginGroup(const char* name) {
  if (m_history == nullptr) return;
  // A group still open from an earlier press is closed first, so that this editor never nests two.
  EndGroup();
  m_history->BeginGroup(name);
  m_groupOpen = true;
}

void EPolygonEditor::EndGroup() {
  // Makes repeated calls do nothing, which lets the releases, BeginGroup and the destructor call
  // this freely.
  if (!m_groupOpen) return;
  m_groupOpen = false;
  if (m_history != nullptr) m_history->EndGroup();
}

void EPolygonEditor::UpdateStatus() {
  if (m_status == nullptr) return;
  m_status->SetCaption(
      BLString("Points: %i", m_polygon != nullptr ? m_polygon->GetNumPoints() : 0));
}

void EPolygonEditor::Notify() {
  if (m_listener == nullptr) return;
  // The last argument is 0 when idle and 1 while a button action is running.
  m_listener->OnEvent(XEvent(editor_event::kChanged, nullptr, static_cast<const void*>(m_polygon),
                             XEventArg(m_idle ? 0 : 1)));
}
