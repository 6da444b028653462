// XWindow: the framed top-level window. Its flags switch on a title bar
// showing the caption, moving by the title bar, resizing by a 16 x 16 grip in
// the lower-right corner, and an 11 x 11 hide button at the title's right
// end, which sends the window's handler XN_HIDE (the handler decides whether
// the window hides). Keys become XN_KEYDOWN / XN_KEYUP for the handler;
// hotkeys go to the children in order. Showing fades the window in.
#pragma once

#include <cstdint>

#include "xgui/core/XContainer.h"

class XButton;

enum SDialogType : int {
  SDT_NONE = 0,
  SDT_TITLE = 1,
  SDT_MOVE = 2,
  SDT_RESIZE = 4,
  SDT_HIDEBUTTON = 8,
  SDT_DEFAULT = 3,
};

// The flags as scripts see them, "name=value".
extern const char* const kSDialogTypeScriptNames[6];

class XWindow : public XContainer {
 public:
  static constexpr uint32_t kFadeMs = 2;

  XWindow(const XRect& rect, const BLString& caption, int flags = SDT_DEFAULT);
  ~XWindow() override;

  void UpdateClientRect() override;
  // As a container; no fade runs afterwards.
  void SetParent(XControl* parent) override;
  // No change of the effective visibility does nothing; showing starts the
  // fade and brings the window to the front.
  void SetVisible(bool visible) override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  // With SDT_RESIZE the grip hits the window itself.
  XControl* HitTest(float x, float y) override;
  bool IsFixedSize() const override { return (m_flags & SDT_RESIZE) == 0; }
  // The hide button's click becomes XN_HIDE for the window's handler.
  bool OnEvent(const XEvent& event) override;

  int GetFlags() const { return m_flags; }
  XRect GetTitleRect() const { return m_titleRect; }
  XRect GetInnerRect() const { return m_innerRect; }
  XRect GetGripRect() const { return m_gripRect; }
  bool IsMoving() const { return m_moving; }
  bool IsResizing() const { return m_resizing; }
  XButton* GetHideButton() const { return m_hideButton; }

 private:
  bool EndResize();

  XRect m_titleRect;
  XRect m_innerRect;
  XRect m_gripRect;
  bool m_moving = false;
  bool m_resizing = false;
  int m_flags;
  uint32_t m_showTime = 0;
  XButton* m_hideButton = nullptr;
};
