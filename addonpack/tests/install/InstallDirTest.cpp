// The installation folder from the settings store that replaces the registry.
#include "addonpack/InstallDir.h"
#include "platform/SettingsStore.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace addonpack {
namespace {

using addonpack_test::ScopedConfigHome;
using platform::SettingsRoot;
using test_support::ScratchDir;

// The key is created before its value is written. ASSERT_TRUE in a void helper ends only the
// helper, so after a failure the calling test is marked failed but still runs on.
void SetValue(const char* key, const std::string& name, uint32_t type, const std::string& data) {
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::LocalMachine, key));
  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::LocalMachine, key, name, type, data));
}

TEST(ReadInstallDir, FirstKeyMissingSecondPresentAndTheOptionOverrides) {
  ScratchDir dir;
  // Declared after dir and so destroyed before it: the settings home is let go while the scratch
  // folder still exists.
  ScopedConfigHome home(dir.Host("config"));
  // Keys 0 and 2 get no machine value. The search has to pass over key 0, take key 1 and never
  // fall through to key 3.
  SetValue(kInstallDirKeys[1], "InstallDir", platform::kSettingText, "/games/tarvex en");
  SetValue(kInstallDirKeys[3], "InstallDir", platform::kSettingText, "/games/nl");
  // A key of the user's root is no installation.
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, kInstallDirKeys[0]));
  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::CurrentUser, kInstallDirKeys[0],
                                         "InstallDir", platform::kSettingText, "/games/user"));
  std::string found;
  ASSERT_TRUE(ReadInstallDir("", &found));
  EXPECT_EQ(found, "/games/tarvex en");
  // The test makes no folder "elsewhere": a path given as the option comes back as it is, ahead of
  // the stored value.
  ASSERT_TRUE(ReadInstallDir(dir.Host("elsewhere"), &found));
  EXPECT_EQ(found, dir.Host("elsewhere"));
}

TEST(ReadInstallDir, OnlyATextValueIsAFolder) {
  struct ValueCase {
    const char* what;
    const char* name;
    uint32_t type;
    std::string data;
    std::string expected;  // what the first key yields; empty: the second key wins
  };
  // The lengths sit on both sides of the limit: 1 + 258 = 259 bytes are accepted, 1 + 259 = 260
  // are passed over. Strings with a NUL inside need an explicit length, or the literal would end
  // at the first one. The byte FC is u-umlaut in Windows-1252 and must come back as the UTF-8 pair
  // C3 BC.
  const ValueCase cases[] = {
      {"text", "InstallDir", platform::kSettingText, "/games/a", "/games/a"},
      {"value name in another case", "INSTALLDIR", platform::kSettingText, "/games/a", "/games/a"},
      {"text stored with its NUL", "InstallDir", platform::kSettingText,
       std::string("/games/a\0", 9), "/games/a"},
      {"expandable text", "InstallDir", 2, "/games/a", "/games/a"},
      {"Windows-1252 text becomes a host path", "InstallDir", platform::kSettingText,
       "/spiele/J\xFCrgen", "/spiele/J\xC3\xBCrgen"},
      {"259 bytes", "InstallDir", platform::kSettingText, "/" + std::string(258, 'd'),
       "/" + std::string(258, 'd')},
      {"a number", "InstallDir", platform::kSettingDword, std::string("\x01\0\0\0", 4), ""},
      {"bytes", "InstallDir", platform::kSettingBinary, "/games/a", ""},
      {"empty text", "InstallDir", platform::kSettingText, "", ""},
      {"more than the 260-byte buffer holds", "InstallDir", platform::kSettingText,
       "/" + std::string(259, 'd'), ""},
      {"another value of the key", "Path", platform::kSettingText, "/games/a", ""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    ScopedConfigHome home(dir.Host("config"));
    // The tested value goes into the first key and a good one into the second, so a rejected value
    // shows up as "/games/second" and not as a failure.
    SetValue(kInstallDirKeys[0], c.name, c.type, c.data);
    SetValue(kInstallDirKeys[1], "InstallDir", platform::kSettingText, "/games/second");
    std::string found;
    ASSERT_TRUE(ReadInstallDir("", &found));
    EXPECT_EQ(found, c.expected.empty() ? "/games/second" : c.expected);
  }
}

TEST(ReadInstallDir, NoKeyYieldingTheValueIsNoInstallation) {
  ScratchDir dir;
  ScopedConfigHome home(dir.Host("config"));
  // A marker that has to survive both failing calls: without an installation the output string is
  // left alone.
  std::string found = "unchanged";
  EXPECT_FALSE(ReadInstallDir("", &found));
  // Now the keys exist and hold the right value name, but as numbers, so a matching name alone
  // must not count.
  for (const char* key : kInstallDirKeys) {
    SetValue(key, "InstallDir", platform::kSettingDword, std::string(4, '\0'));
  }
  EXPECT_FALSE(ReadInstallDir("", &found));
  EXPECT_EQ(found, "unchanged");
}

}  // namespace
}  // namespace addonpack
