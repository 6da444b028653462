// XDesktop: the toolkit's root, a screen-sized container owning the
// top-level windows, the menu bar and the modal windows, with the three
// fonts and the cursor. Once a frame ProcessInput turns the input source's
// mouse and keyboard into events: it tracks the hovered, captured and
// focused controls, brings windows to the front, recognises double clicks,
// hotkeys and Tab, and hands what no control takes to its own handler under
// the desktop's codes (XDesktopCode). One desktop (XGetDesktop), made at
// toolkit start-up after the renderer and the skin. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "xgui/core/XContainer.h"
#include "xgui/core/XToolkitHooks.h"
#include "xgui/draw/XFont.h"
#include "xgui/draw/XImageRef.h"

class XPopupMenu;

// What the desktop's handler receives for input no control took.
enum XDesktopCode : int32_t {
  XD_LBUTTONUP = 1,
  XD_RBUTTONUP = 2,
  XD_MBUTTONUP = 3,
  XD_WHEEL = 4,
  XD_LBUTTONDOWN = 5,
  XD_RBUTTONDOWN = 6,
  XD_MBUTTONDOWN = 7,
  XD_LDRAG = 16,
  XD_RDRAG = 17,
  XD_MDRAG = 18,
};

class XDesktop : public XContainer, public XDesktopLink {
 public:
  static constexpr const char* kNormalFont = "base:/Fonts/ui 11.xff";
  static constexpr const char* kBoldFont = "base:/Fonts/ui 11 bold.xff";
  static constexpr const char* kFixedFont = "base:/Fonts/mono 11.xff";
  static constexpr const char* kCursor = "base:/UI/mouse0.tga";

  // The screen's rect, the input state reset to it, the fonts and the cursor
  // loaded (textures null: the GL ones), the focus on the desktop itself;
  // the desktop installs itself (XGetDesktop) and gives the skin its fixed
  // font.
  explicit XDesktop(XFontTextures* textures = nullptr);
  ~XDesktop() override;

  virtual void Render() { Draw(); }
  // One pass, and more while the keyboard ring holds entries.
  virtual void ProcessInput();
  // Hides the current popup, then shows the menu.
  virtual void OpenPopup(XPopupMenu* menu);
  // Hides the menu; the current popup becomes null when it is this one.
  virtual void ClosePopup(XPopupMenu* menu);
  virtual XPopupMenu* GetPopup() const { return m_popup; }
  // The non-null child with the highest index.
  virtual XControl* GetTopWindow() const;
  // A second cursor picture, dropped when it does not load; the standard
  // cursor is still the one drawn.
  virtual void SetCursorImage(const char* path);
  // The cursor drawn or not (drawn at first); a long task hides it.
  void SetCursorShown(bool shown) { m_cursorShown = shown; }
  bool IsCursorShown() const { return m_cursorShown; }
  virtual void SetCapture(XControl* control) { m_capture = control; }
  virtual void ReleaseCapture() { m_capture = nullptr; }
  virtual void SetFocusControl(XControl* control);
  virtual void BringToFront(XControl* control);
  void OnControlRemoved(XControl* control) override;
  // A running pass sends nothing more to a destroyed control.
  void OnControlDestroyed(XControl* control) override {
    if (m_passTarget == control) m_passTarget = nullptr;
  }
  // Added and made modal once, then brought to the front. RemoveChild ends
  // its modality.
  virtual void AddModal(XControl* window);
  // The next pass presses the left button at (x, y), the following one
  // releases it, the one after ends the click; the keyboard waits.
  virtual void SimulateClick(int x, int y);
  virtual void SaveFocus() { m_savedFocus = m_focus; }
  virtual XControl* GetSavedFocus() const { return m_savedFocus; }
  virtual void ClearSavedFocus() { m_savedFocus = nullptr; }

  // A visible child is brought to the front.
  XControl* AddChild(XControl* child) override;
  void RemoveChild(XControl* child) override;
  // Showing starts the 255-ms fade-in, hiding ends it.
  void SetVisible(bool visible) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  XControl* HitTest(float x, float y) override;
  void OnScreenResized() override;
  XControl* GetDesktopControl() override { return this; }

  XFont& GetNormalFont() { return m_normalFont; }
  XFont& GetBoldFont() { return m_boldFont; }
  XFont& GetFixedFont() { return m_fixedFont; }
  // The first child whose caption equals the text without regard to case.
  XControl* FindChildByCaption(const char* text) const;

  XControl* GetFocusControl() const { return m_focus; }
  XControl* GetPreviousFocus() const { return m_previousFocus; }
  XControl* GetHoverControl() const { return m_hover; }
  XControl* GetCapture() const { return m_capture; }
  bool IsModalOpen() const { return !m_modals.empty(); }
  int GetPendingHotkey() const { return m_pendingHotkey; }

 private:
  // One pass; true when another should follow.
  bool ProcessPass();
  void DispatchHotkey();
  void DispatchKeys(int keyDown, int keyUp, int character);
  void DispatchMouse(XControl* target, int x, int y, int wheel, bool left, bool right, bool middle,
                     bool synthetic);
  // Sends to the pass's target; false when it went away meanwhile.
  bool SendToTarget(int32_t type, XEventArg a, XEventArg b, bool* taken = nullptr);
  // The desktop child that holds the control, null for none.
  XControl* TopChildOf(XControl* control) const;
  int HighestOccupied() const;
  void UnlinkModal(XControl* control);

  int m_lastMouseX = 0, m_lastMouseY = 0, m_lastWheel = 0;
  int m_lastClickX = 0, m_lastClickY = 0;
  uint32_t m_lastClickTime = 0;
  XControl* m_hover = nullptr;
  XControl* m_focus = nullptr;
  XControl* m_previousFocus = nullptr;
  XControl* m_capture = nullptr;
  std::vector<XControl*> m_modals;  // the last is the top modal window
  bool m_lastLeft = false, m_lastRight = false, m_lastMiddle = false;
  XFont m_normalFont;
  XFont m_boldFont;
  XFont m_fixedFont;
  XImageRef m_cursor;
  XImageRef* m_secondCursor = nullptr;
  bool m_cursorShown = true;
  XPopupMenu* m_popup = nullptr;
  // The popup as a control, kept so that a popup going away is recognised
  // without asking the half-destroyed menu.
  XControl* m_popupControl = nullptr;
  bool m_heldLeft = false, m_heldRight = false, m_heldMiddle = false;
  uint32_t m_fadeStart = 0;
  int m_clickPhase = 0, m_clickX = 0, m_clickY = 0;
  XControl* m_savedFocus = nullptr;
  XControl* m_lastClickTarget = nullptr;
  int m_pendingHotkey = 0;
  // The control the running pass sends mouse events to; cleared when it goes.
  XControl* m_passTarget = nullptr;
};

// The desktop while one exists.
XDesktop* XGetDesktop();
// The desktop's normal and bold fonts; null without a desktop.
inline XFont* XNormalFont() {
  XDesktop* d = XGetDesktop();
  return d != nullptr ? &d->GetNormalFont() : nullptr;
}
inline XFont* XBoldFont() {
  XDesktop* d = XGetDesktop();
  return d != nullptr ? &d->GetBoldFont() : nullptr;
}
