#include "addonpack/InstallDir.h"

#include "platform/Files.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

#include <algorithm>

namespace addonpack {
namespace {

// Text with references to environment variables; taken as it stands.
constexpr uint32_t kSettingExpandableText = 2;
// The value with its NUL fills at most this many bytes.
constexpr size_t kMaxInstallDirBytes = 260;

}  // namespace

const char* const kInstallDirKeys[6] = {
    "Software\\ferrowyn\\Tarvex",    "Software\\ferrowyn\\Tarvex EN",
    "Software\\ferrowyn\\Tarvex FR", "Software\\ferrowyn\\Tarvex NL",
    "Software\\ferrowyn\\Tarvex PL", "Software\\ferrowyn\\Tarvex RU",
};

bool LookupInstallDirSetting(const std::string& key, const std::string& valueName,
                             std::string* data) {
  platform::SettingValue value;
  if (!platform::GetSettingsValue(platform::SettingsRoot::LocalMachine, key, valueName, &value)) {
    return false;
  }
  // A number or bytes is no folder; such a value is passed over like a
  // missing one.
  if (value.type != platform::kSettingText && value.type != kSettingExpandableText) return false;
  std::string text = value.data;
  // Text may be stored with its terminating NUL.
  text.resize(std::min(text.size(), text.find('\0')));
  if (text.empty() || text.size() >= kMaxInstallDirBytes) return false;
  *data = platform::Windows1252ToUtf8(text);
  return true;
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
  if (!platform::ResolveHostPath((installDir + "/Mods").c_str(), &host))
    host = installDir + "/Mods";
  return host;
}

}  // namespace addonpack
