// The per-user settings store, in a folder of the test's own.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform_test/ReadFile.h"

namespace {

using platform::SettingsRoot;

class SettingsStore : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = testing::TempDir() + "/tarvex_store_XXXXXX";
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_) {
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(dir_);
  }
  std::string File(const char* name) const { return dir_ + "/tarvex/" + name; }
  std::string Read(const char* name) const { return test_support::ReadFile(File(name)); }

  std::string dir_;
  bool hadOld_ = false;
  std::string old_;
};

TEST_F(SettingsStore, AnyNameAndAnyBytesComeBackFromTheFile) {
  // Names and data with what structures the file: separators, brackets,
  // '=', '%', '@', line ends, NUL and bytes above 0x7F.
  const std::string key = "Software\\[Odd] = Key%41\\\xE9t\xE9";
  const std::string names[] = {"", "@", "a=b", "[x]", "line\r\nend", std::string("nul\0in", 6)};
  const std::string data = std::string("text\0\r\n%41=[]\xFF", 14);
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, key));
  for (const std::string& n : names) {
    for (uint32_t type : {platform::kSettingText, platform::kSettingBinary, 7u}) {
      SCOPED_TRACE(n + " type " + std::to_string(type));
      ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::CurrentUser, key, n, type, data));
      platform::SettingValue v;
      ASSERT_TRUE(platform::GetSettingsValue(SettingsRoot::CurrentUser, key, n, &v));
      EXPECT_EQ(v.type, type);
      EXPECT_EQ(v.data, data);
    }
  }
  std::vector<std::string> subkeys;
  ASSERT_TRUE(platform::ListSettingsSubkeys(SettingsRoot::CurrentUser, "software", &subkeys));
  EXPECT_EQ(subkeys, std::vector<std::string>{"[Odd] = Key%41"});
}

TEST_F(SettingsStore, KeysAndValuesIgnoreCaseAndKeepTheirSpelling) {
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::LocalMachine, "SOFTWARE\\Maker\\Game"));
  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::LocalMachine, "software\\maker\\GAME\\"));
  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::LocalMachine, "Software\\\\Maker"));
  EXPECT_FALSE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "Software\\Maker"));
  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::LocalMachine, "software\\maker\\game",
                                         "Path", 1, "/a"));
  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::LocalMachine, "Software\\Maker\\Game",
                                         "PATH", 1, "/b"));
  platform::SettingValue v;
  ASSERT_TRUE(
      platform::GetSettingsValue(SettingsRoot::LocalMachine, "Software\\Maker\\Game", "path", &v));
  EXPECT_EQ(v.data, "/b");
  EXPECT_NE(Read("machine.settings").find("[SOFTWARE\\Maker\\Game]\nPath=1:/b\n"),
            std::string::npos);
  // Values of a key that does not exist are never set.
  EXPECT_FALSE(
      platform::SetSettingsValue(SettingsRoot::LocalMachine, "Software\\None", "x", 1, ""));
}

TEST_F(SettingsStore, KeysWithSubkeysGoOnlyWhenAskedTo) {
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, "A\\B\\C"));
  EXPECT_FALSE(platform::DeleteSettingsKey(SettingsRoot::CurrentUser, "A\\B", false));
  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "A\\B\\C"));
  EXPECT_TRUE(platform::DeleteSettingsKey(SettingsRoot::CurrentUser, "A\\B", true));
  EXPECT_FALSE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "A\\B"));
  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "A"));
  EXPECT_FALSE(platform::DeleteSettingsKey(SettingsRoot::CurrentUser, "A\\B", true));
  EXPECT_FALSE(platform::DeleteSettingsKey(SettingsRoot::CurrentUser, "", true));  // the root
}

// Keys nest 512 deep at most. A file with a deeper key is damaged: reading
// it whole would have run out of stack.
TEST_F(SettingsStore, KeysNestAtMost512Deep) {
  std::string path = "a";
  for (int i = 1; i < 512; ++i) path += "\\a";
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, path));
  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, path));
  EXPECT_FALSE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, path + "\\a"));

  std::string deep = "[a";
  for (int i = 1; i < 30000; ++i) deep += "\\a";
  deep += "]\n";
  { std::ofstream(File("user.settings"), std::ios::binary | std::ios::trunc) << deep; }
  EXPECT_FALSE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "a"));
  EXPECT_EQ(Read("user.settings"), deep);
}

// A file that is not a store (damaged, or edited into something else) is
// neither read as one nor overwritten.
TEST_F(SettingsStore, DamagedFileIsLeftAsItIs) {
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, "Software\\Game"));
  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::CurrentUser, "Software\\Game", "W", 4,
                                         std::string("\x10\0\0\0", 4)));
  const char* damages[] = {
      "W=4:1\n",              // a value before any key
      "[Software]\nW=4:1\n",  // odd hex digits
      "[Software]\nW=x:00\n",
      "[Software\\\\Game]\n",  // an empty key name
      "[Software]\nW=1:%4\n",
      "[Software]\nW=99999999999:00\n",
  };
  for (const char* damage : damages) {
    SCOPED_TRACE(damage);
    const std::string text = Read("user.settings") + damage;
    { std::ofstream(File("user.settings"), std::ios::binary | std::ios::trunc) << text; }
    platform::SettingValue v;
    EXPECT_FALSE(platform::GetSettingsValue(SettingsRoot::CurrentUser, "Software\\Game", "W", &v));
    EXPECT_FALSE(platform::SetSettingsValue(SettingsRoot::CurrentUser, "Software\\Game", "W", 4,
                                            std::string(4, '\0')));
    EXPECT_FALSE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, "Software\\New"));
    EXPECT_EQ(Read("user.settings"), text);
    // Mended by hand, the store reads again.
    {
      std::ofstream(File("user.settings"), std::ios::binary | std::ios::trunc)
          << text.substr(0, text.size() - std::strlen(damage));
    }
    EXPECT_TRUE(platform::GetSettingsValue(SettingsRoot::CurrentUser, "Software\\Game", "W", &v));
  }
}

// A store another program or a damaged disk left behind may hold any number
// of siblings. 100,000 sibling keys and 100,000 values of one key read and
// change like a small store, in creation order, and the file keeps its form.
constexpr int kManySiblings = 100000;

// Compares two texts of a large store. A failure names the first line that
// differs: the framework's own diff of 100,000 lines would take minutes.
testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const size_t line =
      expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
  return testing::AssertionFailure()
         << "texts differ from byte " << at << ": expected \"" << expected.substr(line, 60)
         << "\", got \"" << actual.substr(line, 60) << "\" (sizes " << expected.size() << " and "
         << actual.size() << ")";
}

std::string Numbered(const char* prefix, int i) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%06d", prefix, i);
  return text;
}

TEST_F(SettingsStore, ManySiblingKeysReadAndChangeInOrder) {
  std::string text = "# Tarvex settings store\n[Software]\n[Software\\Many]\n";
  for (int i = 0; i < kManySiblings; ++i) text += "[Software\\Many\\" + Numbered("Key", i) + "]\n";
  std::filesystem::create_directories(dir_ + "/tarvex");
  { std::ofstream(File("user.settings"), std::ios::binary | std::ios::trunc) << text; }

  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "software\\MANY\\key000000"));
  EXPECT_TRUE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "Software\\Many\\KEY099999"));
  EXPECT_FALSE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "Software\\Many\\Key100000"));
  // An existing key is not created again: the file stays as it is.
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, "Software\\Many\\key050000"));
  EXPECT_TRUE(SameText(Read("user.settings"), text));

  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::CurrentUser, "Software\\Many\\key050000",
                                         "v", 1, "x"));
  const std::string line = "[Software\\Many\\Key050000]\n";
  std::string expected = text;
  expected.insert(expected.find(line) + line.size(), "v=1:x\n");
  EXPECT_TRUE(SameText(Read("user.settings"), expected));

  // Removing a key in the middle moves the later ones up; each still
  // resolves to itself.
  ASSERT_TRUE(
      platform::DeleteSettingsKey(SettingsRoot::CurrentUser, "Software\\Many\\KEY000001", false));
  std::vector<std::string> names;
  ASSERT_TRUE(platform::ListSettingsSubkeys(SettingsRoot::CurrentUser, "Software\\Many", &names));
  ASSERT_EQ(names.size(), static_cast<size_t>(kManySiblings - 1));
  EXPECT_EQ(names[0], "Key000000");
  EXPECT_EQ(names[1], "Key000002");
  EXPECT_EQ(names.back(), "Key099999");
  platform::SettingValue v;
  ASSERT_TRUE(
      platform::GetSettingsValue(SettingsRoot::CurrentUser, "software\\many\\key050000", "V", &v));
  EXPECT_EQ(v.data, "x");
  EXPECT_FALSE(platform::SettingsKeyExists(SettingsRoot::CurrentUser, "Software\\Many\\Key000001"));
  // A new key goes last.
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::CurrentUser, "Software\\Many\\Key000001"));
  ASSERT_TRUE(platform::ListSettingsSubkeys(SettingsRoot::CurrentUser, "Software\\Many", &names));
  EXPECT_EQ(names.back(), "Key000001");
}

TEST_F(SettingsStore, ManyValuesOfOneKeyReadAndChangeInOrder) {
  std::string text = "# Tarvex settings store\n[Game]\n";
  for (int i = 0; i < kManySiblings; ++i)
    text += Numbered("Value", i) + "=1:" + Numbered("", i) + "\n";
  std::filesystem::create_directories(dir_ + "/tarvex");
  // A name given twice in the file keeps its first place and its last data.
  {
    std::ofstream(File("user.settings"), std::ios::binary | std::ios::trunc)
        << text << "VALUE000007=4:07000000\n";
  }

  platform::SettingValue v;
  ASSERT_TRUE(platform::GetSettingsValue(SettingsRoot::CurrentUser, "Game", "value099999", &v));
  EXPECT_EQ(v.data, "099999");
  ASSERT_TRUE(platform::GetSettingsValue(SettingsRoot::CurrentUser, "Game", "Value000007", &v));
  EXPECT_EQ(v.type, platform::kSettingDword);
  EXPECT_EQ(v.data, std::string("\x07\0\0\0", 4));
  EXPECT_FALSE(platform::GetSettingsValue(SettingsRoot::CurrentUser, "Game", "Value100000", &v));

  // Any change writes the file in its own form again, each name once.
  ASSERT_TRUE(
      platform::SetSettingsValue(SettingsRoot::CurrentUser, "Game", "VALUE000007", 1, "000007"));
  EXPECT_TRUE(SameText(Read("user.settings"), text));

  ASSERT_TRUE(platform::DeleteSettingsValue(SettingsRoot::CurrentUser, "Game", "value000003"));
  for (int i : {2, 4, 50000, kManySiblings - 1}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(
        platform::GetSettingsValue(SettingsRoot::CurrentUser, "Game", Numbered("VALUE", i), &v));
    EXPECT_EQ(v.data, Numbered("", i));
  }
  EXPECT_FALSE(platform::GetSettingsValue(SettingsRoot::CurrentUser, "Game", "Value000003", &v));
  const std::string removed = "Value000003=1:000003\n";
  std::string expected = text;
  expected.erase(expected.find(removed), removed.size());
  EXPECT_TRUE(SameText(Read("user.settings"), expected));
}

}  // namespace
