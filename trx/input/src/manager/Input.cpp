/*
 * Starts and stops the input system. Initialize gets the manager and the backend, then passes each
 * attached device to OnDeviceFound, which looks up its type, makes the matching device object and
 * hands it to the manager. Shutdown undoes this in an order that keeps the backend alive until the
 * devices are gone. The state is global to the program, so the calls belong in pairs.
 */
#include "input/manager/Input.h"

#include "backend/PlatformInputBackend.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "gfx/text/TextManager.h"
#include "input/devices/DeviceGameController.h"
#include "input/devices/DeviceKeyboard.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/InputManager.h"

namespace {

bool g_gameDevices = false;
BLFSDeviceSave* g_saveDevice = nullptr;
// The backend outlives the devices it opened: at program exit, when the
// input system was not shut down, the manager with its devices goes first.
struct BackendHolder {
  // This body runs before the backend member is destroyed, which gives the order described above.
  ~BackendHolder() {
    if (InputManager::Peek() != nullptr) InputManager::DestroyInstance();
  }
  std::unique_ptr<inputbackend::Backend> backend;
};
BackendHolder g_holder;
// Another name for the holder's member, so resetting it here empties the holder as well.
std::unique_ptr<inputbackend::Backend>& g_backend = g_holder.backend;
Input::BackendFactory g_factory;

// What an attached device of a type byte is: the line that reports it and
// the device object made for it (none: reported only).
struct FoundType {
  uint8_t type;
  const char* message;
  int made;  // InputDevice::Type, or -1
  bool needsGameDevices;
};

constexpr FoundType kFoundTypes[] = {
    {inputbackend::kTypeDevice, "Found controller \"%s\": unknown device",
     InputDevice::kTypeGeneric, true},
    {inputbackend::kTypeMouse, "Found controller \"%s\": mouse", InputDevice::kTypeMouse, false},
    {inputbackend::kTypeKeyboard, "Found controller \"%s\": keyboard", InputDevice::kTypeKeyboard,
     false},
    {inputbackend::kTypeJoystick, "Found controller \"%s\": joystick",
     InputDevice::kTypeGameController, true},
    {inputbackend::kTypeGamepad, "Found controller \"%s\": gamepad",
     InputDevice::kTypeGameController, true},
    {inputbackend::kTypeDriving, "Found controller \"%s\": driving device",
     InputDevice::kTypeGameController, true},
    {inputbackend::kTypeFlight, "Found controller \"%s\": flight controller",
     InputDevice::kTypeGameController, true},
    {inputbackend::kTypeFirstPerson, "Found controller \"%s\": 1st person action game device",
     InputDevice::kTypeGeneric, true},
    {inputbackend::kTypeDeviceControl, "Found controller \"%s\": ctrl device",
     InputDevice::kTypeGeneric, true},
    {inputbackend::kTypeRemote, "Found controller \"%s\": remote-control device",
     InputDevice::kTypeGeneric, true},
    {inputbackend::kTypeSupplemental, "Found supplemental controller \"%s\"",
     InputDevice::kTypeGeneric, true},
};

// Types without a case of their own become a DeviceGeneric, kTypeGeneric among them.
std::unique_ptr<InputDevice> MakeDevice(int type) {
  switch (type) {
    case InputDevice::kTypeKeyboard:
      return std::make_unique<DeviceKeyboard>();
    case InputDevice::kTypeMouse:
      return std::make_unique<DeviceMouse>();
    case InputDevice::kTypeGameController:
      return std::make_unique<DeviceGameController>();
    default:
      return std::make_unique<DeviceGeneric>();
  }
}

}  // namespace

namespace Input {

// Returns false if there is no backend, but true even if no device was found or opened. After a
// failure the manager and the save device remain until Shutdown.
bool Initialize(bool enableGameDevices) {
  BLGetConsole()->PrintLog("Init Input...");
  // Must be set before the devices are enumerated, because OnDeviceFound reads it.
  g_gameDevices = enableGameDevices;
  InputManager* manager = InputManager::GetInstance();
  if (g_saveDevice == nullptr) g_saveDevice = new BLFSDeviceSave();
  // A backend that already exists is kept; otherwise a factory that was set takes precedence over
  // the platform's backend.
  if (!g_backend) g_backend = g_factory ? g_factory() : CreatePlatformInputBackend();
  if (!g_backend) {
    BLGetConsole()->PrintLog("?Input::Initialize(): DirectInput8Create() failed");
    return false;
  }
  TextManager::GetInstance()->SetKeyNames(manager);
  for (const inputbackend::DeviceInfo& info : g_backend->EnumerateDevices()) OnDeviceFound(info);
  return true;
}

void Shutdown() {
  BLGetConsole()->PrintLog("Destroy Input...");
  delete g_saveDevice;
  g_saveDevice = nullptr;
  if (InputManager::Peek() != nullptr) {
    // The text manager was given the input manager as its source of key names, so that link is cut
    // before the manager is destroyed.
    if (TextManager* text = BLSingletonOf<TextManager>::Peek()) text->SetKeyNames(nullptr);
    InputManager::DestroyInstance();
  }
  // Comes last, since the devices destroyed with the manager were opened through this backend.
  g_backend.reset();
}

void OnDeviceFound(const inputbackend::DeviceInfo& info) {
  const FoundType* found = nullptr;
  for (const FoundType& t : kFoundTypes) {
    if (t.type == info.type) found = &t;
  }
  if (found == nullptr) {
    BLGetConsole()->DebugPrintLog("Unsupported controller \"%s\"", info.instanceName);
    return;
  }
  BLGetConsole()->DebugPrintLog(found->message, info.instanceName);
  // With game devices switched off, such a device still appears in the log but is not opened.
  if (found->needsGameDevices && !g_gameDevices) return;
  if (!g_backend) return;
  std::unique_ptr<InputDevice> device = MakeDevice(found->made);
  // If Init fails, the device is destroyed on return, and its destructor makes the manager forget
  // any controls added so far.
  if (device->Init(*g_backend, info))
    InputManager::GetInstance()->RegisterDevice(std::move(device));
}

// Takes effect when the next backend is made; one that is already open stays until Shutdown.
void SetBackendFactory(BackendFactory factory) {
  g_factory = std::move(factory);
}

// The caller does not own the result, which is null before a backend is made and after Shutdown.
inputbackend::Backend* GetBackend() {
  return g_backend.get();
}

}  // namespace Input
