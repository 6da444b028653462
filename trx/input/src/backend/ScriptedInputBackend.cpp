/*
 * Acts as an input backend without any hardware: callers add device records, queue items and set
 * failure flags, and the handles it creates answer from those records. A handle keeps no state of
 * its own, so what callers change in a record shows in its next call, and what is set through the
 * handle can be read back from the record. Handles and callers hold references, so records have to
 * stay in place and outlive them.
 */
#include "input/backend/ScriptedInputBackend.h"

namespace inputbackend {

namespace {

class ScriptedHandle final : public Device {
 public:
  explicit ScriptedHandle(ScriptedInputBackend::ScriptedDevice& device) : m_device(device) {}
  // Destroying a handle lets go of the device just as Unacquire does. Two handles on one record
  // share this flag.
  ~ScriptedHandle() override { m_device.acquired = false; }

  bool HasForceFeedback() const override { return m_device.forceFeedback; }
  HapticDevice* GetHaptic() override { return m_device.haptic; }
  std::vector<DeviceObject> GetObjects() const override { return m_device.objects; }
  bool SetDataFormat(DataFormat) override { return !m_device.failFormat; }
  bool SetBufferSize(int items) override {
    if (m_device.failBufferSize || items < 1) return false;
    m_device.bufferSize = items;
    return true;
  }
  bool SetCooperativeLevel(bool exclusive) override {
    m_device.exclusive = exclusive;
    m_device.coopLevelSet = true;
    return true;
  }
  bool Acquire() override {
    // A refused acquire leaves the acquired flag as it was.
    if (m_device.failAcquire) return false;
    m_device.acquired = true;
    return true;
  }
  void Unacquire() override { m_device.acquired = false; }
  ReadResult Read(DeviceItem* items, int capacity, int* count) override {
    *count = 0;
    // Counted before any early return, so reads that fail show up in the number too.
    ++m_device.reads;
    // The loss is played once and comes before the acquired test, so it is reported even for a
    // device that isn't acquired. Queued items stay for a read after the next Acquire.
    if (m_device.loseNextRead) {
      m_device.loseNextRead = false;
      m_device.acquired = false;
      return ReadResult::Lost;
    }
    if (!m_device.acquired) return ReadResult::Unacquired;
    while (*count < capacity && !m_device.queue.empty()) {
      items[(*count)++] = m_device.queue.front();
      m_device.queue.pop_front();
    }
    // Reporting the overflow clears it, and the items copied above are delivered along with it.
    if (m_device.overflowed) {
      m_device.overflowed = false;
      return ReadResult::Overflow;
    }
    return ReadResult::Ok;
  }

 private:
  ScriptedInputBackend::ScriptedDevice& m_device;
};

}  // namespace

ScriptedInputBackend::ScriptedDevice& ScriptedInputBackend::AddDevice(uint8_t type,
                                                                      const char* name) {
  ScriptedDevice& device = m_devices.emplace_back();
  device.info.type = type;
  device.info.instanceName = name;
  device.info.instanceId = m_nextId++;
  return device;
}

ScriptedInputBackend::ScriptedDevice& ScriptedInputBackend::AddKeyboard(const char* name,
                                                                        bool systemKeyboard) {
  ScriptedDevice& device = AddDevice(kTypeKeyboard, name);
  // Replaces the id AddDevice gave, which is then skipped and not handed to another device.
  if (systemKeyboard) device.info.instanceId = kSystemKeyboardId;
  for (int code = 1; code < 256; ++code) {
    device.objects.push_back({ObjectKind::Key, code, BLString("Key %d", code)});
  }
  return device;
}

ScriptedInputBackend::ScriptedDevice& ScriptedInputBackend::AddMouse(const char* name,
                                                                     int numButtons) {
  ScriptedDevice& device = AddDevice(kTypeMouse, name);
  device.objects.push_back({ObjectKind::XAxis, 0, "X-axis"});
  device.objects.push_back({ObjectKind::YAxis, 0, "Y-axis"});
  device.objects.push_back({ObjectKind::ZAxis, 0, "Wheel"});
  for (int b = 0; b < numButtons; ++b) {
    device.objects.push_back({ObjectKind::Button, b, BLString("Button %d", b)});
  }
  return device;
}

ScriptedInputBackend::ScriptedDevice& ScriptedInputBackend::AddGamepad(const char* name,
                                                                       int numButtons) {
  ScriptedDevice& device = AddDevice(kTypeGamepad, name);
  device.objects.push_back({ObjectKind::XAxis, 0, "X Axis", true, 0, 65535});
  device.objects.push_back({ObjectKind::YAxis, 0, "Y Axis", true, 0, 65535});
  device.objects.push_back({ObjectKind::Pov, 0, "Hat", true, 0, 35900});
  for (int b = 0; b < numButtons; ++b) {
    device.objects.push_back({ObjectKind::Button, b, BLString("Button %d", b)});
  }
  return device;
}

// Items are queued whether or not the device is acquired, and wait for Read.
void ScriptedInputBackend::Push(ScriptedDevice& device, uint32_t offset, int32_t data) {
  // A full queue drops its oldest item: with size 2 and A, B queued, adding C leaves B, C and
  // marks the overflow. A size of 0 sets no limit.
  if (device.bufferSize > 0 && static_cast<int>(device.queue.size()) >= device.bufferSize) {
    device.queue.pop_front();
    device.overflowed = true;
  }
  device.queue.push_back({offset, data});
}

std::vector<DeviceInfo> ScriptedInputBackend::EnumerateDevices() {
  std::vector<DeviceInfo> infos;
  for (const ScriptedDevice& device : m_devices) infos.push_back(device.info);
  return infos;
}

// Id, type and name must all match, and the first record that does is used, even if it is set to
// fail.
std::unique_ptr<Device> ScriptedInputBackend::CreateDevice(const DeviceInfo& info) {
  for (ScriptedDevice& device : m_devices) {
    if (device.info.instanceId == info.instanceId && device.info.type == info.type &&
        device.info.instanceName == info.instanceName) {
      if (device.failCreate) return nullptr;
      return std::make_unique<ScriptedHandle>(device);
    }
  }
  return nullptr;
}

}  // namespace inputbackend
