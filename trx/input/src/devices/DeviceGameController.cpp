/*
 * Turns a game controller's raw items into reports on its controls, and sets up its constant force
 * effect. Init opens the device, creates the controls and sorts them into tables by kind, so that
 * Update can go from an item's offset straight to a control. Update reports changes, not
 * positions, and keeps the last offset of each axis and the state of each button; ReleaseAll uses
 * these to bring the controls back to rest. The generic device is only set up and polled.
 */
#include "input/devices/DeviceGameController.h"

#include <cmath>

#include "baselib/console/BLConsole.h"

namespace {

// Shared by every game controller, so a device has to be done with its items before another one
// reads.
inputbackend::DeviceItem g_controllerItems[DeviceGameController::kBufferItems];

// The axis of a control kind, -1 for none.
int AxisOfKind(int kind, bool* negative) {
  // Kinds run in pairs, positive then negative: kControlXPos + 3 is axis 1, negative. For kinds
  // outside the range *negative isn't written.
  if (kind < kControlXPos || kind > kControlRzNeg) return -1;
  *negative = (kind - kControlXPos) % 2 == 1;
  return (kind - kControlXPos) / 2;
}

}  // namespace

// Starts with an effect that has no kind set, so Update and OnAcquired can use m_effect without a
// null test.
DeviceGameController::DeviceGameController()
    : m_effect(std::make_unique<ForceFeedbackEffect>(0, "")) {}

// Returns false and leaves the effect and the flag as they were when constant force wasn't asked
// for or the device can't play it.
bool DeviceGameController::EnumerateEffects(inputbackend::HapticDevice* haptic, int kindBits) {
  if (haptic == nullptr || !(kindBits & ForceFeedbackEffect::kConstant)) return false;
  if (!haptic->HasEffect(inputbackend::EffectKind::Constant)) return false;
  m_forceFeedback = true;
  m_effect = std::make_unique<ForceFeedbackEffect>(
      ForceFeedbackEffect::kConstant | ForceFeedbackEffect::kAttack | ForceFeedbackEffect::kFade,
      "Constant Force");
  return true;
}

bool DeviceGameController::LoadEffectFromFile(const char* /*fileName*/, int /*index*/) {
  return false;
}

void DeviceGameController::OnAcquired() {
  m_lastStart = m_effect->StartOnce();
}

bool DeviceGameController::Init(inputbackend::Backend& backend,
                                const inputbackend::DeviceInfo& info) {
  m_type = kTypeGameController;
  if (!InitBase(backend, info)) return false;
  if (!m_device->SetDataFormat(inputbackend::DataFormat::JoystickExtended)) {
    BLGetConsole()->PrintLog("?DeviceGameController::Init(): SetDataFormat() failed");
    return false;
  }
  CreateControls();
  if (!m_device->SetBufferSize(kBufferItems)) {
    BLGetConsole()->PrintLog(
        "?DeviceGameController::Init(): SetProperty(DIPROP_BUFFERSIZE) failed");
    return false;
  }
  // Each counter gives the next table place in the order of m_controls. Controls past a table's
  // end still count but aren't stored.
  int button = 0, pov = 0, slider = 0;
  for (const auto& [index, control] : m_controls) {
    InputControl* c = control.get();
    bool negative = false;
    const int axis = AxisOfKind(c->kind, &negative);
    if (axis >= 0) {
      (negative ? m_axisNeg : m_axisPos)[axis] = c;
    } else if (c->kind == kControlButton) {
      if (button < kButtons) m_buttons[button] = c;
      ++button;
    } else if (c->kind == kControlPovNeg || c->kind == kControlPovPos) {
      // Each hat is a negative, then a positive half.
      const int slot = pov / 2;
      if (slot < kSlots) (c->kind == kControlPovNeg ? m_povNeg : m_povPos)[slot] = c;
      ++pov;
    } else if (c->kind == kControlSliderNeg || c->kind == kControlSliderPos) {
      const int slot = slider / 2;
      if (slot < kSlots) (c->kind == kControlSliderNeg ? m_sliderNeg : m_sliderPos)[slot] = c;
      ++slider;
    }
  }
  if (m_forceFeedback) {
    inputbackend::HapticDevice* haptic = m_device->GetHaptic();
    // A device marked for force feedback that can't switch its centring off fails Init as a whole.
    if (haptic == nullptr || !haptic->SetAutocenter(0)) {
      BLGetConsole()->PrintLog(
          "?DeviceGameController::Init(): SetProperty(DIPROP_AUTOCENTER) failed");
      return false;
    }
    // Force feedback stays only with a constant force to play.
    m_forceFeedback = false;
    // Sets the flag again if constant force is there. The result isn't needed: without it the flag
    // stays false and the current effect stays.
    EnumerateEffects(haptic, ForceFeedbackEffect::kConstant);
  }
  m_device->SetDeadZone(kDeadZone);
  return true;
}

// The low end of the positive half serves as the axis's rest position. A missing control or a low
// of 0 gives 1, because Update and ReleaseAll divide by the result.
float DeviceGameController::Midpoint(int axis) const {
  const int m = m_axisPos[axis] != nullptr ? m_axisPos[axis]->low : 0;
  return m != 0 ? static_cast<float>(m) : 1.0f;
}

bool DeviceGameController::Update() {
  m_effect->Update();
  int count = 0;
  if (ReadItems(g_controllerItems, kBufferItems, &count) != ReadStop::None) return false;
  for (int i = 0; i < count; ++i) {
    const inputbackend::DeviceItem& item = g_controllerItems[i];
    if (item.offset < inputbackend::kJoySlider0) {
      const int axis = static_cast<int>(item.offset / 4);
      const float m = Midpoint(axis);
      const int centred = item.data - static_cast<int>(m);
      // With a midpoint of 32768, moving from there to 49152 makes centred 16384 and reports 0.5
      // on the positive half. Moving back gives a change of -16384 and reports 0.5 on the negative
      // half.
      const int change = centred - m_offsets[axis];
      m_offsets[axis] = centred;
      const float value = std::fabs(static_cast<float>(change) / m);
      Report(change < 0 ? m_axisNeg[axis] : m_axisPos[axis], value);
    } else if (item.offset >= inputbackend::kJoyButton0 &&
               item.offset < inputbackend::kJoyButton0 + kButtons) {
      const int button = static_cast<int>(item.offset - inputbackend::kJoyButton0);
      const bool pressed = (item.data & inputbackend::kPressedBit) != 0;
      // Repeats are dropped, so a press reports 1 once and the next report for that button is -1.
      if (m_pressed[button] == pressed) continue;
      m_pressed[button] = pressed;
      Report(m_buttons[button], pressed ? 1.0f : -1.0f);
    }
    // Hats and sliders report nothing.
  }
  return false;
}

void DeviceGameController::ReleaseAll() {
  for (int axis = 0; axis < kAxes; ++axis) {
    const int o = m_offsets[axis];
    if (o == 0) continue;
    // Going back to rest is a move the other way, so an offset above 0 is reported on the negative
    // half.
    Report(o < 0 ? m_axisPos[axis] : m_axisNeg[axis],
           std::fabs(static_cast<float>(o) / Midpoint(axis)));
    m_offsets[axis] = 0;
  }
  for (int button = 0; button < kButtons; ++button) {
    if (!m_pressed[button]) continue;
    m_pressed[button] = false;
    Report(m_buttons[button], -1.0f);
  }
}

// Buttons win over hats and sliders, and these over axes. Null means nothing is active.
InputControl* DeviceGameController::GetActiveControl() {
  for (int button = 0; button < kButtons; ++button) {
    if (m_pressed[button]) return m_buttons[button];
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (m_povState[slot] != 0) return m_povState[slot] < 0 ? m_povNeg[slot] : m_povPos[slot];
    if (m_sliderState[slot] != 0) {
      return m_sliderState[slot] < 0 ? m_sliderNeg[slot] : m_sliderPos[slot];
    }
  }
  for (int axis = 0; axis < kAxes; ++axis) {
    if (m_offsets[axis] != 0) return m_offsets[axis] < 0 ? m_axisNeg[axis] : m_axisPos[axis];
  }
  return nullptr;
}

bool DeviceGeneric::Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) {
  m_type = kTypeGeneric;
  if (!InitBase(backend, info)) return false;
  if (!m_device->SetDataFormat(inputbackend::DataFormat::Joystick)) {
    BLGetConsole()->PrintLog("?DeviceGeneric::Init(): SetDataFormat() failed");
    return false;
  }
  CreateControls();
  if (!m_device->SetBufferSize(kBufferItems)) {
    BLGetConsole()->PrintLog("?DeviceGeneric::Init(): SetProperty() failed");
    return false;
  }
  return true;
}

// Items are left unread, so no control of a generic device reports from here.
bool DeviceGeneric::Update() {
  if (m_device) m_device->Poll();
  return false;
}
