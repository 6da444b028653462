// Reads arbitrary bytes as the settings store file of the current user and
// makes the reads a caller makes: whether keys exist, their subkeys, walked
// a few levels down, and the values a caller asks for by name. A damaged
// file may only read as empty; nothing may crash, read out of bounds or take
// memory that grows with anything but the file.
#include "FuzzFiles.h"
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::SettingsRoot;
using platform::SettingValue;

using fuzz_files::Check;

// The store lives under $XDG_CONFIG_HOME/tarvex/, so the target points
// XDG_CONFIG_HOME at a scratch folder of its own once.
struct Store {
  Store() {
    const std::string pattern = fuzz_files::MakeScratchFolder("tarvex_settings_fuzz");
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    folder = pattern + "/tarvex";
    Check(::mkdir(folder.c_str(), 0700) == 0);
    file = folder + "/user.settings";
  }
  std::string folder;
  std::string file;
};

// The value names callers of the store ask for, the default value among them.
const char* const kValueNames[] = {"", "InstallDir", "Version", "a", "x"};

void ReadKey(const std::string& path, size_t fileSize, int depth, int* budget) {
  for (const char* name : kValueNames) {
    SettingValue value;
    if (platform::GetSettingsValue(SettingsRoot::CurrentUser, path, name, &value)) {
      // A value is no larger than the file it was read from.
      Check(value.data.size() <= fileSize);
    }
  }
  std::vector<std::string> subkeys;
  if (!platform::ListSettingsSubkeys(SettingsRoot::CurrentUser, path, &subkeys)) {
    // Only the root of a damaged store or a key that is not there is absent;
    // a key just listed by its parent is there.
    Check(depth == 0);
    return;
  }
  for (const std::string& sub : subkeys) {
    Check(!sub.empty());
    if (depth >= 3 || --*budget <= 0) return;
    const std::string child = path.empty() ? sub : path + "\\" + sub;
    // A name holding a backslash (written "%5c") cannot be named by a path.
    if (sub.find('\\') != std::string::npos) continue;
    Check(platform::SettingsKeyExists(SettingsRoot::CurrentUser, child));
    ReadKey(child, fileSize, depth + 1, budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Store store;
  fuzz_files::WriteWholeFile(store.file, data, size);
  // A few keys by the paths callers use, then what the file itself names.
  platform::SettingsKeyExists(SettingsRoot::CurrentUser, "Software\\Tarvex\\Tarvex");
  platform::SettingsKeyExists(SettingsRoot::CurrentUser, "\\\\a\\\\");
  int budget = 16;
  ReadKey("", size, 0, &budget);
  return 0;
}
