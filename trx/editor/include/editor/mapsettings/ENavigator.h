// ENavigator: the small window ("Navigator") whose buttons move and turn
// the scene camera in steps: "Fwd"/"Bwd", "Left"/"Right" and "Up"/"Dn" move
// it by 10 units (40 while "Fast" is down) along its heading, turned by its
// yaw alone, and "TurnLeft"/"TurnRight" turn its yaw by 2 degrees. A held
// button repeats every 20 ms. The item "Show &Navigator[Ctrl+Shift+N]" in
// "&Edit" (and the window's hide button) shows and hides it; its caption
// says what the next choice does. Main thread only.
#pragma once

#include <functional>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class ECamera;
class XButton;
class XMenu;
class XMenuItem;
class XToggleButton;
class XWindow;

class ENavigator : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/nav.xml";
  static constexpr const char* kShowItem = "Show &Navigator[Ctrl+Shift+N]";
  static constexpr const char* kHideItem = "Hide &Navigator[Ctrl+Shift+N]";
  static constexpr int kWindowFlags = 11;
  static constexpr float kStep = 10.0f;
  static constexpr float kFastFactor = 4.0f;
  static constexpr float kTurnDegrees = 2.0f;
  static constexpr int kRepeatMs = 20;

  // The window made hidden; the item appended to the menu when one is
  // given (not owned). The camera is asked for at each step (null: none).
  ENavigator(XMenu* editMenu, std::function<ECamera*()> camera);
  ~ENavigator() override;
  ENavigator(const ENavigator&) = delete;
  ENavigator& operator=(const ENavigator&) = delete;

  bool OnEvent(const XEvent& event) override;

  // Shown when hidden, hidden when shown; the item's caption follows.
  void Toggle();
  bool IsShown() const;
  float GetFactor() const { return m_factor; }
  XMenuItem* GetMenuItem() const { return m_item; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  // The step of a moving or turning button; false for another sender.
  bool Step(XControl* sender);

  XDialog m_dialog;
  std::function<ECamera*()> m_camera;
  XMenuItem* m_item = nullptr;
  XToggleButton* m_fast = nullptr;
  XButton* m_fwd = nullptr;
  XButton* m_bwd = nullptr;
  XButton* m_left = nullptr;
  XButton* m_right = nullptr;
  XButton* m_up = nullptr;
  XButton* m_down = nullptr;
  XButton* m_turnLeft = nullptr;
  XButton* m_turnRight = nullptr;
  float m_factor = 1.0f;
};
