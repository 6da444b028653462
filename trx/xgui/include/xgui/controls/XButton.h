// XButton: a push button with press feedback and auto-repeat. It sends
// XN_CLICKED (with the mouse position, or 0, 0 for its hotkey) when released
// while pressed, and XN_REPEAT while held: after 250 ms, then every 100 ms
// once the handler takes one (and then no click at the release), or every
// 250 ms while it does not (a user may set other times). The repeat is
// checked when the button is drawn.
#pragma once

#include <cstdint>

#include "xgui/core/XControl.h"

class XButton : public XControl {
 public:
  static constexpr int kRepeatDelayMs = 250;
  static constexpr int kRepeatIntervalMs = 100;

  XButton(const XRect& rect, const BLString& caption);
  ~XButton() override = default;

  // The rect inset by 2.
  void UpdateClientRect() override;
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  virtual int GetPressed() const { return m_pressed; }
  virtual void SetPressed(int pressed) { m_pressed = pressed; }

  // The wait before the first repeat and between repeats, in milliseconds.
  void SetRepeatTimes(int32_t delay, int32_t interval) {
    m_repeatDelay = delay;
    m_repeatInterval = interval;
  }
  int32_t GetRepeatDelay() const { return m_repeatDelay; }
  int32_t GetRepeatInterval() const { return m_repeatInterval; }
  bool IsArmed() const { return m_armed; }
  bool IsRepeating() const { return m_repeating; }

 private:
  void CheckRepeat();

  bool m_armed = false;
  bool m_repeating = false;
  uint32_t m_lastRepeatTime = 0;
  uint32_t m_pressTime = 0;
  int32_t m_repeatDelay = kRepeatDelayMs;
  int32_t m_repeatInterval = kRepeatIntervalMs;
  int32_t m_pressed = 0;
};
