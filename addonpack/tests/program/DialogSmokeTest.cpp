// The program itself: the dialog comes up under the test display and closes,
// and the command line reaches the operations.
#include "addonpack/InstallDir.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/RequireEnvironment.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using test_support::ScratchDir;

// The environment of this process with some variables replaced.
class Environment {
 public:
  // Each override must have the form NAME=value. Without a '=' find gives npos, npos + 1 wraps to
  // 0, and the empty prefixes would match every inherited variable and drop it.
  explicit Environment(const std::vector<std::string>& overrides) {
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const std::string& o : overrides) {
        // The '=' is part of the comparison, so XDG_CONFIG_HOME= is matched over 16 characters and
        // a variable whose name merely begins the same way is kept.
        if (entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
      }
      if (!replaced) entries_.push_back(entry);
    }
    for (const std::string& o : overrides) entries_.push_back(o);
    // Pointers are taken only after the last string is in place, because a growing vector may move
    // its strings. They point into this object, which must therefore outlive the call that uses
    // get().
    for (std::string& e : entries_) pointers_.push_back(e.data());
    // The null pointer marks the end of the array for the spawned program.
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

TEST(AddonpackProgram, DialogStartsAndClosesUnderTheDisplay) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no X display to open the dialog on");
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", "<txmod><mod name=\"Fleet\"/></txmod>");
  // GTK and its libraries keep process-wide data until exit; the
  // suppressions name those libraries, so the leak check of this child
  // still sees ours.
  Environment env(
      {"ASAN_OPTIONS=detect_leaks=1",
       std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + ADDONPACK_LSAN_SUPPRESSIONS,
       "NO_AT_BRIDGE=1", "GDK_BACKEND=x11", "GSETTINGS_BACKEND=memory"});
  dir.MakeDirs("work");
  // A crash or a failed start gives -1 and so fails here too; the child's output is then added to
  // the failure text.
  EXPECT_EQ(addonpack_test::RunProgram(
                {ADDONPACK_PROGRAM, "--game-dir", dir.Host("game"), "--quit-after-start"},
                dir.Host("out.txt"), env.get(), dir.Host("work")),
            0)
      << dir.Read("out.txt");
  // The child ran in this empty folder, so a file written to a relative path would show up here.
  EXPECT_EQ(addonpack_test::TreeBelow(dir.Host("work")), std::vector<std::string>{});
}

TEST(AddonpackProgram, InstallationFolderComesFromTheSettingsStore) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", "<txmod><mod name=\"Fleet\"/></txmod>");
  {
    // Redirects the settings of this process only while the values are written. The block's end
    // restores the variable, and the child gets the folder through its own Environment below.
    addonpack_test::ScopedConfigHome home(dir.Host("config"));
    // The second key is left out, so the search has to get past a missing key as well as an
    // unusable value.
    for (const char* key : {addonpack::kInstallDirKeys[0], addonpack::kInstallDirKeys[2]}) {
      ASSERT_TRUE(platform::CreateSettingsKey(platform::SettingsRoot::LocalMachine, key));
    }
    // The first key holds a number, which is no folder; the third the folder.
    ASSERT_TRUE(platform::SetSettingsValue(platform::SettingsRoot::LocalMachine,
                                           addonpack::kInstallDirKeys[0], "InstallDir",
                                           platform::kSettingDword, std::string(4, '\0')));
    ASSERT_TRUE(platform::SetSettingsValue(platform::SettingsRoot::LocalMachine,
                                           addonpack::kInstallDirKeys[2], "InstallDir",
                                           platform::kSettingText, dir.Host("game")));
  }
  Environment env({"XDG_CONFIG_HOME=" + dir.Host("config")});
  EXPECT_EQ(
      addonpack_test::RunProgram({ADDONPACK_PROGRAM, "list"}, dir.Host("list.txt"), env.get()), 0);
  // No --game-dir was given, so the mod can be listed only if the stored folder was found.
  EXPECT_EQ(dir.Read("list.txt"), "Fleet\tFleet\n");
}

TEST(AddonpackProgram, WritesNoLogFile) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", "<txmod><mod name=\"Fleet\"/></txmod>");
  dir.MakeDirs("work");
  const std::string game = dir.Host("game");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{ADDONPACK_PROGRAM, "--game-dir", game, "list"},
        std::vector<std::string>{ADDONPACK_PROGRAM, "--game-dir", game, "info", "fleet"},
        std::vector<std::string>{ADDONPACK_PROGRAM, "--game-dir", game, "--yes", "pack", "Fleet",
                                 dir.Host("fleet.txmod")},
        std::vector<std::string>{ADDONPACK_PROGRAM, "--game-dir", game, "info", "missing"}}) {
    // The fourth argument labels the run; for the pack run that is "--yes".
    SCOPED_TRACE(args[3]);
    // The exit status is not checked, as only the files left behind matter here.
    addonpack_test::RunProgram(args, dir.Host("out.txt"), environ, dir.Host("work"));
  }
  // Shows that the pack run really did its work; otherwise the checks for stray files could pass
  // because nothing ran.
  EXPECT_TRUE(dir.Exists("fleet.txmod"));
  EXPECT_EQ(addonpack_test::TreeBelow(dir.Host("work")), std::vector<std::string>{});
  // None of the commands, packing included, may add anything to the game folder.
  EXPECT_EQ(addonpack_test::TreeBelow(game),
            (std::vector<std::string>{"Mods", "Mods/Fleet", "Mods/Fleet/txmod.info"}));
}

TEST(AddonpackProgram, CommandLineListsAndMissingInstallationIsReported) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", "<txmod><mod name=\"Fleet\"/></txmod>");
  EXPECT_EQ(addonpack_test::RunProgram({ADDONPACK_PROGRAM, "--game-dir", dir.Host("game"), "list"},
                                       dir.Host("list.txt")),
            0);
  EXPECT_EQ(dir.Read("list.txt"), "Fleet\tFleet\n");
  // An empty settings folder: no key yields the installation folder.
  dir.MakeDirs("config");
  // Replaces the variable so that settings of the machine running the test cannot supply a folder.
  Environment env({"XDG_CONFIG_HOME=" + dir.Host("config")});
  // An exit status has only 8 bits, so 255 is also how a returned -1 arrives. RunProgram's own -1
  // for a failed start stays distinct from it.
  EXPECT_EQ(
      addonpack_test::RunProgram({ADDONPACK_PROGRAM, "list"}, dir.Host("none.txt"), env.get()),
      255);
  // RunProgram sends stdout and stderr to the same file, so the message is found whichever of them
  // it was written to.
  EXPECT_NE(dir.Read("none.txt").find("Tarvex is not properly installed. Please reinstall."),
            std::string::npos);
}

}  // namespace
