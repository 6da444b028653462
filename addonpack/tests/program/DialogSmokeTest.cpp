// The program itself: the dialog comes up under the test display and closes,
// and the command line reaches the operations.
#include "platform/MessageBox.h"
#include "support/InstallerTestSupport.h"
#include "support/RequireEnvironment.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using test_support::ScratchDir;

// The environment of this process with some variables replaced.
class Environment {
 public:
  explicit Environment(const std::vector<std::string>& overrides) {
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const std::string& o : overrides) {
        if (entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) replaced = true;
      }
      if (!replaced) entries_.push_back(entry);
    }
    for (const std::string& o : overrides) entries_.push_back(o);
    for (std::string& e : entries_) pointers_.push_back(e.data());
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
  // GTK and its libraries keep process-wide data until exit; the leak check
  // of this child would report theirs, not ours.
  Environment env({"ASAN_OPTIONS=detect_leaks=0", "NO_AT_BRIDGE=1", "GDK_BACKEND=x11"});
  EXPECT_EQ(addonpack_test::RunProgram({ADDONPACK_PROGRAM, "--game-dir", dir.Host("game"),
                                        "--quit-after-start"},
                                       dir.Host("out.txt"), env.get()),
            0)
      << dir.Read("out.txt");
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
  Environment env({"XDG_CONFIG_HOME=" + dir.Host("config")});
  EXPECT_EQ(addonpack_test::RunProgram({ADDONPACK_PROGRAM, "list"}, dir.Host("none.txt"), env.get()), 255);
  EXPECT_NE(dir.Read("none.txt").find("Tarvex is not properly installed. Please reinstall."),
            std::string::npos);
}

}  // namespace
