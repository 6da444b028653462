/*
 * Holds two replaceable service pointers for the prototype manager: the command registry may come
 * back null, while the input devices fall back to a shared static object.
 */
#include "world/prototypes/EPrototypeManagerServices.h"

namespace {

EPrototypeCommandRegistry* g_commands = nullptr;
EPrototypeInputDevices* g_devices = nullptr;

}  // namespace

EPrototypeCommandRegistry* EPrototypeCommandRegistry::Get() {
  return g_commands;
}

void EPrototypeCommandRegistry::Set(EPrototypeCommandRegistry* registry) {
  g_commands = registry;
}

EPrototypeInputDevices* EPrototypeInputDevices::Get() {
  static EPrototypeInputDevices none;
  return g_devices ? g_devices : &none;
}

void EPrototypeInputDevices::Set(EPrototypeInputDevices* devices) {
  g_devices = devices;
}
