#include "addonpack/InstallDir.h"

#include "platform/Files.h"
#include "platform/Settings.h"

namespace addonpack {

const char* const kInstallDirKeys[6] = {
    "Software\\ferrowyn\\Tarvex",    "Software\\ferrowyn\\Tarvex EN",
    "Software\\ferrowyn\\Tarvex FR", "Software\\ferrowyn\\Tarvex NL",
    "Software\\ferrowyn\\Tarvex PL", "Software\\ferrowyn\\Tarvex RU",
};

bool LookupInstallDirSetting(const std::string& key, const std::string& valueName,
                             std::string* data) {
  *data = platform::GetSetting("HKEY_LOCAL_MACHINE\\" + key + "\\" + valueName, "");
  return !data->empty();
}

bool ReadInstallDir(const std::string& override, std::string* installDir,
                    const InstallDirLookup& lookup) {
  if (!override.empty()) {
    *installDir = override;
    return true;
  }
  for (const char* key : kInstallDirKeys) {
    std::string value;
    if (lookup(key, "InstallDir", &value)) {
      *installDir = value;
      return true;
    }
  }
  return false;
}

std::string ModsFolderOf(const std::string& installDir) {
  std::string host;
  if (!platform::ResolveHostPath((installDir + "/Mods").c_str(), &host)) host = installDir + "/Mods";
  return host;
}

}  // namespace addonpack
