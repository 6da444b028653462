// Installs arbitrary bytes as a mod package into a scratch game folder and
// checks that nothing escaped: afterwards the scratch folder holds the game
// folder with its mods folder and at most one new mod folder of plain files
// and folders, no temporary folder is left behind, and the folder beside the
// game is untouched.
#include "addonpack/Installer.h"
#include "addonpack/InstallerUi.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr char kSentinel[] = "bytes beside the game folder";

std::string g_root;

// Answers every question with Yes, so the whole install runs.
class SilentUi : public addonpack::InstallerUi {
 public:
  platform::MessageBoxResult Message(const platform::MessageBoxRequest& request) override {
    return request.buttons == platform::MessageBoxButtons::YesNo ? platform::MessageBoxResult::Yes
                                                                 : platform::MessageBoxResult::Ok;
  }
};

void Fail(const std::string& what) {
  std::fprintf(stderr, "escaped the mods folder: %s\n", what.c_str());
  std::abort();
}

// The scratch folder goes when the fuzzer exits, so runs leave nothing in
// the temporary folder.
void RemoveRoot() {
  std::error_code ec;
  fs::remove_all(g_root, ec);
}

void SetUp() {
  std::string pattern = (fs::temp_directory_path() / "addon_install_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  g_root = pattern;
  std::atexit(RemoveRoot);
  fs::create_directories(g_root + "/game/Mods");
  fs::create_directories(g_root + "/outside");
  std::ofstream(g_root + "/outside/keep.txt", std::ios::binary) << kSentinel;
}

void CheckAndClean(bool installed) {
  int numMods = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(g_root)) {
    std::string name = e.path().filename().string();
    if (name != "game" && name != "outside") Fail("new entry " + name);
  }
  for (const fs::directory_entry& e : fs::directory_iterator(g_root + "/game")) {
    if (e.path().filename() != "Mods") Fail("left in the game folder: " + e.path().string());
  }
  for (const fs::directory_entry& mod : fs::directory_iterator(g_root + "/game/Mods")) {
    ++numMods;
    if (!mod.is_directory() || mod.is_symlink()) Fail("mod is not a folder");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(mod.path())) {
      if (e.is_symlink() || !(e.is_regular_file() || e.is_directory()))
        Fail("odd entry " + e.path().string());
    }
  }
  if (numMods != (installed ? 1 : 0))
    Fail("mods folder holds " + std::to_string(numMods) + " entries");
  std::ifstream in(g_root + "/outside/keep.txt", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  if (kept != kSentinel) Fail("the folder beside was changed");
  for (const fs::directory_entry& e : fs::directory_iterator(g_root + "/outside")) {
    if (e.path().filename() != "keep.txt") Fail("new entry beside: " + e.path().string());
  }
  for (const fs::directory_entry& mod : fs::directory_iterator(g_root + "/game/Mods")) {
    fs::remove_all(mod.path());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) SetUp();
  addonpack::InstallLimits limits;
  limits.maxTotalBytes = 1 << 20;
  limits.maxEntries = 512;
  limits.maxDepth = 16;
  SilentUi ui;
  addonpack::MemoryPackageSource source(data, size);
  addonpack::InstallResult result =
      addonpack::InstallPackage(source, g_root + "/game/Mods", ui, limits);
  CheckAndClean(result == addonpack::InstallResult::Installed);
  return 0;
}
