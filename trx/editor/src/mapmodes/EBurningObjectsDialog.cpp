/*
 * Keeps the editor's list of burning objects, through which fire objects are created, renamed,
 * picked, visited and deleted, and hands the selected one to the fire object dialog for shaping.
 * The selection is held twice: m_selectedId names the actor in the scene, m_selectedItem is the
 * key of its list entry, and both have to be renewed whenever the list is sorted or shortened.
 * Desktop events go on to the fire object dialog while it is shown, and control events are dealt
 * with here. Creating and deleting leave an undo step that stores the actor's id and comes back
 * through AddFireObject and RemoveFireObject.
 */
#include "editor/mapmodes/EBurningObjectsDialog.h"

#include <algorithm>

#include "editor/mapmodes/EFireObjectDialog.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "environment/fire/EFireObject.h"
#include "ostra71/game/Ostra.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// The fire object of the id in the scene, null when the scene holds none
// (or another kind of actor) under it.
EFireObject* FireOfId(int id) {
  // The lookup is repeated on each use instead of keeping a pointer, so an id whose actor has left
  // the scene gives null rather than a dangling pointer. Negative ids mean "no fire object" and
  // are never looked up.
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EFireObject*>(scene->GetActor(id));
}

}  // namespace

EBurningObjectsDialog::EBurningObjectsDialog(EFireObjectDialog* fireDialog,
                                             EUndoHistoryDialog* history,
                                             std::function<ECamera*()> camera)
    : m_fireDialog(fireDialog), m_history(history), m_camera(std::move(camera)) {
  // The window has to be created from its layout before the controls can be fetched by name. The
  // methods below test the list and the name box for null before using them, so keep those tests
  // when adding code.
  CreateEditorDialog(m_dialog, kLayout, "Fire-Objects", this, kEditorDialogFlags, 2, 20);
  m_new = m_dialog.GetControlOf<XButton>("New");
  m_delete = m_dialog.GetControlOf<XButton>("Delete");
  m_goto = m_dialog.GetControlOf<XButton>("Goto");
  m_list = m_dialog.GetControlOf<XListbox>("ObjectList");
  m_name = m_dialog.GetControlOf<XEditbox>("ObjectName");
}

EBurningObjectsDialog::~EBurningObjectsDialog() = default;

// Resolves the remembered id, not the list selection. It can therefore still return a fire object
// when no entry is marked in the list, and null when the remembered actor is gone.
EFireObject* EBurningObjectsDialog::GetSelected() const {
  return FireOfId(m_selectedId);
}

bool EBurningObjectsDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Searches by actor id, since names may repeat and rows move when the list is sorted. The result
// is the entry's key, which the list's item calls take, and not its row; -1 covers a null fire
// object, a lacking list and an unlisted one.
int EBurningObjectsDialog::ItemOf(const EFireObject* fire) const {
  if (fire == nullptr || m_list == nullptr) return -1;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (m_list->GetItemDataAt(row) == fire->GetID()) return m_list->GetKeyAt(row);
  }
  return -1;
}

bool EBurningObjectsDialog::IsListed(const EFireObject* fire) const {
  return ItemOf(fire) != -1;
}

void EBurningObjectsDialog::ShowName(const EFireObject* fire) {
  if (m_name != nullptr) m_name->SetCaption(fire != nullptr ? fire->GetName() : BLString());
}

void EBurningObjectsDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
}

// The preview has to stop while the fire object dialog still holds its fire object, because
// StopPreview finds the effects through it. Only the list entry is deselected here; m_selectedId
// stays, so GetSelected still answers after hiding.
void EBurningObjectsDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_fireDialog != nullptr) {
    m_fireDialog->StopPreview();
    m_fireDialog->Hide();
    m_fireDialog->SetFireObject(nullptr);
  }
  if (m_list != nullptr) m_list->SetSelected(-1);
  m_selectedItem = -1;
}

// Lists a fire object that is already in the scene and makes it the selected one. One that is
// listed already is left alone, so repeated calls make no second entry. The fire object dialog is
// only opened when this window is visible, which lets fire objects be listed in the background.
void EBurningObjectsDialog::AddFireObject(EFireObject* fire) {
  if (fire == nullptr || m_list == nullptr || IsListed(fire)) return;
  m_list->AddItem(fire->GetName(), fire->GetID());
  // The list stays sorted by name; the sort moves texts and data between
  // the entries, so the new one is found again by its data.
  m_list->Sort(1);
  m_list->SelectByData(fire->GetID());
  m_selectedItem = m_list->GetSelected();
  m_selectedId = fire->GetID();
  if (IsShown() && m_fireDialog != nullptr) {
    m_fireDialog->SetFireObject(fire);
    m_fireDialog->Show();
  }
  ShowName(fire);
}

// Takes the entry off the list, moves the selection if it was on that entry, and then destroys the
// actor in the scene. An unlisted or null fire object is ignored altogether, so the actor stays in
// the scene; the undo step destroys such an actor itself.
void EBurningObjectsDialog::RemoveFireObject(EFireObject* fire) {
  const int key = ItemOf(fire);
  if (key == -1) return;
  // The row is needed to choose the next selection and can only be found while the entry still
  // exists. With rows A, B and C, removing B gives row 1; two entries remain, min(1, 2) is 1, and
  // C becomes the selected one.
  int row = 0;
  while (row < m_list->GetItemCount() && m_list->GetKeyAt(row) != key) ++row;
  m_list->RemoveItem(key);
  fire->ShowRadii(false);
  if (fire->GetID() == m_selectedId) {
    const int count = m_list->GetItemCount();
    m_list->SetSelectedRow(std::min(row, count));
    m_selectedItem = m_list->GetSelected();
    m_selectedId = m_selectedItem != -1 ? m_list->GetItemData(m_selectedItem) : -1;
    // GetSelected reads the m_selectedId set just above, so this is the neighbour that took over
    // the selection, or null when there is none. The fire object dialog must be switched to it
    // before the old actor is destroyed below.
    EFireObject* next = GetSelected();
    if (IsShown() && m_fireDialog != nullptr) {
      m_fireDialog->SetFireObject(next);
      if (next == nullptr) {
        m_fireDialog->StopPreview();
        m_fireDialog->Hide();
      }
    }
    ShowName(next);
  } else if (m_selectedItem != -1) {
    // Any removal clears the list's selection; the selected entry is found
    // again by its fire object.
    m_list->SelectByData(m_selectedId);
    m_selectedItem = m_list->GetSelected();
  }
  // This comes last because the steps above still read the id of the fire object and switch its
  // radii off. Callers must not rely on the pointer afterwards.
  if (EScene* scene = EScene::GetInstance()) scene->DestroyActor(fire);
}

// Forgets the entries without destroying any actor, so the fire objects themselves remain the
// scene's concern. The selection is dropped in both its forms, id and key.
void EBurningObjectsDialog::Clear() {
  if (m_fireDialog != nullptr) {
    m_fireDialog->StopPreview();
    m_fireDialog->Hide();
    m_fireDialog->SetFireObject(nullptr);
  }
  if (m_list != nullptr) m_list->Clear();
  m_selectedId = -1;
  m_selectedItem = -1;
  ShowName(nullptr);
}

// Marks the fire object as selected without opening or refilling the fire object dialog.
void EBurningObjectsDialog::Select(EFireObject* fire) {
  if (fire == nullptr || m_list == nullptr) return;
  m_selectedId = fire->GetID();
  // For an unlisted fire object the row just past the last entry is asked for, so no existing row
  // is named. m_selectedId still points to the fire object in that case, which is why
  // DeleteSelected checks the list again.
  if (!m_list->SelectByData(fire->GetID())) m_list->SetSelectedRow(m_list->GetItemCount());
  m_selectedItem = m_list->GetSelected();
  ShowName(fire);
}

// The order of the tests matters: a shift-click is tried as a pick first, then desktop events are
// offered to the fire object dialog, and only what comes from other senders is sorted by type. A
// shift-click that hits nothing carries on as an ordinary event.
bool EBurningObjectsDialog::OnEvent(const XEvent& event) {
  if (event.type == editor_event::kClicked && IsModifierHeld(kModifierShift) &&
      PickAt(event.a.Float(), event.b.Float())) {
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop) {
    // Mouse input in the view only reaches the fire object dialog while it is visible and a fire
    // object is selected; otherwise the event is reported as unhandled.
    if (GetSelected() != nullptr && m_fireDialog != nullptr && m_fireDialog->IsShown() &&
        m_fireDialog->OnEvent(event)) {
      return true;
    }
    return false;
  }
  switch (event.type) {
    case editor_event::kClicked:
      return OnClicked(event.sender);
    case editor_event::kChanged:
      return OnChanged(event);
    default:
      return false;
  }
}

// Turns the screen point into a ray and takes the first listed fire object whose outer radius the
// ray passes through. With an outer radius of 100, a ray passing 80 from the centre hits and one
// passing 120 misses. Where several overlap, list order decides and not the distance to the
// camera.
bool EBurningObjectsDialog::PickAt(float x, float y) {
  if (m_list == nullptr) return false;
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  // Only the listed fire objects: the game objects' own fire is theirs.
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    EFireObject* fire = FireOfId(m_list->GetItemDataAt(row));
    if (fire == nullptr) continue;
    if (DistancePointToLine(fire->GetFirePosition(), start, end) <= fire->GetOuterRadius()) {
      Select(fire);
      return true;
    }
  }
  return false;
}

bool EBurningObjectsDialog::OnClicked(XControl* sender) {
  // This test also keeps a button that is lacking from the layout, and so null, from matching an
  // event without a sender.
  if (sender == nullptr) return false;
  if (sender == m_new) {
    NewFireObject();
  } else if (sender == m_delete) {
    DeleteSelected();
  } else if (sender == m_goto) {
    Goto();
  } else {
    return false;
  }
  return true;
}

bool EBurningObjectsDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return false;
  if (sender == m_list) {
    const int key = event.a.Int();
    // A cleared list selection only empties the name box. The remembered id stays, so GetSelected
    // keeps its last fire object.
    if (key == -1) {
      ShowName(nullptr);
      return true;
    }
    EFireObject* fire = FireOfId(m_list->GetItemData(key));
    if (fire == nullptr) return true;
    m_selectedId = fire->GetID();
    m_selectedItem = key;
    if (m_fireDialog != nullptr) {
      m_fireDialog->SetFireObject(fire);
      m_fireDialog->Show();
    }
    ShowName(fire);
    return true;
  }
  if (sender == m_name) {
    EFireObject* fire = GetSelected();
    if (fire != nullptr) {
      // The list text is taken back from GetName, so the entry shows the name the fire object
      // really holds.
      fire->SetName(m_name->GetCaption().GetText());
      if (m_list != nullptr && m_selectedItem != -1) {
        m_list->SetItemText(m_selectedItem, fire->GetName());
        m_list->Sort(1);
      }
      // Sorting by the new name may have moved the entry, which leaves m_selectedItem out of date;
      // Select finds it again by its id.
      Select(fire);
    }
    return true;
  }
  return false;
}

void EBurningObjectsDialog::NewFireObject() {
  EScene* scene = EScene::GetInstance();
  EFireObject* fire =
      scene != nullptr ? dynamic_cast<EFireObject*>(scene->CreateFireObject(false)) : nullptr;
  if (fire == nullptr) return;
  if (m_history != nullptr) {
    m_history->AddCommand(
        new EFireObjectPresenceUndo(this, fire, EFireObjectPresenceUndo::kInScene), true);
  }
  // The position is set before the fire object is listed, because AddFireObject may fill the fire
  // object dialog, whose labels show the centre.
  fire->SetPosition(TraceCameraForward(), OstMatrix3x3_cl());
  AddFireObject(fire);
  Select(fire);
}

void EBurningObjectsDialog::DeleteSelected() {
  EFireObject* fire = GetSelected();
  // Only a listed fire object is the tool's to delete.
  if (fire == nullptr || !IsListed(fire)) return;
  // The step is recorded while the fire object is still in the scene, as its constructor reads the
  // id from it.
  if (m_history != nullptr) {
    m_history->AddCommand(
        new EFireObjectPresenceUndo(this, fire, EFireObjectPresenceUndo::kOutOfScene), true);
  }
  RemoveFireObject(fire);
}

// Moves the camera back from the fire object against the horizontal part of the view direction,
// keeping its height. The distance grows with that height: for a direction of (1, 0), a height of
// 500 and a fire object at (1000, 200), the camera goes to x = 1000 - 500 * kGotoDistance and y =
// 200.
void EBurningObjectsDialog::Goto() {
  EFireObject* fire = GetSelected();
  ECamera* camera = m_camera ? m_camera() : nullptr;
  if (fire == nullptr || camera == nullptr) return;
  const OstVector_cl eye = Ostra::Camera.GetPosition();
  const OstMatrix3x3_cl rotation = Ostra::Camera.GetRotationMatrix();
  // Column 0 is the view direction.
  const float d1 = rotation.m[0];
  const float d2 = rotation.m[3];
  const float h = eye.z;
  const OstVector_cl& p = fire->GetFirePosition();
  camera->SetPositionDirect(p.x - kGotoDistance * h * d1, p.y - kGotoDistance * h * d2, h);
}

// --- The creation and deletion step ---

EFireObjectPresenceUndo::EFireObjectPresenceUndo(EBurningObjectsDialog* dialog, EFireObject* fire,
                                                 State state)
    : EUndoCommand(state == kInScene ? "Create fire object" : "Delete fire object"),
      m_dialog(dialog),
      m_fireId(fire != nullptr ? fire->GetID() : -1),
      m_state(state) {}

// Serves for both undo and redo: m_state says whether the fire object is in the scene now, and
// each call flips it and makes the scene match. The flip comes before the lookup, so the two
// directions keep alternating even when the actor can't be found. Without a scene nothing changes.
bool EFireObjectPresenceUndo::Undo() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return true;
  if (m_state == kInScene) {
    m_state = kOutOfScene;
    auto* fire = dynamic_cast<EFireObject*>(scene->GetActor(m_fireId));
    if (fire == nullptr) return true;
    fire->ShowRadii(false);
    // RemoveFireObject destroys the actor as its last step, so the direct call to the scene is for
    // an unlisted fire object only. Doing both would destroy it twice.
    if (m_dialog != nullptr && m_dialog->IsListed(fire)) {
      m_dialog->RemoveFireObject(fire);
    } else {
      scene->DestroyActor(fire);
    }
    return true;
  }
  m_state = kInScene;
  auto* fire = dynamic_cast<EFireObject*>(scene->FindRemovedActor(m_fireId));
  if (fire == nullptr) return true;
  // Back in the scene first, so that the list and the fire object dialog
  // find it by its id.
  scene->AddActor(fire, false);
  if (m_dialog != nullptr) m_dialog->AddFireObject(fire);
  fire->ShowRadii(true);
  return true;
}
