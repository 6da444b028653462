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

// Force-feedback effects, in the units the effects keep: magnitudes and
// levels -10000..10000, gains 0..10000, times in microseconds.
enum class EffectKind { Constant, Ramp, Periodic, Condition, Custom };
inline constexpr uint32_t kInfiniteDuration = 0xFFFFFFFFu;
// How the direction values read.
inline constexpr uint32_t kCoordinatesCartesian = 0x10;
inline constexpr uint32_t kCoordinatesPolar = 0x20;
inline constexpr uint32_t kCoordinatesSpherical = 0x40;
inline constexpr int kMaxEffectAxes = 3;

struct EffectDescription {
  EffectKind kind = EffectKind::Constant;
  uint32_t coordinates = kCoordinatesCartesian;
  uint32_t durationUs = kInfiniteDuration;
  uint32_t samplePeriodUs = 0;
  uint32_t gain = 10000;
  uint32_t triggerButton = 0xFFFFFFFFu;  // none
  uint32_t triggerRepeatUs = 0;
  uint32_t startDelayUs = 0;
  int numAxes = 0;
  int32_t axes[kMaxEffectAxes] = {};
  int32_t directions[kMaxEffectAxes] = {};
  // Constant force.
  int32_t magnitude = 0;
  // Ramp force.
  int32_t rampStart = 0;
  int32_t rampEnd = 0;
  // Periodic force.
  uint32_t periodicMagnitude = 0;
  int32_t periodicOffset = 0;
  uint32_t phase = 0;
  uint32_t periodUs = 0;
  // Condition.
  int32_t conditionOffset = 0;
  int32_t positiveCoefficient = 0;
  int32_t negativeCoefficient = 0;
  uint32_t positiveSaturation = 0;
  uint32_t negativeSaturation = 0;
  int32_t deadBand = 0;
  // Custom force: channels x samples values.
  uint32_t customChannels = 0;
  uint32_t customSamplePeriodUs = 0;
  uint32_t customSamples = 0;
  const int32_t* customData = nullptr;
  // Envelope.
  bool hasEnvelope = false;
  uint32_t attackLevel = 0;
  uint32_t attackTimeUs = 0;
  uint32_t fadeLevel = 0;
  uint32_t fadeTimeUs = 0;
};

// The parameter groups an effect sends one at a time.
enum class EffectGroup {
  TypeSpecific,
  Axes,
  Direction,
  Duration,
  Gain,
  SamplePeriod,
  StartDelay,
  TriggerButton,
  TriggerInterval,
  Envelope,
};

class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  virtual bool HasEffect(EffectKind kind) const = 0;
  // Whether an effect's status can be read.
  virtual bool HasStatus() const = 0;
  // Each false on failure; percent 0..100.
  virtual bool SetAutocenter(int percent) = 0;
  virtual bool SetGain(int percent) = 0;
  // The effect's handle, -1 on failure.
  virtual int CreateEffect(const EffectDescription& description) = 0;
  virtual bool SetEffectParameters(int effect, EffectGroup group,
                                   const EffectDescription& description) = 0;
  virtual bool RunEffect(int effect, uint32_t iterations) = 0;
  virtual bool StopEffect(int effect) = 0;
  virtual void DestroyEffect(int effect) = 0;
  // 1 playing, 0 not, -1 when it cannot be read.
  virtual int GetEffectStatus(int effect) = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual bool HasForceFeedback() const { return false; }
  // The device's force feedback; null without.
  virtual HapticDevice* GetHaptic() { return nullptr; }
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
