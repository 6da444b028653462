// The navigator bar, the tips box, the trophy and the free-play quit dialog
// from the game's layouts in the in-game set, pressed through the real UI
// manager over a game that pauses and resumes.
#include <gtest/gtest.h>

#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "gfx/draw/Bitmap.h"
#include "screens/IngameScreens.h"

namespace {

using ingame_test::FakeBrowser;
using ingame_test::Speed;
using ingame_test::Var;

// Starts each test with the mission interface on top of the in-game screens; tests of the free
// play switch it over themselves. The same fixture also serves the tests of the boxes further
// down, under a second name.
class NavigatorBar : public ingame_test::IngameScreens {
 protected:
  void SetUp() override {
    IngameScreens::SetUp();
    SetupMissionInterface();
  }
  // A button that is missing from the bar counts as not enabled.
  bool Enabled(const char* id) {
    const UIGeneralButton* button = Navigator().GetButton(id);
    return button != nullptr && button->GetState() != UISelectable::kDisabled;
  }
  std::u16string SpeedText() {
    const auto* text = FindElement<UIStaticText>(Navigator(), "speed");
    return text != nullptr ? std::u16string(text->GetText().GetText()) : u"<none>";
  }
};

TEST_F(NavigatorBar, TheBarHasItsFifteenElementsAndSlidesBetweenItsTwoPlaces) {
  // Fourteen buttons, and the speed text checked after them is the fifteenth element.
  for (const char* id : {"btnFireDept", "btnPolice", "btnAmbulance", "btnTHW", "btnInfo",
                         "btnRadar", "btnMap", "btnObjectives", "btnOpenClose", "btnMainMenu",
                         "btnTips", "btnSpeedUp", "btnSpeedDown", "btnPause"})
    EXPECT_NE(Navigator().GetButton(id), nullptr) << id;
  EXPECT_EQ(SpeedText(), u"1");
  CTrxNavigator& bar = Navigator();
  // Hiding and showing mean sliding here, so the test first makes sure that the layout gave the
  // bar its second place.
  ASSERT_TRUE(bar.IsSlideEnabled());
  EXPECT_FALSE(bar.IsUIElementShown());  // the campaign set-up hides it
  Press("btnOpenClose");
  EXPECT_TRUE(bar.IsUIElementShown());
}

TEST_F(NavigatorBar, AnEmptyBrowsersButtonDoesNothingNotEvenClosingTheOthers) {
  FakeBrowser& fire = Browser(GuiSlot::kBrowserFireDept);
  // The fire browser needs vehicles of its own and has to be open, or there would be nothing for
  // the press to close by mistake.
  fire.vehicles = 2;
  fire.SlideIn();
  Press("btnPolice");  // no police vehicles
  // Whether the wanted browser has vehicles is decided before the others are closed, so a press
  // that leads nowhere leaves the open one alone.
  EXPECT_TRUE(fire.IsUIElementShown());
  EXPECT_FALSE(Browser(GuiSlot::kBrowserPolice).IsUIElementShown());
}

TEST_F(NavigatorBar, OpeningThePoliceBrowserSlidesTheFireBrigadesOutAndStopsTheBlinking) {
  FakeBrowser& fire = Browser(GuiSlot::kBrowserFireDept);
  FakeBrowser& police = Browser(GuiSlot::kBrowserPolice);
  // Both browsers need a vehicle, because the button of an empty one does nothing.
  fire.vehicles = police.vehicles = 1;
  police.hasNew = true;
  UpdateVehicleBrowsers(true);
  // The update turns the browser's mark for new vehicles into blinking, and only for the button of
  // that browser.
  EXPECT_TRUE(Navigator().GetButton("btnPolice")->IsBlinking());
  EXPECT_FALSE(Navigator().GetButton("btnFireDept")->IsBlinking());
  Press("btnFireDept");
  EXPECT_TRUE(fire.IsUIElementShown());
  Press("btnPolice");
  // One department browser is open at a time: opening the police one sends the other out.
  EXPECT_FALSE(fire.IsUIElementShown());
  EXPECT_TRUE(police.IsUIElementShown());
  EXPECT_FALSE(Navigator().GetButton("btnPolice")->IsBlinking());
  // A second press closes it again.
  Press("btnPolice");
  EXPECT_FALSE(police.IsUIElementShown());
}

TEST_F(NavigatorBar, DepartmentButtonsFollowWhatTheBrowsersHold) {
  Browser(GuiSlot::kBrowserAmbulance).vehicles = 3;
  Browser(GuiSlot::kBrowserThw).vehicles = 1;
  // Changing the number of vehicles does not touch the buttons by itself; they follow at this
  // call, which is why it is repeated after the count drops to 0.
  UpdateVehicleBrowsers(false);
  EXPECT_TRUE(Enabled("btnAmbulance"));
  EXPECT_TRUE(Enabled("btnTHW"));
  EXPECT_FALSE(Enabled("btnFireDept"));
  EXPECT_FALSE(Enabled("btnPolice"));
  Browser(GuiSlot::kBrowserThw).vehicles = 0;
  UpdateVehicleBrowsers(false);
  EXPECT_FALSE(Enabled("btnTHW"));
}

TEST_F(NavigatorBar, SpeedButtonsStepBetweenPauseAndThree) {
  struct Case {
    int speed;
    const char* button;
    int after;
    std::vector<std::string> calls;
  };
  // Three is the upper end, so another step up changes nothing. Steps between 1 and 3 make no call
  // to the game; going from 1 to 0 is a pause and is logged as one.
  const Case cases[] = {
      {3, "btnSpeedUp", 3, {}},
      {2, "btnSpeedUp", 3, {}},
      {3, "btnSpeedDown", 2, {}},
      {2, "btnSpeedDown", 1, {}},
      {1, "btnSpeedDown", 0, {"Pause(player)"}},
  };
  for (const Case& c : cases) {
    Var("tx_gamespeed", static_cast<float>(c.speed));
    Navigator().UpdateSpeedText();  // as the Game does when it sets the speed
    // Drops the calls left over from the set-up and the case before, so each case is compared with
    // its own.
    TakeCalls();
    Press(c.button);
    EXPECT_EQ(Speed(), c.after) << c.speed << " " << c.button;
    EXPECT_EQ(TakeCalls(), c.calls) << c.speed << " " << c.button;
    // The text is compared only for a running game; at speed 0 the test leaves it open.
    if (c.after > 0) {
      EXPECT_EQ(SpeedText(), BLString("%d", c.after).ToWide()) << c.speed << " " << c.button;
    }
    if (c.after == 0) Press("btnSpeedUp");  // resumes for the next case
  }
}

TEST_F(NavigatorBar, PausingAtSpeedOneWakesThePausePageAndSpeedUpResumesTheRememberedSpeed) {
  Var("tx_gamespeed", 2);
  Press("btnSpeedDown");
  ASSERT_EQ(Speed(), 1);
  UIWindow* page = GuiGetScreen(GuiSlot::kPausePage);
  // The pause page already exists while the game runs and merely sleeps, so pausing has to wake
  // it, not open it.
  ASSERT_TRUE(page->IsSleeping());
  Press("btnSpeedDown");
  EXPECT_EQ(Speed(), 0);
  EXPECT_FALSE(page->IsSleeping());
  // The pause page is modal; the bar's key reaches the same operation.
  Navigator().SpeedUp();
  // The remembered speed is the one in use when the pause began. That is 1 here, although the test
  // started at 2.
  EXPECT_EQ(Speed(), 1);
  EXPECT_TRUE(page->IsSleeping());
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Pause(player)", "Resume()"}));
}

TEST_F(NavigatorBar, InFreePlayTheMenuButtonOpensTheQuitDialogAndASecondPressClosesIt) {
  // The flag is set before the interface, so the set-up and the menu button both find a free play.
  game.freeplay = true;
  SetupFreeplayInterface();
  CTrxFreeplayQuit& quit = TheFreeplayQuit();
  ASSERT_NE(quit.GetParent(), nullptr);  // opened, then asleep, by the in-game set
  ASSERT_TRUE(quit.IsSleeping());
  Var("tx_gamespeed", 2);
  Press("btnMainMenu");
  EXPECT_FALSE(quit.IsSleeping());
  EXPECT_TRUE(IsIngameMenuOpen());
  EXPECT_EQ(Speed(), 0);
  // The dialog is modal, so the second press is the Game's menu key.
  Navigator().ToggleMainMenu();
  EXPECT_TRUE(quit.IsSleeping());
  EXPECT_FALSE(IsIngameMenuOpen());
  // The dialog paused the game from speed 2, and closing it brings back 2 and not the normal
  // speed.
  EXPECT_EQ(Speed(), 2);
  // In free play the menu button leads to the quit dialog alone; the main menu stays closed.
  EXPECT_EQ(GuiGetScreen(GuiSlot::kMainMenu)->GetParent(), nullptr);
}

TEST_F(NavigatorBar, InAMissionTheMenuButtonOpensAndClosesTheMainMenu) {
  UIWindow* menu = GuiGetScreen(GuiSlot::kMainMenu);
  Press("btnMainMenu");
  // For the main menu, having a parent is what tells open from closed. The quit dialog is attached
  // all the time and is judged by its sleep.
  EXPECT_NE(menu->GetParent(), nullptr);
  EXPECT_TRUE(IsIngameMenuOpen());
  Navigator().ToggleMainMenu();
  EXPECT_EQ(menu->GetParent(), nullptr);
  EXPECT_TRUE(TheFreeplayQuit().IsSleeping());
}

TEST_F(NavigatorBar, TipsAreUsableOnlyInFreePlayOrAtTheTwoEasierDifficulties) {
  struct Case {
    bool freeplay;
    int difficulty;
    bool usable;
  };
  // In a mission, difficulties 0 and 1 allow tips while 2 and 3 do not. The last two cases show
  // that free play allows them even there.
  for (const Case& c : {Case{false, 0, true}, Case{false, 1, true}, Case{false, 2, false},
                        Case{false, 3, false}, Case{true, 2, true}, Case{true, 3, true}}) {
    game.freeplay = c.freeplay;
    if (c.freeplay)
      SetupFreeplayInterface();
    else
      SetupMissionInterface();
    Var("tx_difficulty", static_cast<float>(c.difficulty));
    // The button takes up the new difficulty during the update, so it is checked only after one.
    manager->Update();
    EXPECT_EQ(Enabled("btnTips"), c.usable) << c.freeplay << " " << c.difficulty;
    auto* tips = GuiGetScreenAs<CTrxTips>(GuiSlot::kTips);
    // Hides the box at once instead of sliding it, so each case starts from the same state and a
    // box shown by the case before cannot be mistaken for this one's.
    tips->HideNow();
    Press("btnTips");
    EXPECT_EQ(tips->IsUIElementShown(), c.usable) << c.freeplay << " " << c.difficulty;
  }
}

TEST_F(NavigatorBar, TheRadarButtonWithAnEmptyRadarSlotDoesNothing) {
  // The test rests on the slot being empty, so that is checked first; the press then has to cope
  // with a null screen.
  ASSERT_EQ(GuiGetScreen(GuiSlot::kRadar), nullptr);
  Press("btnRadar");
  Press("btnMap");  // no map screen either
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(NavigatorBar, TheObjectivesButtonSlidesThePanelInWithItsListAndOutAgain) {
  CTrxObjectives& objectives = Objectives();
  ASSERT_FALSE(objectives.IsUIElementShown());
  Press("btnObjectives");
  EXPECT_TRUE(objectives.IsUIElementShown());
  EXPECT_TRUE(objectives.IsObjectivesMode());
  // Closing goes through the method instead of the button and has to undo what the press did.
  Navigator().ToggleObjectives();
  EXPECT_FALSE(objectives.IsUIElementShown());
}

// --- The boxes ---

using IngameBoxes = NavigatorBar;

TEST_F(IngameBoxes, AFourLineTipGrowsTheBoxToFourLinesCentredOn768) {
  // The first text fits on one line, and the second is long enough to wrap to four at the width of
  // the text element.
  WriteBase("Specs/tips.xml",
            "<strings><string name='ONE'>Short.</string>"
            "<string name='FOUR'>Send the fire engines first, then the ambulances for the "
            "injured, and keep the police at the crossing until the road is clear and "
            "every car is gone.</string>"
            "</strings>");
  StringTableManager::GetInstance().LoadFile("base:Specs/tips.xml");
  auto* tips = GuiGetScreenAs<CTrxTips>(GuiSlot::kTips);
  ASSERT_NE(tips, nullptr);
  auto* text = FindElement<UIStaticText>(*tips, "text");
  auto* background = FindElement<UIElement>(*tips, "background");
  tips->SetTip(u"ONE");
  // The height of one line is measured instead of written down, so the test does not depend on the
  // size of the font.
  const float oneLine = text->GetHeight();
  const float oneBox = background->GetHeight();
  tips->SetTip(u"FOUR");
  EXPECT_FLOAT_EQ(text->GetHeight(), 4 * oneLine);
  // The box grows by exactly as much as its text, which keeps the margin around it the same.
  EXPECT_NEAR(background->GetHeight() - oneBox, text->GetHeight() - oneLine, 0.01f);
  float x = 0, y = 0;
  tips->GetPos(x, y);
  // The box is centred again for its new height: one 168 high would stand at (768 - 168) / 2 =
  // 300.
  EXPECT_FLOAT_EQ(y, (768 - background->GetHeight()) * 0.5f);
  // Its close button puts it to sleep.
  tips->WakeUp();
  ClickOn(FindElement<UIElement>(*tips, "closebutton"));
  EXPECT_TRUE(tips->IsSleeping());
}

TEST_F(IngameBoxes, TheQuitDialogPausesAndContinueResumesAtThePreviousSpeed) {
  Var("tx_gamespeed", 3);
  CTrxFreeplayQuit& quit = TheFreeplayQuit();
  quit.Activate();
  EXPECT_EQ(Speed(), 0);
  EXPECT_EQ(quit.GetParent()->GetChildren().front(), &quit);  // in front
  ClickOn(FindElement<UIElement>(quit, "btnContinue"));
  EXPECT_TRUE(quit.IsSleeping());
  EXPECT_EQ(Speed(), 3);
  // This pause carries no "player" mark, unlike the one made with the speed button.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Pause()", "Resume()"}));
}

TEST_F(IngameBoxes, TheQuitDialogsFinishEndsTheFreePlayByTheUser) {
  CTrxFreeplayQuit& quit = TheFreeplayQuit();
  quit.Activate();
  // Drops the pause from opening the dialog, so the lists below start with the click.
  TakeCalls();
  ClickOn(FindElement<UIElement>(quit, "btnFinish"));
  EXPECT_TRUE(quit.IsSleeping());
  // The game is resumed before it is finished, so it does not end while still paused by the
  // dialog.
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{"Resume()", "Finish(ID_FREEPLAY_FINISHED_BY_USER,)"}));
}

TEST_F(IngameBoxes, TheQuitDialogsMainMenuResumesAndShowsTheMenuOverTheGame) {
  CTrxFreeplayQuit& quit = TheFreeplayQuit();
  quit.Activate();
  TakeCalls();
  ClickOn(FindElement<UIElement>(quit, "btnMainMenu"));
  EXPECT_TRUE(quit.IsSleeping());
  // Just a resume and no finish: the free play goes on under the menu.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Resume()"}));
  UIWindow* menu = GuiGetScreen(GuiSlot::kMainMenu);
  EXPECT_NE(menu->GetParent(), nullptr);
  EXPECT_NE(GuiGetScreen(GuiSlot::kIngamePage)->GetParent(), nullptr);  // still under it
}

TEST_F(IngameBoxes, TheTrophyShowsTheAwardsNameAndPictureAndCloses) {
  WriteBase("Specs/awards.xml", "<strings><string name='AWARD_GOLD'>Gold medal</string></strings>");
  StringTableManager::GetInstance().LoadFile("base:Specs/awards.xml");
  // The picture is 40 by 30, a size of its own, so the test can tell whether it was fitted to the
  // element.
  pictures->files["base:UI/Game/medal.tga"] =
      gui_test::RedTga(40, 30, [](int, int) { return 200; });
  CTrxTrophy& trophy = TheTrophy();
  // As the campaign menu's medal buttons reach it: the static's role.
  auto* role = dynamic_cast<GuiTrophyRole*>(GuiGetStaticScreen(GuiStatic::kTrophy));
  // Casting across from the stored screen to the role must arrive at the same object the accessor
  // returns.
  ASSERT_EQ(role, static_cast<GuiTrophyRole*>(&trophy));
  UIAwardRecord award;
  award.type = 3;
  // A key for the string table loaded above, which the trophy turns into "Gold medal".
  award.textKey = u"AWARD_GOLD";
  award.image = "base:UI/Game/medal.tga";
  role->ShowAward(award);
  // Showing the award opens the dialog as well; the test makes no separate call to Open.
  ASSERT_NE(trophy.GetParent(), nullptr);
  const auto* text = FindElement<UIStaticText>(trophy, "textAward");
  EXPECT_EQ(text->GetText(), BLWString(u"Gold medal"));
  const auto* picture = FindElement<UIStaticBitmap>(trophy, "bmpAwardBackground");
  ASSERT_NE(picture->GetBitmap(), nullptr);
  EXPECT_EQ(std::string(picture->GetBitmap()->GetName().GetText()), "base:UI/Game/medal.tga");
  // The picture is sized to the element's place.
  float width = 0, height = 0;
  picture->GetBitmap()->GetImageSize(width, height);
  EXPECT_FLOAT_EQ(width, picture->GetWidth());
  EXPECT_FLOAT_EQ(height, picture->GetHeight());
  ClickOn(FindElement<UIElement>(trophy, "btnClose"));
  // Closing takes the trophy off its parent, while the quit dialog stays attached and just sleeps.
  EXPECT_EQ(trophy.GetParent(), nullptr);
}

}  // namespace
