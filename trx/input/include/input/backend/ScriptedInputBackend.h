// A backend whose devices a test, a fuzz target or a benchmark describes:
// any set of keyboards, mice and game devices, each with its objects, and
// the items it reports, queued by hand. Failures can be asked for at each
// step of opening and reading a device.
//
// The backend must outlive the devices it made.
#pragma once

#include <deque>

#include "input/backend/InputBackend.h"

namespace inputbackend {

class ScriptedInputBackend final : public Backend {
 public:
  struct ScriptedDevice {
    DeviceInfo info;
    std::vector<DeviceObject> objects;
    bool forceFeedback = false;
    // The device's force feedback (not owned); null without.
    HapticDevice* haptic = nullptr;
    // Failures of the steps of opening.
    bool failCreate = false;
    bool failFormat = false;
    bool failBufferSize = false;
    bool failAcquire = false;
    // The next read reports the device as lost.
    bool loseNextRead = false;
    // State the devices keep here, for the tests to see.
    std::deque<DeviceItem> queue;
    int bufferSize = 0;
    bool overflowed = false;
    bool acquired = false;
    bool exclusive = false;
    bool coopLevelSet = false;
    int reads = 0;
  };

  // Each adds a device of the usual objects; the reference stays valid.
  // A keyboard has a key for every scan code 1..255.
  ScriptedDevice& AddKeyboard(const char* name, bool systemKeyboard = true);
  // X, Y and the wheel without range, buttons 0..numButtons-1.
  ScriptedDevice& AddMouse(const char* name, int numButtons = 5);
  // X and Y axes over 0..65535, numButtons buttons and a hat.
  ScriptedDevice& AddGamepad(const char* name, int numButtons = 10);
  // A device of any type byte with no objects.
  ScriptedDevice& AddDevice(uint8_t type, const char* name);

  // Queues an item; beyond the buffer size the oldest goes and the next
  // read reports an overflow.
  static void Push(ScriptedDevice& device, uint32_t offset, int32_t data);

  std::vector<DeviceInfo> EnumerateDevices() override;
  std::unique_ptr<Device> CreateDevice(const DeviceInfo& info) override;

 private:
  std::deque<ScriptedDevice> m_devices;
  uint64_t m_nextId = 1;
};

}  // namespace inputbackend
