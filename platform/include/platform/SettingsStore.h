// The per-user settings store: a tree of keys with typed values, in place of
// the desktop's registry, under "$XDG_CONFIG_HOME/tarvex/".
//
// Each root is one text file ("user.settings", "machine.settings",
// "classes.settings"); every change is written to a temporary file and renamed
// over it, under a lock that other processes respect, so a crash or a second
// process never leaves half a store. Key paths are '\'-separated names
// ("Software\Maker\Product"); empty components are ignored, so a trailing or
// doubled '\' names the same key. Key and value names compare without regard
// to ASCII case and keep the spelling they were created with; the value named
// "" is the key's default value. Names and data are bytes (Windows-1252 text).
//
// A store file that cannot be read as a store (damaged, or edited by hand into
// something else) is left as it is: reads find nothing in it and changes
// fail, so nothing in it is lost. Safe to call from any thread.
#pragma once

#include "platform/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class SettingsRoot { CurrentUser, LocalMachine, ClassesRoot };

// Value types, numbered as the registry numbers them; any other number is
// kept as it is.
inline constexpr uint32_t kSettingText = 1;    // text without its NUL
inline constexpr uint32_t kSettingBinary = 3;  // bytes
inline constexpr uint32_t kSettingDword = 4;   // 4 bytes, little-endian

struct SettingValue {
  uint32_t type = 0;
  std::string data;
};

// Creates the key and every key above it that is missing; true when it exists
// afterwards. An empty path names the root itself.
PLATFORM_API bool CreateSettingsKey(SettingsRoot root, const std::string& path);
PLATFORM_API bool SettingsKeyExists(SettingsRoot root, const std::string& path);
// Removes a key. Without withSubkeys a key that has subkeys stays (false);
// with it the whole branch goes. False when the key did not exist; the root
// itself cannot be removed.
PLATFORM_API bool DeleteSettingsKey(SettingsRoot root, const std::string& path, bool withSubkeys);
// The names of the key's direct subkeys in the order they were created; false
// when the key does not exist.
PLATFORM_API bool ListSettingsSubkeys(SettingsRoot root, const std::string& path,
                                      std::vector<std::string>* names);

// Sets a value of an existing key (false when the key does not exist or the
// store cannot be written).
PLATFORM_API bool SetSettingsValue(SettingsRoot root, const std::string& path,
                                   const std::string& name, uint32_t type, const std::string& data);
// False when the key or the value does not exist.
PLATFORM_API bool GetSettingsValue(SettingsRoot root, const std::string& path,
                                   const std::string& name, SettingValue* value);
// False when the key or the value did not exist.
PLATFORM_API bool DeleteSettingsValue(SettingsRoot root, const std::string& path,
                                      const std::string& name);

}  // namespace platform
