// Game devices: joysticks, gamepads, wheels and flight controllers, with six
// axes, 32 buttons, hats and sliders; and the generic devices, which are
// made but report nothing.
#pragma once

#include "input/devices/InputDevice.h"

class DeviceGameController final : public InputDevice {
 public:
  static constexpr int kBufferItems = 1024;
  static constexpr int kAxes = 6;
  static constexpr int kButtons = 32;
  static constexpr int kSlots = 8;
  // Of 10000, around each axis's centre.
  static constexpr int kDeadZone = 300;

  bool Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) override;
  InputControl* GetActiveControl() override;
  void ReleaseAll() override;
  bool Update() override;

 private:
  float Midpoint(int axis) const;

  int m_offsets[kAxes] = {};
  int m_povState[kSlots] = {};
  int m_sliderState[kSlots] = {};
  bool m_pressed[kButtons] = {};
  InputControl* m_axisNeg[kAxes] = {};
  InputControl* m_axisPos[kAxes] = {};
  InputControl* m_povNeg[kSlots] = {};
  InputControl* m_povPos[kSlots] = {};
  InputControl* m_sliderNeg[kSlots] = {};
  InputControl* m_sliderPos[kSlots] = {};
  InputControl* m_buttons[kButtons] = {};
};

class DeviceGeneric final : public InputDevice {
 public:
  static constexpr int kBufferItems = 16;

  bool Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) override;
  bool Update() override;
};
