// The input system's start-up and shut-down: the backend, the input manager
// filled with a device object per usable attached device, and the "save"
// file-system device, which the input system owns.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "input/backend/InputBackend.h"

namespace Input {

using BackendFactory = std::function<std::unique_ptr<inputbackend::Backend>()>;

// "Init Input..."; makes the manager, the "save" device and the backend and
// enumerates the devices. Game devices (joysticks, gamepads, the generic
// devices) are made only when enabled; otherwise they are only logged as
// found. False, with "?Input::Initialize(): DirectInput8Create() failed",
// when the backend cannot start (no display).
bool Initialize(bool enableGameDevices);
// "Destroy Input..."; destroys the "save" device, the manager with every
// device, and the backend.
void Shutdown();
// One device of the enumeration: logs what it is and registers a device
// object for it when one is made and initialises.
void OnDeviceFound(const inputbackend::DeviceInfo& info);
// The backend Initialize makes (empty: the platform's keyboard and mouse).
void SetBackendFactory(BackendFactory factory);
// The backend while the input system runs; null otherwise.
inputbackend::Backend* GetBackend();

}  // namespace Input
