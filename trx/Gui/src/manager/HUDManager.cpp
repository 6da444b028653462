/*
 * Keeps an ordered list of HUD items and one visibility flag that they follow. Items take the flag
 * on when added, ShowAll and HideAll switch it for the whole list, and Update runs the enabled
 * items while it is set. The list holds plain pointers and deletes no item.
 */
#include "Gui/manager/HUDManager.h"

#include <algorithm>

namespace {

BLSingletonGuard<HUDManager> g_hudManagerGuard;

}  // namespace

HUDManager* HUDManager::GetInstance() {
  return BLSingletonOf<HUDManager>::Get();
}

void HUDManager::DestroyInstance() {
  BLSingletonOf<HUDManager>::Destroy();
}

bool HUDManager::Init() {
  m_visible = false;
  return true;
}

void HUDManager::Added(HUDItem* item) {
  if (m_visible)
    item->Show();
  else
    item->Hide();
}

void HUDManager::AddItem(HUDItem* item) {
  if (item == nullptr) return;
  m_items.push_back(item);
  Added(item);
}

void HUDManager::AddItemFirst(HUDItem* item) {
  if (item == nullptr) return;
  m_items.insert(m_items.begin(), item);
  Added(item);
}

void HUDManager::RemoveItem(HUDItem* item) {
  // An unknown item is left untouched, without even a Hide.
  auto it = std::find(m_items.begin(), m_items.end(), item);
  if (it == m_items.end()) return;
  m_items.erase(it);
  item->Hide();
}

void HUDManager::ShowAll() {
  m_visible = true;
  for (HUDItem* item : m_items) item->Show();
}

void HUDManager::HideAll() {
  m_visible = false;
  for (HUDItem* item : m_items) item->Hide();
}

void HUDManager::Update() {
  if (!m_visible) return;
  // The order count starts over before the first item runs in each visible pass.
  m_nextOrder = kFirstOrder;
  // By index: an item may add or remove items while it updates.
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->IsEnabled()) m_items[i]->UpdateHud();
}
