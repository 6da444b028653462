// XConsoleWindow: the program's console shown in the toolkit: a translucent
// window ("Console") with the console's 500 lines from the scroll position
// on, coloured by their marks, and an input line with the command history.
// The item "Show &Console[F10]" in the tools menu shows and hides it (it
// reads "Hide &Console[F10]" while the window shows).
//
// As a console: Activate shows the window in front with the focus on the
// input line, Show(bool) shows or hides it, IsActive is true while it is
// visible and focused, the rows are the view's visible rows.
//
// The console may be printed into from any thread. Only the main thread
// (the one that made the window) changes the controls: a line printed on
// another thread marks the view stale, and Update, called once a frame by
// the toolkit, refreshes it.
//
// A mirror console (the terminal the window replaced) gets every new line
// as well and is refreshed with the window, so the terminal keeps showing
// what the program prints.
#pragma once

#include <atomic>
#include <thread>

#include "baselib/console/BLConsole.h"
#include "xgui/core/XEvent.h"

class XEditbox;
class XLineView;
class XMenu;
class XMenuItem;
class XWindow;

class XConsoleWindow : public BLConsole, public XEventHandler {
 public:
  static constexpr const char* kShowItem = "Show &Console[F10]";
  static constexpr const char* kHideItem = "Hide &Console[F10]";

  // The window on the desktop, hidden; the item in menu (may be null).
  explicit XConsoleWindow(XMenu* menu);
  // Takes the item out of the menu and deletes it, then the window.
  ~XConsoleWindow() override;

  void AddLine(const BLString& text) override;
  void Clear() override;
  void Refresh() override;
  void SetInputText(const BLString& text) override;
  BLString GetInputText() override;
  void ScrollUp(int numLines) override;
  void ScrollDown(int numLines) override;
  void Enable(bool enabled) override;
  void Activate() override;
  void Show(bool show) override;
  bool IsActive() const override;
  bool HasWindow() const override { return true; }
  int GetVisibleLineCount() const override;
  bool OnEvent(const XEvent& event) override;

  // The frame's refresh of a view made stale by another thread.
  void Update();
  // Not owned; null: none.
  void SetMirror(BLConsole* mirror);

  XWindow* GetWindow() const { return m_window; }
  XEditbox* GetInput() const { return m_input; }
  XLineView* GetView() const { return m_view; }
  XMenuItem* GetMenuItem() const { return m_item; }
  bool IsStale() const { return m_stale.load(); }

 private:
  bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
  void RefreshView();
  void ShowHistoryEntry();
  void Submit();

  XWindow* m_window = nullptr;
  XEditbox* m_input = nullptr;
  XLineView* m_view = nullptr;
  XMenu* m_menu = nullptr;
  XMenuItem* m_item = nullptr;
  BLConsole* m_mirror = nullptr;
  std::thread::id m_mainThread;
  std::atomic<bool> m_stale{false};
};
