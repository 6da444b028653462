// The mouse: X, Y and wheel halves and its buttons. Movement is summed over
// a frame, scaled by the frame's length and s_mousespeed, and only a change
// of the scaled value reports.
#pragma once

#include <cstdint>

#include "input/devices/InputDevice.h"

class DeviceMouse final : public InputDevice {
 public:
  static constexpr int kBufferItems = 1023;
  static constexpr int kButtons = 8;
  // Milliseconds of the clock the frame length is taken from.
  using Clock = uint32_t (*)();

  bool Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) override;
  InputControl* GetActiveControl() override;
  void ReleaseAll() override;
  bool Update() override;

  // The last frame's scaled movement times max(1, its seconds), truncated.
  int GetScaledDeltaX() const;
  int GetScaledDeltaY() const;
  int GetLastWheel() const { return m_lastWheel; }
  bool IsButtonPressed(int button) const {
    return button >= 0 && button < kButtons && m_pressed[button];
  }

  // The clock every mouse's frame length comes from (null: the platform's
  // tick count); the next poll counts as the first.
  static void SetClock(Clock clock);
  // 1 / ((101 - s_mousespeed) x 0.2).
  static float SpeedFactor();

 private:
  enum Slot { kXNeg, kXPos, kYNeg, kYPos, kZNeg, kZPos, kSlots };
  void Movement(int sumX, int sumY, int sumWheel);

  int m_lastX = 0;
  int m_lastY = 0;
  int m_lastWheel = 0;
  bool m_pressed[kButtons] = {};
  InputControl* m_axes[kSlots] = {};
  InputControl* m_buttons[kButtons] = {};
  int m_msBetweenPolls = 0;
};
