/*
 * Owns the input devices and ties them to the window, the update chain and the crash callbacks
 * while the manager exists. RegisterDevice puts a device into m_devices, which owns it;
 * m_controls, m_bindings and the two system device pointers only refer to devices and controls.
 * The update chain calls UpdateDevices, which updates each device in turn, and
 * InputControl::Dispatch passes a control's value to the handler bound in the current context. The
 * callbacks are static and look the manager up on each call, so they do nothing when there is
 * none.
 */
#include "input/manager/InputManager.h"

#include <algorithm>

#include "baselib/app/BLScreen.h"
#include "baselib/console/BLConsole.h"
#include "baselib/crash/BLCrashHandler.h"
#include "baselib/system/UpdateChain.h"
#include "input/devices/DeviceKeyboard.h"
#include "input/devices/DeviceMouse.h"
#include "platform/Input.h"

namespace {

BLSingletonGuard<InputManager> g_inputManagerGuard;

// Scan codes of the modifier keys, left and right.
constexpr int kLeftShift = 42, kRightShift = 54;
// The right key's code is the left one's plus 128: 29 + 128 = 157, and for Alt 56 + 128 = 184. The
// Shift keys do not follow this.
constexpr int kLeftCtrl = 29, kRightCtrl = 157;
constexpr int kLeftAlt = 56, kRightAlt = 184;

}  // namespace

InputManager* InputManager::GetInstance() {
  return BLSingletonOf<InputManager>::Get();
}

// Can return null, and the callbacks and Dispatch test for that before using the manager.
InputManager* InputManager::Peek() {
  return BLSingletonOf<InputManager>::Peek();
}

void InputManager::DestroyInstance() {
  BLSingletonOf<InputManager>::Destroy();
}

InputManager::InputManager() {
  // The callbacks are set only if a screen exists at this moment, so the screen has to be created
  // before the manager to get them.
  if (BLScreen* screen = BLScreen::Existing()) {
    screen->SetCharCallback(OnWindowCharacter);
    screen->SetKeyCallback(OnWindowKey);
    screen->SetActivateCallback(OnWindowActivate);
    screen->SetMouseButtonCallback(nullptr);
    screen->SetWheelCallback(nullptr);
  }
  CrashCallbackList::GetInstance()->Add(OnCrash);
  UpdateChain::GetInstance()->Add(UpdateDevices);
  SetActionInput(this);
  EPrototypeInputDevices::Set(this);
}

InputManager::~InputManager() {
  if (BLScreen* screen = BLScreen::Existing()) {
    screen->SetCharCallback(nullptr);
    screen->SetKeyCallback(nullptr);
    screen->SetActivateCallback(nullptr);
    screen->SetMouseButtonCallback(nullptr);
    screen->SetWheelCallback(nullptr);
  }
  // Each pointer is cleared only if it still names this manager, so one that was set later by
  // someone else survives.
  if (GetActionInput() == this) SetActionInput(nullptr);
  if (EPrototypeInputDevices::Get() == this) EPrototypeInputDevices::Set(nullptr);
  // Bindings and the system device pointers refer to things that belong to the devices, so they
  // are dropped before the devices are destroyed.
  m_bindings.clear();
  m_systemMouse = nullptr;
  m_systemKeyboard = nullptr;
  m_devices.clear();
  m_controls.clear();
  CrashCallbackList::GetInstance()->Remove(OnCrash);
  UpdateChain::GetInstance()->Remove(UpdateDevices);
}

int InputManager::UpdateDevices() {
  if (InputManager* manager = Peek()) {
    for (auto& [id, device] : manager->m_devices) device->Update();
  }
  return 0;
}

// A crash gives the pointer back to the desktop and nothing more: freeing
// memory or closing devices from inside a signal handler can hang when the
// crash happened inside the allocator.
int InputManager::OnCrash() {
  platform::ReleaseMousePointer();
  return 0;
}

// Gives the number of devices of a type registered so far, which is also the index for the next
// one: 1 after the first mouse, as in "Mouse1".
int InputManager::GetDeviceCounter(int type) const {
  switch (type) {
    case InputDevice::kTypeKeyboard:
      return m_keyboardCounter;
    case InputDevice::kTypeMouse:
      return m_mouseCounter;
    case InputDevice::kTypeGameController:
      return m_gameCounter;
    case InputDevice::kTypeGeneric:
      return m_genericCounter;
    default:
      return m_unidentifiedCounter;
  }
}

void InputManager::AddControl(InputControl* control) {
  // Bindings are keyed by this number rather than by the pointer, so a control later placed at the
  // same address does not take over old bindings.
  control->serial = m_nextSerial++;
  m_controls.push_back(control);
}

// Removes every trace of the device's controls from the manager. It reads them through the device,
// so it has to run while the device still holds them.
void InputManager::ForgetControls(const InputDevice* device) {
  for (int i = 0; i < device->GetControlCount(); ++i) {
    InputControl* control = device->GetControl(i);
    if (control == nullptr) continue;
    m_bindings.erase(control->serial);
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
  }
}

// Takes ownership, picks out the system mouse and keyboard, counts the device by type and gives it
// the next id.
void InputManager::RegisterDevice(std::unique_ptr<InputDevice> device) {
  const char* suffix = "";
  // The first mouse keeps the role, since the pointer is then no longer null. The keyboard branch
  // has no such test, so a later keyboard with the system id replaces an earlier one.
  if (device->GetType() == InputDevice::kTypeMouse && m_systemMouse == nullptr) {
    m_systemMouse = static_cast<DeviceMouse*>(device.get());
    suffix = " (system mouse)";
  } else if (device->GetType() == InputDevice::kTypeKeyboard &&
             device->GetInstanceId() == inputbackend::kSystemKeyboardId) {
    m_systemKeyboard = static_cast<DeviceKeyboard*>(device.get());
    suffix = " (system keyboard)";
  }
  switch (device->GetType()) {
    case InputDevice::kTypeKeyboard:
      ++m_keyboardCounter;
      break;
    case InputDevice::kTypeMouse:
      ++m_mouseCounter;
      break;
    case InputDevice::kTypeGameController:
      ++m_gameCounter;
      break;
    case InputDevice::kTypeGeneric:
      ++m_genericCounter;
      break;
    default:
      ++m_unidentifiedCounter;
      break;
  }
  const int id = m_nextId++;
  device->SetId(id);
  BLGetConsole()->DebugPrintLog("Device %i (\"%s\") registered%s", id, device->GetInstanceName(),
                                suffix);
  // The move comes last because it empties device, which the id, the log line and the counters
  // above still need.
  m_devices[id] = std::move(device);
}

InputDevice* InputManager::FindDevice(int id) const {
  const auto it = m_devices.find(id);
  return it != m_devices.end() ? it->second.get() : nullptr;
}

// Ignores case and returns the first match in the order the controls were added, or null.
InputControl* InputManager::FindControl(const char* name) const {
  for (InputControl* control : m_controls) {
    if (BLStrICmp(control->controlName, name) == 0) return control;
  }
  return nullptr;
}

void InputManager::AcquireDevices() {
  for (auto& [id, device] : m_devices) device->Acquire();
}

void InputManager::UnacquireDevices() {
  for (auto& [id, device] : m_devices) device->Unacquire();
}

void InputManager::SetMode(int mode) {
  // Setting the current mode again must not reach the devices, since a mode change can release
  // held controls.
  if (mode == m_mode) return;
  m_mode = mode;
  for (auto& [id, device] : m_devices) device->SetMode(mode);
}

InputControl* InputManager::GetActiveControl() const {
  for (const auto& [id, device] : m_devices) {
    if (InputControl* control = device->GetActiveControl()) return control;
  }
  return nullptr;
}

// Looks only at the one control each device reports as active, not at all of its controls.
bool InputManager::IsControlOfKindPressed(int kind) const {
  for (const auto& [id, device] : m_devices) {
    const InputControl* control = device->GetActiveControl();
    if (control != nullptr && control->kind == kind) return true;
  }
  return false;
}

bool InputManager::IsKeyDown(int scanCode) const {
  return m_systemKeyboard != nullptr && m_systemKeyboard->IsKeyPressed(scanCode);
}

bool InputManager::IsModifierHeld(Modifier modifier) const {
  switch (modifier) {
    case Modifier::Shift:
      return IsKeyDown(kLeftShift) || IsKeyDown(kRightShift);
    case Modifier::Ctrl:
      return IsKeyDown(kLeftCtrl) || IsKeyDown(kRightCtrl);
    case Modifier::Alt:
      return IsKeyDown(kLeftAlt) || IsKeyDown(kRightAlt);
  }
  return false;
}

void InputManager::OnWindowCharacter(int character) {
  InputManager* manager = Peek();
  DeviceKeyboard* keyboard = manager != nullptr ? manager->m_systemKeyboard : nullptr;
  if (keyboard == nullptr || keyboard->GetMode() == kInputModeActions) return;
  // The window passes Windows-1252; the ring holds UTF-16.
  const char narrow[2] = {static_cast<char>(character), '\0'};
  // The conversion to wide text turns the byte into its UTF-16 unit; 0x80, for instance, becomes
  // 0x20AC.
  BLString text(narrow);
  keyboard->StoreCharacter(text.ToWide()[0]);
}

void InputManager::OnWindowKey(int virtualKey, int pressed) {
  InputManager* manager = Peek();
  DeviceKeyboard* keyboard = manager != nullptr ? manager->m_systemKeyboard : nullptr;
  if (keyboard == nullptr || keyboard->GetMode() == kInputModeActions) return;
  keyboard->StoreKey(virtualKey, pressed != 0);
}

void InputManager::OnWindowActivate(bool active) {
  InputManager* manager = Peek();
  if (manager == nullptr) return;
  if (active) {
    manager->AcquireDevices();
  } else {
    manager->UnacquireDevices();
  }
}

// Sends the value to the handler bound for the current context. A control bound only in another
// context, or only in the empty one, stays silent; there is no fallback.
void InputControl::Dispatch(float value) {
  InputManager* manager = InputManager::Peek();
  if (manager == nullptr) return;
  const BLString& context = manager->GetCurrentContext();
  const auto it = handlers.find(context);
  if (it == handlers.end()) return;
  // The flag is looked up on each call, so a changed inversion takes effect with the next value
  // and the control needs no new binding.
  if (manager->IsInverted(this, context)) value = -value;
  // A copy: the handler may unbind itself.
  const ActionHandler handler = it->second;
  if (handler) handler(value);
}
