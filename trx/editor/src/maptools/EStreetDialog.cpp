/*
 * Runs the street window: it lists, names, creates and deletes the scene's streets and lets the
 * user drag the width at a point. The current street is held as an id and looked up again at each
 * use, while the polyline editor holds a pointer to its polygon, which must be taken back before
 * the street goes. Desktop events draw the streets, pick one or drag a width, and the rest pass to
 * the polyline editor; control events edit the list and the name. Creating, deleting and width
 * drags each add an EStreetUndo to the history.
 */
#include "editor/maptools/EStreetDialog.h"

#include <cmath>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EStreetUndo.h"
#include "editor/polygon/EPolygonEditor.h"
#include "maptools/MapToolKeys.h"
#include "world/actors/EStreet.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Null for a negative id, without a scene, or when the scene has no EStreet of that id, so callers
// may pass -1 for "no street".
EStreet* LiveStreet(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EStreet*>(scene->GetStreet(id));
}

const EScene::ActorMap* Streets() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetActorMap(ACTOR_STREET) : nullptr;
}

// The side of the way from u to the next point: normalise((v - u) x up);
// false for two points on one spot.
bool SideOf(const EPolygon::Node& node, float& sx, float& sy) {
  // The last point starts no stretch, so it has no side and no width handle.
  if (node.GetNext() == nullptr) return false;
  const EPolygonPoint& u = *node.GetValue();
  const EPolygonPoint& v = *node.GetNext()->GetValue();
  const float dx = v.x - u.x;
  const float dy = v.y - u.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0.0f) return false;
  // A stretch from (0, 0) to (0, 10) has dx 0, dy 10 and length 10, which gives the side (1, 0).
  // Height is left out, so a slope does not change it.
  sx = dy / length;
  sy = -dx / length;
  return true;
}

}  // namespace

EStreetDialog::EStreetDialog(EPolygonEditor* polylineEditor) : m_polylineEditor(polylineEditor) {
  CreateEditorDialog(m_dialog, kLayout, "Street editor", this, kEditorDialogFlags, -1, -1);
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = m_dialog.GetControlOf<XListbox>("StreetList");
  m_name = m_dialog.GetControlOf<XEditbox>("StreetName");
  if (m_name != nullptr) m_name->SetAnyCharacter(true);
}

EStreetDialog::~EStreetDialog() {
  ReleaseLine();
}

EStreet* EStreetDialog::GetCurrent() const {
  return LiveStreet(m_currentId);
}

// Takes back only what is still this dialog's: the listener if it is this object, and the polygon
// if it is the current street's. The polygon is found through m_currentId, so this has to run
// before the id is cleared.
void EStreetDialog::ReleaseLine() {
  if (m_polylineEditor == nullptr) return;
  EStreet* current = GetCurrent();
  if (m_polylineEditor->GetListener() == this) m_polylineEditor->SetListener(nullptr);
  if (current != nullptr && m_polylineEditor->GetPolygon() == &current->GetPolygon())
    m_polylineEditor->SetPolygon(nullptr);
}

void EStreetDialog::Show() {
  // Dropping the id makes RefreshList fall back to the last row, whichever street was edited
  // before.
  m_currentId = -1;
  ShowEditorWindow(m_dialog.GetWindow(), true);
  RefreshList();
}

void EStreetDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  // Ends a width drag in progress, so that a later drag event cannot go on with it.
  m_widthPoint = -1;
  if (m_polylineEditor == nullptr) return;
  m_polylineEditor->Hide();
  // The line is let go of too: the street may leave the scene meanwhile.
  ReleaseLine();
}

// Rebuilds the list from the scene, then restores the selection. With rows for ids 3, 5 and 8 and
// a current id that no longer resolves, SelectStreet clears the selection and the last row, id 8,
// is taken; an empty list leaves nothing selected.
void EStreetDialog::RefreshList() {
  if (m_list != nullptr) {
    m_list->Clear();
    if (const EScene::ActorMap* streets = Streets()) {
      for (auto* node = streets->GetFirst(); node != nullptr; node = streets->GetNext(node))
        m_list->AddItem(node->GetValue()->GetName(), node->GetValue()->GetID());
    }
  }
  SelectStreet(GetCurrent());
  if (m_list != nullptr && m_list->GetSelected() == -1 && m_list->GetItemCount() > 0)
    SelectStreet(LiveStreet(m_list->GetItemDataAt(m_list->GetItemCount() - 1)));
}

// Selects a street only if the list has an entry for it; otherwise, as for null, the selection,
// the name box and the polyline editor are cleared. m_widthPoint is dropped either way, since its
// index belongs to the points of the street selected before.
void EStreetDialog::SelectStreet(EStreet* street) {
  m_widthPoint = -1;
  if (street != nullptr && m_list != nullptr && m_list->SelectByData(street->GetID())) {
    m_currentId = street->GetID();
    if (m_name != nullptr) m_name->SetCaption(street->GetName());
    if (m_polylineEditor != nullptr) {
      m_polylineEditor->SetPolygon(&street->GetPolygon());
      if (!m_polylineEditor->IsShown()) m_polylineEditor->Show();
      m_polylineEditor->SetListener(this);
    }
    return;
  }
  if (m_list != nullptr) m_list->SetSelected(-1);
  m_currentId = -1;
  if (m_name != nullptr) m_name->SetCaption("");
  if (m_polylineEditor == nullptr) return;
  m_polylineEditor->SetPolygon(nullptr);
  if (m_polylineEditor->IsShown()) m_polylineEditor->Hide();
  if (m_polylineEditor->GetListener() == this) m_polylineEditor->SetListener(nullptr);
}

bool EStreetDialog::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop) return OnDesktop(event);
  return OnControl(event);
}

bool EStreetDialog::OnDesktop(const XEvent& event) {
  if (event.type == editor_event::kPreDraw) {
    if (const EScene::ActorMap* streets = Streets()) {
      for (auto* node = streets->GetFirst(); node != nullptr; node = streets->GetNext(node)) {
        auto* street = dynamic_cast<EStreet*>(node->GetValue());
        if (street == nullptr) continue;
        street->UpdateWidths();
        street->Draw(street->GetID() == m_currentId);
      }
    }
    return true;
  }
  if (m_polylineEditor == nullptr) return false;
  // The order decides who gets a press: Shift picks a street before a handle can be grabbed, and a
  // handle is tried before the polyline editor, so it wins over a polygon point close by.
  if (GetCurrent() != nullptr && m_polylineEditor->IsShown()) {
    const float x = event.a.Float();
    const float y = event.b.Float();
    if (event.type == editor_event::kLeftPress && IsShiftHeldAtEvent()) {
      PickStreet(x, y);
      return true;
    }
    if (event.type == editor_event::kLeftPress && GrabHandle(x, y)) return true;
    if (event.type == editor_event::kLeftDrag && m_widthPoint != -1) {
      DragWidth(x, y);
      return true;
    }
    if (event.type == editor_event::kLeftRelease && m_widthPoint != -1) {
      m_widthPoint = -1;
      return true;
    }
  }
  return m_polylineEditor->OnEvent(event);
}

// Takes the first street in map order that has a point within kPickDistance of the cursor's ray,
// not the nearest one. A miss keeps the selection.
void EStreetDialog::PickStreet(float x, float y) {
  const EScene::ActorMap* streets = Streets();
  if (streets == nullptr) return;
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  for (auto* node = streets->GetFirst(); node != nullptr; node = streets->GetNext(node)) {
    auto* street = dynamic_cast<EStreet*>(node->GetValue());
    if (street != nullptr &&
        street->GetPolygon().FindPointNearSegment(start, end, kPickDistance) != nullptr) {
      SelectStreet(street);
      return;
    }
  }
}

bool EStreetDialog::GrabHandle(float x, float y) {
  EStreet* current = GetCurrent();
  OstVector_cl floor;
  if (current == nullptr || !PickFloorPoint(x, y, floor)) return false;
  for (const EPolygon::Node* n = current->GetPolygon().GetPoints().GetHead(); n != nullptr;
       n = n->GetNext()) {
    float sx = 0.0f;
    float sy = 0.0f;
    if (!SideOf(*n, sx, sy)) continue;
    const EPolygonPoint& u = *n->GetValue();
    const float w = current->GetWidth(&u);
    // The handle lies opposite to the side vector, at u - side * width. For a point (10, 20) whose
    // way runs on to (10, 30) the side is (1, 0), so a width of 4 puts the handle at (6, 20).
    const float hx = u.x - sx * w - floor.x;
    const float hy = u.y - sy * w - floor.y;
    const float hz = u.z - floor.z;
    if (std::sqrt(hx * hx + hy * hy + hz * hz) > kPickDistance) continue;
    m_widthPoint = u.index;
    m_widthReference = floor;
    // Recorded at the grab, before DragWidth changes anything, so the step saves the old widths
    // and one undo takes back the whole drag.
    EEditorServices::Get()->AddCommand(new EStreetUndo(this, current, STREET_UNDO_ALTER), 1);
    return true;
  }
  return false;
}

void EStreetDialog::DragWidth(float x, float y) {
  EStreet* current = GetCurrent();
  OstVector_cl floor;
  if (current == nullptr || !PickFloorPoint(x, y, floor)) return;
  // The point is looked up by index at each event, so no pointer into the polygon is kept during a
  // drag; if the index is gone, no width changes.
  const EPolygon::Node* node = current->GetPolygon().GetPoints().GetHead();
  while (node != nullptr && node->GetValue()->index != m_widthPoint) node = node->GetNext();
  float sx = 0.0f;
  float sy = 0.0f;
  if (node != nullptr && SideOf(*node, sx, sy)) {
    // Only movement across the way counts. With side (1, 0), width 4 and the cursor going from x 6
    // to x 5, the width becomes 4 + (6 - 5) = 5.
    const float width = current->GetWidth(node->GetValue()) + sx * (m_widthReference.x - floor.x) +
                        sy * (m_widthReference.y - floor.y);
    // A result of zero or less is refused and the old width stays.
    if (width > 0.0f) {
      // With Alt held, every point of the street gets the width of the dragged one.
      if (IsAltHeldAtEvent()) {
        for (const EPolygon::Node* n = current->GetPolygon().GetPoints().GetHead(); n != nullptr;
             n = n->GetNext())
          current->SetWidth(n->GetValue(), width, true);
      } else {
        current->SetWidth(node->GetValue(), width, true);
      }
    }
  }
  // The width already holds the movement up to here; with the old reference the next event would
  // add it again.
  m_widthReference = floor;
}

void EStreetDialog::NewStreet() {
  EScene* scene = EScene::GetInstance();
  auto* street = scene != nullptr ? dynamic_cast<EStreet*>(scene->CreateStreet()) : nullptr;
  if (street == nullptr) return;
  street->SetName("Unnamed");
  // Set before the refresh, so that RefreshList selects the new street and not the last row.
  m_currentId = street->GetID();
  RefreshList();
  EEditorServices::Get()->AddCommand(new EStreetUndo(this, street, STREET_UNDO_CREATE), 1);
}

void EStreetDialog::DeleteStreet() {
  EStreet* current = GetCurrent();
  if (current == nullptr) return;
  // The step is built while the street is still in the scene. The polygon is then let go before
  // RemoveActor, so the editor keeps no pointer into a street that has left.
  EEditorServices::Get()->AddCommand(new EStreetUndo(this, current, STREET_UNDO_DELETE), 1);
  if (m_polylineEditor != nullptr && m_polylineEditor->GetPolygon() == &current->GetPolygon())
    m_polylineEditor->SetPolygon(nullptr);
  if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(current);
  RefreshList();
}

bool EStreetDialog::OnControl(const XEvent& event) {
  XControl* sender = event.sender;
  // A control missing from the layout is a null member, which a null sender would match below.
  if (sender == nullptr) return false;
  if (event.type == editor_event::kClicked) {
    if (sender == m_new) {
      NewStreet();
      return true;
    }
    if (sender == m_delete) {
      DeleteStreet();
      return true;
    }
    return false;
  }
  if (event.type != editor_event::kChanged) return false;
  if (sender == m_list) {
    const int key = event.a.Int();
    // The key names a list entry whose data is the street's id; -1 stands for no entry and clears
    // the selection.
    SelectStreet(key != -1 ? LiveStreet(m_list->GetItemData(key)) : nullptr);
    return true;
  }
  if (sender == m_name) {
    EStreet* current = GetCurrent();
    if (current != nullptr) {
      current->SetName(m_name->GetCaption().GetText());
      if (m_list != nullptr && m_list->GetSelected() != -1)
        m_list->SetItemText(m_list->GetSelected(), current->GetName());
    }
    return true;
  }
  return false;
}
