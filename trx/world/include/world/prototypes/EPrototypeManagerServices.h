// What the prototype manager's developer commands ask of other subsystems:
// the player command registry (whether a command of a name is loaded) and
// the input devices (released while every prototype is checked). The
// command registry installs itself; tests install a fake. The input manager
// installs itself too; without it the devices are left alone.
#pragma once

class EPrototypeCommandRegistry {
 public:
  virtual ~EPrototypeCommandRegistry() = default;
  // The loaded command script of that name, or null.
  virtual const void* FindCommand(const char* name) const = 0;

  // The installed registry; null when none is installed.
  static EPrototypeCommandRegistry* Get();
  // Installs a registry (not owned); null removes it.
  static void Set(EPrototypeCommandRegistry* registry);
};

class EPrototypeInputDevices {
 public:
  virtual ~EPrototypeInputDevices() = default;
  // Acquire or release every input device; the default does nothing.
  virtual void AcquireDevices() {}
  virtual void UnacquireDevices() {}

  // The installed devices, or a default that does nothing; never null.
  static EPrototypeInputDevices* Get();
  // Installs devices (not owned); null restores the default.
  static void Set(EPrototypeInputDevices* devices);
};
