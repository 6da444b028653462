/*
 * Runs the dialog that creates, lists, edits and deletes stopping points, and moves or turns the
 * selected one by dragging in the view. The selection is stored as an id and resolved through the
 * scene at each use, so a point that has gone simply yields null. Drags work on a reference point
 * at the height of the stopping point: a press takes it, and each drag applies the difference and
 * advances it. Changes of position or rotation are followed by RebuildArea, which new editing code
 * has to keep up.
 */
#include "editor/maptools/EStoppingPointsDialog.h"

#include <cmath>

#include "editor/dialogs/EDialogHelpers.h"
#include "maptools/MapToolDrags.h"
#include "maptools/MapToolKeys.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// The index is the kind stored in the stopping point, so the order here must match those values.
constexpr const char* kStopTypeNames[3] = {"Bus stop", "Taxi stand", "Car halt"};
constexpr float kDegreesPerRadian = 57.295776f;

EStoppingPoint* LiveStoppingPoint(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EStoppingPoint*>(scene->GetStoppingPoint(id));
}

// A zero vector comes back unchanged, which avoids dividing by zero.
OstVector_cl Normalised(const OstVector_cl& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0.0f ? OstVector_cl(v.x / length, v.y / length, v.z / length) : v;
}

}  // namespace

EStoppingPointsDialog::EStoppingPointsDialog() {
  CreateEditorDialog(m_dialog, kLayout, "Stopping Points", this, kEditorDialogFlags, 2, 20);
  PlaceLowerLeft(m_dialog.GetWindow());
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_list = m_dialog.GetControlOf<XListbox>("StopPointsList");
  m_name = m_dialog.GetControlOf<XEditbox>("Name");
  m_paths = m_dialog.GetControlOf<XDropList>("PathList");
  m_type = m_dialog.GetControlOf<XRadioGroup>("Type");
  if (m_type != nullptr) {
    // Each button is kept at the index of its kind; selecting a point and clicking the type group
    // both rely on that pairing.
    for (int i = 0; i < 3; ++i) m_typeButtons[i] = m_type->AddRadioButton(kStopTypeNames[i]);
  }
  if (m_name != nullptr) m_name->SetAnyCharacter(true);
}

EStoppingPoint* EStoppingPointsDialog::GetCurrent() const {
  return LiveStoppingPoint(m_currentId);
}

void EStoppingPointsDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  FillPaths();
}

void EStoppingPointsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

int EStoppingPointsDialog::AddListItem(EStoppingPoint* point) {
  if (point == nullptr || m_list == nullptr) return -1;
  return m_list->AddItem(point->GetName(), point->GetID());
}

// Clears only the dialog's rows and selection; the stopping points themselves stay in the scene.
void EStoppingPointsDialog::Reset() {
  m_currentId = -1;
  if (m_list != nullptr) m_list->Clear();
  m_currentIndex = -1;
}

void EStoppingPointsDialog::FillPaths() {
  if (m_paths == nullptr) return;
  m_paths->Clear();
  // The first row must remain "none": other methods take the key at row 0 to mean no path. It is
  // added before the scene is checked, so the choice exists even when there are no paths.
  m_paths->AddItem("none", -1);
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* paths = scene != nullptr ? scene->GetActorMap(ACTOR_PATH) : nullptr;
  if (paths == nullptr) return;
  for (auto* node = paths->GetFirst(); node != nullptr; node = paths->GetNext(node))
    m_paths->AddItem(node->GetValue()->GetName(), node->GetValue()->GetID());
}

// Brings the list, name, type and path controls in line with the point. The path is looked up by
// name among the rows FillPaths added, so the list has to be current before a point is selected: a
// path it lacks is also removed from the point.
void EStoppingPointsDialog::SelectStoppingPoint(EStoppingPoint* point) {
  if (point == nullptr) return;
  m_currentId = point->GetID();
  if (m_list != nullptr) {
    // Rows are matched by the id stored as item data, so points with equal names are told apart.
    int row = 0;
    while (row < m_list->GetItemCount() && m_list->GetItemDataAt(row) != m_currentId) ++row;
    m_currentIndex = row;
    m_list->SetSelectedRow(row);
  }
  if (m_name != nullptr) m_name->SetCaption(point->GetName());
  // A kind outside 0 to 2 has no button and would index past the array.
  if (m_type != nullptr && point->GetKind() >= 0 && point->GetKind() < 3)
    m_type->Select(m_typeButtons[point->GetKind()]);
  if (m_paths == nullptr) return;
  const int none = m_paths->KeyAtRow(0);
  EPath* path = point->GetPath();
  const int key = path != nullptr ? m_paths->FindItem(path->GetName()) : none;
  if (key == -1) {
    // A path that is not listed is let go of.
    m_paths->SetSelected(none);
    point->SetPath(nullptr);
    return;
  }
  m_paths->SetSelected(key);
}

bool EStoppingPointsDialog::OnEvent(const XEvent& event) {
  XDesktop* desktop = XGetDesktop();
  const bool fromView = desktop != nullptr && event.sender == desktop;
  EStoppingPoint* current = GetCurrent();
  const float x = event.a.Float();
  const float y = event.b.Float();
  if (fromView && current != nullptr) {
    // The left press only records the reference here; the switch has no case for it, so it is
    // reported as not consumed.
    if (event.type == editor_event::kLeftPress) TakeReference(x, y);
    current->DrawAreas();
  }
  switch (event.type) {
    case editor_event::kClicked:
      return fromView || OnClicked(event.sender);
    case editor_event::kRightPress:
      if (!fromView || current == nullptr) return false;
      TakeReference(x, y);
      return true;
    case editor_event::kChanged:
      return OnChanged(event);
    case editor_event::kLeftDrag:
      if (!fromView) return false;
      // With shift held the drag is consumed but moves nothing.
      if (!IsShiftHeldAtEvent()) {
        if (IsModifierHeld(kModifierLeftAlt)) {
          MoveVertically(x, y);
        } else {
          MoveHorizontally(x, y);
        }
      }
      return true;
    case editor_event::kRightDrag:
      if (!fromView || current == nullptr) return false;
      Turn(x, y);
      return true;
    default:
      return false;
  }
}

void EStoppingPointsDialog::TakeReference(float x, float y) {
  EStoppingPoint* current = GetCurrent();
  OstVector_cl hit;
  // The plane lies at the point's own height, so the reference matches what the drags will hit. If
  // the cursor's ray misses the plane, the previous reference stays.
  if (current != nullptr && ScreenToPlaneZ(x, y, current->GetPosition().z, hit)) m_reference = hit;
  m_pressX = x;
  m_pressY = y;
}

// Shifts the point by the distance between the old and new hits on the plane at its height. From
// reference (3, 1) to hit (5, 2), x grows by 2 and y by 1.
void EStoppingPointsDialog::MoveHorizontally(float x, float y) {
  EStoppingPoint* current = GetCurrent();
  OstVector_cl hit;
  if (current == nullptr || !ScreenToPlaneZ(x, y, current->GetPosition().z, hit)) return;
  OstVector_cl position = current->GetPosition();
  position.x += hit.x - m_reference.x;
  position.y += hit.y - m_reference.y;
  position.z += hit.z - m_reference.z;
  m_reference = hit;
  current->SetPosition(position);
  current->RebuildArea();
}

void EStoppingPointsDialog::MoveVertically(float x, float y) {
  EStoppingPoint* current = GetCurrent();
  if (current == nullptr) return;
  const float offset = LiftedReference(x, y, m_reference).z - m_reference.z;
  // The reference rises with the point. Otherwise the next horizontal drag would see a height
  // difference and apply it to the point again.
  m_reference.z += offset;
  OstVector_cl position = current->GetPosition();
  position.z += offset;
  current->SetPosition(position);
  current->RebuildArea();
}

// Turns the point by the angle the cursor has swept around it since the last event. Both
// directions are measured from the point's position and normalised, so their dot product is the
// cosine of that angle.
void EStoppingPointsDialog::Turn(float x, float y) {
  EStoppingPoint* current = GetCurrent();
  if (current == nullptr) return;
  const OstVector_cl p = current->GetPosition();
  OstVector_cl hit;
  if (!ScreenToPlaneZ(x, y, p.z, hit)) return;
  const OstVector_cl a = Normalised(m_reference - p);
  const OstVector_cl b = Normalised(hit - p);
  float angle = std::acos(a.x * b.x + a.y * b.y + a.z * b.z);
  // The arc cosine carries no direction, so the sign comes from the z part of the cross product.
  // From (1, 0) to (0, 1) it is 1 and the angle stays +90 degrees; to (0, -1) it is -1 and the
  // angle becomes -90.
  if (a.x * b.y - a.y * b.x < 0.0f) angle = -angle;
  // Rounding can push the dot product just above 1, where acos gives NaN; such a value must not
  // reach the rotation.
  if (std::isfinite(angle) && std::fabs(angle) > kMinTurn) {
    OstMatrix3x3_cl turn;
    Ostra::Math.EulerToMatrix(angle * kDegreesPerRadian, 0.0f, 0.0f, turn);
    current->SetRotation(current->GetRotation() * turn);
    current->RebuildArea();
  }
  m_reference = hit;
}

void EStoppingPointsDialog::NewPoint() {
  EScene* scene = EScene::GetInstance();
  auto* point =
      scene != nullptr ? dynamic_cast<EStoppingPoint*>(scene->CreateStoppingPoint()) : nullptr;
  if (point == nullptr) return;
  point->SetPosition(TraceCameraForward());
  point->SetRotation(OstMatrix3x3_cl());
  point->RebuildArea();
  // The row has to exist before the selection, which searches the list for the point's id.
  AddListItem(point);
  SelectStoppingPoint(point);
}

void EStoppingPointsDialog::DeleteCurrent() {
  EStoppingPoint* current = GetCurrent();
  if (current == nullptr || m_list == nullptr || m_list->GetSelected() == -1) return;
  // The id is read first because the actor is freed by the purge, which still needs it.
  const int id = current->GetID();
  m_list->RemoveItem(m_list->GetSelected());
  m_currentId = -1;
  m_currentIndex = -1;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  scene->RemoveActor(current);
  // No step refers to a deleted stopping point: it is freed at once
  // rather than kept until the scene's next clear.
  scene->PurgeRemovedActor(id);
}

bool EStoppingPointsDialog::OnClicked(XControl* sender) {
  if (sender == nullptr) return true;
  if (sender == m_new) {
    NewPoint();
  } else if (sender == m_delete) {
    DeleteCurrent();
  } else if (sender == m_type) {
    EStoppingPoint* current = GetCurrent();
    // Without a current point the loop does not run, so the click changes only the radio group.
    for (int i = 0; current != nullptr && i < 3; ++i) {
      if (m_typeButtons[i] != nullptr && m_type->GetSelected() == m_typeButtons[i])
        current->SetKind(i);
    }
  }
  // Every other click is taken without effect.
  return true;
}

bool EStoppingPointsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  EStoppingPoint* current = GetCurrent();
  if (sender == m_list) {
    // The event carries a list key, not an id; the stopping point's id is the data stored under
    // that key. Key -1 means no row is selected, and the name and path controls are blanked.
    const int key = event.a.Int();
    if (key == -1) {
      if (m_name != nullptr) m_name->SetCaption("");
      if (m_paths != nullptr) m_paths->SetSelected(m_paths->KeyAtRow(0));
    } else if (EStoppingPoint* point = LiveStoppingPoint(m_list->GetItemData(key))) {
      SelectStoppingPoint(point);
    }
    return true;
  }
  if (sender == m_name) {
    if (current != nullptr) {
      current->SetName(m_name->GetCaption().GetText());
      // The text is read back from the point, so the row shows the name it actually holds.
      if (m_list != nullptr) m_list->SetItemTextAt(m_currentIndex, current->GetName());
      SelectStoppingPoint(current);
    }
    return true;
  }
  if (sender == m_paths) {
    const int key = event.a.Int();
    // Key -1 means nothing is selected and leaves the path alone, while the "none" row has a valid
    // key whose data is -1 and clears it.
    if (current != nullptr && key != -1) {
      const int id = m_paths->GetItemData(key);
      EScene* scene = EScene::GetInstance();
      current->SetPath(scene != nullptr && id >= 0 ? dynamic_cast<EPath*>(scene->GetPath(id))
                                                   : nullptr);
    }
    return true;
  }
  return false;
}
