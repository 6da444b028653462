/*
 * Keeps a control's children in a slot array and passes moves, hits, drawing and handler changes
 * on to them. A null slot is a free one, so removal leaves the other indexes as they were. Slot
 * order is drawing order, and hit tests run the other way so that the topmost child answers. Child
 * rectangles are absolute, so a move or a change of parent must shift the children too.
 */
#include "xgui/core/XContainer.h"

#include "xgui/core/XToolkitHooks.h"

namespace {
constexpr float kXShadowSize = 6.0f;
}  // namespace

XContainer::XContainer() {
  m_children.SetSize(kXChildStep);
}

XContainer::XContainer(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_children.SetSize(kXChildStep);
}

XContainer::~XContainer() {
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* child = m_children[i];
    if (child == nullptr) continue;
    m_children[i] = nullptr;
    // Unlinking first keeps the child's destructor from calling RemoveChild on a container that is
    // being destroyed.
    child->SetParent(nullptr);
    if (child->GetEventHandler() == static_cast<XEventHandler*>(this)) {
      child->SetEventHandler(nullptr);
    }
    delete child;
  }
  m_children.Clear();
}

int XContainer::IndexOf(const XControl* child) const {
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] == child) return i;
  }
  return -1;
}

XControl* XContainer::GetChild(int index) const {
  if (index < 0 || index >= m_children.GetSize()) return nullptr;
  return m_children[index];
}

void XContainer::SetRect(const XRect& rect) {
  const float oldX = m_rect.x, oldY = m_rect.y;
  XControl::SetRect(rect);
  // The shift is measured after the base added the parent's origin: from (10, 10) to (5, 5) under
  // a client origin of (20, 30) gives (25, 35), so the children move by (15, 25).
  const float dx = m_rect.x - oldX, dy = m_rect.y - oldY;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] != nullptr) m_children[i]->MoveBy(dx, dy);
  }
}

void XContainer::SetParent(XControl* parent) {
  if (m_parent != nullptr) {
    // The old origin has to be read before the base call replaces m_parent. Going from client
    // origin (100, 50) to (20, 30) shifts the children by (-80, -20) in all.
    const XRect origin = m_parent->GetClientRect();
    for (int i = 0; i < m_children.GetSize(); ++i) {
      if (m_children[i] != nullptr) m_children[i]->MoveBy(-origin.x, -origin.y);
    }
  }
  XControl::SetParent(parent);
  if (parent != nullptr) {
    const XRect origin = parent->GetClientRect();
    for (int i = 0; i < m_children.GetSize(); ++i) {
      if (m_children[i] != nullptr) m_children[i]->MoveBy(origin.x, origin.y);
    }
  }
}

void XContainer::SetVisible(bool visible) {
  if (visible == m_visible) return;
  XControl::SetVisible(visible);
  if (!visible) {
    if (XDesktopLink* desktop = XGetDesktopLink()) {
      for (int i = 0; i < m_children.GetSize(); ++i) {
        // Lets the desktop drop focus, hover or capture on a child that vanishes with its
        // container, whose own flag is already false by now.
        if (m_children[i] != nullptr) desktop->OnControlRemoved(m_children[i]);
      }
    }
  }
  if (m_menuBar != nullptr) m_menuBar->SetVisible(visible);
}

void XContainer::MoveBy(float dx, float dy) {
  XControl::MoveBy(dx, dy);
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] != nullptr) m_children[i]->MoveBy(dx, dy);
  }
}

void XContainer::ResizeBy(float dw, float dh) {
  XControl::ResizeBy(dw, dh);
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] != nullptr) m_children[i]->OnParentResized();
  }
}

XControl* XContainer::HitTest(float x, float y) {
  if (XControl::HitTest(x, y) == nullptr) return nullptr;
  const XRect& c = m_clientRect;
  if (x < c.x || y < c.y || x >= c.x + c.w || y >= c.y + c.h) return this;
  // Hits on hidden or inactive controls are passed over, so a control beneath can still answer.
  for (int i = m_children.GetSize() - 1; i >= 0; --i) {
    XControl* child = m_children[i];
    if (child == nullptr) continue;
    XControl* hit = child->HitTest(x, y);
    if (hit != nullptr && hit->IsActive() && hit->IsVisible()) return hit;
  }
  return this;
}

void XContainer::OnScreenResized() {
  for (int i = m_children.GetSize() - 1; i >= 0; --i) {
    if (m_children[i] != nullptr) m_children[i]->OnScreenResized();
  }
}

void XContainer::SetEventHandler(XEventHandler* handler) {
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* child = m_children[i];
    // Only children that shared the old handler follow, so one given its own handler keeps it;
    // m_handler must therefore change last.
    if (child != nullptr && child->GetEventHandler() == m_handler) child->SetEventHandler(handler);
  }
  m_handler = handler;
}

void XContainer::DrawChildren() {
  XDrawLink* draw = XGetDrawLink();
  if (draw == nullptr) return;
  draw->PushClip(m_clientRect);
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* child = m_children[i];
    if (child == nullptr || !child->IsVisible()) continue;
    draw->PushClip(child->GetRect());
    child->Draw();
    draw->PopClip();
    // A child's Draw may remove entries; the loop reads the array again.
    child = m_children[i];
    if (child != nullptr && child->HasDropShadow())
      draw->DrawShadow(child->GetRect(), kXShadowSize);
  }
  draw->PopClip();
}

void XContainer::SetChild(int index, XControl* child) {
  if (index >= 0 && index < m_children.GetSize()) m_children[index] = child;
}

// Takes ownership and reads the child's rectangle as relative to the client area. When all n slots
// are taken, the array grows by kXChildStep and the child goes into slot n.
XControl* XContainer::AddChild(XControl* child) {
  if (child == nullptr) return nullptr;
  child->SetParent(this);
  if (child->GetEventHandler() == nullptr) child->SetEventHandler(GetEventHandler());
  int slot = IndexOf(nullptr);
  if (slot < 0) {
    slot = m_children.GetSize();
    m_children.SetSize(slot + kXChildStep);
  }
  m_children[slot] = child;
  return child;
}

// Does not delete the child, so the caller has to look after it from here on.
void XContainer::RemoveChild(XControl* child) {
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] == child && child != nullptr) {
      m_children[i] = nullptr;
      child->SetParent(nullptr);
    }
  }
}

void XContainer::SetMenuBar(XControl* menuBar) {
  m_menuBar = menuBar;
  AddChild(menuBar);
}

XControl* XContainer::GetNextFocusable(XControl* from) {
  const int count = m_children.GetSize();
  const int start = IndexOf(from);
  if (count < 2 || start < 0 || from == nullptr) return nullptr;
  for (int step = 1; step < count; ++step) {
    // Wraps around once without coming back to the start: with 4 slots and start 2 it tries 3, 0,
    // 1.
    XControl* c = m_children[(start + step) % count];
    if (c != nullptr && c->CanTakeFocus() && c->IsActive() && c->GetVisibleFlag()) return c;
  }
  return nullptr;
}

XControl* XContainer::GetPrevFocusable(XControl* from) {
  const int count = m_children.GetSize();
  if (count < 2) return from;
  const int start = IndexOf(from);
  if (start < 0 || from == nullptr) return from;
  for (int step = 1; step < count; ++step) {
    // Adding count keeps the index from going negative: with 4 slots and start 1 it tries 0, 3, 2.
    XControl* c = m_children[(start - step + count) % count];
    if (c != nullptr && c->CanTakeFocus()) return c;
  }
  return from;
}
