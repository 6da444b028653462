// EToolbar: the editor's tool bar, a window without title 27 pixels high
// along the bottom of the screen with a row of items (buttons, check boxes
// and menu slots) from left to right. Each item has a mode mask and is
// active exactly while the editor's mode shares a bit with it. The toolbar
// itself takes no event: each item tells the handler it was added with.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "xgui/core/XEvent.h"

class EToolbarMenuSlot;
class XButton;
class XCheckbox;
class XControl;
class XWindow;

// Where the toolbar reads the editor's current mode (one bit per editing
// mode; 0 before any).
class EEditorModeSource {
 public:
  virtual ~EEditorModeSource() = default;
  virtual uint32_t GetEditorMode() const = 0;
};

class EToolbar : public XEventHandler {
 public:
  static constexpr int kHeight = 27;

  // The window "Toolbar" (flags 0) at (0, screen height - 27), the screen
  // wide, added to the desktop and shown. The mode source is not owned; null
  // reads as mode 0.
  explicit EToolbar(const EEditorModeSource* modes);
  // The items' controls in the order added, then the window.
  ~EToolbar() override;
  EToolbar(const EToolbar&) = delete;
  EToolbar& operator=(const EToolbar&) = delete;

  // Back to the bottom of the screen, screen-wide; the items keep their
  // places in the bar.
  void Reposition();
  // New items after the last, their events to the handler (the toolbar,
  // which takes none, when null).
  EToolbarMenuSlot* AddMenuSlot(const char* caption, XEventHandler* handler, uint32_t modeMask);
  XButton* AddButton(const char* caption, XEventHandler* handler, uint32_t modeMask);
  XCheckbox* AddCheckbox(const char* caption, XEventHandler* handler, uint32_t modeMask);
  // Every item active whose mask shares a bit with the current mode, every
  // other one inactive.
  void UpdateItems();
  bool OnEvent(const XEvent& event) override;

  XWindow* GetWindow() const { return m_window; }
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  XControl* GetItem(int index) const;
  uint32_t GetItemMask(int index) const;

 private:
  struct Item {
    XControl* control;
    uint32_t modeMask;
    float width;
  };
  // A new control of the class, sized from the caption, placed after the
  // last item and recorded.
  template <class T>
  T* Add(const char* caption, XEventHandler* handler, uint32_t modeMask);

  const EEditorModeSource* m_modes;
  XWindow* m_window = nullptr;
  std::vector<Item> m_items;
};
