// EForcesDialog: the editor's tool of the forces mode (the dialog "Forces"
// at (2, 20)): one sorted list of the scene's force fields and one of its
// force volumes, each with a name box (Enter renames to a name no other
// field or volume carries), a New and a Delete button (undo steps). At
// most one field or one volume is current; the current one is edited by
// the force field dialog or the force volume dialog, which the tool shows
// while it shows itself. A Shift click into the 3D view picks a field
// whose sphere the ray reaches, else a volume around the floor point. A
// deleted field or volume leaves the scene, which keeps it while the
// editor runs and frees it at its next clear. Main thread only.
#pragma once

#include <cstdint>

#include "editor/mapmodes/EMapObjectList.h"
#include "baselib/text/BLString.h"
#include "world/geometry/EditorServices.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EForceField;
class EForceFieldDialog;
class EForceVolume;
class EForceVolumeDialog;
class EUndoHistoryDialog;
class XButton;
class XEditbox;
class XWindow;

class EForcesDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/forces.xml";
  // A new field stands this high above the point the camera looks at.
  static constexpr float kNewFieldHeight = 10.0f;

  // The dialog made hidden; the property dialogs and the history are not
  // owned (null history: no steps).
  EForcesDialog(EForceFieldDialog* fieldDialog, EForceVolumeDialog* volumeDialog,
                EUndoHistoryDialog* history);
  ~EForcesDialog() override;
  EForcesDialog(const EForcesDialog&) = delete;
  EForcesDialog& operator=(const EForcesDialog&) = delete;

  // The window shown, and the property dialog of the current one.
  void Show();
  // The window and both property dialogs hidden.
  void Hide();
  bool IsShown() const;

  // Listed (once), sorted, and made current.
  void AddField(EForceField* field);
  void AddVolume(EForceVolume* volume);
  // Made current: its entry selected, its name shown, the other list
  // without selection; its property dialog shown while the tool shows.
  void SelectField(EForceField* field);
  void SelectVolume(EForceVolume* volume);
  // A listed one leaves the scene and the list (a field switched off, a
  // volume's mesh switched off); when it was current there is none, and
  // its property dialog lets go of it and hides. Nothing for an unlisted
  // one.
  void RemoveField(EForceField* field);
  void RemoveVolume(EForceVolume* volume);
  // Before a map loads: no current field or volume, both lists and name
  // boxes emptied; the actors are the scene's.
  void Reset();

  // A new one where the camera looks, named with the next free name, made
  // current; an undo step.
  void NewField();
  void NewVolume();
  // The current one, when its list has a selection, deleted; an undo step.
  void DeleteField();
  void DeleteVolume();

  // No force field (volume) of the scene carries the name, compared
  // without case.
  static bool IsFieldNameFree(const char* name);
  static bool IsVolumeNameFree(const char* name);
  // "Force Field %d" ("Force Volume %d") with the smallest free number
  // from 1.
  static BLString NextFieldName();
  static BLString NextVolumeName();

  bool OnEvent(const XEvent& event) override;

  EForceField* GetCurrentField() const;
  EForceVolume* GetCurrentVolume() const;
  const EMapObjectList& GetFieldList() const { return m_fields; }
  const EMapObjectList& GetVolumeList() const { return m_volumes; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  void PickAt(float x, float y);
  void OnChanged(const XEvent& event);
  void OnKeyDown(const XEvent& event);
  void ShowFieldName();
  void ShowVolumeName();

  EForceFieldDialog* m_fieldDialog;
  EForceVolumeDialog* m_volumeDialog;
  EUndoHistoryDialog* m_history;
  XDialog m_dialog;
  EMapObjectList m_fields{nullptr};
  EMapObjectList m_volumes{nullptr};
  XEditbox* m_fieldName = nullptr;
  XEditbox* m_volumeName = nullptr;
  XButton* m_newField = nullptr;
  XButton* m_deleteField = nullptr;
  XButton* m_newVolume = nullptr;
  XButton* m_deleteVolume = nullptr;
  int m_fieldId = -1;
  int m_volumeId = -1;
};

// The undo step of a force field's or volume's creation or deletion. Undo
// and Redo do the same: each call takes the actor out of the scene and the
// tool's list when it is in, or puts it back (listed, current, switched
// on) when it is out. It holds the actor's id: the scene keeps a removed
// actor while the editor runs and frees it at its clear.
class EForcePresenceUndo : public EUndoCommand {
 public:
  enum State : int { kInScene = 0, kOutOfScene = 1 };

  int GetState() const { return m_state; }
  int GetActorId() const { return m_actorId; }
  bool Redo() override { return Undo(); }

 protected:
  EForcePresenceUndo(const char* name, EForcesDialog* dialog, int actorId, State state);

  EForcesDialog* m_dialog;
  int m_actorId;
  int m_state;
};

class EForceFieldPresenceUndo : public EForcePresenceUndo {
 public:
  static constexpr int kMemorySize = 292;
  // "Create forcefield" (kInScene) or "Delete forcefield" (kOutOfScene:
  // the field is about to go; the next call puts it back).
  EForceFieldPresenceUndo(EForcesDialog* dialog, EForceField* field, State state);
  bool Undo() override;
  int GetMemorySize() const override { return kMemorySize; }
};

class EForceVolumePresenceUndo : public EForcePresenceUndo {
 public:
  static constexpr int kMemorySize = 232;
  // "Create force volume" or "Delete force volume".
  EForceVolumePresenceUndo(EForcesDialog* dialog, EForceVolume* volume, State state);
  bool Undo() override;
  int GetMemorySize() const override { return kMemorySize; }
};
