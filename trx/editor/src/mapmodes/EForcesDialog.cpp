/*
 * Manages the lists of force fields and force volumes: creating, deleting, renaming and picking
 * them, and keeping the two property dialogs on the current one. At most one object is current, so
 * selecting a field sets m_volumeId to -1 and selecting a volume sets m_fieldId to -1. Viewport
 * events pass on to the dialog of whichever is current. Creating and deleting also record undo
 * commands, which remember the actor's id and move it out of the scene or back in through the same
 * add and remove methods.
 */
#include "editor/mapmodes/EForcesDialog.h"

#include <strings.h>

#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EForceFieldDialog.h"
#include "editor/mapmodes/EForceVolumeDialog.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

// Gives null for a negative id, without a scene, or when the actor is not a T. A stored id that
// has gone stale therefore reads as "nothing current".
template <typename T>
T* ActorOf(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<T*>(scene->GetActor(id));
}

// Names are compared without regard to case, so "force field 1" collides with "Force Field 1".
// Only actors of the given type count, so a field and a volume may share a name. A null name is
// treated as empty.
bool IsNameFree(ActorType type, const char* name) {
  EScene* scene = EScene::GetInstance();
  // With no scene nothing can collide. This answer also lets the loop in NextName end.
  if (scene == nullptr) return true;
  std::vector<EActor*> actors;
  scene->GetActors(type, actors);
  for (EActor* actor : actors) {
    if (actor != nullptr &&
        strcasecmp(actor->GetName().GetText(), name != nullptr ? name : "") == 0)
      return false;
  }
  return true;
}

// Returns the lowest free number counting from 1: with 1 and 3 taken, the result is 2. The pattern
// needs an integer placeholder, because without one each try would give the same name and a taken
// name would loop forever.
BLString NextName(ActorType type, const char* pattern) {
  for (int number = 1;; ++number) {
    BLString name(pattern, number);
    if (IsNameFree(type, name.GetText())) return name;
  }
}

}  // namespace

// Any of the three pointers may be null; the methods below test them before use, so the lists work
// without the property dialogs or the undo history.
EForcesDialog::EForcesDialog(EForceFieldDialog* fieldDialog, EForceVolumeDialog* volumeDialog,
                             EUndoHistoryDialog* history)
    : m_fieldDialog(fieldDialog), m_volumeDialog(volumeDialog), m_history(history) {
  CreateEditorDialog(m_dialog, kLayout, "Forces", this, kEditorDialogFlags, 2, 20);
  m_fields = EMapObjectList(m_dialog.GetControlOf<XListbox>("ForceFields"));
  m_volumes = EMapObjectList(m_dialog.GetControlOf<XListbox>("ForceVolumes"));
  m_fieldName = m_dialog.GetControlOf<XEditbox>("ForceFieldName");
  m_volumeName = m_dialog.GetControlOf<XEditbox>("ForceVolumeName");
  m_newField = m_dialog.GetControlOf<XButton>("NewField");
  m_deleteField = m_dialog.GetControlOf<XButton>("DeleteField");
  m_newVolume = m_dialog.GetControlOf<XButton>("NewVolume");
  m_deleteVolume = m_dialog.GetControlOf<XButton>("DeleteVolume");
}

EForcesDialog::~EForcesDialog() = default;

EForceField* EForcesDialog::GetCurrentField() const {
  return ActorOf<EForceField>(m_fieldId);
}

EForceVolume* EForcesDialog::GetCurrentVolume() const {
  return ActorOf<EForceVolume>(m_volumeId);
}

bool EForcesDialog::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

// Reopens only the property dialog that has a current object, while Hide closes both whatever is
// current.
void EForcesDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (GetCurrentField() != nullptr && m_fieldDialog != nullptr) m_fieldDialog->Show();
  if (GetCurrentVolume() != nullptr && m_volumeDialog != nullptr) m_volumeDialog->Show();
}

void EForcesDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_fieldDialog != nullptr) m_fieldDialog->Hide();
  if (m_volumeDialog != nullptr) m_volumeDialog->Hide();
}

// Reads the current field through m_fieldId, so update the id before calling it. With no current
// field the box is emptied.
void EForcesDialog::ShowFieldName() {
  EForceField* field = GetCurrentField();
  if (m_fieldName != nullptr) m_fieldName->SetCaption(field != nullptr ? field->GetName() : "");
}

void EForcesDialog::ShowVolumeName() {
  EForceVolume* volume = GetCurrentVolume();
  if (m_volumeName != nullptr) m_volumeName->SetCaption(volume != nullptr ? volume->GetName() : "");
}

// Used for new fields and for fields brought back by undo. The field must already be in the scene,
// since the selection is resolved by id, and the list entry must exist before SelectField can
// highlight it.
void EForcesDialog::AddField(EForceField* field) {
  if (field == nullptr) return;
  m_fields.Add(*field);
  SelectField(field);
}

void EForcesDialog::AddVolume(EForceVolume* volume) {
  if (volume == nullptr) return;
  m_volumes.Add(*volume);
  SelectVolume(volume);
}

// Makes the field current from code, as after creation, undo, picking or renaming. OnChanged does
// the matching work when the user clicks in a list.
void EForcesDialog::SelectField(EForceField* field) {
  if (field == nullptr) return;
  // Asked while m_volumeId is still set, because GetCurrentVolume finds nothing once it is -1
  // further down.
  if (m_volumeDialog != nullptr && GetCurrentVolume() != nullptr) m_volumeDialog->Hide();
  m_fieldId = field->GetID();
  m_fields.Select(m_fieldId);
  if (m_fieldDialog != nullptr) {
    m_fieldDialog->SetForceField(field);
    // The property dialog opens only if this window is visible, so an undo step made while it is
    // closed does not bring up a dialog.
    if (IsShown()) m_fieldDialog->Show();
  }
  ShowFieldName();
  m_volumeId = -1;
  // Should the listbox report this as a change, OnChanged ignores the key -1, so the new selection
  // is not disturbed.
  if (XListbox* list = m_volumes.GetListbox()) list->SetSelected(-1);
  if (m_volumeDialog != nullptr) {
    if (IsShown()) m_volumeDialog->Hide();
    m_volumeDialog->SetForceVolume(nullptr);
  }
}

void EForcesDialog::SelectVolume(EForceVolume* volume) {
  if (volume == nullptr) return;
  m_volumeId = volume->GetID();
  m_volumes.Select(m_volumeId);
  if (m_volumeDialog != nullptr) {
    // The polygon editor lets go of an outline shown before.
    if (IsShown()) m_volumeDialog->Hide();
    // Sits between Hide and Show on purpose: Hide takes the old outline from the polygon editor,
    // and Show hands over the outline of the volume set here.
    m_volumeDialog->SetForceVolume(volume);
    if (IsShown()) m_volumeDialog->Show();
  }
  if (m_fieldDialog != nullptr && IsShown()) m_fieldDialog->Hide();
  ShowVolumeName();
  m_fieldId = -1;
  if (XListbox* list = m_fields.GetListbox()) list->SetSelected(-1);
  if (m_fieldDialog != nullptr) m_fieldDialog->SetForceField(nullptr);
}

// Takes the field out of the scene, the list and, if it was current, the property dialog. The
// pointer is still used after DestroyForceField because the scene keeps removed actors, which is
// also where Undo finds them again. A field not in the list is ignored, so a second call does
// nothing.
void EForcesDialog::RemoveField(EForceField* field) {
  if (field == nullptr || !m_fields.Contains(field->GetID())) return;
  if (EScene* scene = EScene::GetInstance()) scene->DestroyForceField(field);
  m_fields.Remove(field->GetID());
  field->SetVisible(false);
  if (field->GetID() == m_fieldId) {
    m_fieldId = -1;
    if (m_fieldDialog != nullptr) {
      m_fieldDialog->SetForceField(nullptr);
      m_fieldDialog->Hide();
    }
    ShowFieldName();
  } else if (m_fieldId != -1) {
    // Another field is current, so its highlight is set again after the list has lost an entry.
    m_fields.Select(m_fieldId);
  }
}

// Works like RemoveField, with the polygon editor as an extra concern: it must let go of the
// outline before the volume leaves the scene.
void EForcesDialog::RemoveVolume(EForceVolume* volume) {
  if (volume == nullptr || !m_volumes.Contains(volume->GetID())) return;
  // Remembered up front because the answer is needed both before and after the volume is
  // destroyed.
  const bool current = volume->GetID() == m_volumeId;
  if (current && m_volumeDialog != nullptr) {
    m_volumeDialog->Hide();
    // Must run before DestroyForceVolume, since ReleaseOutline looks the volume up in the scene by
    // its id.
    m_volumeDialog->ReleaseOutline();
  }
  if (EScene* scene = EScene::GetInstance()) scene->DestroyForceVolume(volume);
  volume->SetVisible(false);
  m_volumes.Remove(volume->GetID());
  if (current) {
    m_volumeId = -1;
    if (m_volumeDialog != nullptr) m_volumeDialog->SetForceVolume(nullptr);
    ShowVolumeName();
  } else if (m_volumeId != -1) {
    m_volumes.Select(m_volumeId);
  }
}

// Empties the lists, name boxes and property dialogs but leaves the scene's actors alone and
// records no undo step.
void EForcesDialog::Reset() {
  if (GetCurrentField() != nullptr && m_fieldDialog != nullptr) m_fieldDialog->Hide();
  if (m_fieldDialog != nullptr) m_fieldDialog->SetForceField(nullptr);
  m_fieldId = -1;
  m_fields.Clear();
  if (m_fieldName != nullptr) m_fieldName->SetCaption("");
  if (m_volumeDialog != nullptr) {
    // Comes before SetForceVolume(nullptr), which clears the id that ReleaseOutline needs to find
    // the volume.
    m_volumeDialog->ReleaseOutline();
    if (GetCurrentVolume() != nullptr) m_volumeDialog->Hide();
    m_volumeDialog->SetForceVolume(nullptr);
  }
  m_volumeId = -1;
  m_volumes.Clear();
  if (m_volumeName != nullptr) m_volumeName->SetCaption("");
}

// Places the field where the camera's forward trace ends, raised by kNewFieldHeight. The name is
// set before AddField because the list entry and the name box take their text from the field.
void EForcesDialog::NewField() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  OstVector_cl position = TraceCameraForward();
  position.z += kNewFieldHeight;
  auto* field = dynamic_cast<EForceField*>(scene->CreateForceField(position));
  if (field == nullptr) return;
  field->SetName(NextFieldName().GetText());
  AddField(field);
  if (m_history != nullptr) {
    // The state tells where the actor is now. kInScene makes the first Undo take the field out
    // again.
    m_history->AddCommand(new EForceFieldPresenceUndo(this, field, EForcePresenceUndo::kInScene),
                          true);
  }
}

// Unlike a field, a volume is created without a position. AddVolume then selects it, which hands
// its outline to the polygon editor if this window is visible.
void EForcesDialog::NewVolume() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  auto* volume = dynamic_cast<EForceVolume*>(scene->CreateForceVolume());
  if (volume == nullptr) return;
  volume->SetName(NextVolumeName().GetText());
  AddVolume(volume);
  if (m_history != nullptr) {
    m_history->AddCommand(new EForceVolumePresenceUndo(this, volume, EForcePresenceUndo::kInScene),
                          true);
  }
}

// Needs both a current field and a highlighted list entry; otherwise nothing is deleted or
// recorded.
void EForcesDialog::DeleteField() {
  EForceField* field = GetCurrentField();
  if (field == nullptr || m_fields.GetSelected() == -1) return;
  if (m_history != nullptr) {
    // kOutOfScene describes the field as it will be after RemoveField below, so the first Undo
    // brings it back.
    m_history->AddCommand(new EForceFieldPresenceUndo(this, field, EForcePresenceUndo::kOutOfScene),
                          true);
  }
  RemoveField(field);
}

// Follows the same steps as DeleteField. The command takes the volume's id, through which Undo
// later finds it among the removed actors.
void EForcesDialog::DeleteVolume() {
  EForceVolume* volume = GetCurrentVolume();
  if (volume == nullptr || m_volumes.GetSelected() == -1) return;
  if (m_history != nullptr) {
    m_history->AddCommand(
        new EForceVolumePresenceUndo(this, volume, EForcePresenceUndo::kOutOfScene), true);
  }
  RemoveVolume(volume);
}

bool EForcesDialog::IsFieldNameFree(const char* name) {
  return IsNameFree(ACTOR_FORCEFIELD, name);
}

bool EForcesDialog::IsVolumeNameFree(const char* name) {
  return IsNameFree(ACTOR_FORCEVOLUME, name);
}

BLString EForcesDialog::NextFieldName() {
  return NextName(ACTOR_FORCEFIELD, "Force Field %d");
}

BLString EForcesDialog::NextVolumeName() {
  return NextName(ACTOR_FORCEVOLUME, "Force Volume %d");
}

// Handles an event in three stages: shift-click picking, then the property dialog of the current
// object for desktop events, then this window's own controls. An event consumed by an earlier
// stage does not reach the later ones.
bool EForcesDialog::OnEvent(const XEvent& event) {
  // Tested before the sender is looked at, so a shift-click on one of the buttons picks in the
  // scene instead of pressing the button.
  if (event.type == editor_event::kClicked && IsModifierHeld(kModifierShift)) {
    PickAt(event.a.Float(), event.b.Float());
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && event.sender == desktop) {
    // The same desktop event goes to one dialog at most. Only one of the two ids is set at a time,
    // so the order of the tests does not matter.
    if (GetCurrentField() != nullptr) {
      if (m_fieldDialog != nullptr && m_fieldDialog->OnEvent(event)) return true;
    } else if (GetCurrentVolume() != nullptr) {
      if (m_volumeDialog != nullptr && m_volumeDialog->OnEvent(event)) return true;
    }
  }
  XControl* sender = event.sender;
  switch (event.type) {
    case editor_event::kClicked:
      if (sender == nullptr) return false;
      if (sender == m_newField) {
        NewField();
      } else if (sender == m_deleteField) {
        DeleteField();
      } else if (sender == m_newVolume) {
        NewVolume();
      } else if (sender == m_deleteVolume) {
        DeleteVolume();
      }
      return false;
    case editor_event::kChanged:
      OnChanged(event);
      return false;
    case editor_event::kKeyDown:
      OnKeyDown(event);
      return false;
    default:
      return false;
  }
}

// Selects the object under the cursor, fields before volumes. Within a type the first hit in the
// scene's order wins, not the one nearest to the camera.
void EForcesDialog::PickAt(float x, float y) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  OstVector_cl start;
  OstVector_cl end;
  ScreenToWorldRay(x, y, start, end);
  std::vector<EActor*> actors;
  scene->GetActors(ACTOR_FORCEFIELD, actors);
  for (EActor* actor : actors) {
    auto* field = dynamic_cast<EForceField*>(actor);
    // A field counts as a sphere: with radius 5, a view line passing 4 away from its centre hits
    // it and one passing 6 away does not.
    if (field != nullptr &&
        DistancePointToLine(field->GetFieldPosition(), start, end) <= field->GetFieldRadius()) {
      SelectField(field);
      return;
    }
  }
  OstVector_cl floor;
  // Volumes are tested by the floor point under the cursor against their outline in x and y. Their
  // height plays no part, and without a floor hit none can be picked.
  if (!PickFloorPoint(x, y, floor)) return;
  actors.clear();
  scene->GetActors(ACTOR_FORCEVOLUME, actors);
  for (EActor* actor : actors) {
    auto* volume = dynamic_cast<EForceVolume*>(actor);
    if (volume != nullptr && volume->GetPolygon() != nullptr &&
        volume->GetPolygon()->IsPointInside(floor.x, floor.y)) {
      SelectVolume(volume);
      return;
    }
  }
}

// Answers a choice made in one of the two lists and clears the other side, as SelectField and
// SelectVolume do. It shows the property dialog without testing IsShown.
void EForcesDialog::OnChanged(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr) return;
  const int key = event.a.Int();
  // Clearing a selection gives key -1. Returning here keeps the current object, since the methods
  // that clear a list set the ids themselves.
  if (key == -1) return;
  if (sender == m_fields.GetListbox()) {
    EForceField* field = ActorOf<EForceField>(m_fields.IdOf(key));
    if (field == nullptr) return;
    if (m_volumeDialog != nullptr) {
      // Hide comes first so that the polygon editor gives up the outline before the dialog forgets
      // its volume.
      m_volumeDialog->Hide();
      m_volumeDialog->SetForceVolume(nullptr);
    }
    m_fieldId = field->GetID();
    if (m_fieldDialog != nullptr) {
      m_fieldDialog->SetForceField(field);
      m_fieldDialog->Show();
    }
    ShowFieldName();
    m_volumeId = -1;
    if (XListbox* list = m_volumes.GetListbox()) list->SetSelected(-1);
  } else if (sender == m_volumes.GetListbox()) {
    EForceVolume* volume = ActorOf<EForceVolume>(m_volumes.IdOf(key));
    if (volume == nullptr) return;
    if (m_volumeDialog != nullptr) {
      // The same order as in SelectVolume: give back the old outline, switch the id, then show the
      // new outline.
      m_volumeDialog->Hide();
      m_volumeDialog->SetForceVolume(volume);
      m_volumeDialog->Show();
    }
    if (m_fieldDialog != nullptr) {
      m_fieldDialog->Hide();
      m_fieldDialog->SetForceField(nullptr);
    }
    m_volumeId = volume->GetID();
    ShowVolumeName();
    m_fieldId = -1;
    if (XListbox* list = m_fields.GetListbox()) list->SetSelected(-1);
  }
}

// Renames the current object when Enter is pressed in its name box. A name that is already taken
// is turned down and the box returns to the present name.
void EForcesDialog::OnKeyDown(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender == nullptr || event.a.Int() != editor_event::kEnterKey) return;
  if (sender == m_fieldName) {
    EForceField* field = GetCurrentField();
    if (field == nullptr) return;
    const BLString text = m_fieldName->GetCaption();
    // The test includes the current field itself, so entering its own name again, even with
    // different upper and lower case, counts as taken.
    if (!IsFieldNameFree(text.GetText())) {
      ShowFieldName();
      return;
    }
    field->SetName(text.GetText());
    // The list takes the name back from the field, not from the typed text, so it shows what the
    // field actually holds.
    m_fields.Rename(field->GetID(), field->GetName().GetText());
    SelectField(field);
  } else if (sender == m_volumeName) {
    EForceVolume* volume = GetCurrentVolume();
    if (volume == nullptr) return;
    const BLString text = m_volumeName->GetCaption();
    if (!IsVolumeNameFree(text.GetText())) {
      ShowVolumeName();
      return;
    }
    volume->SetName(text.GetText());
    m_volumes.Rename(volume->GetID(), volume->GetName().GetText());
    // Selecting the volume again hides and reopens its dialog, refreshing the name box and the
    // highlight along with it.
    SelectVolume(volume);
  }
}

// --- The creation and deletion steps ---

EForcePresenceUndo::EForcePresenceUndo(const char* name, EForcesDialog* dialog, int actorId,
                                       State state)
    : EUndoCommand(name), m_dialog(dialog), m_actorId(actorId), m_state(state) {}

// Keeps the actor's id and no pointer, so the field is looked up afresh at each Undo. The label
// follows the state: a field now in the scene was created, one out of it was deleted.
EForceFieldPresenceUndo::EForceFieldPresenceUndo(EForcesDialog* dialog, EForceField* field,
                                                 State state)
    : EForcePresenceUndo(state == kInScene ? "Create forcefield" : "Delete forcefield", dialog,
                         field != nullptr ? field->GetID() : -1, state) {}

// Moves the field to the other side: out of the scene if it is in, back in if it is out. Each call
// flips m_state, so a second call reverses the first.
bool EForceFieldPresenceUndo::Undo() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return true;
  if (m_state == kInScene) {
    // The state flips before the lookup, so it changes even if the field cannot be found. Without
    // a scene it stays as it was.
    m_state = kOutOfScene;
    auto* field = dynamic_cast<EForceField*>(scene->GetActor(m_actorId));
    if (field == nullptr) return true;
    // RemoveField ignores fields missing from the list, for example after Reset has cleared it. In
    // that case the field is taken out of the scene and hidden directly.
    if (m_dialog != nullptr && m_dialog->GetFieldList().Contains(m_actorId)) {
      m_dialog->RemoveField(field);
    } else {
      scene->DestroyForceField(field);
      field->SetVisible(false);
    }
    return true;
  }
  m_state = kInScene;
  // A removed field is no longer among the scene's actors, so it comes from the separate lookup
  // for removed ones.
  auto* field = dynamic_cast<EForceField*>(scene->FindRemovedActor(m_actorId));
  if (field == nullptr) return true;
  // Back in the scene first: the list and the dialogs find it by its id.
  scene->AddActor(field, false);
  if (m_dialog != nullptr) m_dialog->AddField(field);
  field->SetVisible(true);
  return true;
}

EForceVolumePresenceUndo::EForceVolumePresenceUndo(EForcesDialog* dialog, EForceVolume* volume,
                                                   State state)
    : EForcePresenceUndo(state == kInScene ? "Create force volume" : "Delete force volume", dialog,
                         volume != nullptr ? volume->GetID() : -1, state) {}

// The counterpart for volumes, with the same flip of m_state. Taking a volume out through
// RemoveVolume also makes the polygon editor release its outline, which the direct path does not
// need to do for a volume that is not listed.
bool EForceVolumePresenceUndo::Undo() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return true;
  if (m_state == kInScene) {
    m_state = kOutOfScene;
    auto* volume = dynamic_cast<EForceVolume*>(scene->GetActor(m_actorId));
    if (volume == nullptr) return true;
    if (m_dialog != nullptr && m_dialog->GetVolumeList().Contains(m_actorId)) {
      m_dialog->RemoveVolume(volume);
    } else {
      scene->DestroyForceVolume(volume);
      volume->SetVisible(false);
    }
    return true;
  }
  m_state = kInScene;
  auto* volume = dynamic_cast<EForceVolume*>(scene->FindRemovedActor(m_actorId));
  if (volume == nullptr) return true;
  // Must come before AddVolume, which selects the volume; the property dialog then looks it up by
  // id to hand its outline to the polygon editor.
  scene->AddActor(volume, false);
  volume->SetVisible(true);
  if (m_dialog != nullptr) m_dialog->AddVolume(volume);
  return true;
}
