// The loading screen from the game's layout: SetProgress before the layout
// does nothing; each step lights n - 1 lamps (at most four, whatever n) and
// presents one frame; the briefing takes a text key. The Game's calls reach
// the GUI manager's loading screen: shown in front with its text, stepped,
// hidden; without one they do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/CTrxLoadingScreen.h"
#include "Gui/screens/GuiManager.h"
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
    if (screen.IsLoaded()) screen.Close();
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

// The GUI manager's screens with only the loading screen made (the main
// menu's layout is not part of this fixture).
class OnlyTheLoadingScreen : public GuiScreenFactory {
 public:
  UIWindow* Create(GuiSlot slot) override {
    return slot == GuiSlot::kLoadingScreen ? GuiScreenFactory::Create(slot) : nullptr;
  }
};

TEST_F(LoadingScreens, TheGamesCallsShowStepAndHideTheManagersLoadingScreen) {
  // Before the GUI manager made one: nothing, and no frame.
  CTrxLoadingScreen::ShowLoading(u"ID_01");
  CTrxLoadingScreen::ShowProgress(3);
  CTrxLoadingScreen::DrawLoadingFrame();
  CTrxLoadingScreen::HideLoading();
  EXPECT_EQ(g_frames, 0);

  OnlyTheLoadingScreen factory;
  GuiScreenFactory::Set(&factory);
  InitMainMenu();
  TakeLines();  // the main menu is not made here
  CTrxLoadingScreen* loading = CTrxLoadingScreen::Get();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->GetParent(), nullptr);  // made, not shown

  screen.Open();  // the page shown before
  CTrxLoadingScreen::ShowLoading(u"ID_01");
  ASSERT_NE(loading->GetParent(), nullptr);
  EXPECT_FALSE(loading->IsSleeping());
  EXPECT_EQ(loading->GetParent()->GetChildren().front(), loading);
  auto* briefing = dynamic_cast<UIStaticText*>(loading->FindById("briefing"));
  ASSERT_NE(briefing, nullptr);
  EXPECT_EQ(briefing->GetTextKey(), BLWString(u"ID_01"));
  CTrxLoadingScreen::ShowProgress(3);
  EXPECT_EQ(g_frames, 1);
  CTrxLoadingScreen::DrawLoadingFrame();
  EXPECT_EQ(g_frames, 2);
  auto* lamp = dynamic_cast<UIElement*>(loading->FindById("load1on"));
  ASSERT_NE(lamp, nullptr);
  EXPECT_FALSE(lamp->IsSleeping());

  // Shown again while shown (the next text of the same sequence): the same
  // layout, the lamps as they were, the new text.
  CTrxLoadingScreen::ShowLoading(u"ID_FREEPLAY_CHALLENGE");
  EXPECT_EQ(loading->FindById("load1on"), lamp);
  EXPECT_FALSE(lamp->IsSleeping());
  EXPECT_EQ(briefing->GetTextKey(), BLWString(u"ID_FREEPLAY_CHALLENGE"));

  // Another page shown over it (the in-game page made while loading) takes
  // it off the screen; shown again it comes back with the same layout.
  screen.Close();
  screen.Open();
  ASSERT_EQ(loading->GetParent(), nullptr);
  CTrxLoadingScreen::ShowLoading(u"ID_02");
  EXPECT_NE(loading->GetParent(), nullptr);
  EXPECT_EQ(loading->FindById("load1on"), lamp);
  EXPECT_EQ(briefing->GetTextKey(), BLWString(u"ID_02"));

  CTrxLoadingScreen::HideLoading();
  EXPECT_EQ(loading->GetParent(), nullptr);
  EXPECT_FALSE(loading->IsLoaded());
  CTrxLoadingScreen::ShowProgress(3);  // hidden: no frame
  CTrxLoadingScreen::DrawLoadingFrame();
  EXPECT_EQ(g_frames, 2);
  CTrxLoadingScreen::HideLoading();  // twice: nothing

  DestroyMainMenu();
  GuiScreenFactory::Set(nullptr);
  EXPECT_EQ(CTrxLoadingScreen::Get(), nullptr);
}

}  // namespace
