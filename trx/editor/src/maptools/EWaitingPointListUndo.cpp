/*
 * Undoes and redoes the creation or deletion of a waiting point by switching its kind at each
 * effective Undo call. With a dialog, the list, editor and scene are updated through its add and
 * remove methods; without one, the step handles the scene and visibility itself. The point is held
 * by id and is found whether it is live or removed.
 */
#include "editor/maptools/EWaitingPointListUndo.h"

#include "editor/maptools/EWaitingPointsDialog.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

namespace {

EWaitingPoint* FindWaitingPoint(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  if (auto* live = dynamic_cast<EWaitingPoint*>(scene->GetWaitingPoint(id))) return live;
  return dynamic_cast<EWaitingPoint*>(scene->FindRemovedActor(id));
}

}  // namespace

EWaitingPointListUndo::EWaitingPointListUndo(EWaitingPointsDialog* dialog, EWaitingPoint* point,
                                             EWaitingPointListUndoKind kind)
    : EUndoCommand(kind == WAITING_LIST_UNDO_CREATE ? "Create waiting point"
                                                    : "Delete waiting point"),
      m_dialog(dialog),
      m_kind(kind),
      m_pointId(point != nullptr ? point->GetID() : -1) {}

bool EWaitingPointListUndo::Undo() {
  EWaitingPoint* point = FindWaitingPoint(m_pointId);
  EScene* scene = EScene::GetInstance();
  // A point found in neither place leaves the kind unchanged, so the step does not switch
  // direction.
  if (point == nullptr || scene == nullptr) return true;
  if (m_kind == WAITING_LIST_UNDO_CREATE) {
    m_kind = WAITING_LIST_UNDO_DELETE;
    // The dialog's removal takes it out of the scene, which keeps it.
    if (m_dialog != nullptr) {
      m_dialog->RemoveWaitingPoint(point);
    } else {
      point->SetVisible(false);
      scene->RemoveActor(point);
    }
    return true;
  }
  m_kind = WAITING_LIST_UNDO_CREATE;
  // Back into the scene first, so that the dialog finds it live.
  if (scene->FindRemovedActor(m_pointId) == point) scene->AddActor(point, false);
  if (m_dialog != nullptr) m_dialog->AddWaitingPoint(point);
  point->SetVisible(true);
  return true;
}
