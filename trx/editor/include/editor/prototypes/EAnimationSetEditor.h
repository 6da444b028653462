// EAnimationSetEditor: the play mode and speed of the animations of the
// scene's adult animation set (shared by every person model). "Save"
// writes the set to "mod:/Specs/animationinfo.xml"; "ResetProtos" copies the
// modes and speeds into the person prototypes whose animations stand for
// entries of the set, and saves those. Changes act on the set at once. The
// item "Edit AnimationSet[Ctrl+Shift+S]" in "&Edit" shows it.
//
// Layout "base:/UI/Dialogs/animationseteditor.xml": "AnimationList",
// "AnimMode" (the editor adds "Single", "Looped", "Looped ping-pong"),
// "AnimSpeed", "SpeedM", "SpeedP", "Save", "ResetProtos". A missing control
// is tolerated. A file that cannot be written is reported with a "?" line;
// "ResetProtos" goes on with the other prototypes. Main thread only.
#pragma once

#include <map>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

struct EAnimationInfo;
class XButton;
class XControl;
class XListbox;
class XMenu;
class XMenuItem;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class EAnimationSetEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/animationseteditor.xml";
  static constexpr const char* kCaption = "AnimationSet Editor";
  static constexpr const char* kMenuItem = "Edit AnimationSet[Ctrl+Shift+S]";
  static constexpr int kWindowFlags = 11;
  // The category of the person prototypes.
  static constexpr int kPersonCategory = 1;

  // The item appended to the menu (when given; not owned; it must outlive
  // the editor, whose destructor takes the item out again), the dialog
  // hidden, the list filled once from the scene's set.
  explicit EAnimationSetEditor(XMenu* editMenu);
  ~EAnimationSetEditor() override;
  EAnimationSetEditor(const EAnimationSetEditor&) = delete;
  EAnimationSetEditor& operator=(const EAnimationSetEditor&) = delete;

  void Show();
  void Hide();
  // The selected entry's mode and speed in the controls, active; without a
  // selection the four controls are inactive.
  void ShowEntry();
  // The set to its file; false (and the scene's "?" line) when it cannot
  // be written.
  bool Save();
  // The modes and speeds into the person prototypes; the number of
  // prototypes written.
  int ResetPrototypes();
  bool OnEvent(const XEvent& event) override;

  EAnimationInfo* GetSelected() const;
  // The mode's item of "AnimMode" (0 .. 2); null outside or without it.
  XRadiobutton* GetModeItem(int mode) const {
    return mode >= 0 && mode < 3 ? m_modeItems[mode] : nullptr;
  }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XMenuItem* GetMenuItem() const { return m_item; }

 private:
  void ShowSpeed(const EAnimationInfo* entry);

  XMenu* m_menu;
  XMenuItem* m_item = nullptr;
  XDialog m_dialog;
  XListbox* m_list = nullptr;
  XRadioGroup* m_mode = nullptr;
  XRadiobutton* m_modeItems[3] = {};
  XControl* m_speed = nullptr;
  XButton* m_speedMinus = nullptr;
  XButton* m_speedPlus = nullptr;
  XButton* m_save = nullptr;
  XButton* m_resetProtos = nullptr;
  // The list's item keys and the set's entries.
  std::map<int, EAnimationInfo*> m_items;
};
