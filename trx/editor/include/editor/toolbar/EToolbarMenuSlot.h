// EToolbarMenuSlot: the toolbar item that hosts a menu bar. It draws nothing;
// the menu bar lies over it in the same window and follows it: moves and
// resizes of the slot's parent place the bar on the slot's rectangle again,
// visibility and activity go to the bar instead of the slot, and events the
// slot receives go to the bar. The bar is owned by the window it lies in.
#pragma once

#include "xgui/core/XControl.h"

class XMenuBar;

class EToolbarMenuSlot : public XControl {
 public:
  EToolbarMenuSlot(const XRect& rect, const BLString& caption);
  // Forgets the bar (owned elsewhere).
  ~EToolbarMenuSlot() override;

  // The bar becomes a child of the slot's parent, below the slot (so that
  // the parent's moves and resizes reach the bar before the slot), and is
  // placed on the slot. Null forgets the bar.
  void SetMenuBar(XMenuBar* bar);
  XMenuBar* GetMenuBar() const { return m_bar; }

  // The slot's rectangle, relative to the parent's client origin, to the bar.
  void OnParentResized() override;
  void MoveBy(float dx, float dy) override;
  void SetVisible(bool visible) override;
  void SetActive(bool active) override;
  void Draw() override {}
  // The bar's answer; false without a bar.
  bool HandleEvent(const XEvent& event) override;

 private:
  void PlaceBar();

  XMenuBar* m_bar = nullptr;
};
