/*
 * Holds a place among its parent's controls for a menu bar and passes visibility, activity and
 * events on to that bar. SetMenuBar makes the bar a child of the same parent, and PlaceBar lays it
 * over the slot's rectangle again after each move or parent resize. Without a bar these calls do
 * nothing, and events go unhandled.
 */
#include "editor/toolbar/EToolbarMenuSlot.h"

#include "xgui/controls/XMenu.h"
#include "xgui/core/XContainer.h"

EToolbarMenuSlot::EToolbarMenuSlot(const XRect& rect, const BLString& caption)
    : XControl(rect, caption) {}

EToolbarMenuSlot::~EToolbarMenuSlot() {
  // The bar is not deleted here; the slot just drops its pointer.
  m_bar = nullptr;
}

void EToolbarMenuSlot::SetMenuBar(XMenuBar* bar) {
  m_bar = bar;
  if (bar == nullptr) return;
  if (auto* parent = dynamic_cast<XContainer*>(m_parent)) {
    if (bar->GetParent() != parent) parent->AddChild(bar);
    // The bar takes the lower of the two entries, so the parent moves and
    // resizes it before the slot places it.
    BLArray<XControl*>& children = parent->GetChildArray();
    int slotIndex = -1, barIndex = -1;
    for (int i = 0; i < children.GetSize(); ++i) {
      if (children[i] == this) slotIndex = i;
      if (children[i] == bar) barIndex = i;
    }
    // Swaps the two entries if the bar comes later: slot 2 and bar 5 become bar 2 and slot 5.
    if (slotIndex >= 0 && barIndex > slotIndex) {
      parent->SetChild(slotIndex, bar);
      parent->SetChild(barIndex, this);
    }
  }
  PlaceBar();
}

void EToolbarMenuSlot::PlaceBar() {
  if (m_bar == nullptr) return;
  // The bar's rectangle is set relative to the parent's client origin: a slot at x = 112 with the
  // origin at 10 gives 102.
  XRect relative = m_rect;
  if (m_parent != nullptr) {
    const XRect origin = m_parent->GetClientOrigin();
    relative.x -= origin.x;
    relative.y -= origin.y;
  }
  m_bar->SetRect(relative);
}

void EToolbarMenuSlot::OnParentResized() {
  PlaceBar();
}

void EToolbarMenuSlot::MoveBy(float dx, float dy) {
  // The slot moves first so that PlaceBar works from its new rectangle.
  XControl::MoveBy(dx, dy);
  PlaceBar();
}

void EToolbarMenuSlot::SetVisible(bool visible) {
  if (m_bar != nullptr) m_bar->SetVisible(visible);
}

void EToolbarMenuSlot::SetActive(bool active) {
  if (m_bar != nullptr) m_bar->SetActive(active);
}

bool EToolbarMenuSlot::HandleEvent(const XEvent& event) {
  return m_bar != nullptr && m_bar->HandleEvent(event);
}
