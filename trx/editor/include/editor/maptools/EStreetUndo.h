// EStreetUndo: the undo step of one street: created (kind 0), widths
// altered (1) or deleted (2). A step is its own inverse: undoing a creation
// takes the street out of the scene and turns the step into a deletion,
// undoing a deletion brings it back with its id and turns the step into a
// creation (the street dialog's list refreshed either way); an alteration
// exchanges the saved widths with the street's, each change reaching the
// route finder.
//
// The step holds the street's id: it finds the street in the scene, live
// or kept by the editor's removal, and does nothing when it is in neither.
// It deletes no street.
#pragma once

#include <vector>

#include "world/geometry/EditorServices.h"

class EStreet;
class EStreetDialog;

enum EStreetUndoKind : int {
  STREET_UNDO_CREATE = 0,
  STREET_UNDO_ALTER = 1,
  STREET_UNDO_DELETE = 2,
};

class EStreetUndo : public EUndoCommand {
 public:
  static constexpr int kMemorySize = 244;

  // Named "Create street", "Alter street" or "Delete street". An
  // alteration saves the widths of the street's points in order, all but
  // the last. The dialog (not owned) refreshes its list.
  EStreetUndo(EStreetDialog* dialog, EStreet* street, EStreetUndoKind kind);
  ~EStreetUndo() override = default;

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  EStreetUndoKind GetKind() const { return m_kind; }
  int GetStreetId() const { return m_streetId; }
  // True while the street is out of the scene (the step of a deletion).
  bool IsStreetRemoved() const { return m_kind == STREET_UNDO_DELETE; }

 private:
  EStreetDialog* m_dialog;
  EStreetUndoKind m_kind;
  int m_streetId;
  std::vector<float> m_widths;
};
