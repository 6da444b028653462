/*
 * Acts as the root container that ties controls to the screen: it tracks focus, hover, capture,
 * popups and modal windows, and draws them in order. The highest occupied child slot is the top
 * window, and BringToFront both moves a window there and hands over the focus. HitTest picks the
 * receiver, trying popups, then the latest modal window, then the ordinary children. Input that
 * reaches the desktop itself is translated by HandleEvent into codes for its handler. Controls
 * report through OnControlRemoved when hidden or destroyed, so that stored pointers to them are
 * dropped.
 */
#include "xgui/desktop/XDesktop.h"

#include <cstdlib>

#include "baselib/text/BLString.h"
#include "gfx/engine/RendererVars.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/desktop/XPopupMenu.h"
#include "xgui/draw/XSkin.h"

namespace {

XDesktop* g_xDesktop = nullptr;
constexpr float kXPopupShadow = 6.0f;
// Equal to full alpha, so the elapsed milliseconds can be used as the alpha directly.
constexpr uint32_t kXFadeMs = 255;

}  // namespace

XDesktop* XGetDesktop() {
  return g_xDesktop;
}

XDesktop::XDesktop(XFontTextures* textures)
    : XContainer(
          XRect(0, 0, static_cast<float>(r_xres.GetInt()), static_cast<float>(r_yres.GetInt())),
          ""),
      m_normalFont(textures),
      m_boldFont(textures),
      m_fixedFont(textures) {
  m_faceColor = 0;
  XGetInputState().Reset();
  m_normalFont.Load(kNormalFont);
  m_boldFont.Load(kBoldFont);
  m_fixedFont.Load(kFixedFont);
  m_cursor.Load(kCursor);
  m_focus = this;
  g_xDesktop = this;
  XSetDesktopLink(this);
  if (XSkin* skin = XGetSkin()) skin->SetFixedFont(&m_fixedFont);
}

XDesktop::~XDesktop() {
  if (XSkin* skin = XGetSkin()) skin->SetFixedFont(nullptr);
  // The base destructor deletes the children later; with the link cleared they no longer call into
  // a desktop that is half gone.
  XSetDesktopLink(nullptr);
  g_xDesktop = nullptr;
  delete m_secondCursor;
  m_secondCursor = nullptr;
}

// Climbs from the control to the direct child of the desktop that holds it; null for the desktop
// itself or a control outside its tree.
XControl* XDesktop::TopChildOf(XControl* control) const {
  if (control == nullptr || control == this) return nullptr;
  XControl* c = control;
  while (c != nullptr && c->GetParent() != this) c = c->GetParent();
  return c;
}

int XDesktop::HighestOccupied() const {
  for (int i = m_children.GetSize() - 1; i >= 0; --i) {
    if (m_children[i] != nullptr) return i;
  }
  return -1;
}

XControl* XDesktop::GetTopWindow() const {
  const int top = HighestOccupied();
  return top >= 0 ? m_children[top] : nullptr;
}

void XDesktop::OpenPopup(XPopupMenu* menu) {
  // Hiding the old popup can lead to OnControlRemoved, which clears both popup fields, so the new
  // values are set only afterwards.
  if (m_popup != nullptr) m_popup->GetPopupControl()->SetVisible(false);
  m_popup = menu;
  m_popupControl = menu ? menu->GetPopupControl() : nullptr;
  if (menu != nullptr) m_popupControl->SetVisible(true);
}

void XDesktop::ClosePopup(XPopupMenu* menu) {
  if (menu == nullptr) return;
  if (menu == m_popup) {
    m_popup = nullptr;
    m_popupControl = nullptr;
  }
  menu->GetPopupControl()->SetVisible(false);
}

void XDesktop::SetCursorImage(const char* path) {
  delete m_secondCursor;
  m_secondCursor = new XImageRef;
  if (!m_secondCursor->Load(path)) {
    delete m_secondCursor;
    m_secondCursor = nullptr;
  }
}

// Moves only the focus; unlike BringToFront it neither reorders windows nor sends XN_ACTIVATED.
void XDesktop::SetFocusControl(XControl* control) {
  if (m_focus != nullptr) m_focus->SetFocus(false);
  m_previousFocus = m_focus;
  m_focus = control;
  if (control != nullptr) control->SetFocus(true);
}

void XDesktop::BringToFront(XControl* control) {
  if (control == nullptr) return;
  if (control != m_focus) {
    XControl* old = m_focus;
    // Cleared before the new focus is set, because SetFocus also changes the parents and the two
    // controls may share some.
    if (old != nullptr) old->SetFocus(false);
    m_previousFocus = old;
    control->SetFocus(true);
    m_focus = control;
    if (XEventHandler* h = control->GetEventHandler()) {
      h->OnEvent(XEvent(XN_ACTIVATED, control));
    }
  }
  XControl* window = TopChildOf(control);
  if (window == nullptr) return;
  int index = -1;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    if (m_children[i] == window) index = i;
  }
  const int top = HighestOccupied();
  if (index < 0 || top < 0) return;
  XControl* formerTop = m_children[top];
  // Closes the gap and keeps the others in order: bringing B forward turns A, B, C, D into A, C,
  // D, B.
  for (int i = index; i < top; ++i) m_children[i] = m_children[i + 1];
  m_children[top] = window;
  // Must come before the next call: when the window was already on top, both calls hit the same
  // control and the last one counts.
  if (formerTop != nullptr) formerTop->SetFocus(false);
  window->SetFocus(true);
  if (XEventHandler* h = window->GetEventHandler()) h->OnEvent(XEvent(XN_ACTIVATED, window));
}

void XDesktop::OnControlRemoved(XControl* control) {
  if (control == nullptr) return;
  if (m_hover == control) m_hover = nullptr;
  if (m_previousFocus == control) m_previousFocus = nullptr;
  if (m_capture == control) m_capture = nullptr;
  // A focus saved for a menu, or the last click's target, may be the control
  // going away: forgetting them keeps the desktop from handing the focus to,
  // or comparing against, a freed control.
  if (m_savedFocus == control) m_savedFocus = nullptr;
  if (m_lastClickTarget == control) m_lastClickTarget = nullptr;
  if (m_popupControl == control) {
    m_popup = nullptr;
    m_popupControl = nullptr;
  }
  UnlinkModal(control);
  if (m_focus != control) return;
  XControl* holder = TopChildOf(control);
  XControl* next = nullptr;
  // Focus goes first to the window that held the control, if that is still visible and not already
  // marked focused; otherwise the slot just below the top is tried.
  if (holder != nullptr && holder != control && holder->IsVisible() && !holder->IsFocused()) {
    next = holder;
  } else {
    const int top = HighestOccupied();
    if (top >= 1 && m_children[top - 1] != nullptr) {
      next = m_children[top - 1];
    } else if (top >= 0 && top + 1 < m_children.GetSize()) {
      next = m_children[top + 1];
    }
    if (next == control) next = nullptr;
  }
  m_focus = next;
  if (next != nullptr) next->SetFocus(true);
}

void XDesktop::UnlinkModal(XControl* control) {
  for (auto it = m_modals.begin(); it != m_modals.end();) {
    it = (*it == control) ? m_modals.erase(it) : it + 1;
  }
}

void XDesktop::AddModal(XControl* window) {
  if (window == nullptr) return;
  bool child = false;
  for (int i = 0; i < m_children.GetSize(); ++i) child = child || m_children[i] == window;
  // Skips this class's own AddChild, which could bring the window forward before it is listed as
  // modal.
  if (!child) XContainer::AddChild(window);
  bool modal = false;
  for (XControl* m : m_modals) modal = modal || m == window;
  if (!modal) m_modals.push_back(window);
  BringToFront(window);
}

// Only records the position and sets the phase to 1; no event is sent here.
void XDesktop::SimulateClick(int x, int y) {
  m_clickPhase = 1;
  m_clickX = x;
  m_clickY = y;
}

XControl* XDesktop::AddChild(XControl* child) {
  XControl* added = XContainer::AddChild(child);
  if (added != nullptr && added->GetVisibleFlag()) BringToFront(added);
  return added;
}

void XDesktop::RemoveChild(XControl* child) {
  // A removed window left in m_modals would still catch the hits in HitTest.
  UnlinkModal(child);
  XContainer::RemoveChild(child);
}

void XDesktop::SetVisible(bool visible) {
  if (visible != m_visible) {
    m_fadeStart = visible ? XGetTickCount() : 0;
    // A clock at 0 still fades: 0 means no fade.
    if (visible && m_fadeStart == 0) m_fadeStart = 1;
  }
  XContainer::SetVisible(visible);
}

XControl* XDesktop::FindChildByCaption(const char* text) const {
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* c = m_children[i];
    if (c != nullptr && c->GetCaption() == text) return c;
  }
  return nullptr;
}

XControl* XDesktop::HitTest(float x, float y) {
  if (XControl::HitTest(x, y) == nullptr) return nullptr;
  // Walks from the open menu down through its submenus, so an open menu wins over a modal window.
  for (XPopupMenu* p = m_popup; p != nullptr; p = p->GetSubPopup()) {
    XControl* pc = p->GetPopupControl();
    if (pc->XControl::HitTest(x, y) != nullptr) {
      if (XControl* hit = pc->HitTest(x, y)) return hit;
    }
  }
  if (!m_modals.empty()) {
    XControl* modal = m_modals.back();
    XControl* hit = modal->HitTest(x, y);
    // Points outside the modal window also resolve to it, which keeps hits from reaching the
    // windows behind it.
    return hit ? hit : modal;
  }
  return XContainer::HitTest(x, y);
}

// A press counts as held only when a handler exists, and moves turn into drag events while a
// button is held. With several held, left wins over right and right over middle.
bool XDesktop::HandleEvent(const XEvent& e) {
  auto send = [&](int32_t code) {
    return m_handler != nullptr && m_handler->OnEvent(XEvent(code, this, e.a, e.b));
  };
  switch (e.type) {
    case XE_LBUTTONDOWN:
      if (m_handler == nullptr) return false;
      send(XD_LBUTTONDOWN);
      m_heldLeft = true;
      return true;
    case XE_RBUTTONDOWN:
      if (m_handler == nullptr) return false;
      send(XD_RBUTTONDOWN);
      m_heldRight = true;
      return true;
    case XE_MBUTTONDOWN:
      if (m_handler == nullptr) return false;
      send(XD_MBUTTONDOWN);
      m_heldMiddle = true;
      return true;
    case XE_LBUTTONUP:
      send(XD_LBUTTONUP);
      m_heldLeft = false;
      return false;
    case XE_RBUTTONUP:
      send(XD_RBUTTONUP);
      m_heldRight = false;
      return false;
    case XE_MBUTTONUP:
      send(XD_MBUTTONUP);
      m_heldMiddle = false;
      return false;
    case XE_MOUSELEAVE:
      m_heldLeft = m_heldRight = false;
      return false;
    case XE_MOUSEMOVE:
      if (m_handler == nullptr) return false;
      if (!m_heldLeft && !m_heldRight && !m_heldMiddle) return false;
      send(m_heldLeft ? XD_LDRAG : m_heldRight ? XD_RDRAG : XD_MDRAG);
      return true;
    case XE_WHEEL:
      if (m_handler == nullptr) return false;
      send(XD_WHEEL);
      return true;
    case XE_KEYDOWN:
      return send(XN_KEYDOWN);
    case XE_KEYUP:
      if (m_handler == nullptr) return false;
      send(XN_KEYUP);
      return true;
    default:
      return false;
  }
}

void XDesktop::OnScreenResized() {
  // The desktop takes its new size before the children are told, so they can measure against it.
  ResizeTo(static_cast<float>(r_xres.GetInt()), static_cast<float>(r_yres.GetInt()));
  XGetInputState().SetBoundsToScreen();
  XContainer::OnScreenResized();
}

void XDesktop::Draw() {
  if (!IsVisible()) return;
  Notify(XN_PREDRAW);
  XSkin* skin = XGetSkin();
  const int savedAlpha = skin ? skin->GetAlpha() : 255;
  if (skin != nullptr && m_fadeStart != 0) {
    // At 100 ms the alpha is 100; past 255 ms the fade ends and m_fadeStart returns to 0.
    const uint32_t elapsed = XGetTickCount() - m_fadeStart;
    if (elapsed > kXFadeMs) {
      skin->SetAlpha(255);
      m_fadeStart = 0;
    } else {
      skin->SetAlpha(static_cast<int>(elapsed));
    }
  }
  if (skin != nullptr) skin->FillGradient(m_rect, 0, m_faceColor, 1);
  DrawChildren();
  for (XPopupMenu* p = m_popup; p != nullptr; p = p->GetSubPopup()) {
    XControl* pc = p->GetPopupControl();
    pc->Draw();
    if (skin != nullptr && pc->HasDropShadow()) skin->DrawShadow(pc->GetRect(), kXPopupShadow);
  }
  const XInputState& state = XGetInputState();
  // Drawn last, so the cursor lies above the children and popups.
  if (m_cursorShown)
    m_cursor.Draw(static_cast<float>(state.GetMouseX()), static_cast<float>(state.GetMouseY()), 1,
                  1);
  if (skin != nullptr) skin->SetAlpha(savedAlpha);
}
