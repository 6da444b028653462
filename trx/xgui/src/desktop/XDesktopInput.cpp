// The desktop's input pass: the keyboard ring, hotkeys, Tab, keys and
// characters, then the mouse: hover, wheel, buttons and double clicks.
#include <cstdlib>

#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/desktop/XPopupMenu.h"

namespace {

constexpr int kXTab = 9;
// The pointer may stray by at most 4 pixels on either axis, since the comparisons are strict.
constexpr int kXDoubleClickPixels = 5;

int XHeldModifiers(XInputSource& in) {
  int bits = 0;
  if (in.IsKeyDown(16)) bits |= kXHotkeyShift;
  if (in.IsKeyDown(17)) bits |= kXHotkeyCtrl;
  if (in.IsKeyDown(18)) bits |= kXHotkeyAlt;
  return bits;
}

}  // namespace

// Runs one pass per keyboard entry, because a pass pops at most one. A Tab handled as a focus
// move, or a synthetic click, ends the loop and leaves the rest of the ring for the next call.
void XDesktop::ProcessInput() {
  while (ProcessPass()) {
  }
}

bool XDesktop::ProcessPass() {
  XInputSource* in = XGetInputSource();
  if (in == nullptr) return false;
  XInputState& state = XGetInputState();
  state.Update();

  // A synthetic click takes three passes: phase 1 presses the left button, phase 2 releases it,
  // phase 3 clears the click. Such a pass returns false, so the phases fall into separate
  // ProcessInput calls and keyboard entries wait meanwhile.
  const int phase = m_clickPhase;
  const bool synthetic = phase >= 1;
  int x = state.GetMouseX(), y = state.GetMouseY(), wheel = state.GetWheel();
  bool left = state.IsMouseButtonDown(0), right = state.IsMouseButtonDown(1),
       middle = state.IsMouseButtonDown(2);
  if (synthetic) {
    x = m_clickX;
    y = m_clickY;
    left = phase == 1;
    right = middle = false;
    wheel = 0;
    ++m_clickPhase;
  }

  int keyDown = 0, keyUp = 0, character = 0;
  bool tab = false;
  if (!synthetic && in->HasEvents() > 0) {
    if (in->IsCharacterNext()) {
      character = in->PopCharacter();
    } else {
      const uint32_t entry = in->PopInputEvent();
      const int code = static_cast<int>(entry & 0xFFFFu);
      if ((entry & kXKeyPressBit) != 0) {
        keyDown = code;
        // The hotkey is armed on the press, with its modifiers, and sent on the next release of
        // any key. With Ctrl and S down, letting go of Ctrl first still sends Ctrl+S, and the
        // release of S then finds nothing pending.
        m_pendingHotkey = code | XHeldModifiers(*in);
        tab = code == kXTab;
      } else {
        keyUp = code;
        if (m_pendingHotkey != 0 && !m_heldLeft && !m_heldRight && !m_heldMiddle) DispatchHotkey();
        m_pendingHotkey = 0;
      }
    }
  }

  XControl* target = m_capture ? m_capture : HitTest(static_cast<float>(x), static_cast<float>(y));

  // Tab moves the focus within the focused control's own container, and neither keys nor mouse are
  // dispatched in this pass. With no focus it goes on as an ordinary key.
  if (tab && m_focus != nullptr) {
    auto* parent = dynamic_cast<XContainer*>(m_focus->GetParent());
    if (parent != nullptr) {
      if (XControl* next = parent->GetNextFocusable(m_focus)) {
        BringToFront(parent);
        SetFocusControl(next);
      }
    }
    return false;
  }

  DispatchKeys(keyDown, keyUp, character);
  if (target != nullptr && target->IsVisible() && target->IsActive()) {
    DispatchMouse(target, x, y, wheel, left, right, middle, synthetic);
  }
  if (synthetic && phase >= 3) m_clickPhase = m_clickX = m_clickY = 0;
  return !synthetic && in->HasEvents() > 0;
}

// Offers the hotkey to the focused window, then the menu bar, then the desktop's visible children.
// An open modal ends this after the first step. The last step needs Ctrl or Alt and does not stop
// at a child that takes the event.
void XDesktop::DispatchHotkey() {
  const XEvent hotkey(XE_HOTKEY, this, m_pendingHotkey);
  XControl* window = TopChildOf(m_focus);
  if (window != nullptr && window->HandleEvent(hotkey)) return;
  if (!m_modals.empty()) return;
  if (m_menuBar != nullptr && m_menuBar->HandleEvent(hotkey)) return;
  if ((m_pendingHotkey & (kXHotkeyCtrl | kXHotkeyAlt)) == 0) return;
  for (int i = 0; i < m_children.GetSize(); ++i) {
    XControl* c = m_children[i];
    if (c != nullptr && c->IsVisible()) c->HandleEvent(hotkey);
  }
}

// A key press goes to the focused control, its parent, the popup's mnemonics and last the desktop,
// until one takes it. Characters run the other way, parent before focus. A handler may move the
// focus, so m_focus is compared again before the event is passed on between the two.
void XDesktop::DispatchKeys(int keyDown, int keyUp, int character) {
  XControl* focus = m_focus;
  if (focus == nullptr || !focus->IsVisible()) return;
  XControl* parent = focus->GetParent();
  if (keyDown != 0) {
    const XEvent e(XE_KEYDOWN, this, keyDown, 0);
    bool taken = focus->HandleEvent(e);
    if (!taken && parent != nullptr && m_focus == focus) taken = parent->HandleEvent(e);
    if (!taken && m_popup != nullptr) taken = m_popup->HasMnemonic(e);
    if (!taken && focus != this) HandleEvent(e);
  }
  if (keyUp != 0) {
    const XEvent e(XE_KEYUP, this, keyUp, 0);
    if (!focus->HandleEvent(e) && parent != nullptr && m_focus == focus) parent->HandleEvent(e);
  }
  // Characters above 127 are dropped.
  if (character >= 32 && character <= 127) {
    const XEvent e(XE_CHAR, this, character, 0);
    bool taken = false;
    if (parent != nullptr) {
      taken = parent->HandleEvent(e);
      if (!taken && m_focus == focus) taken = focus->HandleEvent(e);
    } else {
      taken = focus->HandleEvent(e);
    }
    // A character taken as text disarms the hotkey of its key press, so typing does not also
    // trigger it on release.
    if (taken) m_pendingHotkey = 0;
  }
}

// The result tells whether the target is still there, not whether it took the event; that goes to
// taken. The member is read again after the handler has run, and callers that have more to send
// must stop on false.
bool XDesktop::SendToTarget(int32_t type, XEventArg a, XEventArg b, bool* taken) {
  if (m_passTarget == nullptr) return false;
  const bool t = m_passTarget->HandleEvent(XEvent(type, this, a, b));
  if (taken != nullptr) *taken = t;
  return m_passTarget != nullptr;
}

void XDesktop::DispatchMouse(XControl* target, int x, int y, int wheel, bool left, bool right,
                             bool middle, bool synthetic) {
  const XEventArg fx = static_cast<float>(x), fy = static_cast<float>(y);
  m_passTarget = target;
  // The buttons as this pass saw them, also when the target went away midway.
  struct LastButtons {
    // Without this, a return from the middle of a press would leave m_lastLeft false, and the next
    // pass would send the same press again.
    XDesktop* d;
    bool l, r, m;
    ~LastButtons() {
      d->m_lastLeft = l;
      d->m_lastRight = r;
      d->m_lastMiddle = m;
      d->m_passTarget = nullptr;
    }
  } last{this, left, right, middle};
  if (!synthetic) {
    if (target != m_hover) {
      // While a button is down, or was in the last pass, the hovered control keeps the mouse, so a
      // drag and its release reach the control where it began.
      const bool anyDown = left || right || middle || m_lastLeft || m_lastRight || m_lastMiddle;
      if (anyDown) {
        if (m_hover != nullptr) target = m_hover;
      } else if (m_hover != nullptr) {
        XControl* old = m_hover;
        old->HandleEvent(XEvent(XE_MOUSELEAVE, this, fx, fy));
        // The leave handler can change what lies under the pointer. If the old control is still
        // hit there, it stays hovered and no enter event is sent.
        if (m_hover == old && HitTest(fx.Float(), fy.Float()) == old) {
          target = old;
        } else {
          m_passTarget = target;
          if (!SendToTarget(XE_MOUSEENTER, fx, fy)) return;
          m_hover = target;
        }
      } else {
        if (!SendToTarget(XE_MOUSEENTER, fx, fy)) return;
        m_hover = target;
      }
      m_passTarget = target;
    }
    if (target == m_hover && (x != m_lastMouseX || y != m_lastMouseY)) {
      if (!SendToTarget(XE_MOUSEMOVE, fx, fy)) return;
    }
  }
  if (wheel != m_lastWheel) {
    if (!SendToTarget(XE_WHEEL, wheel, wheel - m_lastWheel)) return;
  }
  if (!synthetic) {
    m_lastMouseX = x;
    m_lastMouseY = y;
    m_lastWheel = wheel;
  }

  XInputSource* in = XGetInputSource();
  if (left && !m_lastLeft) {
    if (m_popup == nullptr) BringToFront(target);
    if (m_popup != nullptr && target != m_popup->GetPopupControl() &&
        m_popup->FindInMenu(target) == 0) {
      ClosePopup(m_popup);
      BringToFront(target);
    }
    if (m_passTarget == nullptr) return;
    const uint32_t now = in ? in->GetTickCount() : 0;
    const uint32_t doubleClick = in ? in->GetDoubleClickTime() : 500;
    // Unsigned subtraction keeps the time check right when the tick counter wraps: from 0xFFFFFF00
    // to 0x64 is 356.
    const bool isDouble = now - m_lastClickTime < doubleClick && target == m_lastClickTarget &&
                          std::abs(x - m_lastClickX) < kXDoubleClickPixels &&
                          std::abs(y - m_lastClickY) < kXDoubleClickPixels;
    m_lastClickX = x;
    m_lastClickY = y;
    bool doubleTaken = false;
    if (isDouble && !SendToTarget(XE_DBLCLICK, fx, fy, &doubleTaken)) return;
    if (doubleTaken) {
      // Moves the stamp back a whole interval so that the next press cannot count as double again.
      // With stamp 1000 and interval 500 it becomes 500, and a press at 1300 is 800 away.
      m_lastClickTime -= doubleClick;
    } else {
      // A double click the control did not take counts as a plain press, which
      // starts the next double click: so a third click can be one.
      m_lastClickTarget = target;
      m_lastClickTime = now;
      if (!SendToTarget(XE_LBUTTONDOWN, fx, fy)) return;
    }
  } else if (!left && m_lastLeft) {
    if (m_popup != nullptr && m_popup->FindInMenu(target) == 2) {
      ClosePopup(m_popup);
      XControl* back = m_savedFocus ? m_savedFocus : m_previousFocus;
      m_savedFocus = nullptr;
      SetFocusControl(back);
    }
    if (!SendToTarget(XE_LBUTTONUP, fx, fy)) return;
  }
  if (right != m_lastRight) {
    if (!SendToTarget(right ? XE_RBUTTONDOWN : XE_RBUTTONUP, fx, fy)) return;
  }
  if (middle != m_lastMiddle) {
    SendToTarget(middle ? XE_MBUTTONDOWN : XE_MBUTTONUP, fx, fy);
  }
}
