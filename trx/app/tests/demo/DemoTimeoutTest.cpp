// The demo mission lost on its time limit, in the program the other play
// tests started (it runs after them). The limit is the mission script's
// DEMO_TIME_LIMIT_SEC; each start of the mission reads the script anew, so
// the program folder's copy of the modification gets a limit of a few
// seconds before the mission is started again through the menus, and its
// own text back before the failure screen's "Repeat" starts it once more.
#include "DemoMenus.h"
#include "DemoPlay.h"

#include "Game/game/Game.h"
#include "Game/mission/EMission.h"
#include "GameModes.h"
#include "baselib/text/BLWString.h"
#include "baselib/xml/StringTableManager.h"
#include "ostra71_test/GoldenImage.h"
#include "platform_test/ReadFile.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/GuiManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace demo_play {
namespace {

constexpr const char* kScript = "mods/Demo/Scripts/Game/Mission/demo.script";
constexpr const char* kLimit = "const int DEMO_TIME_LIMIT_SEC = 15 * 60;";
constexpr const char* kShortLimit = "const int DEMO_TIME_LIMIT_SEC = 5;";

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

// The script's text with the limit line replaced, and put back at the end.
class ShortTimeLimit {
 public:
  explicit ShortTimeLimit(const std::string& path)
      : m_path(path), m_text(test_support::ReadFile(path)) {
    std::string changed = m_text;
    const size_t at = changed.find(kLimit);
    if (at == std::string::npos) return;
    changed.replace(at, std::string(kLimit).size(), kShortLimit);
    m_written = Write(m_path, changed);
  }
  ~ShortTimeLimit() { Restore(); }
  bool Written() const { return m_written; }
  void Restore() {
    if (m_written) Write(m_path, m_text);
    m_written = false;
  }

 private:
  std::string m_path;
  std::string m_text;
  bool m_written = false;
};

bool FailureShown() {
  return Shown(GuiGetStaticScreen(GuiStatic::kMissionFailed));
}

TEST(DemoTimeout, TheTimeLimitRunsOutAndTheFailureScreenSaysTheTimeIsUp) {
  PlayedGame& game = PlayedGame::Get();
  if (!game.Started()) {
    if (std::getenv("CI") == nullptr) GTEST_SKIP() << "the program did not start";
    FAIL() << "the program did not start";
  }
  ShortTimeLimit limit(game.Root() + kScript);
  ASSERT_TRUE(limit.Written()) << "no time limit line in " << game.Root() + kScript;
  if (GetGameController()->GetMission() == nullptr) {
    StartTheDemoFromTheMainMenu();
  } else {
    StartTheMissionAgain();
  }
  if (HasFatalFailure()) return;
  EMission* mission = GetGameController()->GetMission();
  ASSERT_NE(mission, nullptr);
  ASSERT_TRUE(mission->IsCountDownRunning());
  ASSERT_LE(mission->GetCountDownSeconds(), 5);
  EXPECT_FALSE(FailureShown());
  // Nobody ordered, nothing done: the five seconds of game (100 frames at
  // the speed of a new start) run out.
  ASSERT_TRUE(game.TicksUntil(400, FailureShown)) << game.Log();
  // A moment, as a player takes, before the screen is looked at and used.
  game.Ticks(10);
  UIDialog* failed = GuiGetStaticScreen(GuiStatic::kMissionFailed);
  const UIStaticText* reason = FindElement<UIStaticText>(*failed, "textReason");
  ASSERT_NE(reason, nullptr);
  // The mission's reason, in the strings of the game's language.
  const char16_t* expected = StringTableManager::GetInstance().FindString(u"DEMO_FAIL_TIME");
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(std::string(reason->GetText().ToNarrow().GetText()),
            std::string(BLWString(expected).ToNarrow().GetText()));
  // What the player sees, the cursor on the screen to work it with.
  game.Frames(1);
  const std::vector<unsigned char> rgb = game.Picture();
  ASSERT_FALSE(rgb.empty());
  EXPECT_TRUE(ostra_test::MatchesGolden("demo_play_timeout", rgb.data(), game.Width(),
                                        game.Height(), TARVEX_DEMO_GOLDEN_DIR));

  // "Repeat" starts the mission again, with the script's own limit.
  limit.Restore();
  const int steps = GetGameController()->GetGameStepCount();
  ASSERT_TRUE(game.ClickOn(FindElement<UIElement>(*failed, "btnRepeat")));
  ASSERT_TRUE(game.TicksUntil(200, [&] {
    return GetGameController()->GetMission() != nullptr &&
           GetGameController()->GetGameStepCount() < steps;
  }));
  game.Ticks(20);
  EXPECT_FALSE(FailureShown());
  EXPECT_GT(GetGameController()->GetMission()->GetCountDownSeconds(), 60);
}

}  // namespace
}  // namespace demo_play
