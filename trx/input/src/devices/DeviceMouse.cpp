/*
 * Turns a mouse's buffered events into reports on its controls. Update drains the buffer, reports
 * button changes as it meets them and adds up the motion, which Movement then scales and reports
 * as the change since the previous poll. Init has to fill the button and axis tables from the base
 * class's controls before that can work. The item buffer, the clock and the time of the last poll
 * are shared by all mice, while pressed buttons and last motion belong to one device.
 */
#include "input/devices/DeviceMouse.h"

#include <cmath>

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "input/manager/InputManager.h"
#include "platform/Timer.h"

namespace {

// Scratch space for one Update call. Update still walks it while Report runs handlers, so a
// handler must not poll a mouse.
inputbackend::DeviceItem g_mouseItems[DeviceMouse::kBufferItems];

DeviceMouse::Clock g_clock = nullptr;
// The previous poll of any mouse; none before the first.
bool g_polledBefore = false;
uint32_t g_lastPollMs = 0;

uint32_t NowMs() {
  return g_clock != nullptr ? g_clock() : platform::TickCountMilliseconds();
}

}  // namespace

void DeviceMouse::SetClock(Clock clock) {
  g_clock = clock;
  // Readings of two different clocks cannot be subtracted, so the next poll starts over with an
  // interval of 0.
  g_polledBefore = false;
}

// A higher setting gives a larger factor: 100 gives 1 / (1 * 0.2) = 5, and 1 gives 1 / (100 * 0.2)
// = 0.05. The setting must stay below 101, where the divisor reaches zero.
float DeviceMouse::SpeedFactor() {
  return 1.0f / (static_cast<float>(101 - s_mousespeed.GetInt()) * 0.2f);
}

bool DeviceMouse::Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) {
  // Set first, because InitBase picks the cooperative level by type and CreateControls picks the
  // name prefix by it.
  m_type = kTypeMouse;
  if (!InitBase(backend, info)) return false;
  if (!m_device->SetDataFormat(inputbackend::DataFormat::Mouse)) {
    BLGetConsole()->PrintLog("?DeviceMouse::Init(): SetDataFormat() failed");
    return false;
  }
  CreateControls();
  if (!m_device->SetBufferSize(kBufferItems)) {
    BLGetConsole()->PrintLog("?DeviceMouse::Init(): SetProperty() failed");
    return false;
  }
  int button = 0;
  for (const auto& [index, control] : m_controls) {
    switch (control->kind) {
      case kControlXNeg:
        m_axes[kXNeg] = control.get();
        break;
      case kControlXPos:
        m_axes[kXPos] = control.get();
        break;
      case kControlYNeg:
        m_axes[kYNeg] = control.get();
        break;
      case kControlYPos:
        m_axes[kYPos] = control.get();
        break;
      case kControlZNeg:
        m_axes[kZNeg] = control.get();
        break;
      case kControlZPos:
        m_axes[kZPos] = control.get();
        break;
      case kControlButton:
        // Buttons take slots in the order they were found. Those past kButtons remain controls of
        // the device but are not polled.
        if (button < kButtons) m_buttons[button] = control.get();
        ++button;
        break;
      default:
        break;
    }
  }
  return true;
}

bool DeviceMouse::Update() {
  if (!m_device) return false;
  int count = 0;
  switch (ReadItems(g_mouseItems, kBufferItems, &count)) {
    case ReadStop::NotAcquired:
      return false;
    // ReadItems has already released everything, so there is no motion left to settle.
    case ReadStop::Overflow:
      return true;
    // The count is 0 here, so Movement gets zero sums and takes back the last X and Y motion.
    case ReadStop::LostForGood:
    case ReadStop::None:
      break;
  }
  int sumX = 0, sumY = 0, sumWheel = 0;
  for (int i = 0; i < count; ++i) {
    const inputbackend::DeviceItem& item = g_mouseItems[i];
    if (item.offset == inputbackend::kMouseX) {
      sumX += item.data;
    } else if (item.offset == inputbackend::kMouseY) {
      sumY += item.data;
    } else if (item.offset == inputbackend::kMouseWheel) {
      sumWheel += item.data;
    } else if (item.offset >= inputbackend::kMouseButton0 &&
               item.offset < inputbackend::kMouseButton0 + kButtons) {
      const int button = static_cast<int>(item.offset - inputbackend::kMouseButton0);
      const bool pressed = (item.data & inputbackend::kPressedBit) != 0;
      // A repeated state is dropped, so a press and its release are reported once each.
      if (m_pressed[button] == pressed) continue;
      m_pressed[button] = pressed;
      Report(m_buttons[button], pressed ? 1.0f : -1.0f);
    }
  }
  Movement(sumX, sumY, sumWheel);
  return true;
}

void DeviceMouse::Movement(int sumX, int sumY, int sumWheel) {
  const uint32_t now = NowMs();
  // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  m_msBetweenPolls = g_polledBefore ? static_cast<int>(now - g_lastPollMs) : 0;
  g_polledBefore = true;
  g_lastPollMs = now;
  // Gaps of up to a second leave the sums alone; after 2500 ms a sum of 10 becomes 25.
  const double factor = std::max(1.0, m_msBetweenPolls * 0.001);
  const int sx = static_cast<int>(factor * sumX);
  const int sy = static_cast<int>(factor * sumY);
  const float k = SpeedFactor();
  // The change is reported, not the motion itself. Going from 5 to 8 sends 3 * k to the positive
  // half, and stopping then sends 8 * k to the negative half.
  if (sx != m_lastX) {
    const int diff = sx - m_lastX;
    Report(m_axes[diff < 0 ? kXNeg : kXPos], std::fabs(static_cast<float>(diff) * k));
  }
  if (sy != m_lastY) {
    const int diff = sy - m_lastY;
    Report(m_axes[diff < 0 ? kYNeg : kYPos], std::fabs(static_cast<float>(diff) * k));
  }
  // The wheel is reported by its own sum, so two polls with equal turns both report.
  if (sumWheel != 0) {
    Report(m_axes[sumWheel < 0 ? kZNeg : kZPos], std::fabs(static_cast<float>(sumWheel) * k));
  }
  m_lastX = sx;
  m_lastY = sy;
  m_lastWheel = sumWheel;
}

// Cancels the last motion by sending the same amount to the opposite half, then releases the held
// buttons.
void DeviceMouse::ReleaseAll() {
  const float k = SpeedFactor();
  if (m_lastX != 0) {
    Report(m_axes[m_lastX > 0 ? kXNeg : kXPos], std::fabs(static_cast<float>(m_lastX) * k));
  }
  if (m_lastY != 0) {
    Report(m_axes[m_lastY > 0 ? kYNeg : kYPos], std::fabs(static_cast<float>(m_lastY) * k));
  }
  if (m_lastWheel != 0) {
    Report(m_axes[m_lastWheel > 0 ? kZNeg : kZPos], std::fabs(static_cast<float>(m_lastWheel) * k));
  }
  for (int button = 0; button < kButtons; ++button) {
    if (!m_pressed[button]) continue;
    // Cleared before the report, so a handler that asks for the active control no longer sees this
    // button.
    m_pressed[button] = false;
    Report(m_buttons[button], -1.0f);
  }
  m_lastX = m_lastY = m_lastWheel = 0;
}

// A held button wins over motion, then X over Y over the wheel; null means that nothing is active.
InputControl* DeviceMouse::GetActiveControl() {
  if (m_controlCount == 0) return nullptr;
  for (int button = 0; button < kButtons; ++button) {
    if (m_pressed[button]) return m_buttons[button];
  }
  if (m_lastX != 0) return m_axes[m_lastX < 0 ? kXNeg : kXPos];
  if (m_lastY != 0) return m_axes[m_lastY < 0 ? kYNeg : kYPos];
  if (m_lastWheel != 0) return m_axes[m_lastWheel < 0 ? kZNeg : kZPos];
  return nullptr;
}

int DeviceMouse::GetScaledDeltaX() const {
  return static_cast<int>(m_lastX * std::max(1.0, m_msBetweenPolls * 0.001));
}

int DeviceMouse::GetScaledDeltaY() const {
  return static_cast<int>(m_lastY * std::max(1.0, m_msBetweenPolls * 0.001));
}
