// EVirtualObjectUndo: the undo step of one virtual object: added (kind 0),
// altered (1: its height and its footprint and snow flags) or deleted (2).
// A step is its own inverse: undoing an addition takes the object out of
// the list and the scene and hides it, turning the step into a deletion;
// undoing a deletion lists and selects it again, brings it back into the
// scene with its id, shows and rebuilds it, turning the step into an
// addition; an alteration exchanges the three values with the object's and
// rebuilds it (the dialog's controls stay as they are).
//
// The step holds the object's id: it finds the object in the scene, live
// or kept by the editor's removal, and does nothing when it is in neither.
// It deletes no object.
#pragma once

#include "world/geometry/EditorServices.h"

class EVirtualObject;
class EVirtualObjectDialog;

enum EVirtualObjectUndoKind : int {
  VIRTUAL_UNDO_CREATE = 0,
  VIRTUAL_UNDO_ALTER = 1,
  VIRTUAL_UNDO_DELETE = 2,
};

class EVirtualObjectUndo : public EUndoCommand {
 public:
  static constexpr int kMemorySize = 324;

  // Named "Add Virtual Object", "Alter Virtual Object" or "Delete Virtual
  // Object"; keeps the object's height and flags. A deletion's step hides
  // the object when it is made. The dialog is not owned.
  EVirtualObjectUndo(EVirtualObjectDialog* dialog, EVirtualObject* object,
                     EVirtualObjectUndoKind kind);
  ~EVirtualObjectUndo() override = default;

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  EVirtualObjectUndoKind GetKind() const { return m_kind; }
  int GetObjectId() const { return m_objectId; }
  // True while the object is out of the scene (the step of a deletion).
  bool IsObjectRemoved() const { return m_kind == VIRTUAL_UNDO_DELETE; }

 private:
  EVirtualObjectDialog* m_dialog;
  EVirtualObjectUndoKind m_kind;
  int m_objectId;
  float m_height = 0.0f;
  bool m_footprints = false;
  bool m_snow = false;
};
