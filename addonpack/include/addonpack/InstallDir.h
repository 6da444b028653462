// Where the game is installed, and its mods folder.
#pragma once

#include <functional>
#include <string>

namespace addonpack {

// Reads one value of the settings store that replaces the registry: key (a
// path below HKEY_LOCAL_MACHINE), value name; true and *data when the key
// opens and holds the value.
using InstallDirLookup =
    std::function<bool(const std::string& key, const std::string& valueName, std::string* data)>;

// The keys tried for "InstallDir", in order; the first that yields it wins.
extern const char* const kInstallDirKeys[6];

// The lookup used until the settings store is there: the platform setting
// named "HKEY_LOCAL_MACHINE\<key>\<value>".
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
