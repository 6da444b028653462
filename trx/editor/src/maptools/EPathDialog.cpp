/*
 * Runs the path tool: a list of paths with name, type and speed controls, plus mouse editing of
 * paths in the scene. OnEvent offers desktop events to OnDesktop, which draws, picks paths and
 * drags lane borders, and passes the remaining ones to the polygon editor; control events go to
 * OnControl. The current path is held as an id in m_currentId and looked up on each use. The
 * polygon editor works directly on the current path's own points, so it has to let go of them
 * before the path leaves the scene.
 */
#include "editor/maptools/EPathDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EPathUndo.h"
#include "editor/polygon/EPolygonEditor.h"
#include "maptools/MapToolKeys.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// The position in this table is the path type number, which ShowCurrentPath and OnControl also use
// to index m_typeButtons.
constexpr const char* kPathTypeNames[4] = {"Forward", "Backward", "Loop", "PingPong"};

// The point of the polygon at position i of its list; null past the end.
const EPolygonPoint* PointAt(const EPolygon& polygon, int i) {
  int at = 0;
  for (const EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    if (at++ == i) return n->GetValue();
  }
  return nullptr;
}

// Searches by the point's own index field, which is what m_selectedPoint stores, and not by
// position in the list as PointAt does.
const EPolygon::Node* NodeOfIndex(const EPolygon& polygon, int32_t index) {
  for (const EPolygon::Node* n = polygon.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    if (n->GetValue()->index == index) return n;
  }
  return nullptr;
}

OstVector_cl At(const EPolygonPoint& p) {
  return OstVector_cl(p.x, p.y, p.z);
}

}  // namespace

EPathDialog::EPathDialog(EPolygonEditor* polygonEditor) : m_polygonEditor(polygonEditor) {
  CreateEditorDialog(m_dialog, kLayout, "Paths", this, kEditorDialogHideFlags, 2, 20);
  // A control missing from the layout is tolerated: the pointers are tested before use in the
  // methods below.
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = m_dialog.GetControlOf<XListbox>("PathList");
  m_name = m_dialog.GetControlOf<XEditbox>("PathName");
  m_type = m_dialog.GetControlOf<XRadioGroup>("Type");
  m_slower = m_dialog.GetControlOf<XButton>("S-");
  m_faster = m_dialog.GetControlOf<XButton>("S+");
  m_speed = m_dialog.GetControlOf<XEditbox>("Speed");
  if (m_type != nullptr) {
    for (int i = 0; i < 4; ++i) m_typeButtons[i] = m_type->AddRadioButton(kPathTypeNames[i]);
  }
  // Names and decimal numbers are typed whole.
  for (XEditbox* box : {m_name, m_speed}) {
    if (box != nullptr) box->SetAnyCharacter(true);
  }
}

EPathDialog::~EPathDialog() {
  // The polygon editor may outlive the dialog by a moment at the editor's
  // end; it must not keep points the dialog handed it.
  ReleasePolygon();
}

// Looks the path up by id on each call instead of keeping a pointer, so callers must be ready for
// null when no path is current or the id no longer resolves.
EPath* EPathDialog::GetCurrent() const {
  return FindLivePath(m_currentId);
}

bool EPathDialog::IsPolygonEditorShown() const {
  return m_polygonEditor != nullptr && m_polygonEditor->IsShown();
}

void EPathDialog::ReleasePolygon() {
  EPath* current = GetCurrent();
  if (current == nullptr || m_polygonEditor == nullptr) return;
  // The polygon editor is shared, so it is emptied only if it holds exactly this path's polygon.
  if (m_polygonEditor->GetPolygon() != &current->GetPolygon()) return;
  m_polygonEditor->Hide();
  m_polygonEditor->SetPolygon(nullptr);
}

// Turns a path id into the list key that SetSelected, RemoveItem and SetItemText take. Rows and
// keys are different numbers: a path found in row 2 yields GetKeyAt(2), not 2. A negative id or an
// unlisted path gives -1.
int EPathDialog::FindEntry(int pathId) const {
  if (m_list == nullptr || pathId < 0) return -1;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (m_list->GetItemDataAt(row) == pathId) return m_list->GetKeyAt(row);
  }
  return -1;
}

void EPathDialog::SelectEntry(int entry) {
  if (m_list != nullptr) m_list->SetSelected(entry);
}

void EPathDialog::Activate() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (GetCurrent() != nullptr) ShowCurrentPath();
}

// m_currentId is kept, so Activate can put the same path back into the polygon editor. A border
// drag in progress ends here.
void EPathDialog::Deactivate() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  m_selectedPoint = -1;
  if (GetCurrent() == nullptr || m_polygonEditor == nullptr) return;
  m_polygonEditor->Hide();
  m_polygonEditor->SetPolygon(nullptr);
}

void EPathDialog::Reset() {
  // Must come first: it finds the polygon through m_currentId, which the next line clears.
  ReleasePolygon();
  m_currentId = -1;
  m_currentEntry = -1;
  m_selectedPoint = -1;
  if (m_name != nullptr) m_name->SetCaption("");
  if (m_list != nullptr) m_list->Clear();
}

void EPathDialog::ShowCurrentPath() {
  EPath* path = GetCurrent();
  // Without a current path the controls fall back to the forward type and an empty speed, and the
  // polygon editor is emptied.
  if (path == nullptr) {
    if (m_type != nullptr) m_type->Select(m_typeButtons[PATH_FORWARD]);
    if (m_speed != nullptr) m_speed->SetCaption("");
    if (m_polygonEditor != nullptr) {
      m_polygonEditor->Hide();
      m_polygonEditor->SetPolygon(nullptr);
    }
    return;
  }
  const int32_t type = path->GetPathType();
  if (m_type != nullptr && type >= 0 && type < 4) m_type->Select(m_typeButtons[type]);
  // Showing a path also writes its speed back through the limits in SetSpeed, so a stored speed
  // outside them is clamped here.
  SetSpeed(*path, path->GetSpeed(), "%.1f");
  if (m_name != nullptr) m_name->SetCaption(path->GetName());
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(&path->GetPolygon());
    m_polygonEditor->Show();
  }
}

// Lists a path that already exists in the scene and makes it current. Returns its list key, or -1
// without a path or a list.
int EPathDialog::AddPath(EPath* path) {
  if (path == nullptr || m_list == nullptr) return -1;
  const int entry = m_list->AddItem(path->GetName(), path->GetID());
  m_list->SetSelected(entry);
  m_currentEntry = m_list->GetSelected();
  m_currentId = path->GetID();
  m_selectedPoint = -1;
  XWindow* window = m_dialog.GetWindow();
  // While the window is hidden the polygon editor is left alone; Activate hands it the current
  // path later.
  if (window != nullptr && window->GetVisibleFlag()) {
    if (m_polygonEditor != nullptr) {
      if (!m_polygonEditor->IsShown()) m_polygonEditor->Show();
      m_polygonEditor->SetPolygon(&path->GetPolygon());
    }
    ShowCurrentPath();
  }
  if (m_name != nullptr) m_name->SetCaption(path->GetName());
  return entry;
}

// Takes the path out of the list and then out of the scene. Removing a listed path that is not
// current leaves the current one as it is, provided the list still has entries; otherwise the
// dialog ends up with no current path.
void EPathDialog::RemovePath(EPath* path) {
  if (path == nullptr) return;
  EScene* scene = EScene::GetInstance();
  const int id = path->GetID();
  const int entry = FindEntry(id);
  if (entry != -1) {
    m_list->RemoveItem(entry);
    if (id != m_currentId && m_list->GetItemCount() > 0) {
      // The removal cleared the list's selection: the current path keeps
      // its entry selected.
      SelectEntry(FindEntry(m_currentId));
      if (scene != nullptr) scene->RemoveActor(path);
      return;
    }
  }
  // Only the polygon editor that holds this path's points lets go of
  // them: another tool's polygon stays where it is.
  if (m_polygonEditor != nullptr && m_polygonEditor->GetPolygon() == &path->GetPolygon()) {
    m_polygonEditor->Hide();
    m_polygonEditor->SetPolygon(nullptr);
  }
  m_currentId = -1;
  m_currentEntry = -1;
  m_selectedPoint = -1;
  // Last, because the polygon comparison above still reads the path.
  if (scene != nullptr) scene->RemoveActor(path);
}

void EPathDialog::NewPath() {
  EScene* scene = EScene::GetInstance();
  auto* path = scene != nullptr ? dynamic_cast<EPath*>(scene->CreatePath()) : nullptr;
  if (path == nullptr) return;
  AddPath(path);
  EEditorServices::Get()->AddCommand(new EPathUndo(this, path, PATH_UNDO_CREATE), 1);
}

void EPathDialog::DeletePath() {
  EPath* current = GetCurrent();
  if (current == nullptr) return;
  // The command receives the path pointer, so it is created before RemovePath takes the path out
  // of the scene.
  EEditorServices::Get()->AddCommand(new EPathUndo(this, current, PATH_UNDO_DELETE), 1);
  RemovePath(current);
}

// Runs on each pre-draw event. The list decides which paths are drawn, and ids that no longer
// resolve are skipped. Widths and lanes are refreshed before drawing, so changes made by dragging
// show up without a separate notification.
void EPathDialog::DrawPaths() {
  if (m_list == nullptr) return;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    EPath* path = FindLivePath(m_list->GetItemDataAt(row));
    if (path == nullptr) continue;
    path->UpdateWidths();
    path->RebuildLanes();
    path->Draw(path->GetID() == m_currentId);
  }
}

void EPathDialog::SetSpeed(EPath& path, float speed, const char* format) {
  // Needed before the clamp: a NaN fails the comparisons inside std::max and std::min and would
  // pass through both. Infinity also becomes the minimum speed, not the maximum.
  if (!std::isfinite(speed)) speed = kMinSpeed;
  path.SetSpeed(std::min(std::max(speed, kMinSpeed), kMaxSpeed));
  if (m_speed == nullptr) return;
  char text[32];
  // The caption is written from the path's value after clamping, so an out-of-range entry is
  // replaced by the limit that took effect.
  std::snprintf(text, sizeof text, format, static_cast<double>(path.GetSpeed()));
  m_speed->SetCaption(text);
}

bool EPathDialog::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop && OnDesktop(event)) return true;
  return OnControl(event);
}

bool EPathDialog::OnDesktop(const XEvent& event) {
  if (event.type == editor_event::kPreDraw) {
    DrawPaths();
    return true;
  }
  // Drawing above works without a current path, but mouse input needs one and a visible polygon
  // editor.
  EPath* current = GetCurrent();
  if (current == nullptr || !IsPolygonEditorShown()) return false;
  const float x = event.a.Float();
  const float y = event.b.Float();
  // Tested before Ctrl, so a press with both keys picks a path. The press is consumed even if it
  // hits nothing.
  if (event.type == editor_event::kLeftPress && IsShiftHeldAtEvent()) {
    PickPath(x, y);
    return true;
  }
  // A Ctrl press that grabs no border falls through to the polygon editor.
  if (event.type == editor_event::kLeftPress && IsCtrlHeldAtEvent() && GrabBorder(x, y))
    return true;
  // Once a border is grabbed, drags and the release stay here; with m_selectedPoint at -1 they go
  // to the polygon editor instead.
  if (event.type == editor_event::kLeftDrag && m_selectedPoint != -1) {
    DragBorder(x, y);
    return true;
  }
  if (event.type == editor_event::kLeftRelease && m_selectedPoint != -1) {
    m_selectedPoint = -1;
    return true;
  }
  return m_polygonEditor->OnEvent(event);
}

void EPathDialog::PickPath(float x, float y) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* paths = scene != nullptr ? scene->GetActorMap(ACTOR_PATH) : nullptr;
  if (paths == nullptr) return;
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  // The first path in map order with a point near the mouse ray wins, not the nearest one. If none
  // matches, the current path stays.
  for (auto* node = paths->GetFirst(); node != nullptr; node = paths->GetNext(node)) {
    auto* path = dynamic_cast<EPath*>(node->GetValue());
    if (path == nullptr ||
        path->GetPolygon().FindPointNearSegment(start, end, kPickDistance) == nullptr)
      continue;
    const int entry = FindEntry(path->GetID());
    m_currentId = path->GetID();
    m_currentEntry = entry;
    m_selectedPoint = -1;
    SelectEntry(entry);
    ShowCurrentPath();
    return;
  }
}

bool EPathDialog::GrabBorder(float x, float y) {
  EPath* current = GetCurrent();
  if (current == nullptr) return false;
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  const EPolygon& lane = current->GetForwardLane();
  const EPolygonPoint* border = lane.FindPointNearSegment(start, end, kPickDistance);
  if (border == nullptr) return false;
  // The lane holds one point per centre point, in the same order.
  int at = 0;
  // Counts the lane points before the border. If the third one was hit, at is 2 and PointAt
  // returns the third centre point.
  for (const EPolygon::Node* n = lane.GetPoints().GetHead();
       n != nullptr && n->GetValue() != border; n = n->GetNext()) {
    ++at;
  }
  const EPolygonPoint* centre = PointAt(current->GetPolygon(), at);
  OstVector_cl hit;
  // The mouse is projected onto the horizontal plane at the border's height; DragBorder reuses
  // that height, so both positions lie in one plane.
  if (centre == nullptr || !ScreenToPlaneZ(x, y, border->z, hit)) return false;
  m_selectedPoint = centre->index;
  m_lastMouse[0] = hit.x;
  m_lastMouse[1] = hit.y;
  m_lastMouse[2] = border->z;
  // Recorded at the grab, before DragBorder changes a width, so one command covers the whole drag.
  EEditorServices::Get()->AddCommand(new EPathUndo(this, current, PATH_UNDO_ALTER), 1);
  return true;
}

void EPathDialog::DragBorder(float x, float y) {
  EPath* current = GetCurrent();
  if (current == nullptr) return;
  const EPolygon& points = current->GetPolygon();
  const EPolygon::Node* node = NodeOfIndex(points, m_selectedPoint);
  OstVector_cl now;
  if (node == nullptr || !ScreenToPlaneZ(x, y, m_lastMouse[2], now)) return;
  // The last point takes its direction towards the first. A path with a single point gets a zero
  // direction, and the length test below then leaves its width alone.
  const EPolygon::Node* next =
      node->GetNext() != nullptr ? node->GetNext() : points.GetPoints().GetHead();
  const OstVector_cl direction = At(*next->GetValue()) - At(*node->GetValue());
  // The side to the right of the direction: direction x up.
  OstVector_cl side(direction.y, -direction.x, 0.0f);
  const float length = std::sqrt(side.x * side.x + side.y * side.y);
  if (length > 0.0f) {
    side.x /= length;
    side.y /= length;
    // Only movement along the side vector counts. For direction (0, 2) the side is (1, 0), so
    // moving the mouse from x 3 to x 5 turns width 4 into 6, while movement in y changes nothing.
    const float width = current->GetWidth(node->GetValue()) + side.x * (now.x - m_lastMouse[0]) +
                        side.y * (now.y - m_lastMouse[1]);
    if (width > 0.0f) {
      // Alt gives all points the same resulting width, not the same change: with widths 2, 3 and
      // 5, widening the middle one by 1 makes them all 4.
      if (IsAltHeldAtEvent()) {
        for (const EPolygon::Node* n = points.GetPoints().GetHead(); n != nullptr; n = n->GetNext())
          current->SetWidth(n->GetValue(), width);
      } else {
        current->SetWidth(node->GetValue(), width);
      }
    }
  }
  // The next call measures from here, because the stored width already contains the movement so
  // far.
  m_lastMouse[0] = now.x;
  m_lastMouse[1] = now.y;
}

bool EPathDialog::OnControl(const XEvent& event) {
  XControl* sender = event.sender;
  EPath* current = GetCurrent();
  switch (event.type) {
    case editor_event::kClicked:
      if (sender == nullptr) return false;
      if (sender == m_new) {
        NewPath();
        return true;
      }
      if (sender == m_delete) {
        DeletePath();
        return true;
      }
      if (sender == m_type) {
        if (current == nullptr) return true;
        for (int i = 0; i < 4; ++i) {
          // The selected button's position is the new path type.
          if (m_typeButtons[i] != nullptr && m_type->GetSelected() == m_typeButtons[i])
            current->SetPathType(i);
        }
        return true;
      }
      // The button's own click is left to it.
      if (current != nullptr && (sender == m_slower || sender == m_faster))
        SetSpeed(*current, current->GetSpeed() + (sender == m_faster ? kClickStep : -kClickStep),
                 "%.1f");
      return false;
    // Repeat events change the speed by kRepeatStep, where a click uses kClickStep, and unlike the
    // click they are consumed.
    case editor_event::kRepeat:
      if (current == nullptr || sender == nullptr || (sender != m_slower && sender != m_faster))
        return false;
      SetSpeed(*current, current->GetSpeed() + (sender == m_faster ? kRepeatStep : -kRepeatStep),
               "%.1f");
      return true;
    case editor_event::kChanged:
      if (sender == nullptr) return false;
      if (sender == m_list) {
        const int entry = event.a.Int();
        m_currentEntry = entry;
        // An entry of -1 means nothing is selected; ShowCurrentPath then takes its branch for no
        // path.
        m_currentId = entry != -1 ? m_list->GetItemData(entry) : -1;
        m_selectedPoint = -1;
        ShowCurrentPath();
        return true;
      }
      if (sender == m_speed) {
        // Typed speeds are shown with two decimals, so 2.25 is not shortened to one decimal as it
        // would be after a button step.
        if (current != nullptr)
          SetSpeed(*current, ENumericField::ReadNumber(m_speed->GetCaption().GetText()), "%.2f");
        return true;
      }
      if (sender == m_name) {
        if (current != nullptr) {
          current->SetName(m_name->GetCaption().GetText());
          const int entry = FindEntry(current->GetID());
          if (entry != -1) {
            // The list shows the name read back from the path, not the text typed into the box.
            m_list->SetItemText(entry, current->GetName());
            SelectEntry(entry);
          }
        }
        return true;
      }
      return false;
    case editor_event::kHideClicked:
      // Goes through Deactivate so that the polygon editor closes along with the window.
      Deactivate();
      return true;
    default:
      return false;
  }
}
