// The settings of the zip tests: the scramble key of ".o" archives, and the
// drive "T:" whose root is a scratch folder (so that paths like
// "\data\pack.zip" stay inside it). The engine library keeps its own copy of
// the platform's settings store (the platform library is linked into it
// statically), so a test binary cannot reach it with SetSetting; the settings
// file is read by both. It is written before any test runs, and so before the
// library first reads a setting.
#include "zip/ZipTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ziptest {

const unsigned char kConfiguredScrambleKey = 0x3C;

namespace {
std::string g_driveFolder;
}  // namespace

const std::string& DriveTFolder() {
  return g_driveFolder;
}

namespace {

struct SettingsFile {
  SettingsFile() {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                ("tarvex_zip_config_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "tarvex");
    std::filesystem::create_directories(dir / "drive_t");
    g_driveFolder = (dir / "drive_t").string();
    std::ofstream(dir / "tarvex" / "settings.ini") << "# written by the zip tests\n"
                                                   << "ostbase.ZipScrambleKey = 0x3C\n"
                                                   << "files.drive.T = " << g_driveFolder << "\n";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    path = dir;
  }
  ~SettingsFile() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

SettingsFile g_settingsFile;

}  // namespace
}  // namespace ziptest
