/*
 * Serves as both undo and redo for adding, altering or deleting a virtual object. Each effective
 * Undo call puts the stored state in place and turns the step into its opposite, so the next call
 * reverses it. The step holds only the object's id and looks it up again at each call, first among
 * the live objects and then among the removed ones, so it works on either side of a removal.
 */
#include "editor/maptools/EVirtualObjectUndo.h"

#include "editor/maptools/EVirtualObjectDialog.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"

namespace {

const char* VirtualStepName(EVirtualObjectUndoKind kind) {
  switch (kind) {
    case VIRTUAL_UNDO_CREATE:
      return "Add Virtual Object";
    case VIRTUAL_UNDO_ALTER:
      return "Alter Virtual Object";
    case VIRTUAL_UNDO_DELETE:
      return "Delete Virtual Object";
  }
  return "";
}

EVirtualObject* FindVirtualObject(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  if (auto* live = dynamic_cast<EVirtualObject*>(scene->GetVirtualObject(id))) return live;
  return dynamic_cast<EVirtualObject*>(scene->FindRemovedActor(id));
}

}  // namespace

// Build an alter step before changing the object, because the values read here are the ones Undo
// goes back to. A deletion step also hides the object at once, but does not take it out of the
// scene.
EVirtualObjectUndo::EVirtualObjectUndo(EVirtualObjectDialog* dialog, EVirtualObject* object,
                                       EVirtualObjectUndoKind kind)
    : EUndoCommand(VirtualStepName(kind)),
      m_dialog(dialog),
      m_kind(kind),
      m_objectId(object != nullptr ? object->GetID() : -1) {
  if (object == nullptr) return;
  m_height = object->GetHeight();
  m_footprints = object->GetFootprints();
  m_snow = object->GetSnowEffects();
  if (kind == VIRTUAL_UNDO_DELETE) object->SetVisible(false);
}

bool EVirtualObjectUndo::Undo() {
  EVirtualObject* object = FindVirtualObject(m_objectId);
  EScene* scene = EScene::GetInstance();
  // An id that no longer resolves makes the call do nothing, and it still returns true.
  if (object == nullptr || scene == nullptr) return true;
  switch (m_kind) {
    case VIRTUAL_UNDO_CREATE:
      m_kind = VIRTUAL_UNDO_DELETE;
      // The dialog's removal takes it out of the scene, which keeps it once.
      if (m_dialog != nullptr) {
        m_dialog->RemoveVirtualObject(object);
      } else {
        scene->RemoveActor(object);
      }
      object->SetVisible(false);
      break;
    case VIRTUAL_UNDO_ALTER: {
      // Stored and live values are swapped: with 2.0 stored and 5.0 live, the first call sets 2.0
      // and keeps 5.0, and the second sets 5.0 again.
      const float height = object->GetHeight();
      const bool footprints = object->GetFootprints();
      const bool snow = object->GetSnowEffects();
      object->SetHeight(m_height);
      object->SetFootprints(m_footprints);
      object->SetSnowEffects(m_snow);
      m_height = height;
      m_footprints = footprints;
      m_snow = snow;
      object->Refresh();
      break;
    }
    case VIRTUAL_UNDO_DELETE:
      m_kind = VIRTUAL_UNDO_CREATE;
      // Back into the scene first, so that the dialog finds it live.
      scene->AddActor(object, false);
      if (m_dialog != nullptr) m_dialog->SelectItem(m_dialog->AddListItem(object));
      object->SetVisible(true);
      object->Refresh();
      break;
  }
  return true;
}
