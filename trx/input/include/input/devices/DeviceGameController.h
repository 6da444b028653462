// Game devices: joysticks, gamepads, wheels and flight controllers, with six
// axes, 32 buttons, hats and sliders; and the generic devices, which are
// made but report nothing.
#pragma once

#include <memory>

#include "input/devices/InputDevice.h"
#include "input/feedback/ForceFeedbackEffect.h"

class DeviceGameController final : public InputDevice {
 public:
  static constexpr int kBufferItems = 1024;
  static constexpr int kAxes = 6;
  static constexpr int kButtons = 32;
  static constexpr int kSlots = 8;
  // Of 10000, around each axis's centre.
  static constexpr int kDeadZone = 300;

  DeviceGameController();
  bool Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) override;
  InputControl* GetActiveControl() override;
  void ReleaseAll() override;
  bool Update() override;
  // Starts the effect once (nothing creates it, so nothing plays).
  void OnAcquired() override;

  // Looks for the device's first effect of the kind bits; the first found
  // marks the device as having force feedback and becomes its effect.
  bool EnumerateEffects(inputbackend::HapticDevice* haptic, int kindBits);
  // Effect files are not read: false.
  bool LoadEffectFromFile(const char* fileName, int index);
  ForceFeedbackEffect* GetEffect() const { return m_effect.get(); }
  // The result of the last start of the effect.
  int GetLastStartResult() const { return m_lastStart; }

 private:
  float Midpoint(int axis) const;

  std::unique_ptr<ForceFeedbackEffect> m_effect;
  int m_lastStart = ForceFeedbackEffect::kOk;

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
