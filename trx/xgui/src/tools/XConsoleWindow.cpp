/*
 * Shows a text console in a desktop window, with a line view and an input field below it. The
 * lines, scroll position and command history live in the BLConsole base; the view holds just a
 * copy of the visible part, which RefreshView rebuilds from scratch. A refresh requested on
 * another thread only sets m_stale, and the next Update does the drawing. Typed text goes from
 * OnEvent to Submit, which echoes it and hands it to the command registry. A second console can be
 * attached as a mirror to receive added lines too.
 */
#include "xgui/tools/XConsoleWindow.h"

#include <algorithm>
#include <mutex>

#include "baselib/console/BLCommand.h"
#include "gfx/engine/RendererVars.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLineView.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XDesktop.h"

// Construct it on the main thread: the id taken here is kept as the main thread's.
XConsoleWindow::XConsoleWindow(XMenu* menu)
    : m_menu(menu), m_mainThread(std::this_thread::get_id()) {
  const float x = static_cast<float>(r_xres.GetInt() / 2 - 250);
  const float y = static_cast<float>(r_yres.GetInt() / 2 - 190);
  m_window = new XWindow(XRect(x, y, 500, 375), "Console",
                         SDT_TITLE | SDT_MOVE | SDT_RESIZE | SDT_HIDEBUTTON);
  m_window->SetColor(0xc0001020u);
  m_window->SetEventHandler(this);
  m_input = new XEditbox(XRect(0, 210, 295, 15), "");
  m_input->SetColor(0xff000000u);
  m_input->SetTextColor(0xffffffffu);
  m_input->SetAnyCharacter(true);
  m_window->AddChild(m_input);
  m_view = new XLineView(XRect(0, 0, 315, 194));
  m_view->SetTextColor(0xffffffffu);
  m_window->AddChild(m_view);
  // Both children must exist before a resize event arrives, because the XN_RESIZED handler uses
  // m_view and m_input without a null check.
  m_window->ResizeTo(500, 375);
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr) desktop->SetFocusControl(m_input);
  SetScrollPos(kNumLines - GetVisibleLineCount());
  if (desktop != nullptr) desktop->AddChild(m_window);
  if (m_menu != nullptr) {
    m_item = m_menu->AddItem(kShowItem);
    m_item->SetEventHandler(this);
  }
  Show(false);
  Refresh();
}

XConsoleWindow::~XConsoleWindow() {
  if (m_menu != nullptr && m_item != nullptr) m_menu->RemoveChild(m_item);
  delete m_item;
  m_item = nullptr;
  // The window's children go with it; nothing refreshes them any more.
  XWindow* window = m_window;
  // Cleared before the delete, so that an event raised while the window goes down stops at the
  // null check in OnEvent.
  m_window = nullptr;
  m_input = nullptr;
  m_view = nullptr;
  delete window;
}

int XConsoleWindow::GetVisibleLineCount() const {
  return m_view != nullptr ? m_view->GetVisibleRows() : 0;
}

void XConsoleWindow::SetMirror(BLConsole* mirror) {
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  // A console that mirrored itself would make AddLine call itself without end.
  m_mirror = mirror != this ? mirror : nullptr;
}

void XConsoleWindow::AddLine(const BLString& text) {
  BLConsole::AddLine(text);
  if (m_mirror != nullptr) m_mirror->AddLine(text);
}

void XConsoleWindow::Clear() {
  BLConsole::Clear();
  Refresh();
}

void XConsoleWindow::Refresh() {
  if (m_mirror != nullptr) m_mirror->Refresh();
  if (!OnMainThread()) {
    m_stale = true;
    return;
  }
  RefreshView();
}

void XConsoleWindow::Update() {
  if (m_stale.exchange(false)) RefreshView();
}

void XConsoleWindow::RefreshView() {
  if (m_view == nullptr) return;
  // Cleared before the lines are read, not after: a request from another thread during the loop
  // then sets the flag again and the next Update redraws.
  m_stale = false;
  std::lock_guard<std::recursive_mutex> hold(GetLock());
  m_view->Clear();
  const LineArray& lines = GetLines();
  // The last index is inclusive. At the bottom the scroll position is kNumLines minus the visible
  // count, so the sum is kNumLines and the limit cuts it to the final valid index.
  const int last = std::min(GetScrollPos() + GetVisibleLineCount(), kNumLines - 1);
  for (int i = std::max(GetScrollPos(), 0); i <= last; ++i)
    m_view->AddLine(*lines[static_cast<size_t>(i)]);
}

void XConsoleWindow::SetInputText(const BLString& text) {
  if (m_input == nullptr) return;
  m_input->SetCaption(text);
  m_input->SetCaretPos(text.Length());
}

BLString XConsoleWindow::GetInputText() {
  return m_input != nullptr ? m_input->GetCaption() : BLString();
}

void XConsoleWindow::ScrollUp(int numLines) {
  SetScrollPos(std::max(GetScrollPos() - numLines, 0));
  Refresh();
}

void XConsoleWindow::ScrollDown(int numLines) {
  SetScrollPos(std::min(GetScrollPos() + numLines, kNumLines - GetVisibleLineCount()));
  Refresh();
}

void XConsoleWindow::Enable(bool enabled) {
  if (m_input != nullptr) m_input->SetActive(enabled);
}

void XConsoleWindow::Activate() {
  if (m_window == nullptr) return;
  Show(true);
  if (XDesktop* desktop = XGetDesktop()) {
    desktop->BringToFront(m_window);
    desktop->SetFocusControl(m_input);
  }
}

void XConsoleWindow::Show(bool show) {
  if (m_window == nullptr) return;
  m_window->SetVisible(show);
  if (m_item != nullptr) m_item->SetCaption(show ? kHideItem : kShowItem);
}

bool XConsoleWindow::IsActive() const {
  return m_window != nullptr && m_window->IsVisible() && m_window->IsFocused();
}

// A cursor outside the history, such as -1 for "not browsing", empties the field.
void XConsoleWindow::ShowHistoryEntry() {
  const int cursor = GetHistoryCursor();
  if (cursor < 0 || cursor >= GetHistoryCount()) {
    SetInputText("");
    return;
  }
  SetInputText(*GetHistory()[static_cast<size_t>(cursor)]);
}

void XConsoleWindow::Submit() {
  const BLString text = GetInputText();
  if (text.Length() == 0) return;
  AddHistory(text);
  // Back to the bottom, so that the echoed command is in view even if the user had scrolled up.
  SetScrollPos(kNumLines - GetVisibleLineCount());
  Print(">%s", text);
  SetInputText("");
  SetHistoryCursor(-1);
  // Runs last, from the local copy of the text: the field and the history cursor are already reset
  // whatever the command does.
  BLCommandRegistry::GetInstance()->Execute(text.GetText());
}

bool XConsoleWindow::OnEvent(const XEvent& e) {
  if (m_window == nullptr) return false;
  switch (e.type) {
    case XN_CLICKED:
      if (e.sender != nullptr && e.sender == m_item) Show(!m_window->GetVisibleFlag());
      return true;
    case XN_HIDE:
      Show(!m_window->GetVisibleFlag());
      return true;
    case XN_RESIZED: {
      if (e.sender != m_window) return false;
      // A window of 500 by 375 gives a view of 495 by 335, which leaves room for the input line.
      m_view->ResizeTo(e.a.Float() - 5, e.b.Float() - 40);
      const XRect client = m_window->GetClientRect();
      m_input->MoveTo(client.x + 1, client.y + client.h - 16);
      m_input->ResizeTo(client.w - 20, 15);
      // The view's new height changes the visible line count, so the bottom position is worked out
      // only after the resize.
      SetScrollPos(kNumLines - GetVisibleLineCount());
      Refresh();
      return true;
    }
    case XN_KEYDOWN: {
      if (e.sender != m_input) return false;
      const int key = e.a.Int();
      if (key == kXKeyEnter) {
        Submit();
      } else if (key == kXKeyPageUp) {
        ScrollUp(1);
      } else if (key == kXKeyPageDown) {
        ScrollDown(1);
      } else if (key == kXKeyUp) {
        // Nothing to walk without a history.
        if (GetHistoryCount() == 0) return true;
        const int cursor = GetHistoryCursor();
        // With three entries, repeated presses go from -1 to 2, 1, 0 and then stay at 0, the
        // oldest.
        SetHistoryCursor(cursor == -1 ? GetHistoryCount() - 1 : std::max(cursor - 1, 0));
        ShowHistoryEntry();
      } else if (key == kXKeyDown) {
        const int cursor = GetHistoryCursor();
        if (cursor == -1) return true;
        // Stepping past the newest entry ends the browsing: with three entries 2 becomes -1, and
        // the field is emptied.
        SetHistoryCursor(cursor + 1 >= GetHistoryCount() ? -1 : cursor + 1);
        ShowHistoryEntry();
      } else {
        return false;
      }
      return true;
    }
    case XN_ACTIVATED:
      if (e.sender == m_window || e.sender == m_view) {
        if (XDesktop* desktop = XGetDesktop()) desktop->SetFocusControl(m_input);
        return true;
      }
      return false;
    default:
      return false;
  }
}
