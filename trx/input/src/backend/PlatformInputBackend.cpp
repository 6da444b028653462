#include "backend/PlatformInputBackend.h"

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
    m_bufferSize = items;
    platform::SetInputBufferSize(m_device, static_cast<size_t>(items));
    return true;
  }
  bool SetCooperativeLevel(bool exclusive) override {
    m_exclusive = exclusive;
    if (m_mouse) platform::SetMouseDeviceShared(m_device, !exclusive);
    return true;
  }
  // The device opens on the main window the first time it is acquired with
  // one; before that acquiring fails.
  bool Acquire() override {
    if (m_device == nullptr) {
      const BLScreen* screen = BLScreen::Existing();
      platform::Window* window = screen != nullptr ? screen->GetWindow() : nullptr;
      if (window == nullptr) return false;
      m_device = m_mouse ? platform::OpenMouseDevice(window, static_cast<size_t>(m_bufferSize))
                         : platform::OpenKeyboardDevice(window);
      if (m_device == nullptr) return false;
      platform::SetInputBufferSize(m_device, static_cast<size_t>(m_bufferSize));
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
        item = {static_cast<uint32_t>(e.keyNumber), e.pressed ? inputbackend::kPressedBit : 0};
      }
      if (result == platform::DeviceResult::Empty) break;
      if (result == platform::DeviceResult::NotAcquired) {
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
// offers one of each.
class PlatformBackend final : public inputbackend::Backend {
 public:
  std::vector<inputbackend::DeviceInfo> EnumerateDevices() override {
    return {{inputbackend::kTypeMouse, "Mouse", kMouseId},
            {inputbackend::kTypeKeyboard, "Keyboard", inputbackend::kSystemKeyboardId}};
  }
  std::unique_ptr<inputbackend::Device> CreateDevice(
      const inputbackend::DeviceInfo& info) override {
    if (info.instanceId == kMouseId) return std::make_unique<PlatformDevice>(true);
    if (info.instanceId == inputbackend::kSystemKeyboardId) {
      return std::make_unique<PlatformDevice>(false);
    }
    return nullptr;
  }
};

}  // namespace

std::unique_ptr<inputbackend::Backend> CreatePlatformInputBackend() {
  if (!platform::HasDisplay()) return nullptr;
  return std::make_unique<PlatformBackend>();
}
