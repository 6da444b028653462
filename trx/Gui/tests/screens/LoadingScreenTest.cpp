// The loading screen from the game's layout: SetProgress before the layout
// does nothing; each step lights n - 1 lamps (at most four, whatever n) and
// presents one frame; the briefing takes a text key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/CTrxLoadingScreen.h"
#include "gui_test/GuiFixture.h"

namespace {

int g_frames = 0;
void CountFrame() {
  ++g_frames;
}

class LoadingScreens : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseGameData({"UI/Game/loading.xml", "UI/Game/styles/common.xml"});
    CTrxLoadingScreen::SetFramePresenter(CountFrame);
    g_frames = 0;
  }
  void TearDown() override {
    if (screen.GetParent() != nullptr) screen.Close();
    CTrxLoadingScreen::SetFramePresenter(nullptr);
    GuiManagerTest::TearDown();
  }
  int Lit() {
    int lit = 0;
    for (int i = 0; i < CTrxLoadingScreen::kLamps; ++i) {
      auto* on =
          dynamic_cast<UIElement*>(screen.FindById(("load" + std::to_string(i) + "on").c_str()));
      auto* off =
          dynamic_cast<UIElement*>(screen.FindById(("load" + std::to_string(i) + "off").c_str()));
      EXPECT_NE(off, nullptr);
      if (off != nullptr) {
        EXPECT_FALSE(off->IsSleeping());
      }
      if (on != nullptr && !on->IsSleeping()) ++lit;
    }
    return lit;
  }
  CTrxLoadingScreen screen;
};

TEST_F(LoadingScreens, BeforeItsLayoutProgressDoesNothing) {
  screen.SetProgress(3);
  EXPECT_EQ(g_frames, 0);
  EXPECT_FALSE(screen.IsLoaded());
}

TEST_F(LoadingScreens, EachStepLightsLampsAndPresentsAFrame) {
  screen.Open();
  ASSERT_TRUE(screen.IsLoaded());
  EXPECT_EQ(Lit(), 0);
  struct Case {
    int n, lit;
  };
  int frames = 0;
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{5, 4}, Case{6, 4}, Case{9, 4},
                       Case{-4, 0}, Case{2, 1}}) {
    SCOPED_TRACE(c.n);
    screen.SetProgress(c.n);
    EXPECT_EQ(g_frames, ++frames);
    EXPECT_EQ(Lit(), c.lit);
  }
  screen.SetBriefing(u"ID_STATIC_LOADING");
  auto* briefing = dynamic_cast<UIStaticText*>(screen.FindById("briefing"));
  ASSERT_NE(briefing, nullptr);
  EXPECT_EQ(briefing->GetTextKey(), BLWString(u"ID_STATIC_LOADING"));
  screen.Close();
  screen.SetProgress(3);  // released: nothing
  EXPECT_EQ(g_frames, frames);
}

}  // namespace
