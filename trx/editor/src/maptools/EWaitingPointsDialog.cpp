/*
 * Keeps the list of waiting points, tracks the current one by id and passes map input on to the
 * editor for it. Points become current by creation, by choosing a row or by a Shift-click in the
 * map, and the editor is then given the same point. Creation and deletion each register an undo
 * command, which later calls back into AddWaitingPoint and RemoveWaitingPoint, so these two must
 * work with the dialog hidden as well.
 */
#include "editor/maptools/EWaitingPointsDialog.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/maptools/EWaitingPointEditor.h"
#include "editor/maptools/EWaitingPointListUndo.h"
#include "maptools/MapToolKeys.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

EWaitingPoint* LiveWaitingPoint(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EWaitingPoint*>(scene->GetWaitingPoint(id));
}

}  // namespace

EWaitingPointsDialog::EWaitingPointsDialog(EWaitingPointEditor* editor) : m_editor(editor) {
  CreateEditorDialog(m_dialog, kLayout, "Waiting Points", this, kEditorDialogFlags, 2, 20);
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = m_dialog.GetControlOf<XListbox>("PointList");
  m_name = m_dialog.GetControlOf<XEditbox>("PointName");
  if (m_name != nullptr) m_name->SetAnyCharacter(true);
}

EWaitingPoint* EWaitingPointsDialog::GetCurrent() const {
  return LiveWaitingPoint(m_currentId);
}

bool EWaitingPointsDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

bool EWaitingPointsDialog::IsEditorShown() const {
  return m_editor != nullptr && m_editor->IsShown();
}

void EWaitingPointsDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

void EWaitingPointsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_editor != nullptr) {
    m_editor->Hide();
    m_editor->SetWaitingPoint(nullptr);
  }
  if (m_list != nullptr) m_list->SetSelected(-1);
  m_currentId = -1;
}

// Empties the list without touching the scene. The editor is cleared and hidden only if it holds
// the current point; if neither id resolves any more, both sides are null and compare equal, so it
// is closed then too.
void EWaitingPointsDialog::Reset() {
  if (m_editor != nullptr && m_currentId >= 0 &&
      m_editor->GetWaitingPoint() == LiveWaitingPoint(m_currentId)) {
    m_editor->SetWaitingPoint(nullptr);
    m_editor->Hide();
  }
  if (m_list != nullptr) m_list->Clear();
  m_currentId = -1;
}

// Sets the current id, the selected row and the name box, but leaves the editor alone; callers
// that want it opened follow up with ShowInEditor.
void EWaitingPointsDialog::SelectWaitingPoint(EWaitingPoint* point) {
  if (point == nullptr) return;
  m_currentId = point->GetID();
  if (m_list != nullptr) m_list->SelectByData(m_currentId);
  if (m_name != nullptr) m_name->SetCaption(point->GetName());
}

void EWaitingPointsDialog::ShowInEditor(EWaitingPoint* point) {
  if (m_editor == nullptr) return;
  m_editor->SetWaitingPoint(point);
  m_editor->Show();
}

// The point must already be in the scene, because the editor finds it there by id. Selection comes
// after sorting and goes by id, so it does not depend on the row where the point ends up.
void EWaitingPointsDialog::AddWaitingPoint(EWaitingPoint* point) {
  if (point == nullptr) return;
  if (m_list != nullptr) {
    m_list->AddItem(point->GetName(), point->GetID());
    m_list->Sort(1);
  }
  SelectWaitingPoint(point);
  if (IsShown()) ShowInEditor(point);
}

void EWaitingPointsDialog::RemoveWaitingPoint(EWaitingPoint* point) {
  if (point == nullptr) return;
  const int id = point->GetID();
  if (m_list != nullptr) {
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
      if (m_list->GetItemDataAt(row) == id) {
        // RemoveItem takes a key, not a row, so the row is translated first. Leaving the loop here
        // also avoids walking on over rows that have shifted.
        m_list->RemoveItem(m_list->GetKeyAt(row));
        break;
      }
    }
  }
  point->SetVisible(false);
  if (id == m_currentId) {
    m_currentId = -1;
    if (IsShown() && m_editor != nullptr) {
      m_editor->SetWaitingPoint(nullptr);
      m_editor->Hide();
    }
  }
  // A point the editor still holds is let go of, whoever made it current.
  if (m_editor != nullptr && m_editor->GetWaitingPoint() == point)
    m_editor->SetWaitingPoint(nullptr);
  // Comes last because the editor looks its point up in the scene, and the comparison above needs
  // the point to be found there still.
  if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(point);
}

// Returns the first point in map order whose centre lies within its circle radius of the cursor
// ray, which need not be the nearest. With a radius of 2.0, a ray passing 1.5 from the centre hits
// and one passing 2.5 away misses.
EWaitingPoint* EWaitingPointsDialog::PointUnderCursor(float x, float y) const {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points =
      scene != nullptr ? scene->GetActorMap(ACTOR_WAITINGPOINT) : nullptr;
  if (points == nullptr) return nullptr;
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
    auto* point = dynamic_cast<EWaitingPoint*>(node->GetValue());
    if (point != nullptr &&
        DistancePointToLine(point->GetPosition(), start, end) <= point->GetCircleRadius())
      return point;
  }
  return nullptr;
}

bool EWaitingPointsDialog::OnEvent(const XEvent& event) {
  // Picking is tried before the sender is looked at; a Shift-click that hits no point goes on as
  // an ordinary click.
  if (event.type == editor_event::kClicked && IsShiftHeldAtEvent()) {
    if (EWaitingPoint* picked = PointUnderCursor(event.a.Float(), event.b.Float())) {
      SelectWaitingPoint(picked);
      ShowInEditor(picked);
      return true;
    }
  }
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop) {
    // Map events reach the editor only while a live point is current and the editor is shown;
    // otherwise they are reported as not handled.
    return GetCurrent() != nullptr && IsEditorShown() && m_editor->OnEvent(event);
  }
  if (event.type == editor_event::kClicked) {
    if (event.sender == nullptr) return false;
    if (event.sender == m_new) {
      NewPoint();
      return true;
    }
    if (event.sender == m_delete) {
      DeleteCurrent();
      return true;
    }
    return false;
  }
  if (event.type == editor_event::kChanged) return OnChanged(event);
  return false;
}

void EWaitingPointsDialog::NewPoint() {
  EScene* scene = EScene::GetInstance();
  auto* point =
      scene != nullptr ? dynamic_cast<EWaitingPoint*>(scene->CreateWaitingPoint()) : nullptr;
  if (point == nullptr) return;
  EEditorServices::Get()->AddCommand(
      new EWaitingPointListUndo(this, point, WAITING_LIST_UNDO_CREATE), 1);
  // Set before the point is added, so that the editor opens with the final position. The undo
  // command above holds only the id and is not affected by the move.
  point->SetPosition(TraceCameraForward());
  AddWaitingPoint(point);
}

void EWaitingPointsDialog::DeleteCurrent() {
  EWaitingPoint* current = GetCurrent();
  if (current == nullptr) return;
  EEditorServices::Get()->AddCommand(
      new EWaitingPointListUndo(this, current, WAITING_LIST_UNDO_DELETE), 1);
  RemoveWaitingPoint(current);
}

bool EWaitingPointsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  if (sender == m_list) {
    const int key = event.a.Int();
    // Losing the selection keeps the current point and the editor as they are.
    if (key == -1) return true;
    if (EWaitingPoint* point = LiveWaitingPoint(m_list->GetItemData(key))) {
      m_currentId = point->GetID();
      ShowInEditor(point);
      if (m_name != nullptr) m_name->SetCaption(point->GetName());
    }
    return true;
  }
  if (sender == m_name) {
    EWaitingPoint* current = GetCurrent();
    if (current != nullptr && m_list != nullptr && m_list->GetSelected() != -1) {
      current->SetName(m_name->GetCaption().GetText());
      // The row takes the name read back from the point, so the list shows what was stored.
      m_list->SetItemText(m_list->GetSelected(), current->GetName());
      m_list->Sort(1);
      // Sorting can move the renamed row, so the selection is set again by id.
      m_list->SelectByData(current->GetID());
    }
    return true;
  }
  return false;
}
