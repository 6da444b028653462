/*
 * Common base for dialogs that edit actors with an outline polygon. The selection is kept as an
 * actor id, looked up in the scene on each use, together with the item's key in the list. List
 * choices, shift-clicks on the map and renames all end in SelectObject, which brings the list,
 * polygon editor and controls into step. Derived classes say which actors belong to the tool,
 * where their outline is, how they are hit and how they are destroyed.
 */
#include "editor/mapmodes/EOutlineToolDialog.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

EOutlineToolDialog::EOutlineToolDialog(EPolygonEditor* polygonEditor, const char* layout,
                                       const char* caption, const char* listName,
                                       const char* nameBoxName, ActorType type, bool floorPoints)
    : m_polygonEditor(polygonEditor), m_type(type), m_floorPoints(floorPoints) {
  CreateEditorDialog(m_dialog, layout, caption, this, kEditorDialogFlags, 2, 20);
  PlaceLowerLeft(m_dialog.GetWindow());
  m_list = EMapObjectList(m_dialog.GetControlOf<XListbox>(listName));
  m_name = m_dialog.GetControlOf<XEditbox>(nameBoxName);
}

EOutlineToolDialog::~EOutlineToolDialog() {
  // The polygon editor may outlive the tool by a moment at the editor's
  // end; it must not keep an outline or a listener the tool gave it.
  ReleaseOutline();
  if (m_polygonEditor != nullptr && m_polygonEditor->GetListener() == this)
    m_polygonEditor->SetListener(nullptr);
}

// Also gives null when the id belongs to an actor of another kind, which is what lets derived
// classes cast the result.
EActor* EOutlineToolDialog::ActorOfId(int id) const {
  EScene* scene = EScene::GetInstance();
  EActor* actor = scene != nullptr && id >= 0 ? scene->GetActor(id) : nullptr;
  return actor != nullptr && IsToolObject(actor) ? actor : nullptr;
}

EActor* EOutlineToolDialog::GetSelectedActor() const {
  return ActorOfId(m_selectedId);
}

// Takes the outline away only if it is the selected actor's; a polygon set by another tool stays.
void EOutlineToolDialog::ReleaseOutline() {
  EActor* actor = GetSelectedActor();
  if (actor != nullptr && m_polygonEditor != nullptr &&
      m_polygonEditor->GetPolygon() == OutlineOf(*actor)) {
    m_polygonEditor->SetPolygon(nullptr);
  }
}

void EOutlineToolDialog::Show() {
  ShowEditorWindow(m_dialog.GetWindow(), true);
  if (m_polygonEditor != nullptr) m_polygonEditor->SetListener(this);
}

// The selected id survives hiding, but the polygon editor has no outline again until the next
// SelectObject.
void EOutlineToolDialog::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (m_polygonEditor == nullptr) return;
  if (m_polygonEditor->GetListener() == this) m_polygonEditor->SetListener(nullptr);
  m_polygonEditor->Hide();
  m_polygonEditor->SetPolygon(nullptr);
  m_polygonEditor->SetFloorPlacement(false);
}

void EOutlineToolDialog::Clear() {
  // Must come before the id is reset, as the outline is found through it.
  ReleaseOutline();
  m_selectedId = -1;
  m_list.Clear();
  m_selectedItem = -1;
}

void EOutlineToolDialog::AddObject(EActor* actor) {
  if (actor == nullptr) return;
  m_list.Add(*actor);
  // Adding sorts the list, so the key is read again.
  if (m_selectedItem != -1) m_selectedItem = m_list.GetSelected();
}

// A null actor leaves the current selection as it is. The id is stored before ShowSelected, since
// overrides may look the actor up through it.
void EOutlineToolDialog::SelectObject(EActor* actor) {
  if (actor == nullptr) return;
  m_selectedId = actor->GetID();
  m_selectedItem = m_list.Select(m_selectedId);
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(OutlineOf(*actor));
    m_polygonEditor->Show();
    if (m_floorPoints) m_polygonEditor->SetFloorPlacement(true);
  }
  if (m_name != nullptr) m_name->SetCaption(actor->GetName());
  ShowSelected(*actor);
}

void EOutlineToolDialog::DeleteSelected() {
  EActor* actor = GetSelectedActor();
  if (actor == nullptr || m_selectedItem == -1) return;
  // The outline belongs to the actor, so the polygon editor drops it before Destroy.
  if (m_polygonEditor != nullptr) {
    m_polygonEditor->SetPolygon(nullptr);
    m_polygonEditor->Hide();
  }
  m_list.Remove(actor->GetID());
  m_selectedId = -1;
  m_selectedItem = -1;
  // While the editor runs the scene keeps the object until its next clear.
  if (EScene* scene = EScene::GetInstance()) Destroy(*scene, *actor);
}

bool EOutlineToolDialog::OnEvent(const XEvent& event) {
  // Shift-clicks are taken before the polygon editor sees them, so picking never edits the current
  // outline. They count as handled even when nothing is hit.
  if (event.type == editor_event::kClicked && IsModifierHeld(kModifierShift)) {
    PickAt(event.a.Float(), event.b.Float());
    return true;
  }
  XDesktop* desktop = XGetDesktop();
  const bool fromDesktop = desktop != nullptr && event.sender == desktop;
  // Desktop events go to the polygon editor first; a desktop click it declines is still reported
  // as handled below, but never reaches OnClicked.
  if (fromDesktop && OnDesktop(event)) return true;
  switch (event.type) {
    case editor_event::kClicked:
      if (!fromDesktop && event.sender != nullptr) OnClicked(event.sender);
      return true;
    case editor_event::kRepeat:
      if (event.sender != nullptr && GetSelectedActor() != nullptr)
        OnRepeat(event.sender, event.a.Int());
      return true;
    case editor_event::kChanged:
      OnChange(event);
      return true;
    default:
      return false;
  }
}

// False means the polygon editor didn't use the event, and OnEvent carries on with it.
bool EOutlineToolDialog::OnDesktop(const XEvent& event) {
  if (GetSelectedActor() == nullptr || m_polygonEditor == nullptr || !m_polygonEditor->IsShown())
    return false;
  if (!m_polygonEditor->OnEvent(event)) return false;
  AfterOutlineEvent(event);
  return true;
}

void EOutlineToolDialog::PickAt(float x, float y) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* actors = scene != nullptr ? scene->GetActorMap(m_type) : nullptr;
  if (actors == nullptr) return;
  OstVector_cl floor;
  OstVector_cl start;
  OstVector_cl end;
  PickPointUnder(x, y, floor, start, end);
  // The first hit in map order wins, not the nearest. A miss keeps the selection.
  for (auto* node = actors->GetFirst(); node != nullptr; node = actors->GetNext(node)) {
    EActor* actor = node->GetValue();
    if (actor != nullptr && IsToolObject(actor) && IsHitBy(*actor, floor, end)) {
      SelectObject(actor);
      return;
    }
  }
}

void EOutlineToolDialog::OnListCleared() {
  if (m_name != nullptr) m_name->SetCaption("");
}

void EOutlineToolDialog::OnChange(const XEvent& event) {
  XControl* sender = event.sender;
  if (sender != nullptr && sender == m_list.GetListbox()) {
    const int key = event.a.Int();
    if (key == -1) {
      OnListCleared();
    } else {
      // If the id no longer leads to a fitting actor, SelectObject gets null and does nothing.
      SelectObject(ActorOfId(m_list.IdOf(key)));
    }
    return;
  }
  if (sender != nullptr && sender == m_name) {
    if (EActor* actor = GetSelectedActor()) {
      actor->SetName(m_name->GetCaption().GetText());
      // The list takes the name back from the actor, so it shows what was really stored.
      m_list.Rename(actor->GetID(), actor->GetName().GetText());
      // Renaming sorts the list again; selecting anew refreshes the stored key and the name box.
      SelectObject(actor);
    }
    return;
  }
  // Other controls end up here, as do the polygon editor's notices, which have no sender.
  OnChanged(event);
}
