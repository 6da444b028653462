// UISlidingDialog: the non-modal dialog of the game's screens. Besides being
// put to sleep and woken, it can glide between a shown and a hidden position
// of the UI plane, driven by the UI timer's frame time; without a slide set it
// shows and hides by waking and sleeping. It keeps the class name
// "UINonModalDialog". UIGamePage: a page that opening also wakes.
#pragma once

#include "Gui/controls/UIWindow.h"

class UISlidingDialog : public UINonModalDialog {
 public:
  UISlidingDialog() = default;

  // The dialog's Open, then WakeUp.
  void Open() override;
  // The children's update, then one step of a running slide.
  void Update() override;

  // Positions in UI units, the time of a full slide in seconds; then ShowNow.
  void SetSlide(float shownX, float shownY, float hiddenX, float hiddenY, float seconds);
  // Without a slide WakeUp; with one, at rest at the shown position. The
  // sleeping flag is not touched.
  virtual void ShowNow();
  // Without a slide Sleep; with one, at rest at the hidden position.
  virtual void HideNow();
  // Without a slide WakeUp / Sleep; with one, a slide in / out from the
  // current progress.
  virtual void SlideIn();
  virtual void SlideOut();
  bool IsSliding() const { return m_slideEnabled && m_moving; }
  // With a slide: shown or on its way in; without: awake.
  bool IsUIElementShown() const;

  bool IsSlideEnabled() const { return m_slideEnabled; }
  float GetSpeed() const { return m_speed; }
  // 0 at the hidden position, 1 at the shown one.
  float GetProgress() const { return m_progress; }

 private:
  bool m_slideEnabled = false;
  float m_shownX = 0, m_shownY = 0;
  float m_hiddenX = 0, m_hiddenY = 0;
  float m_duration = 0;
  bool m_moving = false;
  float m_speed = 1.0f;
  float m_progress = 0;
};

class UIGamePage : public UIPage {
 public:
  // The page's Open, then WakeUp.
  void Open() override;
};
