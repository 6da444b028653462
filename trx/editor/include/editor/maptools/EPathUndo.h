// EPathUndo: the undo step of one path: created (kind 0), widths altered
// (1) or deleted (2). A step is its own inverse: undoing a creation takes
// the path out of the list and the scene and turns the step into a
// deletion; undoing a deletion lists the path again (selected, current) and
// brings it back into the scene with its id, turning the step into a
// creation; an alteration exchanges the saved widths with the path's.
//
// The step holds the path's id, never a pointer: it finds the path in the
// scene, live or among the actors the editor's removal keeps, and does
// nothing when it is in neither. It deletes no path; the scene keeps a
// removed one until its next clear.
#pragma once

#include <vector>

#include "world/geometry/EditorServices.h"

class EPath;
class EPathDialog;

enum EPathUndoKind : int {
  PATH_UNDO_CREATE = 0,
  PATH_UNDO_ALTER = 1,
  PATH_UNDO_DELETE = 2,
};

class EPathUndo : public EUndoCommand {
 public:
  static constexpr int kMemorySize = 384;

  // Named "Create Path", "Alter path" or "Delete Path". An alteration of a
  // path of at least two points saves the widths of its points in order,
  // all but the last. The dialog (not owned) lists the path again.
  EPathUndo(EPathDialog* dialog, EPath* path, EPathUndoKind kind);
  ~EPathUndo() override = default;

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  EPathUndoKind GetKind() const { return m_kind; }
  int GetPathId() const { return m_pathId; }
  // True while the path is out of the scene (the step of a deletion).
  bool IsPathRemoved() const { return m_kind == PATH_UNDO_DELETE; }
  const std::vector<float>& GetWidths() const { return m_widths; }

 private:
  EPath* FindPath() const;

  EPathDialog* m_dialog;
  EPathUndoKind m_kind;
  int m_pathId;
  std::vector<float> m_widths;
};

// The path of the id in the current scene: live, or also kept by the
// editor's removal; null when there is none.
EPath* FindLivePath(int id);
EPath* FindLiveOrKeptPath(int id);
