/*
 * Wraps a listbox so that map objects can be found by actor id, which is stored as each item's
 * data. Three numbers must be kept apart: the id, the listbox key of an item, and the row, which
 * changes when the list is sorted. A missing listbox is tolerated throughout, and lookups answer
 * -1 when they find nothing.
 */
#include "editor/mapmodes/EMapObjectList.h"

#include "world/actors/EActor.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XListbox.h"
#include "xgui/core/XControl.h"

// Adding an actor twice gives back the existing key without a second row.
int EMapObjectList::Add(const EActor& actor) {
  if (m_list == nullptr) return -1;
  if (const int known = KeyOf(actor.GetID()); known != -1) return known;
  const int selected = m_list->GetSelected();
  const int selectedId = selected != -1 ? m_list->GetItemData(selected) : -1;
  m_list->AddItem(actor.GetName(), actor.GetID());
  m_list->Sort(1);
  // The earlier selection is restored by id, as sorting may have moved it.
  if (selected != -1) m_list->SelectByData(selectedId);
  return KeyOf(actor.GetID());
}

int EMapObjectList::KeyOf(int id) const {
  if (m_list == nullptr) return -1;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (m_list->GetItemDataAt(row) == id) return m_list->GetKeyAt(row);
  }
  return -1;
}

int EMapObjectList::Select(int id) {
  if (m_list == nullptr) return -1;
  if (!m_list->SelectByData(id)) m_list->SetSelectedRow(m_list->GetItemCount());
  return m_list->GetSelected();
}

int EMapObjectList::Rename(int id, const char* name) {
  const int key = KeyOf(id);
  if (key == -1) return GetSelected();
  m_list->SetItemText(key, name != nullptr ? name : "");
  m_list->Sort(1);
  m_list->SelectByData(id);
  return m_list->GetSelected();
}

// Returns the row the item had, found before removal: taking B from A, B, C gives 1.
int EMapObjectList::Remove(int id) {
  const int key = KeyOf(id);
  if (key == -1) return -1;
  int row = 0;
  while (row < m_list->GetItemCount() && m_list->GetKeyAt(row) != key) ++row;
  m_list->RemoveItem(key);
  return row;
}

void EMapObjectList::Clear() {
  if (m_list != nullptr) m_list->Clear();
}

int EMapObjectList::IdOf(int key) const {
  if (m_list == nullptr || m_list->GetItem(key) == nullptr) return -1;
  return m_list->GetItemData(key);
}

int EMapObjectList::GetSelected() const {
  return m_list != nullptr ? m_list->GetSelected() : -1;
}

int EMapObjectList::GetCount() const {
  return m_list != nullptr ? m_list->GetItemCount() : 0;
}

int EMapObjectList::IdAtRow(int row) const {
  if (m_list == nullptr || row < 0 || row >= m_list->GetItemCount()) return -1;
  return m_list->GetItemDataAt(row);
}

void ShowValue(XControl* control, const char* format, float value) {
  if (control != nullptr) control->SetCaption(BLString(format, static_cast<double>(value)));
}

void PickPointUnder(float x, float y, OstVector_cl& point, OstVector_cl& start, OstVector_cl& end) {
  ScreenToWorldRay(x, y, start, end);
  // With no floor under the cursor, the ray's start stands in, so point is always set.
  if (!PickFloorPoint(x, y, point)) point = start;
}
