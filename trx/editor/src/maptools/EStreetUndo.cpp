/*
 * Holds one step of the street history: the creation, the deletion or a width change of a street
 * known by its id. Undo turns the step into its own opposite, by flipping the kind or by swapping
 * saved and present widths, so a second call brings the change back. A width step must be built
 * before the widths change, because the constructor copies them.
 */
#include "editor/maptools/EStreetUndo.h"

#include "editor/maptools/EStreetDialog.h"
#include "world/actors/EStreet.h"
#include "world/scene/EScene.h"

namespace {

const char* StreetStepName(EStreetUndoKind kind) {
  switch (kind) {
    case STREET_UNDO_CREATE:
      return "Create street";
    case STREET_UNDO_ALTER:
      return "Alter street";
    case STREET_UNDO_DELETE:
      return "Delete street";
  }
  return "";
}

// Removed actors are searched too, since a deleted street must be found again to be put back.
EStreet* FindStreet(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id < 0) return nullptr;
  if (auto* live = dynamic_cast<EStreet*>(scene->GetStreet(id))) return live;
  return dynamic_cast<EStreet*>(scene->FindRemovedActor(id));
}

}  // namespace

EStreetUndo::EStreetUndo(EStreetDialog* dialog, EStreet* street, EStreetUndoKind kind)
    : EUndoCommand(StreetStepName(kind)),
      m_dialog(dialog),
      m_kind(kind),
      m_streetId(street != nullptr ? street->GetID() : -1) {
  if (kind != STREET_UNDO_ALTER || street == nullptr) return;
  // Saves a width for each point but the last: four points give three widths.
  for (const EPolygon::Node* n = street->GetPolygon().GetPoints().GetHead();
       n != nullptr && n->GetNext() != nullptr; n = n->GetNext()) {
    m_widths.push_back(street->GetWidth(n->GetValue()));
  }
}

bool EStreetUndo::Undo() {
  EStreet* street = FindStreet(m_streetId);
  EScene* scene = EScene::GetInstance();
  if (street == nullptr || scene == nullptr) return true;
  switch (m_kind) {
    case STREET_UNDO_CREATE:
      m_kind = STREET_UNDO_DELETE;
      scene->RemoveActor(street);
      if (m_dialog != nullptr) m_dialog->RefreshList();
      break;
    case STREET_UNDO_ALTER: {
      size_t i = 0;
      for (const EPolygon::Node* n = street->GetPolygon().GetPoints().GetHead();
           n != nullptr && i < m_widths.size(); n = n->GetNext(), ++i) {
        // With 4 saved and 6 on the street, the street gets 4 and the step keeps 6.
        const float current = street->GetWidth(n->GetValue());
        street->SetWidth(n->GetValue(), m_widths[i], true);
        m_widths[i] = current;
      }
      break;
    }
    case STREET_UNDO_DELETE:
      m_kind = STREET_UNDO_CREATE;
      scene->AddActor(street, false);
      if (m_dialog != nullptr) m_dialog->RefreshList();
      break;
  }
  return true;
}
