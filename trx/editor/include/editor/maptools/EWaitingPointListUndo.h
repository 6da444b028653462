// EWaitingPointListUndo: the waiting point list's step of a creation or a
// deletion. A step is its own inverse: undoing a creation takes the point
// out of the list and the scene with its display off, turning the step into
// a deletion; undoing a deletion brings the point back into the scene with
// its id, lists it again and switches its display on, turning the step into
// a creation.
//
// The step holds the point's id and finds it in the scene, live or kept by
// the editor's removal; it does nothing when the point is in neither. It
// deletes no point: while the point is out of the scene the scene keeps it.
#pragma once

#include "world/geometry/EditorServices.h"

class EWaitingPoint;
class EWaitingPointsDialog;

enum EWaitingPointListUndoKind : int {
  WAITING_LIST_UNDO_CREATE = 0,
  WAITING_LIST_UNDO_DELETE = 1,
};

class EWaitingPointListUndo : public EUndoCommand {
 public:
  static constexpr int kMemorySize = 248;

  // Named "Create waiting point" or "Delete waiting point". The dialog is
  // not owned.
  EWaitingPointListUndo(EWaitingPointsDialog* dialog, EWaitingPoint* point,
                        EWaitingPointListUndoKind kind);
  ~EWaitingPointListUndo() override = default;

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  EWaitingPointListUndoKind GetKind() const { return m_kind; }
  int GetPointId() const { return m_pointId; }
  // True while the point is out of the scene (the step of a deletion).
  bool IsPointRemoved() const { return m_kind == WAITING_LIST_UNDO_DELETE; }

 private:
  EWaitingPointsDialog* m_dialog;
  EWaitingPointListUndoKind m_kind;
  int m_pointId;
};
