/*
 * Holds the state controls have in common: a rectangle, a parent, a caption with its keys,
 * visibility and focus flags, and a handler for notifications. Callers pass rectangles relative to
 * the parent's client area, and SetRect and SetParent turn them into absolute ones. Geometry
 * changes end in UpdateClientRect so that derived areas follow. Hiding or destroying a control is
 * reported to the desktop, which may still point at it.
 */
#include "xgui/core/XControl.h"

#include <cstring>

#include "baselib/console/BLConsole.h"
#include "xgui/core/XContainer.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/core/XToolkitHooks.h"

namespace {
constexpr int kXCaptionReserve = 64;
}  // namespace

XControl::XControl() : m_caption(kXCaptionReserve), m_faceColor(0xff808080u) {}

XControl::XControl(const XRect& rect, const BLString& caption) : m_caption(kXCaptionReserve) {
  // Virtual calls in a constructor reach the base versions, as intended.
  XControl::SetCaption(caption);
  XControl::SetRect(rect);
}

XControl::~XControl() {
  if (auto* container = dynamic_cast<XContainer*>(m_parent)) container->RemoveChild(this);
  XDesktopLink* desktop = XGetDesktopLink();
  if (desktop != nullptr && desktop->GetDesktopControl() != this) {
    desktop->OnControlRemoved(this);
    desktop->OnControlDestroyed(this);
  }
}

void XControl::SetRect(const XRect& rect) {
  m_rect = rect;
  if (m_parent != nullptr) {
    const XRect origin = m_parent->GetClientRect();
    m_rect.x += origin.x;
    m_rect.y += origin.y;
  }
  UpdateClientRect();
}

void XControl::SetParent(XControl* parent) {
  if (m_parent != nullptr) {
    // Goes back to parent-relative coordinates first, so that a control at (105, 55) under origin
    // (100, 50) lands at (25, 35) under origin (20, 30).
    const XRect origin = m_parent->GetClientRect();
    m_rect.x -= origin.x;
    m_rect.y -= origin.y;
  }
  m_parent = parent;
  if (parent != nullptr) {
    if (m_handler == nullptr) m_handler = parent->GetEventHandler();
    const XRect origin = parent->GetClientRect();
    m_rect.x += origin.x;
    m_rect.y += origin.y;
  }
  UpdateClientRect();
}

void XControl::SetVisible(bool visible) {
  if (visible == m_visible) return;
  m_visible = visible;
  if (!visible) {
    if (XDesktopLink* desktop = XGetDesktopLink()) desktop->OnControlRemoved(this);
  }
}

// Climbs to the root, so a window counts as focused along with the control inside it. Clear the
// old focus before setting the new one, or shared parents end up unfocused.
void XControl::SetFocus(bool focused) {
  m_focused = focused;
  if (m_parent != nullptr) m_parent->SetFocus(focused);
}

bool XControl::IsVisible() const {
  if (!m_visible) return false;
  return m_parent == nullptr || m_parent->IsVisible();
}

void XControl::SetCaption(const BLString& text) {
  ApplyCaption(text);
}

void XControl::ApplyCaption(const BLString& text) {
  m_caption = text;
  const int open = text.Find('[');
  const int length = text.Length();
  // A bracket at position 0 stays plain text. "Save[Ctrl+S]" has length 12 and open 4, so Mid(5,
  // 6) yields the hotkey and Left(4) the caption.
  if (open > 0 && text[length - 1] == ']') {
    SetHotkey(text.Mid(open + 1, length - open - 2));
    m_caption = text.Left(open);
  }
  // Every single "&" is examined, so the last one naming a known key wins; a
  // doubled one is a literal ampersand.
  const char* c = m_caption.GetText();
  const int n = m_caption.Length();
  for (int i = 0; i < n; ++i) {
    if (c[i] != '&') continue;
    if (i + 1 >= n) break;
    if (c[i + 1] == '&') {
      ++i;
      continue;
    }
    char next = c[i + 1];
    // The key lookup knows letters only in lower case: "&File" looks up "f" and sets 70.
    if (next >= 'A' && next <= 'Z') next = static_cast<char>(next - 'A' + 'a');
    const char name[2] = {next, '\0'};
    if (const int code = XLookupKeyName(name)) m_mnemonic = code;
    ++i;
  }
}

// Strips modifier prefixes in any order, then looks up what is left: "Ctrl+S" gives kXHotkeyCtrl
// plus 83, and "ctrl++" leaves "+", which is 187.
void XControl::SetHotkey(const BLString& text) {
  m_hotkeyText = text;
  m_hotkey = 0;
  BLString rest = text;
  rest.MakeLower();
  for (;;) {
    int bit = 0;
    int prefix = 0;
    const char* r = rest.GetText();
    if (std::strncmp(r, "shift+", 6) == 0) {
      bit = kXHotkeyShift;
      prefix = 6;
    } else if (std::strncmp(r, "ctrl+", 5) == 0 || std::strncmp(r, "strg+", 5) == 0) {
      bit = kXHotkeyCtrl;
      prefix = 5;
    } else if (std::strncmp(r, "alt+", 4) == 0) {
      bit = kXHotkeyAlt;
      prefix = 4;
    } else {
      break;
    }
    m_hotkey |= bit;
    rest = rest.Mid(prefix, rest.Length() - prefix);
  }
  const int code = XLookupKeyName(rest.GetText());
  if (code == 0) {
    BLGetConsole()->PrintLog("!Illegal hotkey \"%s\" defined for GUI element \"%s\".",
                             text.GetText(), m_caption.GetText());
    return;
  }
  m_hotkey += code;
}

bool XControl::MatchesHotkey(const XEvent& event) const {
  if (event.type != XE_HOTKEY || !IsActive()) return false;
  const int32_t key = event.a.Int();
  // A mnemonic counts only while the control is visible; the hotkey below also works when it is
  // hidden.
  if (m_mnemonic != 0 && key == m_mnemonic && IsVisible()) return true;
  return m_hotkey != 0 && key == m_hotkey;
}

void XControl::MoveBy(float dx, float dy) {
  m_rect.x += dx;
  m_rect.y += dy;
  UpdateClientRect();
}

void XControl::ResizeBy(float dw, float dh) {
  m_rect.w += dw;
  m_rect.h += dh;
  UpdateClientRect();
  // Sent after the client rectangle is updated, so the handler sees the final size.
  Notify(XN_RESIZED, m_rect.w, m_rect.h);
}

XControl* XControl::HitTest(float x, float y) {
  if (x >= m_rect.x && y >= m_rect.y && x < m_rect.x + m_rect.w && y < m_rect.y + m_rect.h) {
    return this;
  }
  return nullptr;
}

bool XControl::Notify(int32_t type, XEventArg a, XEventArg b) {
  if (m_handler == nullptr) return false;
  return m_handler->OnEvent(XEvent(type, this, a, b));
}
