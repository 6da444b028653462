/*
 * Records one path edit and reverses it on request. The path is held by ID and looked up again for
 * a step, first among the live paths and then among the actors the scene keeps after removal, so
 * the record holds no path pointer. Undo also serves as redo: it turns its own record round,
 * swapping create with delete, or the stored widths with the current ones.
 */
#include "editor/maptools/EPathUndo.h"

#include "editor/maptools/EPathDialog.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

namespace {

const char* NameOf(EPathUndoKind kind) {
  switch (kind) {
    case PATH_UNDO_CREATE:
      return "Create Path";
    case PATH_UNDO_ALTER:
      return "Alter path";
    case PATH_UNDO_DELETE:
      return "Delete Path";
  }
  return "";
}

}  // namespace

EPath* FindLivePath(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  return dynamic_cast<EPath*>(scene->GetPath(id));
}

EPath* FindLiveOrKeptPath(int id) {
  if (EPath* live = FindLivePath(id)) return live;
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id >= 0 ? dynamic_cast<EPath*>(scene->FindRemovedActor(id)) : nullptr;
}

EPathUndo::EPathUndo(EPathDialog* dialog, EPath* path, EPathUndoKind kind)
    : EUndoCommand(NameOf(kind)),
      m_dialog(dialog),
      m_kind(kind),
      m_pathId(path != nullptr ? path->GetID() : -1) {
  // The widths are read here, so an alter command has to be constructed before the path changes.
  // One width is stored per node that has a successor: five points give four widths.
  if (kind != PATH_UNDO_ALTER || path == nullptr) return;
  const EPolygon& points = path->GetPolygon();
  if (points.GetNumPoints() < 2) return;
  for (const EPolygon::Node* n = points.GetPoints().GetHead();
       n != nullptr && n->GetNext() != nullptr; n = n->GetNext()) {
    m_widths.push_back(path->GetWidth(n->GetValue()));
  }
}

EPath* EPathUndo::FindPath() const {
  return FindLiveOrKeptPath(m_pathId);
}

bool EPathUndo::Undo() {
  EPath* path = FindPath();
  // A path that can no longer be found counts as done.
  if (path == nullptr) return true;
  EScene* scene = EScene::GetInstance();
  switch (m_kind) {
    case PATH_UNDO_CREATE:
      m_kind = PATH_UNDO_DELETE;
      // The dialog's removal takes it out of the scene too; the scene keeps
      // it (once) while the editor runs.
      if (m_dialog != nullptr) {
        m_dialog->RemovePath(path);
      } else if (scene != nullptr) {
        scene->RemoveActor(path);
      }
      break;
    case PATH_UNDO_ALTER: {
      size_t i = 0;
      for (const EPolygon::Node* n = path->GetPolygon().GetPoints().GetHead();
           n != nullptr && i < m_widths.size(); n = n->GetNext(), ++i) {
        // Swaps instead of copying: with 300 stored and 500 on the path, this call leaves 300 on
        // the path and 500 in the record, and the next call restores 500.
        const float current = path->GetWidth(n->GetValue());
        path->SetWidth(n->GetValue(), m_widths[i]);
        m_widths[i] = current;
      }
      path->RebuildLanes();
      break;
    }
    case PATH_UNDO_DELETE:
      m_kind = PATH_UNDO_CREATE;
      // Back into the scene first, so that the dialog finds it live.
      if (scene != nullptr) scene->AddActor(path, false);
      if (m_dialog != nullptr) m_dialog->AddPath(path);
      break;
  }
  return true;
}
