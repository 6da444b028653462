// The toolkit's menus: the items (XMenuItem, the picture item
// XMenuImageItem, and XMenuBarItem, a menu's title in the bar), the
// pull-down menu XMenu, and the bar XMenuBar. A click on an item reaches
// its handler as XN_CLICKED with the item as sender. Ownership: a menu owns
// its items, an item its submenu, the bar its bar items (and through them
// their menus).
#pragma once

#include <cstdint>

#include "xgui/core/XContainer.h"
#include "xgui/desktop/XPopupMenu.h"
#include "xgui/draw/XImageRef.h"

class XMenu;

class XMenuItem : public XControl {
 public:
  // States.
  static constexpr int kNormal = 0;
  static constexpr int kHighlighted = 1;
  static constexpr int kOpen = 2;

  explicit XMenuItem(const BLString& caption, bool barItem = false);
  // Detaches and deletes the submenu.
  ~XMenuItem() override;

  // (x + 4, y + 1, w - 3, h - 1).
  void UpdateClientRect() override;
  // Then the parent menu lays its items out again.
  void SetVisible(bool visible) override;
  // "-" makes a separator (100 x 4, inactive); else the bold caption + 30
  // wide, plus the hotkey text, and the bold height + 3 high.
  void SetCaption(const BLString& text) override;
  // The submenu follows: right of the item.
  void MoveBy(float dx, float dy) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual void SetSubMenu(XMenu* menu);
  virtual XMenu* GetSubMenu() const { return m_submenu; }
  virtual int GetState() const { return m_state; }
  virtual void SetState(int state) { m_state = state; }
  virtual void SetSeparator(bool separator) { m_separator = separator; }
  virtual bool IsSeparator() const { return m_separator; }
  virtual bool IsImageItem() const { return false; }
  virtual bool IsBarItem() const { return m_barItem; }
  // Leaves the submenu with the caller.
  void ReleaseSubMenu() { m_submenu = nullptr; }

 protected:
  struct NoCaption {};
  XMenuItem(NoCaption, bool barItem);
  XMenu* ParentMenu() const;
  bool ClickThroughDesktop();

  bool m_separator = false;
  XMenu* m_submenu = nullptr;
  int m_state = 0;
  bool m_barItem = false;
};

class XMenuImageItem : public XMenuItem {
 public:
  // The picture of that file; the item takes its size.
  explicit XMenuImageItem(const char* fileName);
  ~XMenuImageItem() override = default;
  // Only the caption: the size stays the picture's.
  void SetCaption(const BLString& text) override;
  void Draw() override;
  bool IsImageItem() const override { return true; }

 private:
  XImageRef m_image;
};

class XMenuBarItem : public XMenuItem {
 public:
  explicit XMenuBarItem(const BLString& caption);
  ~XMenuBarItem() override = default;
  // The control's alone: the bar lays itself out.
  void SetVisible(bool visible) override { XControl::SetVisible(visible); }
  // The bold caption + 20 wide.
  void SetCaption(const BLString& text) override;
  // The menu follows: below the item.
  void MoveBy(float dx, float dy) override;
  bool HandleEvent(const XEvent& event) override;
};

class XMenu : public XContainer, public XPopupMenu {
 public:
  // (0, 0, 100, 4), hidden, with a shadow.
  explicit XMenu(const BLString& caption = "");
  ~XMenu() override;

  // (x + 3, y + 2, w - 6, h - 4).
  void UpdateClientRect() override;
  // Showing places the menu first; hiding resets its placement, its items'
  // states and closes its open submenu.
  void SetVisible(bool visible) override;
  // Also greys the owner item.
  void SetActive(bool active) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // Items come through AddItem: nothing is added.
  XControl* AddChild(XControl* child) override { return child; }
  // Takes the item out and lays the rest out again; the caller deletes it.
  void RemoveChild(XControl* child) override;

  virtual void LayoutItems();
  // Inside the desktop's rect (the menu's own rect when null).
  virtual bool FitsVertically(const XRect* rect = nullptr) const;
  virtual bool FitsHorizontally(const XRect* rect = nullptr) const;
  virtual bool FlipVertical();
  virtual void ResetPlacement();
  virtual XMenuItem* AddItem(const BLString& caption);
  virtual XMenuImageItem* AddImageItem(const char* fileName);
  virtual XMenu* AddSubMenu(XMenu* menu);
  bool HasMnemonic(const XEvent& event) override;
  virtual void SetOwnerItem(XMenuItem* item) { m_owner = item; }
  virtual bool FlipHorizontal();
  virtual void Place();
  virtual void SetOpenSubMenu(XMenu* menu) { m_openSub = menu; }
  // 0 outside, 1 this menu or its open submenu, for its items 2 plain,
  // 3 with a submenu, 4 separator; else the open submenu's answer.
  int FindInMenu(XControl* control) override;

  XControl* GetPopupControl() override { return this; }
  XPopupMenu* GetSubPopup() override { return m_openSub; }
  XMenuItem* GetOwnerItem() const { return m_owner; }
  XMenu* GetOpenSubMenu() const { return m_openSub; }
  bool IsDownwards() const { return m_downwards; }
  bool IsLeftwards() const { return m_leftwards; }
  XMenuItem* GetItem(int index) const;

 private:
  void AddItemControl(XMenuItem* item);
  void KeySearch(int direction);

  uint32_t m_showTick = 0;
  XMenuItem* m_owner = nullptr;
  XMenu* m_openSub = nullptr;
  bool m_downwards = true;
  bool m_leftwards = false;
  float m_savedX = -1.0f;
  float m_savedY = -1.0f;
};

class XMenuBar : public XContainer {
 public:
  static constexpr int kMaxMenus = 32;

  XMenuBar();
  ~XMenuBar() override = default;

  // (0, 0, parent client width, bold height + 6), then the items laid out.
  void OnParentResized() override;
  void SetParent(XControl* parent) override;
  // Hiding tells the desktop about each menu (closing an open one).
  void SetVisible(bool visible) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // Also to each menu without a handler.
  void SetEventHandler(XEventHandler* handler) override;
  XControl* AddChild(XControl* child) override { return child; }
  // Takes the menu out (no parent, no owner); its bar item is deleted, the
  // menu stays with the caller.
  void RemoveChild(XControl* child) override;
  // The menu, added with its bar item; a 33rd comes back unadded.
  virtual XMenu* AddMenu(XMenu* menu);
  virtual void SetStatusText(const BLString& text) { m_status = text; }

  XMenu* GetMenu(int index) const {
    return index >= 0 && index < kMaxMenus ? m_menus[index] : nullptr;
  }
  float GetNextX() const { return m_nextX; }

 private:
  void LayoutBarItems();

  float m_nextX = 2.0f;
  XMenu* m_menus[kMaxMenus] = {};
  BLString m_status;
};
