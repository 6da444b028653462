/*
 * Offers one mouse, one keyboard and up to 16 game devices, and turns the platform layer's events
 * into items of an offset and a value. Enumeration fills a table of game devices in which device
 * creation then looks up ids, so it has to come first for those. A created device holds only
 * settings until Acquire finds the main window and opens it; from then on Read drains the
 * platform's events into the caller's array. Force feedback is a separate platform handle, opened
 * on first request and owned by its game device.
 */
#include "backend/PlatformInputBackend.h"

#include "backend/HapticUnits.h"

#include <algorithm>

#include "baselib/app/BLScreen.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"

namespace {

using inputbackend::DeviceItem;
using inputbackend::DeviceObject;
using inputbackend::ObjectKind;
using inputbackend::ReadResult;

constexpr uint64_t kMouseId = 1;
constexpr int kMouseButtons = 5;
// Game devices' instance ids are the platform's ids above this.
constexpr uint64_t kGameIdBase = 0x1000;
constexpr int kMaxGameDevices = 16;
constexpr int kAxisObjects = 6;  // X, Y, Z, RX, RY, RZ
constexpr int kSliderObjects = 2;
constexpr int kPovObjects = 4;
constexpr int kButtonObjects = 128;

// Null until a screen exists, which makes both Acquire methods fail and leaves them free to try
// again later.
platform::Window* MainWindow() {
  const BLScreen* screen = BLScreen::Existing();
  return screen != nullptr ? screen->GetWindow() : nullptr;
}

// A game device's force feedback through the platform.
class PlatformHaptic final : public inputbackend::HapticDevice {
 public:
  // Takes ownership of the handle: the destructor closes it, so nobody else may.
  explicit PlatformHaptic(platform::GameHaptic* haptic) : m_haptic(haptic) {}
  ~PlatformHaptic() override { platform::CloseGameHaptic(m_haptic); }

  // Each kind is asked for as the one platform shape ToHapticEffect sends for it, so Periodic
  // stands for a sine and Condition for a spring. The two switches have to change together.
  bool HasEffect(inputbackend::EffectKind kind) const override {
    switch (kind) {
      case inputbackend::EffectKind::Constant:
        return platform::GameHapticSupports(m_haptic, platform::HapticEffect::Constant);
      case inputbackend::EffectKind::Ramp:
        return platform::GameHapticSupports(m_haptic, platform::HapticEffect::Ramp);
      case inputbackend::EffectKind::Periodic:
        return platform::GameHapticSupports(m_haptic, platform::HapticEffect::Sine);
      case inputbackend::EffectKind::Condition:
        return platform::GameHapticSupports(m_haptic, platform::HapticEffect::Spring);
      case inputbackend::EffectKind::Custom:
        return platform::GameHapticSupports(m_haptic, platform::HapticEffect::Custom);
    }
    return false;
  }
  bool HasStatus() const override { return platform::GameHapticHasStatus(m_haptic); }
  bool SetAutocenter(int percent) override {
    return platform::SetGameHapticAutocenter(m_haptic, percent);
  }
  bool SetGain(int percent) override { return platform::SetGameHapticGain(m_haptic, percent); }
  // The converted effect can point into m_custom, which lives as long as this object and so is
  // still there during the call.
  int CreateEffect(const inputbackend::EffectDescription& d) override {
    platform::HapticEffect e;
    ToHapticEffect(d, &m_custom, &e);
    return platform::CreateGameHapticEffect(m_haptic, e);
  }
  // The platform takes a whole effect: every group sends all of it.
  bool SetEffectParameters(int effect, inputbackend::EffectGroup,
                           const inputbackend::EffectDescription& d) override {
    platform::HapticEffect e;
    ToHapticEffect(d, &m_custom, &e);
    return platform::UpdateGameHapticEffect(m_haptic, effect, e);
  }
  bool RunEffect(int effect, uint32_t iterations) override {
    return platform::RunGameHapticEffect(m_haptic, effect, iterations);
  }
  bool StopEffect(int effect) override { return platform::StopGameHapticEffect(m_haptic, effect); }
  void DestroyEffect(int effect) override { platform::DestroyGameHapticEffect(m_haptic, effect); }
  int GetEffectStatus(int effect) override {
    return platform::GetGameHapticEffectStatus(m_haptic, effect);
  }

 private:
  platform::GameHaptic* m_haptic;
  // Sample buffer shared by the effects of this device; the next custom effect overwrites it.
  std::vector<uint16_t> m_custom;
};

// A joystick, gamepad, wheel or flight stick, opened on the main window at
// its first acquiring.
class PlatformGameDevice final : public inputbackend::Device {
 public:
  // The info is copied, so a later enumeration that refills the backend's table doesn't change
  // this device.
  explicit PlatformGameDevice(const platform::GameDeviceInfo& info) : m_info(info) {}
  ~PlatformGameDevice() override {
    // The force feedback handle is closed before the device it belongs to; left to the member's
    // own destructor, it would close after.
    m_haptic.reset();
    platform::CloseGameDevice(m_device);
  }

  bool HasForceFeedback() const override { return m_info.hasForceFeedback; }
  // Opens by the device's id, not by m_device, so it doesn't wait for the first Acquire. A failed
  // open leaves m_haptic empty: the caller gets null and the next call tries again. The returned
  // object stays owned by this device.
  inputbackend::HapticDevice* GetHaptic() override {
    if (!m_haptic && m_info.hasForceFeedback) {
      if (platform::GameHaptic* haptic = platform::OpenGameHaptic(m_info.id)) {
        m_haptic = std::make_unique<PlatformHaptic>(haptic);
      }
    }
    return m_haptic.get();
  }

  std::vector<DeviceObject> GetObjects() const override {
    static constexpr ObjectKind kAxes[kAxisObjects] = {ObjectKind::XAxis,  ObjectKind::YAxis,
                                                       ObjectKind::ZAxis,  ObjectKind::RxAxis,
                                                       ObjectKind::RyAxis, ObjectKind::RzAxis};
    std::vector<DeviceObject> objects;
    // Axes 0 to 5 take the kinds above, while 6 and 7 become sliders that keep the numbers 6 and
    // 7. Further axes are left out, and Read drops their events too.
    for (int a = 0; a < m_info.numAxes && a < kAxisObjects + kSliderObjects; ++a) {
      const ObjectKind kind = a < kAxisObjects ? kAxes[a] : ObjectKind::Slider;
      objects.push_back({kind, a, BLString("Axis %d", a), true, 0, 65535});
    }
    for (int h = 0; h < m_info.numHats && h < kPovObjects; ++h) {
      objects.push_back({ObjectKind::Pov, h, BLString("Hat %d", h), true, 0, 35999});
    }
    for (int b = 0; b < m_info.numButtons && b < kButtonObjects; ++b) {
      objects.push_back({ObjectKind::Button, b, BLString("Button %d", b)});
    }
    return objects;
  }
  bool SetDataFormat(inputbackend::DataFormat format) override {
    return format == inputbackend::DataFormat::Joystick ||
           format == inputbackend::DataFormat::JoystickExtended;
  }
  // Acquire hands the size over when it opens the device, so it has to be set before that to
  // count. Sizes below 1 are refused and the old one stays.
  bool SetBufferSize(int items) override {
    if (items < 1) return false;
    m_bufferSize = items;
    return true;
  }
  bool SetCooperativeLevel(bool) override { return true; }
  bool SetDeadZone(int deadZone) override {
    // Kept as well as passed on, because the device may be opened only later and Acquire then sets
    // the value again.
    m_deadZone = deadZone;
    platform::SetGameDeviceDeadZone(m_device, deadZone);
    return true;
  }
  // Opens on the first call that finds a window and reuses the handle afterwards. When there is no
  // window or the open fails, m_device stays null, so a later call starts over.
  bool Acquire() override {
    if (m_device == nullptr) {
      platform::Window* window = MainWindow();
      if (window == nullptr) return false;
      m_device = platform::OpenGameDevice(window, m_info.id, static_cast<size_t>(m_bufferSize));
      if (m_device == nullptr) return false;
      platform::SetGameDeviceDeadZone(m_device, m_deadZone);
    }
    return platform::AcquireGameDevice(m_device);
  }
  void Unacquire() override { platform::UnacquireGameDevice(m_device); }
  ReadResult Read(DeviceItem* items, int capacity, int* count) override {
    *count = 0;
    if (m_device == nullptr) return ReadResult::Unacquired;
    bool overflow = false;
    // Events skipped by a continue below don't count towards the capacity, so the loop goes on
    // until the array is full or the platform's result stops it.
    while (*count < capacity) {
      platform::GameDeviceEvent e;
      const platform::DeviceResult result = platform::ReadGameDeviceEvent(m_device, &e);
      if (result == platform::DeviceResult::Empty) break;
      if (result == platform::DeviceResult::NotAcquired || result == platform::DeviceResult::Gone) {
        // A loss is returned only when there is nothing to hand over. Items already read go out
        // first, and the next Read asks the platform again.
        if (*count == 0) {
          return result == platform::DeviceResult::Gone ? ReadResult::Failed : ReadResult::Lost;
        }
        break;
      }
      // An overflow doesn't end the reading; it is remembered and becomes the result returned with
      // the items.
      if (result == platform::DeviceResult::Overflow) overflow = true;
      uint32_t offset = 0;
      switch (e.kind) {
        case platform::GameDeviceEvent::Axis:
          // This continue belongs to the while loop, not the switch: the event is dropped and its
          // place in the array stays free.
          if (e.index >= kAxisObjects + kSliderObjects) continue;
          // Axes and sliders lie 4 offsets apart: axis 2 goes to kJoyAxis0 + 8, and axis 7, the
          // second slider, to kJoySlider0 + 4.
          offset = e.index < kAxisObjects
                       ? inputbackend::kJoyAxis0 + 4u * static_cast<uint32_t>(e.index)
                       : inputbackend::kJoySlider0 + 4u * static_cast<uint32_t>(e.index - 6);
          break;
        case platform::GameDeviceEvent::Hat:
          if (e.index >= kPovObjects) continue;
          offset = inputbackend::kJoyPov0 + 4u * static_cast<uint32_t>(e.index);
          break;
        case platform::GameDeviceEvent::Button:
          if (e.index >= kButtonObjects) continue;
          // Buttons take one offset each, against four for axes and hats: button 5 is kJoyButton0
          // + 5.
          offset = inputbackend::kJoyButton0 + static_cast<uint32_t>(e.index);
          break;
      }
      items[(*count)++] = {offset, e.value};
    }
    return overflow ? ReadResult::Overflow : ReadResult::Ok;
  }

 private:
  platform::GameDeviceInfo m_info;
  std::unique_ptr<PlatformHaptic> m_haptic;
  int m_bufferSize = 1;
  int m_deadZone = 300;
  platform::GameDevice* m_device = nullptr;
};

// Mouse and keyboard in one class, told apart by m_mouse, which picks the objects, the data
// format, the opening call and the events read. Settings made before the device is open are kept
// and applied by Acquire.
class PlatformDevice final : public inputbackend::Device {
 public:
  explicit PlatformDevice(bool mouse) : m_mouse(mouse) {}
  ~PlatformDevice() override { platform::CloseInputDevice(m_device); }

  std::vector<DeviceObject> GetObjects() const override {
    std::vector<DeviceObject> objects;
    if (m_mouse) {
      objects.push_back({ObjectKind::XAxis, 0, "X-axis"});
      objects.push_back({ObjectKind::YAxis, 0, "Y-axis"});
      objects.push_back({ObjectKind::ZAxis, 0, "Wheel"});
      for (int b = 0; b < kMouseButtons; ++b) {
        objects.push_back({ObjectKind::Button, b, BLString("Button %d", b)});
      }
      return objects;
    }
    // Number 0 is left out, and so are numbers the platform gives no name for, so the list can
    // have gaps.
    for (int number = 1; number < 256; ++number) {
      if (const char* name = platform::GetKeyObjectName(number)) {
        objects.push_back({ObjectKind::Key, number, name});
      }
    }
    return objects;
  }
  bool SetDataFormat(inputbackend::DataFormat format) override {
    return format ==
           (m_mouse ? inputbackend::DataFormat::Mouse : inputbackend::DataFormat::Keyboard);
  }
  bool SetBufferSize(int items) override {
    if (items < 1) return false;
    // Stored for an opening still to come, and passed on for a device that is already open.
    m_bufferSize = items;
    platform::SetInputBufferSize(m_device, static_cast<size_t>(items));
    return true;
  }
  bool SetCooperativeLevel(bool exclusive) override {
    m_exclusive = exclusive;
    // The platform's setting is shared, the opposite of exclusive, and is made for the mouse only.
    // The keyboard just remembers the level.
    if (m_mouse) platform::SetMouseDeviceShared(m_device, !exclusive);
    return true;
  }
  // The device opens on the main window the first time it is acquired with
  // one; before that acquiring fails.
  bool Acquire() override {
    if (m_device == nullptr) {
      platform::Window* window = MainWindow();
      if (window == nullptr) return false;
      m_device = m_mouse ? platform::OpenMouseDevice(window, static_cast<size_t>(m_bufferSize))
                         : platform::OpenKeyboardDevice(window);
      if (m_device == nullptr) return false;
      // The keyboard's opening call takes no buffer size, so the stored one is set here.
      platform::SetInputBufferSize(m_device, static_cast<size_t>(m_bufferSize));
      // Brings in a level chosen before the device was open; if none was, m_exclusive is false and
      // the mouse is shared.
      if (m_mouse) platform::SetMouseDeviceShared(m_device, !m_exclusive);
    }
    return platform::AcquireInputDevice(m_device);
  }
  void Unacquire() override { platform::UnacquireInputDevice(m_device); }
  ReadResult Read(DeviceItem* items, int capacity, int* count) override {
    *count = 0;
    if (m_device == nullptr) return ReadResult::Unacquired;
    bool overflow = false;
    while (*count < capacity) {
      DeviceItem item;
      platform::DeviceResult result;
      if (m_mouse) {
        platform::MouseDeviceEvent e;
        result = platform::ReadMouseEvent(m_device, &e);
        // The event is translated before the result is tested; the item reaches the array only if
        // the tests below let it through.
        switch (e.kind) {
          case platform::MouseDeviceEvent::X:
            item = {inputbackend::kMouseX, e.value};
            break;
          case platform::MouseDeviceEvent::Y:
            item = {inputbackend::kMouseY, e.value};
            break;
          case platform::MouseDeviceEvent::Wheel:
            item = {inputbackend::kMouseWheel, e.value};
            break;
          case platform::MouseDeviceEvent::Button:
            item = {inputbackend::kMouseButton0 + static_cast<uint32_t>(e.button), e.value};
            break;
        }
      } else {
        platform::KeyboardDeviceEvent e;
        result = platform::ReadKeyboardEvent(m_device, &e);
        // A release has the same offset as its press, with 0 as the value, so the pressed bit
        // alone tells them apart.
        item = {static_cast<uint32_t>(e.keyNumber), e.pressed ? inputbackend::kPressedBit : 0};
      }
      if (result == platform::DeviceResult::Empty) break;
      if (result == platform::DeviceResult::NotAcquired) {
        // Items collected before the loss are delivered first; only an empty read tells of it.
        if (*count == 0) return ReadResult::Lost;
        break;
      }
      if (result == platform::DeviceResult::Gone) {
        if (*count == 0) return ReadResult::Failed;
        break;
      }
      if (result == platform::DeviceResult::Overflow) overflow = true;
      items[(*count)++] = item;
    }
    return overflow ? ReadResult::Overflow : ReadResult::Ok;
  }

 private:
  bool m_mouse;
  bool m_exclusive = false;
  int m_bufferSize = 1;
  platform::InputDevice* m_device = nullptr;
};

// SDL joins every mouse into one and every keyboard into one: the backend
// offers one of each, then the game devices.
class PlatformBackend final : public inputbackend::Backend {
 public:
  // Refills m_games, so the ids given out here are the ones CreateDevice searches. The mouse and
  // keyboard are listed without asking the platform whether they are there.
  std::vector<inputbackend::DeviceInfo> EnumerateDevices() override {
    std::vector<inputbackend::DeviceInfo> devices = {
        {inputbackend::kTypeMouse, "Mouse", kMouseId},
        {inputbackend::kTypeKeyboard, "Keyboard", inputbackend::kSystemKeyboardId}};
    // The limit keeps the loop inside m_games even if the returned count is larger than the array.
    const int count =
        std::min(platform::ListGameDevices(m_games, kMaxGameDevices), kMaxGameDevices);
    for (int i = 0; i < count; ++i) {
      // The base keeps platform ids clear of the mouse's 1: platform id 3 becomes 0x1003.
      devices.push_back(
          {static_cast<uint8_t>(m_games[i].type), m_games[i].name, kGameIdBase + m_games[i].id});
    }
    m_numGames = count;
    return devices;
  }
  std::unique_ptr<inputbackend::Device> CreateDevice(
      const inputbackend::DeviceInfo& info) override {
    if (info.instanceId == kMouseId) return std::make_unique<PlatformDevice>(true);
    if (info.instanceId == inputbackend::kSystemKeyboardId) {
      return std::make_unique<PlatformDevice>(false);
    }
    // Only game devices from the latest EnumerateDevices are found. Before the first one
    // m_numGames is 0, and the result is null.
    for (int i = 0; i < m_numGames; ++i) {
      if (kGameIdBase + m_games[i].id == info.instanceId) {
        return std::make_unique<PlatformGameDevice>(m_games[i]);
      }
    }
    return nullptr;
  }

 private:
  platform::GameDeviceInfo m_games[kMaxGameDevices];
  int m_numGames = 0;
};

}  // namespace

std::unique_ptr<inputbackend::Backend> CreatePlatformInputBackend() {
  if (!platform::HasDisplay()) return nullptr;
  return std::make_unique<PlatformBackend>();
}
