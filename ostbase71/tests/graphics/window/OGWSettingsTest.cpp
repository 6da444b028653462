// Settings, application and extension registration of the window layer, in
// a settings store of the test's own ($XDG_CONFIG_HOME in a scratch folder).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ostbase71/graphics/window/OGW.h"
#include "ostbase71/graphics/window/OGWSettings.h"
#include "platform/SettingsStore.h"
#include "platform_test/ScratchDir.h"

namespace {

using platform::SettingsRoot;

// Takes over a string allocated by the layer, copies and frees it. Null becomes a visible text, so
// a missing value fails a comparison instead of crashing the test.
std::string Take(char* text) {
  if (!text) return "(null)";
  std::string s(text);
  std::free(text);
  return s;
}

// Follows symbolic links, so that a program compares equal whichever path leads to it. A path that
// cannot be resolved gives an empty string.
std::string RealPath(const char* path) {
  char buf[PATH_MAX];
  return realpath(path, buf) ? std::string(buf) : std::string();
}

// Points the settings store at a scratch folder and fixes the base and application names, so calls
// without an application name work on Demo. The test framework makes a new fixture object for each
// test, so each one starts with a folder of its own.
class OGWSettings : public testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Remembers whether the variable existed at all, since unset and empty must be restored
    // differently. The value is copied because setting the variable may invalidate the pointer
    // from getenv.
    hadConfig_ = old != nullptr;
    if (old) oldConfig_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.Host().c_str(), 1);
    OGWSetBaseName("Quenvik\\OstraSDK\\");
    OGWSetApplicationName("Demo");
  }
  void TearDown() override {
    if (hadConfig_) {
      ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    // The name lives in the layer, not in the fixture, so it would otherwise carry over to the
    // next test.
    OGWSetApplicationName("");
  }
  // Reads the store directly, past the layer, and marks an absent value with a text that differs
  // from empty data.
  std::string Classes(const char* key, const char* name) {
    platform::SettingValue v;
    if (!platform::GetSettingsValue(SettingsRoot::ClassesRoot, key, name, &v)) return "(none)";
    return v.data;
  }

  test_support::ScratchDir dir_;
  bool hadConfig_ = false;
  std::string oldConfig_;
};

TEST_F(OGWSettings, IntRoundTripUnderTheApplicationsKey) {
  ASSERT_EQ(OGWSetInt("Width", 640), 0);
  EXPECT_EQ(OGWGetInt("Width"), 640);
  EXPECT_EQ(OGWGetInt("width"), 640);  // names ignore case
  EXPECT_EQ(OGWIsValueSet("Width"), 1);
  platform::SettingValue v;
  // Reads the store directly to pin down the key: Software, then the base name, then the
  // application's name.
  ASSERT_TRUE(platform::GetSettingsValue(SettingsRoot::CurrentUser,
                                         "Software\\Quenvik\\OstraSDK\\Demo", "Width", &v));
  EXPECT_EQ(v.type, 4u);
  // 640 is 0x280, stored as four bytes with the lowest first: 80 02 00 00. The length is given
  // because the literal contains zero bytes.
  EXPECT_EQ(v.data, std::string("\x80\x02\0\0", 4));
  // Kept in the user's folder, where a second process finds it.
  EXPECT_TRUE(dir_.Exists("tarvex/user.settings"));
  EXPECT_NE(dir_.Read("tarvex/user.settings").find("[Software\\Quenvik\\OstraSDK\\Demo]"),
            std::string::npos);
}

TEST_F(OGWSettings, TypedValuesAndAbsentOnes) {
  ASSERT_EQ(OGWSetFloat("Gamma", 1.25f), 0);
  ASSERT_EQ(OGWSetDouble("Scale", 0.1), 0);
  ASSERT_EQ(OGWSetString("Player", "Ana Lopez"), 0);
  // The last argument names another application, so this value goes under Tool and not under Demo.
  ASSERT_EQ(OGWSetInt("Other", -7, "Tool"), 0);
  EXPECT_EQ(OGWGetFloat("Gamma"), 1.25f);
  // 0.1 has no exact binary form, so equality holds only if the full double is kept and not a
  // rounded text.
  EXPECT_EQ(OGWGetDouble("Scale"), 0.1);
  EXPECT_EQ(Take(OGWGetString("Player")), "Ana Lopez");
  EXPECT_EQ(OGWGetInt("Other", "Tool"), -7);
  EXPECT_EQ(OGWGetInt("Other"), 0);  // another application's key
  // A missing number reads as 0, just like a stored 0; OGWIsValueSet is what tells them apart.
  EXPECT_EQ(OGWGetInt("Missing"), 0);
  EXPECT_EQ(OGWGetString("Missing"), nullptr);
  EXPECT_EQ(OGWIsValueSet("Missing"), 0);
  ASSERT_EQ(OGWDeleteValue("Player"), 0);
  EXPECT_EQ(OGWGetString("Player"), nullptr);
  // Deleting a value that is no longer there is reported as an error.
  EXPECT_EQ(OGWDeleteValue("Player"), VERR_ERROR);
}

// A number read from a shorter value takes the bytes there are, and reads
// nothing beyond them.
TEST_F(OGWSettings, NumberFromAShortValueReadsOnlyItsBytes) {
  ASSERT_EQ(OGWSetString("Short", "a"), 0);
  // The letter a is byte 0x61 and lands in the lowest byte, with zeros above it.
  EXPECT_EQ(OGWGetInt("Short"), 0x61);
  // As the lowest byte of a double, 0x61 gives a tiny number, so the test asks only that it is not
  // zero.
  EXPECT_EQ(OGWGetDouble("Short") != 0.0, true);
}

TEST_F(OGWSettings, ValuesLongerThan255BytesReadAsAbsent) {
  const std::string fits(255, 'x');
  const std::string tooLong(256, 'x');
  ASSERT_EQ(OGWSetString("Fits", fits.c_str()), 0);
  // Storing the longer string succeeds; the limit shows only when it is read. At 255 bytes it
  // comes back whole, at 256 it counts as absent.
  ASSERT_EQ(OGWSetString("Long", tooLong.c_str()), 0);
  EXPECT_EQ(Take(OGWGetString("Fits")), fits);
  EXPECT_EQ(OGWGetString("Long"), nullptr);
  EXPECT_EQ(OGWIsValueSet("Long"), 0);
}

TEST_F(OGWSettings, BaseNameIsNormalised) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {
      {"Maker\\Product", "Maker\\Product\\"},
      {"Maker\\Product\\", "Maker\\Product\\"},
      {"My Maker\\My Product", "My_Maker\\My_Product\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    ASSERT_EQ(OGWSetBaseName(c.given), 0);
    EXPECT_STREQ(OGWGetBaseName(), c.stored);
  }
  const std::string huge(400, 'm');
  // The 400 characters are cut to a stored name of 263 instead of running past it.
  OGWSetBaseName(huge.c_str());
  EXPECT_EQ(std::strlen(OGWGetBaseName()), 263u);
  OGWSetApplicationName("My Game");
  // Application names have their spaces replaced by underscores, as base names do.
  EXPECT_STREQ(OGWGetApplicationName(), "My_Game");
}

TEST_F(OGWSettings, ExtensionKeepsTheAssociationItReplaced) {
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsRoot::ClassesRoot, ".xyz"));
  // Gives the extension an earlier owner, which registering has to set aside and restoring has to
  // bring back.
  ASSERT_TRUE(platform::SetSettingsValue(SettingsRoot::ClassesRoot, ".xyz", "", 1, "txtfile"));
  EXPECT_EQ(OGWIsExtensionRegistered("xyz", "Demo"), 0);
  ASSERT_EQ(OGWRegisterExtension("xyz", "Demo"), 0);
  EXPECT_EQ(Classes(".xyz", ""), "OstraSDK.Demo");
  // The earlier owner moves to Backup when the layer's own name takes its place.
  EXPECT_EQ(Classes(".xyz", "Backup"), "txtfile");
  EXPECT_EQ(OGWIsExtensionRegistered(".xyz", "Demo"), 1);
  // Again: nothing changes, the backup above all.
  ASSERT_EQ(OGWRegisterExtension(".xyz", nullptr), 0);
  // The second call names no application, so it uses Demo, and it writes the extension with its
  // dot. Had it saved the current owner again, Backup would now hold OstraSDK.Demo and txtfile
  // would be lost.
  EXPECT_EQ(Classes(".xyz", "Backup"), "txtfile");
  ASSERT_EQ(OGWRestoreExtension("xyz", "Demo"), 0);
  EXPECT_EQ(Classes(".xyz", ""), "txtfile");
  EXPECT_EQ(OGWIsExtensionRegistered("xyz", "Demo"), 0);
}

TEST_F(OGWSettings, ExtensionWithoutAnEarlierAssociation) {
  ASSERT_EQ(OGWRegisterExtension("abc", "Demo"), 0);
  EXPECT_EQ(Classes(".abc", ""), "OstraSDK.Demo");
  // With nothing to set aside, Backup holds the same name as the association itself. The query
  // then answers 2 instead of 1, which tells this case from one with an earlier owner to return
  // to.
  EXPECT_EQ(Classes(".abc", "Backup"), "OstraSDK.Demo");
  EXPECT_EQ(OGWIsExtensionRegistered("abc", "Demo"), 2);
  EXPECT_EQ(OGWIsExtensionRegistered("abc", "Other"), 0);
  // An extension that was never registered has nothing to restore.
  EXPECT_EQ(OGWRestoreExtension("never", "Demo"), VERR_ERROR);
}

// The command line loses its quotes and arguments before the program is
// looked up; looked up with them, a quoted line never named a program.
TEST_F(OGWSettings, RegisteringACommandLineKeepsTheProgramAlone) {
  // The layer stores the resolved path, so the expected one is resolved too; /bin/true may be
  // reached through a link.
  const std::string program = RealPath("/bin/true");
  ASSERT_FALSE(program.empty());
  struct Case {
    const char* commandLine;
    long result;
  };
  const Case cases[] = {
      {"\"/bin/true\" -editor \"a b\"", 0},
      {"\"/bin/true\"", 0},
      {"/bin/true", 0},
      {"/bin/true -game\r\n", 0},
      {"\"/no/such/program\" -x", VERR_ERROR},
      {"", VERR_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Clears the registration of the round before; otherwise a failing command line would still
    // find Demo registered.
    OGWUnregisterApplication("Demo");
    ASSERT_EQ(OGWRegisterApplication("Demo", c.commandLine), c.result);
    if (c.result != 0) {
      EXPECT_EQ(OGWIsApplicationRegistered("Demo"), 0);
      continue;
    }
    EXPECT_EQ(OGWIsApplicationRegistered("Demo"), 1);
    EXPECT_EQ(Take(OGWGetRegisteredApplication("Demo")), program);
  }
  // Null: the running program.
  ASSERT_EQ(OGWRegisterApplication("Self", nullptr), 0);
  // On Linux, /proc/self/exe is a link to the program that is running.
  EXPECT_EQ(Take(OGWGetRegisteredApplication("Self")), RealPath("/proc/self/exe"));
}

TEST_F(OGWSettings, RegisteredApplicationsAreListed) {
  EXPECT_EQ(OGWFindRegisteredApplications(), nullptr);  // nothing under the base name yet
  ASSERT_EQ(OGWRegisterApplication("Editor", "/bin/true"), 0);
  ASSERT_EQ(OGWRegisterApplication("Game", "/bin/true"), 0);
  char** names = OGWFindRegisteredApplications();
  // These assertions stop the test before a short or missing list is read through.
  ASSERT_NE(names, nullptr);
  ASSERT_NE(names[0], nullptr);
  ASSERT_NE(names[1], nullptr);
  EXPECT_STREQ(names[0], "Editor");
  EXPECT_STREQ(names[1], "Game");
  EXPECT_EQ(names[2], nullptr);
  // The strings and the array are separate allocations, all owned by the caller. The strings go
  // first, because the array is needed to reach them.
  for (char** n = names; *n; ++n) std::free(*n);
  std::free(names);
  OGWUnregisterApplication("Editor");
  OGWUnregisterApplication("Game");
  EXPECT_EQ(OGWIsApplicationRegistered("Game"), 0);
  names = OGWFindRegisteredApplications();
  // Now that applications have been registered and removed, the answer is an empty list that ends
  // at once, not null as at the start. It must still be freed.
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names[0], nullptr);
  std::free(names);
}

TEST_F(OGWSettings, RunningARegisteredApplication) {
  EXPECT_EQ(OGWRunRegisteredApplication("Demo", nullptr, 0), VERR_ERROR);  // not registered
  EXPECT_EQ(OGWRunRegisteredApplication(nullptr, nullptr, 0), VERR_ERROR);
  ASSERT_EQ(OGWRegisterApplication("Demo", "/bin/true"), 0);
  EXPECT_EQ(OGWRunRegisteredApplication("Demo", "-x \"a b\"", 0), 0);

  // The arguments reach the program as they were meant, never through a
  // shell: touch makes a file of each argument's exact name.
  ASSERT_EQ(OGWRegisterApplication("Toucher", "/usr/bin/touch"), 0);
  // The space checks that quotes hold an argument together; split at it, touch would make a file
  // named made, which is looked for at the end.
  const std::string spaced = dir_.Host("made by run");
  // A shell would replace the $(id) and end the command at the semicolon, so this file appears
  // only if the name arrives untouched.
  const std::string shelly = dir_.Host("$(id);x");
  const std::string args = "\"" + spaced + "\" \"" + shelly + "\"";
  ASSERT_EQ(OGWRunRegisteredApplication("Toucher", args.c_str(), 0), 0);
  // The program runs on its own after the call returns, so the test waits for its files, for about
  // 5 seconds at most.
  for (int i = 0; i < 500 && !(dir_.Exists("made by run") && dir_.Exists("$(id);x")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(dir_.Exists("made by run"));
  EXPECT_TRUE(dir_.Exists("$(id);x"));
  EXPECT_FALSE(dir_.Exists("made"));
}

TEST_F(OGWSettings, DeletingTheBaseRemovesItsSettingsButNeverAllOfSoftware) {
  ASSERT_EQ(OGWSetInt("Width", 1), 0);
  ASSERT_EQ(OGWSetInt("Width", 2, "Other"), 0);
  EXPECT_EQ(OGWDeleteBase(""), VERR_ERROR);
  EXPECT_EQ(OGWDeleteBase("\\"), VERR_ERROR);
  // The refused calls must have removed nothing, so the value set at the start is still there.
  EXPECT_EQ(OGWGetInt("Width"), 1);
  // Null stands for the current base name. Everything beneath it goes, the values of Demo as well
  // as those of Other.
  OGWDeleteBase(nullptr);
  EXPECT_EQ(OGWIsValueSet("Width"), 0);
  EXPECT_EQ(OGWIsValueSet("Width", "Other"), 0);
}

}  // namespace
