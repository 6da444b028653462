// HUDManager: the HUD items that hud_visible shows and hides together. Items
// are not owned; one that goes away takes itself out with RemoveItem. A
// singleton (BLSingleton.h): GetInstance makes it on first use. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "baselib/system/BLSingleton.h"

// Anything the HUD shows.
class HUDItem {
 public:
  virtual ~HUDItem() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Per frame while the HUD is visible and the item enabled; draw orders
  // come from HUDManager::NextOrder.
  virtual void UpdateHud() = 0;

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool on) { m_enabled = on; }

 private:
  bool m_enabled = true;
};

class HUDManager : public BLSingleton {
 public:
  // The first order of a frame's HUD items; each next one is lower.
  static constexpr int32_t kFirstOrder = -20000;

  static HUDManager* GetInstance();
  static void DestroyInstance();

  // Hidden; true.
  bool Init();
  // Appended (or put at the head), then shown when the HUD is visible, else
  // hidden.
  void AddItem(HUDItem* item);
  void AddItemFirst(HUDItem* item);
  // Taken out, then hidden.
  void RemoveItem(HUDItem* item);
  void ShowAll();
  void HideAll();
  // Nothing while hidden; else the orders start again at kFirstOrder and
  // every enabled item updates in list order.
  void Update();
  // The next order, lowered by one.
  int32_t NextOrder() { return m_nextOrder--; }
  // Forgets every item.
  void Clear() { m_items.clear(); }

  bool IsVisible() const { return m_visible; }
  const std::vector<HUDItem*>& GetItems() const { return m_items; }

 private:
  template <class T>
  friend class BLSingletonOf;
  HUDManager() = default;
  void Added(HUDItem* item);

  std::vector<HUDItem*> m_items;
  bool m_visible = false;
  int32_t m_nextOrder = kFirstOrder;
};
