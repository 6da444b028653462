// The device layer the input devices read through: what the system reports
// about its attached devices, their objects (axes, buttons, keys, hats) and
// their buffered changes. The program's backend reads the desktop's keyboard
// and mouse through the platform layer; tests script theirs
// (ScriptedInputBackend.h).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baselib/text/BLString.h"

namespace inputbackend {

// The type byte of a device, as the device list reports it.
enum DeviceTypeByte : uint8_t {
  kTypeDevice = 0x11,
  kTypeMouse = 0x12,
  kTypeKeyboard = 0x13,
  kTypeJoystick = 0x14,
  kTypeGamepad = 0x15,
  kTypeDriving = 0x16,
  kTypeFlight = 0x17,
  kTypeFirstPerson = 0x18,
  kTypeDeviceControl = 0x19,
  kTypeRemote = 0x1B,
  kTypeSupplemental = 0x1C,
};

// One attached device. instanceId tells devices apart; the backend's
// system keyboard carries kSystemKeyboardId.
struct DeviceInfo {
  uint8_t type = 0;
  BLString instanceName;
  uint64_t instanceId = 0;
};

inline constexpr uint64_t kSystemKeyboardId = 0x6F1D2B61D5A011CFull;

enum class ObjectKind {
  XAxis,
  YAxis,
  ZAxis,
  RxAxis,
  RyAxis,
  RzAxis,
  Slider,
  Button,
  Key,
  Pov,
  Other
};

// One object of a device. instance numbers the objects of a kind (for a key
// its scan code). hasRange: the object reports absolute positions within
// minimum..maximum; relative axes (the mouse) have none.
struct DeviceObject {
  ObjectKind kind = ObjectKind::Other;
  int instance = 0;
  BLString name;
  bool hasRange = false;
  int minimum = 0;
  int maximum = 0;
};

// The data formats the devices read in; they decide the items' offsets.
enum class DataFormat { Keyboard, Mouse, Joystick, JoystickExtended };

// Item offsets. Keyboard: the scan code. Mouse: X, Y, wheel, then one per
// button. Game devices: six axes, two sliders, four hats, then buttons.
inline constexpr uint32_t kMouseX = 0;
inline constexpr uint32_t kMouseY = 4;
inline constexpr uint32_t kMouseWheel = 8;
inline constexpr uint32_t kMouseButton0 = 12;
inline constexpr uint32_t kJoyAxis0 = 0;  // X, Y, Z, RX, RY, RZ at 4 apart
inline constexpr uint32_t kJoySlider0 = 24;
inline constexpr uint32_t kJoyPov0 = 32;
inline constexpr uint32_t kJoyButton0 = 48;
// A button or key item's data has this bit while it is down.
inline constexpr int32_t kPressedBit = 0x80;

// One buffered change: where (offset) and what (the new position, the
// relative movement, or a button's state byte).
struct DeviceItem {
  uint32_t offset = 0;
  int32_t data = 0;
};

enum class ReadResult {
  Ok,          // *count items read
  Overflow,    // items were lost for want of room; *count items read
  Lost,        // the device was taken away (focus lost); nothing read
  Unacquired,  // the device is not acquired; nothing read
  Failed,      // anything else; nothing read
};

class Device {
 public:
  virtual ~Device() = default;
  virtual bool HasForceFeedback() const { return false; }
  // The device's objects, axes and hats first as the system lists them.
  virtual std::vector<DeviceObject> GetObjects() const = 0;
  // Each false on failure.
  virtual bool SetDataFormat(DataFormat format) = 0;
  virtual bool SetBufferSize(int items) = 0;
  // Exclusive use holds the device (the mouse pointer stays in the window);
  // shared use leaves it to others too. False when the level cannot be set.
  virtual bool SetCooperativeLevel(bool exclusive) = 0;
  // Axis movement within deadZone (of 10000) around the centre reads as the
  // centre; devices without axes take any.
  virtual bool SetDeadZone(int deadZone) {
    (void)deadZone;
    return true;
  }
  // True when the device is acquired afterwards (also when it was already).
  virtual bool Acquire() = 0;
  virtual void Unacquire() = 0;
  virtual void Poll() {}
  // Reads up to capacity buffered items into items.
  virtual ReadResult Read(DeviceItem* items, int capacity, int* count) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The attached devices, in the order the system reports them.
  virtual std::vector<DeviceInfo> EnumerateDevices() = 0;
  // Opens a device of the list; null when it cannot be.
  virtual std::unique_ptr<Device> CreateDevice(const DeviceInfo& info) = 0;
};

}  // namespace inputbackend
