// XVideoSettings: the developer tool behind "Video setup" in the game menu:
// a dialog ("Video settings") choosing the screen size, the colour depth and
// full screen. "Ok" writes them into r_xres, r_yres, r_colorbits and
// r_fullscreen (whose change handlers switch the mode) and tells the
// desktop the screen changed; "Cancel" or the item again hides the dialog
// and puts the controls back to the current mode. A layout without
// "Resolution", "Colordepth" or "Fullscreen" leaves that part out.
#pragma once

#include "xgui/core/XEvent.h"

class XCheckbox;
class XDialog;
class XMenu;
class XMenuItem;
class XRadioGroup;
class XRadiobutton;

class XVideoSettings : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/video.xml";
  static constexpr int kNumSizes = 6;
  struct Size {
    const char* caption;
    int w, h;
  };
  static const Size kSizes[kNumSizes];

  // The separator and the item go into menu (may be null).
  explicit XVideoSettings(XMenu* menu);
  // Takes its item and separator out of the menu and deletes them, then the
  // dialog.
  ~XVideoSettings() override;
  XVideoSettings(const XVideoSettings&) = delete;
  XVideoSettings& operator=(const XVideoSettings&) = delete;

  // Acts on the clicks of the item, "Ok" and "Cancel"; always false.
  bool OnEvent(const XEvent& event) override;
  // The controls from the current renderer variables.
  void Synchronise();

  XDialog* GetDialog() const { return m_dialog; }
  XMenuItem* GetMenuItem() const { return m_item; }
  XRadiobutton* GetSizeButton(int index) const { return m_sizes[index]; }
  XRadiobutton* GetDepthButton(int index) const { return m_depths[index]; }

 private:
  void Apply();

  XDialog* m_dialog = nullptr;
  XMenu* m_menu = nullptr;
  XMenuItem* m_separator = nullptr;
  XMenuItem* m_item = nullptr;
  XRadioGroup* m_resolution = nullptr;
  XRadioGroup* m_depth = nullptr;
  XCheckbox* m_fullscreen = nullptr;
  XRadiobutton* m_sizes[kNumSizes] = {};
  XRadiobutton* m_depths[2] = {};
};
