// Process-wide settings of the Linux build: values that are fixed constants on
// the original platform (drive mappings, archive keys, ...) but that a user or a
// test may want to change.
//
// Values come from, in this order: an override set with SetSetting, the file
// "$XDG_CONFIG_HOME/tarvex/settings.ini" (lines "key=value", '#' starts a
// comment), then the caller's default. Keys compare exactly.
#pragma once

#include "platform/Export.h"

#include <string>

namespace platform {

PLATFORM_API std::string GetSetting(const std::string& key, const std::string& defaultValue);

// Overrides a value for the rest of the process (tests, command line).
PLATFORM_API void SetSetting(const std::string& key, const std::string& value);

// Drops every override and forgets the loaded file, so the next read loads it again.
PLATFORM_API void ResetSettings();

}  // namespace platform
