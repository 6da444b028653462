/*
 * Holds what input devices have in common: opening the backend device, turning its objects into
 * named controls, acquiring it and reading its buffered items. A derived class calls InitBase,
 * then CreateControls, and later feeds values from ReadItems into Report, which passes them to the
 * bound actions. The device owns its controls, while the manager keeps plain pointers to them, so
 * the two must be kept in step. Input can be read only while the device is acquired.
 */
#include "input/devices/InputDevice.h"

#include "baselib/app/BLScreen.h"
#include "baselib/console/BLConsole.h"
#include "input/devices/KeyNames.h"
#include "input/manager/InputManager.h"

namespace {

using inputbackend::ObjectKind;

// Shared by all devices, so that several devices opened without a window give one warning.
bool g_windowWarningGiven = false;

// The two halves of one kind of axis: their kinds, the word in their names
// and their display names.
struct AxisHalves {
  int negKind;
  int posKind;
  const char* format;  // "%s.<word>%i" before the sign
  const char16_t* negDisplay;
  const char16_t* posDisplay;
};

// Buttons and keys are handled by OnObjectFound before it gets here; any kind without a case of
// its own becomes the unknown pair.
AxisHalves HalvesOf(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::XAxis:
      return {kControlXNeg, kControlXPos, "%s.X%i", u"X-", u"X+"};
    case ObjectKind::YAxis:
      return {kControlYNeg, kControlYPos, "%s.Y%i", u"Y-", u"Y+"};
    case ObjectKind::ZAxis:
      return {kControlZNeg, kControlZPos, "%s.Z%i", u"Z-", u"Z+"};
    case ObjectKind::RxAxis:
      return {kControlRxNeg, kControlRxPos, "%s.RX%i", u"RX-", u"RX+"};
    case ObjectKind::RyAxis:
      return {kControlRyNeg, kControlRyPos, "%s.RY%i", u"RY-", u"RY+"};
    case ObjectKind::RzAxis:
      return {kControlRzNeg, kControlRzPos, "%s.RZ%i", u"RZ-", u"RZ+"};
    case ObjectKind::Slider:
      return {kControlSliderNeg, kControlSliderPos, "%s.Slider%i", u"SLIDER-", u"SLIDER+"};
    case ObjectKind::Pov:
      return {kControlPovNeg, kControlPovPos, "%s.POV%i", u"POV-", u"POV+"};
    default:
      return {kControlUnknownNeg, kControlUnknownPos, "%s.Unknown%i", u"?-", u"?+"};
  }
}

}  // namespace

InputDevice::~InputDevice() {
  if (m_device) {
    m_device->Unacquire();
    m_device.reset();
  }
  // The manager must drop its pointers while the controls still exist, since m_controls is
  // destroyed after this body. Peek may give null, in which case there is nothing to drop.
  if (InputManager* manager = InputManager::Peek()) manager->ForgetControls(this);
}

void InputDevice::ResetWindowWarning() {
  g_windowWarningGiven = false;
}

// Opens the device without making controls; a class that wants them calls CreateControls after
// InitBase, as DeviceMouse does.
bool InputDevice::Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) {
  return InitBase(backend, info);
}

// The caller sets m_type beforehand. Failure to create the device is the one error; a missing
// window just leaves the cooperative level unset.
bool InputDevice::InitBase(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) {
  m_device = backend.CreateDevice(info);
  if (!m_device) {
    BLGetConsole()->PrintLog("?InputDevice::Init(): could not create device");
    return false;
  }
  m_instanceName = info.instanceName;
  m_instanceId = info.instanceId;
  m_forceFeedback = m_device->HasForceFeedback();
  const BLScreen* screen = BLScreen::Existing();
  if (screen != nullptr && screen->GetWindow() != nullptr) {
    // The keyboard is shared with the desktop; every other device is held.
    m_exclusive = m_type != kTypeKeyboard;
    m_device->SetCooperativeLevel(m_exclusive);
  } else if (!g_windowWarningGiven) {
    g_windowWarningGiven = true;
    BLGetConsole()->PrintLog(
        "?InputDevice::Init(): WARNING: cannot set coop level due to missing parent window");
    BLGetConsole()->PrintLog(
        "?(This warning will only appear once, but applies to all input devices)");
  }
  return true;
}

// The prefix has to be ready before the objects are walked, because each control name is built
// from it: with index 0, a mouse button may become "Mouse0.Button0".
void InputDevice::CreateControls() {
  InputManager* manager = InputManager::GetInstance();
  const int index = manager->GetDeviceCounter(m_type);
  switch (m_type) {
    case kTypeKeyboard:
      m_name.Format("Keyboard%i", index);
      break;
    case kTypeMouse:
      m_name.Format("Mouse%i", index);
      break;
    case kTypeGameController:
      m_name.Format("Game%i", index);
      break;
    case kTypeGeneric:
      m_name.Format("Generic%i", index);
      break;
    default:
      m_name.Format("Unknown%i", index);
      break;
  }
  BLGetConsole()->DebugPrintLog("Device prefix %s", m_name);
  for (const inputbackend::DeviceObject& object : m_device->GetObjects()) OnObjectFound(object);
  BLGetConsole()->DebugPrintLog("Device has %i controls", m_controlCount);
}

void InputDevice::OnObjectFound(const inputbackend::DeviceObject& object) {
  // Objects are numbered separately for each kind, so buttons and X axes have their own sequences.
  // It is a reference, so the increments below persist.
  int& counter = m_counters[static_cast<int>(object.kind)];
  switch (object.kind) {
    case ObjectKind::Button: {
      BLWString display(u"BUTTON%d", counter);
      AddControl(object, kControlButton, BLString("%s.Button%i", m_name, counter),
                 display.GetText(), 0, 0);
      ++counter;
      return;
    }
    case ObjectKind::Key: {
      BLString key = GetKeyName(object.instance);
      // For a key, the low bound carries the scan code and the high bound is unused.
      AddControl(object, kControlKey, BLString("%s.%s", m_name, key), key.ToWide(),
                 object.instance & 0xFF, 0);
      ++counter;
      return;
    }
    default: {
      const int minimum = object.hasRange ? object.minimum : 0;
      const int maximum = object.hasRange ? object.maximum : 0;
      // Halving before adding keeps the sum from overflowing. A range of -1000 to 1000 gives 0, so
      // the halves cover -1000 to 0 and 0 to 1000. Two odd bounds lose one: 1 and 3 give 1.
      // Without a range all three values are 0.
      const int midpoint = (minimum >> 1) + (maximum >> 1);
      const AxisHalves halves = HalvesOf(object.kind);
      const BLString base(halves.format, m_name, counter);
      AddControl(object, halves.negKind, base + "-", halves.negDisplay, minimum, midpoint);
      AddControl(object, halves.posKind, base + "+", halves.posDisplay, midpoint, maximum);
      ++counter;
      return;
    }
  }
}

InputControl* InputDevice::AddControl(const inputbackend::DeviceObject& object, int kind,
                                      const BLString& name, const char16_t* display, int low,
                                      int high) {
  auto control = std::make_unique<InputControl>();
  control->displayName = display;
  control->objectName = object.name;
  control->controlName = name;
  control->objectType = object.kind;
  control->kind = kind;
  control->low = low;
  control->high = high;
  // Taken before the move below empties the unique_ptr. The control itself stays where it is when
  // the map grows, so this pointer holds until the device is destroyed.
  InputControl* raw = control.get();
  // Indices rise in the order of discovery, which is also the order in which the searches below
  // walk the map.
  m_controls[m_controlCount++] = std::move(control);
  InputManager::GetInstance()->AddControl(raw);
  BLGetConsole()->DebugLog("Control \"%s\": serial name \"%s\"", raw->objectName, raw->controlName);
  return raw;
}

InputControl* InputDevice::GetActiveControl() {
  return nullptr;
}

void InputDevice::SetMode(int mode) {
  if (mode == m_mode) return;
  const bool between0And2 = (m_mode == kInputModeActions && mode == kInputModeQueueAndActions) ||
                            (m_mode == kInputModeQueueAndActions && mode == kInputModeActions);
  // Must run before m_mode changes. On the way from actions to queue mode, Report still dispatches
  // the releases under the old mode; under the new one it would skip them and the actions would
  // stay held. Both modes that dispatch can be swapped without a release.
  if (!between0And2) ReleaseAll();
  m_mode = mode;
}

// The flag is cleared first, so a failed attempt leaves the device marked as not acquired.
// OnAcquired runs after a successful attempt, and just for devices with force feedback.
bool InputDevice::Acquire() {
  m_acquired = false;
  if (m_device && m_device->Acquire()) m_acquired = true;
  if (m_forceFeedback && m_acquired) OnAcquired();
  return m_acquired;
}

void InputDevice::Unacquire() {
  // Held controls are released first, as no further items will arrive to release them.
  ReleaseAll();
  if (m_device) m_device->Unacquire();
  m_acquired = false;
}

void InputDevice::SetExclusive(bool exclusive) {
  // DirectInput refuses a new cooperative level while a device is acquired, hence the round trip.
  // The device is acquired afterwards even if it was not before the call.
  Unacquire();
  m_exclusive = exclusive;
  if (m_device) m_device->SetCooperativeLevel(exclusive);
  Acquire();
}

InputControl* InputDevice::GetControl(int index) const {
  const auto it = m_controls.find(index);
  return it != m_controls.end() ? it->second.get() : nullptr;
}

// The search starts strictly after the given index, so passing the index of one hit finds the
// next.
InputControl* InputDevice::FindControlOfKind(int kind, int after) const {
  for (auto it = m_controls.upper_bound(after); it != m_controls.end(); ++it) {
    if (it->second->kind == kind) return it->second.get();
  }
  return nullptr;
}

InputControl* InputDevice::FindControlByName(const char* name) const {
  for (const auto& [index, control] : m_controls) {
    if (BLStrICmp(control->controlName, name) == 0) return control.get();
  }
  return nullptr;
}

// Accepts null, so callers can pass table slots that this device has no control for. In queue mode
// the action dispatch is skipped, but a hard bind still runs.
void InputDevice::Report(InputControl* control, float value) {
  if (control == nullptr) return;
  if (m_mode != kInputModeQueue) control->Dispatch(value);
  if (control->hardBind) {
    const ActionHandler hard = control->hardBind;  // it may unbind itself
    hard(value);
  }
}

// Reads up to capacity items, and tries once to get a lost device back. The count is 0 for every
// outcome other than a good read, so callers may loop over it without checking the result.
InputDevice::ReadStop InputDevice::ReadItems(inputbackend::DeviceItem* items, int capacity,
                                             int* count) {
  *count = 0;
  if (!m_acquired || !m_device) return ReadStop::NotAcquired;
  m_device->Poll();
  using inputbackend::ReadResult;
  ReadResult result = m_device->Read(items, capacity, count);
  if (result == ReadResult::Lost || result == ReadResult::Unacquired) {
    *count = 0;
    // The failed Acquire has cleared m_acquired, so later reads return NotAcquired until someone
    // acquires the device again.
    if (!Acquire()) return ReadStop::LostForGood;
    result = m_device->Read(items, capacity, count);
  }
  if (result == ReadResult::Overflow) {
    *count = 0;
    // Items were dropped, releases possibly among them, so the held state can no longer be relied
    // on and is reset.
    ReleaseAll();
    return ReadStop::Overflow;
  }
  // Also covers a second loss right after the device was acquired again; the next call then makes
  // a new attempt.
  if (result != ReadResult::Ok) *count = 0;
  return ReadStop::None;
}
