// ESpawnPointUndo: the undo step of one spawn point: created (kind 0), its
// values changed (1) or deleted (2). A step is its own inverse: undoing a
// creation takes the point out of the scene and turns the step into a
// deletion, undoing a deletion brings it back with its id and turns the
// step into a creation; a change exchanges every value of the snapshot
// (all but the name, the whole spawn object list included) with the
// point's and shows the point in the dialog.
//
// The step holds the point's id and the ids of its two paths, never
// pointers: it finds each in the scene, live or among the actors the
// editor's removal keeps; a path in neither comes back as none, a point in
// neither makes the step do nothing. It deletes no actor.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/math/OstVector.h"
#include "world/geometry/EditorServices.h"
#include "world/mapactors/ESpawnPoint.h"

class ESpawnPointDialog;

enum ESpawnPointUndoKind : int {
  SPAWN_UNDO_CREATE = 0,
  SPAWN_UNDO_CHANGE = 1,
  SPAWN_UNDO_DELETE = 2,
};

// The values of a spawn point a change step keeps, the paths by id (-1 for
// none).
struct ESpawnPointSnapshot {
  int32_t kind = SPAWN_VEHICLE;
  float interval = 0.0f;
  float variation = 0.0f;
  bool enabled = true;
  bool onPath = true;
  int standardPathId = -1;
  int escapePathId = -1;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  float radius = 0.0f;
  float initialSpeed = 0.0f;
  int32_t civilianBehaviour = 0;
  std::vector<ESpawnPoint::Entry> entries;

  static ESpawnPointSnapshot Of(const ESpawnPoint& point);
  // Every value onto the point (enabled through SetEnabled); a path the
  // scene no longer has, live or kept, becomes none.
  void ApplyTo(ESpawnPoint& point) const;
};

class ESpawnPointUndo : public EUndoCommand {
 public:
  static constexpr int kMemorySize = 288;

  // The dialog (not owned) shows the point again after an undo.
  ESpawnPointUndo(ESpawnPointDialog* dialog, const char* name, ESpawnPoint* point,
                  ESpawnPointUndoKind kind);
  ~ESpawnPointUndo() override = default;

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  ESpawnPointUndoKind GetKind() const { return m_kind; }
  int GetPointId() const { return m_pointId; }
  // True while the point is out of the scene (the step of a deletion).
  bool IsPointRemoved() const { return m_kind == SPAWN_UNDO_DELETE; }
  const ESpawnPointSnapshot& GetSnapshot() const { return m_snapshot; }

 private:
  ESpawnPointDialog* m_dialog;
  ESpawnPointUndoKind m_kind;
  int m_pointId;
  ESpawnPointSnapshot m_snapshot;
};
