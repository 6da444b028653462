/*
 * Undoes the creation, change or deletion of a spawn point. Undo turns the record into its own
 * opposite as it runs, so calling it again carries the step forward once more. Spawn points and
 * paths are held by id and looked up when needed, because an actor can leave the scene and come
 * back between two calls.
 */
#include "editor/maptools/ESpawnPointUndo.h"

#include <utility>

#include "editor/maptools/EPathUndo.h"
#include "editor/maptools/ESpawnPointDialog.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

namespace {

// Records the absence of a path as -1, so a snapshot holds no pointers to paths.
int IdOf(const EPath* path) {
  return path != nullptr ? path->GetID() : -1;
}

// Looks in the scene first and then among the removed actors it keeps; undoing a deletion depends
// on that second lookup. Gives null without a scene, for a negative id, or when neither place has
// a spawn point under the id.
ESpawnPoint* FindPoint(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  if (auto* live = dynamic_cast<ESpawnPoint*>(scene->GetSpawnPoint(id))) return live;
  return dynamic_cast<ESpawnPoint*>(scene->FindRemovedActor(id));
}

}  // namespace

ESpawnPointSnapshot ESpawnPointSnapshot::Of(const ESpawnPoint& point) {
  ESpawnPointSnapshot s;
  s.kind = point.GetKind();
  s.interval = point.GetInterval();
  s.variation = point.GetVariation();
  s.enabled = point.IsEnabled();
  s.onPath = point.IsOnPath();
  s.standardPathId = IdOf(point.GetStandardPath());
  s.escapePathId = IdOf(point.GetEscapePath());
  s.position = point.GetPosition();
  s.radius = point.GetSpawnRadius();
  s.initialSpeed = point.GetInitialSpeed();
  s.civilianBehaviour = point.GetCivilianBehaviour();
  s.entries = point.GetEntries();
  return s;
}

void ESpawnPointSnapshot::ApplyTo(ESpawnPoint& point) const {
  point.SetKind(kind);
  point.SetInterval(interval);
  point.SetVariation(variation);
  point.SetEnabled(enabled);
  point.SetOnPath(onPath);
  point.SetStandardPath(FindLiveOrKeptPath(standardPathId));
  point.SetEscapePath(FindLiveOrKeptPath(escapePathId));
  point.SetPosition(position);
  point.SetSpawnRadius(radius);
  point.SetInitialSpeed(initialSpeed);
  point.SetCivilianBehaviour(civilianBehaviour);
  point.ClearEntries();
  for (const ESpawnPoint::Entry& entry : entries) point.AddEntry(entry.prototype, entry.weight);
}

ESpawnPointUndo::ESpawnPointUndo(ESpawnPointDialog* dialog, const char* name, ESpawnPoint* point,
                                 ESpawnPointUndoKind kind)
    : EUndoCommand(name),
      m_dialog(dialog),
      m_kind(kind),
      m_pointId(point != nullptr ? point->GetID() : -1) {
  if (point != nullptr) m_snapshot = ESpawnPointSnapshot::Of(*point);
}

bool ESpawnPointUndo::Undo() {
  ESpawnPoint* point = FindPoint(m_pointId);
  // With no point left to act on, the step still reports success and changes nothing.
  if (point == nullptr) return true;
  EScene* scene = EScene::GetInstance();
  switch (m_kind) {
    case SPAWN_UNDO_CREATE:
      m_kind = SPAWN_UNDO_DELETE;
      // The dialog's removal takes it out of the scene, which keeps it.
      if (m_dialog != nullptr) {
        m_dialog->RemoveSpawnPoint(point);
      } else if (scene != nullptr) {
        scene->RemoveActor(point);
      }
      break;
    case SPAWN_UNDO_CHANGE: {
      // The present state must be captured before the old one overwrites it. With interval 5
      // stored and 8 current, this sets 5 and keeps 8 for the next call.
      ESpawnPointSnapshot now = ESpawnPointSnapshot::Of(*point);
      m_snapshot.ApplyTo(*point);
      m_snapshot = std::move(now);
      if (m_dialog != nullptr) m_dialog->SelectSpawnPoint(point);
      break;
    }
    case SPAWN_UNDO_DELETE:
      m_kind = SPAWN_UNDO_CREATE;
      if (scene != nullptr) scene->AddActor(point, false);
      if (m_dialog != nullptr) m_dialog->RefreshAndSelect(point);
      break;
  }
  return true;
}
