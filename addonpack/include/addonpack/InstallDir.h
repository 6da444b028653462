// Where the game is installed, and its mods folder.
#pragma once

#include <functional>
#include <string>

namespace addonpack {

// Reads one value below HKEY_LOCAL_MACHINE: key (names separated by '\'),
// value name; true and *data (a host path, UTF-8) when the key opens and holds
// the value.
using InstallDirLookup =
    std::function<bool(const std::string& key, const std::string& valueName, std::string* data)>;

// The keys tried for "InstallDir", in order; the first that yields it wins.
extern const char* const kInstallDirKeys[6];

// The lookup in the per-user settings store that replaces the registry
// (platform/SettingsStore.h, root LocalMachine). Only a text value of 1 to
// 259 bytes (Windows-1252, a trailing NUL dropped) yields a folder; a value
// of another type, an empty one or a longer one counts as missing.
bool LookupInstallDirSetting(const std::string& key, const std::string& valueName,
                             std::string* data);

// The installation folder: override when it is not empty (the --game-dir
// option), else the first key of kInstallDirKeys that yields "InstallDir".
// False when none does.
bool ReadInstallDir(const std::string& override, std::string* installDir,
                    const InstallDirLookup& lookup = LookupInstallDirSetting);

// The host path of the mods folder, "Mods" in installDir found without regard
// to case; spelled "Mods" when there is none yet.
std::string ModsFolderOf(const std::string& installDir);

}  // namespace addonpack
