// Publishing a score: which service addresses the setting takes, the score
// parameter percent-encoded into the fixed path, and the opener started with
// the address as one argument (a recording start and a scratch PATH).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Gui/screens/ScorePublishing.h"
#include "Gui/services/UIGameServices.h"
#include "baselib/console/BLConsoleVar.h"
#include "gfx/engine/RendererVars.h"

namespace {

// One recorded start, with the arguments kept as separate strings so a test can see whether the
// address was split or joined on its way to the opener.
struct Started {
  std::string program;
  std::vector<std::string> arguments;
};
// Global because the start hook is a plain function pointer with no room for a context. SetUp
// points it at the fixture's vector and RecordStart uses it unchecked, so the hook may run only
// between SetUp and TearDown.
std::vector<Started>* g_started = nullptr;
// Null unless a test wants the start listed among the window's steps, so RecordStart checks it
// first.
std::vector<std::string>* g_steps = nullptr;

// Replaces the real process start: nothing runs, the call is only noted. Adding "open" to the
// window's own list is what lets one comparison prove the order across both interfaces.
int RecordStart(const std::string& program, const std::vector<std::string>& arguments) {
  g_started->push_back({program, arguments});
  if (g_steps != nullptr) g_steps->push_back("open");
  return 4242;
}

// The game window's side of publishing, each step with the video settings
// it sees.
class WindowSteps : public UIGameServices {
 public:
  // Differs from the 1024x768 the publishing test sets, so a recorded mode shows which of the two
  // sizes was in the settings.
  void AppGetDesktopSize(int& width, int& height) override { width = 1920, height = 1080; }
  // Reads the settings at the moment of the call, so a mode change made before the variables were
  // updated would record the old size. With 1024, 768 and fullscreen on it notes "mode 1024x768
  // full"; windowed modes get no suffix.
  bool QuenvikWrapperChangeScreenMode() override {
    steps.push_back("mode " + std::to_string(r_xres.GetInt()) + "x" +
                    std::to_string(r_yres.GetInt()) + (r_fullscreen.GetInt() != 0 ? " full" : ""));
    return true;
  }
  void AppMinimizeWindow() override { steps.emplace_back("minimise"); }
  // Notes the time instead of waiting, so the test does not take the second it asks for.
  void AppSleep(int ms) override { steps.push_back("sleep " + std::to_string(ms)); }
  void AppWaitForWindowReturn() override { steps.emplace_back("wait"); }
  std::vector<std::string> steps;
};

class ScorePublishing : public testing::Test {
 protected:
  void SetUp() override {
    g_started = &started;
    SetScoreOpenerStart(&RecordStart);
    savedUrl = tx_highscore_url.GetString();
    const char* path = std::getenv("PATH");
    // getenv gives null for an unset variable, which a std::string must not be built from. The
    // copy is also needed because the setenv below may invalidate the returned pointer.
    savedPath = path != nullptr ? path : "";
    // The process id keeps test processes running at the same time out of each other's folders.
    folder =
        std::filesystem::path(testing::TempDir()) / ("tarvex_publish_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "bin");
    std::filesystem::create_directories(folder / "empty");
    opener = (folder / "bin" / "xdg-open").string();
    // The temporary stream closes at the end of this statement, so the script is complete before
    // its permissions change.
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    // A newly written file has no execute permission, and the search takes only executable files.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // A folder without the opener first, then one with it.
    setenv("PATH", ((folder / "empty").string() + ":" + (folder / "bin").string()).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    tx_highscore_url.SetString("");
    // A refused value leaves the old one standing. Emptying the setting first means that a saved
    // value the setting refuses leaves it empty, not holding the test's address.
    tx_highscore_url.SetString(savedUrl.c_str());
    SetScoreOpenerStart(nullptr);
    g_started = nullptr;
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of the teardown.
    std::filesystem::remove_all(folder, ec);
  }

  std::vector<Started> started;
  std::string savedUrl, savedPath, opener;
  std::filesystem::path folder;
};

TEST(ScoreAddress, OnlyHttpsAddressesWithAHostAreServiceAddresses) {
  // A port and a path may follow the host. The scheme is compared case-sensitively, and a blank,
  // quote or line break anywhere refuses the whole address.
  const struct {
    const char* address;
    bool taken;
  } cases[] = {{"https://scores.example.org", true},
               {"https://scores.example.org:8443/base", true},
               {"http://scores.example.org", false},
               {"", false},
               {"https://", false},
               {"https:///path", false},
               {"HTTPS://scores.example.org", false},
               {"file:///etc/passwd", false},
               {"https://a b", false},
               {"https://a\"b", false},
               {"https://a\nb", false},
               {"javascript:alert(1)", false}};
  for (const auto& c : cases) EXPECT_EQ(IsHighscoreServiceAddress(c.address), c.taken) << c.address;
  EXPECT_FALSE(IsHighscoreServiceAddress(nullptr));
}

TEST(ScoreAddress, TheParameterIsPercentEncodedAfterTheFixedPath) {
  EXPECT_EQ(PercentEncode("a&b\"c /?"), "a%26b%22c%20%2F%3F");
  // Letters, digits and these four marks pass through unchanged; every other byte tried here
  // becomes a percent sign and two upper-case hex digits.
  EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
  // Encoding goes byte by byte, so a two-byte UTF-8 character gives two groups, %C3%A4. Bytes
  // above 0x7F must not be sign-extended on the way to hex.
  EXPECT_EQ(PercentEncode("\xC3\xA4;$(x)`"), "%C3%A4%3B%24%28x%29%60");
  EXPECT_EQ(PercentEncode(""), "");
  // The slash ending the base is not doubled before the fixed path.
  EXPECT_EQ(HighscoreAddress("https://s.example.org/", "x y"),
            "https://s.example.org/highscore/highscore.php?score=x%20y");
  // An address the check refuses yields an empty string, not a partial address.
  EXPECT_EQ(HighscoreAddress("http://s.example.org", "x"), "");
}

TEST_F(ScorePublishing, TheSettingRefusesAnythingButAnHttpsAddress) {
  EXPECT_FALSE(IsScorePublishingEnabled());  // off by default
  EXPECT_TRUE(tx_highscore_url.SetString("https://s.example.org"));
  EXPECT_TRUE(IsScorePublishingEnabled());
  EXPECT_FALSE(tx_highscore_url.SetString("http://s.example.org"));
  // The refused value has not replaced the earlier one.
  EXPECT_STREQ(tx_highscore_url.GetString(), "https://s.example.org");
  EXPECT_FALSE(tx_highscore_url.SetString("; rm -rf ~"));
  // Empty is accepted here although IsHighscoreServiceAddress refuses it, since it is how
  // publishing is switched off.
  EXPECT_TRUE(tx_highscore_url.SetString(""));  // publishing off again
  EXPECT_FALSE(IsScorePublishingEnabled());
}

TEST_F(ScorePublishing, TheAddressReachesTheOpenerAsOneArgument) {
  ASSERT_TRUE(tx_highscore_url.SetString("https://s.example.org"));
  // The search passes over the empty folder and returns the full path, which is also the program
  // started below.
  EXPECT_EQ(FindProgramOnPath("xdg-open"), opener);
  ASSERT_TRUE(OpenHighscoreAddress("a&b\"c /?"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, opener);
  // Comparing the whole vector also proves that there is no second argument.
  EXPECT_EQ(started[0].arguments,
            (std::vector<std::string>{
                "https://s.example.org/highscore/highscore.php?score=a%26b%22c%20%2F%3F"}));
}

TEST_F(ScorePublishing, WithoutAServiceAddressOrAnOpenerNothingStarts) {
  EXPECT_FALSE(OpenHighscoreAddress("x"));  // empty setting
  ASSERT_TRUE(tx_highscore_url.SetString("https://s.example.org"));
  // Only the folder without an opener is left, so the address is valid and the missing program
  // alone stops the start.
  setenv("PATH", (folder / "empty").string().c_str(), 1);
  EXPECT_EQ(FindProgramOnPath("xdg-open"), "");
  EXPECT_FALSE(OpenHighscoreAddress("x"));
  // A file that is not executable is no opener.
  std::filesystem::permissions(
      opener, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  setenv("PATH", (folder / "bin").string().c_str(), 1);
  EXPECT_EQ(FindProgramOnPath("xdg-open"), "");
  EXPECT_TRUE(started.empty());
}

TEST_F(ScorePublishing, PublishingRunsWindowedAndPutsTheScreenModeBackAfterTheWait) {
  WindowSteps game;
  UIGameServices::Set(&game);
  // Merges the opener's start into the window's list.
  g_steps = &game.steps;
  const int xres = r_xres.GetInt(), yres = r_yres.GetInt();
  const bool fullscreen = r_fullscreen.GetInt() != 0;
  r_xres.SetInt(1024);
  r_yres.SetInt(768);
  r_fullscreen.SetBool(true);
  // Off: nothing changes and nothing starts.
  EXPECT_FALSE(PublishScore("x"));
  EXPECT_TRUE(game.steps.empty());
  ASSERT_TRUE(tx_highscore_url.SetString("https://s.example.org"));
  EXPECT_TRUE(PublishScore("a b"));
  // Desktop size and windowed mode are in the settings before the first mode change, and the old
  // values are back before the second. Restoring ahead of the wait would swap the last two
  // entries.
  EXPECT_EQ(game.steps, (std::vector<std::string>{"mode 1920x1080", "minimise", "sleep 1000",
                                                  "open", "wait", "mode 1024x768 full"}));
  EXPECT_EQ(r_xres.GetInt(), 1024);
  EXPECT_EQ(r_yres.GetInt(), 768);
  EXPECT_EQ(r_fullscreen.GetInt(), 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].arguments.back(),
            "https://s.example.org/highscore/highscore.php?score=a%20b");
  // Without an opener the screen mode is left alone.
  game.steps.clear();
  // The opener has to be looked up before the first mode change, otherwise a step would be
  // recorded here.
  setenv("PATH", (folder / "empty").string().c_str(), 1);
  EXPECT_FALSE(PublishScore("x"));
  EXPECT_TRUE(game.steps.empty());
  // Both globals point into the local game object, so they are cleared before it goes out of
  // scope.
  g_steps = nullptr;
  UIGameServices::Set(nullptr);
  r_xres.SetInt(xres);
  r_yres.SetInt(yres);
  r_fullscreen.SetBool(fullscreen);
}

}  // namespace
