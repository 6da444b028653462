// The settings the zip tests run under: the scramble key of ".o" archives,
// and the drive "T:" whose root is a scratch folder (so that paths like
// "\data\pack.zip" stay inside it). They are set once for the whole run,
// before the first test, and override whatever the user's settings file says.
#include "ostbase71_test/ZipTestSupport.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ziptest {

const unsigned char kConfiguredScrambleKey = 0x3C;

namespace {
std::string g_driveFolder;
}  // namespace

const std::string& DriveTFolder() {
  return g_driveFolder;
}

namespace {

class ZipSettings : public testing::Environment {
 public:
  void SetUp() override {
    m_dir = std::filesystem::path(testing::TempDir()) /
            ("tarvex_zip_drive_t_" + std::to_string(getpid()));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    g_driveFolder = m_dir.string();
    platform::SetSetting("ostbase.ZipScrambleKey", "0x3C");
    platform::SetSetting("files.drive.T", g_driveFolder);
  }
  void TearDown() override {
    platform::ResetSettings();
    g_driveFolder.clear();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

 private:
  std::filesystem::path m_dir;
};

// gtest_main runs the tests, so the environment is registered while the
// binary starts; gtest owns and deletes it.
testing::Environment* const g_zipSettings = testing::AddGlobalTestEnvironment(new ZipSettings);

}  // namespace
}  // namespace ziptest
