// The campaign menu read from the game's layout with a campaign fake: what a
// fresh campaign and one with progress allow, the new-campaign question,
// OK with and without a selection, continue, the medals and their trophy;
// the award granting screen's buttons after a mission and after the last,
// and its medal picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/screens/CTrxAwardGranting.h"
#include "Gui/screens/CTrxCampaignMenu.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "Gui/widgets/UITrxMissionList.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A trophy box that records the awards it is asked to show.
class FakeTrophy : public UIDialog, public GuiTrophyRole {
 public:
  bool LoadLayout() override { return true; }
  // Keeps only the type, which is enough to tell which medal's award was passed on.
  void ShowAward(const UIAwardRecord& award) override { shown.push_back(award.type); }
  std::vector<int> shown;
};

// Runs the shared campaign menu against a recorded game. A test sets the results, medals and
// progress first and opens the menu afterwards, since the menu takes its state from the game when
// it opens.
class CampaignMenus : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MainMenu/campaignmenu.xml", "UI/Game/MainMenu/notice.xml",
                 "UI/Game/Awards/granting.xml", "UI/Game/styles/common.xml"});
    UIGameServices::Set(&game);
    // The trophy box is reached through its static slot, so the fake placed here receives what the
    // medal buttons show.
    GuiSetStaticScreen(GuiStatic::kTrophy, &trophy);
  }
  // The screens outlive a single test, so those that still have a parent are closed here, or they
  // would stay open into the next one. The trophy slot is emptied because the fake is a member of
  // this fixture.
  void TearDown() override {
    for (UIDialog* d :
         {static_cast<UIDialog*>(&TheQuestionBox()), static_cast<UIDialog*>(&TheCampaignMenu()),
          static_cast<UIDialog*>(&TheAwardGranting())})
      if (d->GetParent() != nullptr) d->Close();
    GuiSetStaticScreen(GuiStatic::kTrophy, nullptr);
    GuiManagerTest::TearDown();
  }
  // Missions 1..n of the campaign with their results.
  void Campaign(const std::vector<int>& results) {
    game.missions.clear();
    for (size_t i = 0; i < results.size(); ++i) {
      UICampaignMission m;
      // Mission numbers start at 1 while the results are indexed from 0: results[0] belongs to
      // mission 1.
      m.index = static_cast<int>(i) + 1;
      m.nameKey = BLWString(u"CAMPAIGN_DEMO_%d", static_cast<int>(i) + 1);
      game.missions.push_back(m);
    }
    game.results = results;
  }
  UIButton* Button(const char* id) { return dynamic_cast<UIButton*>(menu.FindById(id)); }
  // False for an id that isn't found or isn't a UIButton, as well as for a disabled button.
  bool Enabled(const char* id) {
    UIButton* b = Button(id);
    return b != nullptr && b->GetState() != UISelectable::kDisabled;
  }
  bool Awake(const char* id) {
    UIButton* b = Button(id);
    return b != nullptr && !b->IsSleeping();
  }
  void Click(const char* id) { ClickOn(Button(id)); }

  gui_test::RecordingGame game;
  FakeTrophy trophy;
  CTrxCampaignMenu& menu = TheCampaignMenu();
};

TEST_F(CampaignMenus, AFreshCampaignStartsMissionOneWithoutAQuestion) {
  Campaign({-1, -1, -1});
  menu.Open();
  ASSERT_NE(menu.GetParent(), nullptr);
  // A result of -1 marks a mission not yet reached. With none reached, mission 1 is the next, yet
  // there is nothing to continue.
  EXPECT_EQ(menu.GetNextMission(), 1);
  EXPECT_FALSE(Enabled("btnContinueCampaign"));
  EXPECT_FALSE(Enabled("btnOk"));
  for (const char* id : CTrxCampaignMenu::kMedalIds) EXPECT_FALSE(Awake(id)) << id;
  Click("btnNewCampaign");
  EXPECT_EQ(TheQuestionBox().GetParent(), nullptr);
  EXPECT_EQ(menu.GetParent(), nullptr);
  // The progress is reset before mission 1 is set. The second argument is 1 for a new or continued
  // campaign and 0 when a mission is replayed.
  EXPECT_EQ(game.calls, (Lines{"ResetProgress()", "SetPendingCampaignMission(1,1)"}));
}

TEST_F(CampaignMenus, WithProgressANewCampaignAsksFirst) {
  Campaign({80, 0, -1});
  game.progress = true;
  game.medals[2] = game.medals[6] = true;
  menu.Open();
  // A result of 0 still counts as reached: of 80, 0 and -1 only the third is open, so the next
  // mission is 3 and the list has two items.
  EXPECT_EQ(menu.GetNextMission(), 3);
  EXPECT_TRUE(Enabled("btnContinueCampaign"));
  EXPECT_EQ(menu.GetMissionList()->GetItemCount(), 2);
  // Award types run from 1 to 6 and index the medals directly, while the ids start at 0, hence
  // type - 1.
  for (int type = 1; type <= 6; ++type)
    EXPECT_EQ(Awake(CTrxCampaignMenu::kMedalIds[type - 1]), type == 2 || type == 6) << type;

  Click("btnNewCampaign");
  // The menu sleeps behind the question and stays open, so that cancelling can wake it with the
  // progress untouched.
  EXPECT_TRUE(menu.IsSleeping());
  ASSERT_NE(TheQuestionBox().GetParent(), nullptr);
  ClickOn(TheQuestionBox().FindById("btnCancel")->AsElement());
  EXPECT_FALSE(menu.IsSleeping());
  EXPECT_TRUE(game.progress);
  EXPECT_EQ(game.calls, Lines{});

  Click("btnNewCampaign");
  ClickOn(TheQuestionBox().FindById("btnOk")->AsElement());
  // Only the confirmed question reaches the game. The calls are the same two that a fresh campaign
  // makes without asking.
  EXPECT_EQ(game.calls, (Lines{"ResetProgress()", "SetPendingCampaignMission(1,1)"}));
  EXPECT_EQ(menu.GetParent(), nullptr);
}

TEST_F(CampaignMenus, OkNeedsASelectionAndReplaysTheChosenMission) {
  Campaign({80, 60, -1});
  game.progress = true;
  menu.Open();
  // The button's state is read after an update both times, before and after the selection.
  manager->Update();
  EXPECT_FALSE(Enabled("btnOk"));
  UITrxMissionList* list = menu.GetMissionList();
  ASSERT_NE(list, nullptr);
  list->Select(1);
  manager->Update();
  EXPECT_TRUE(Enabled("btnOk"));
  Click("btnOk");
  // Item 1 of the list is mission 2, and the 0 marks the replay.
  EXPECT_EQ(game.calls, Lines{"SetPendingCampaignMission(2,0)"});
  EXPECT_EQ(menu.GetParent(), nullptr);
}

TEST_F(CampaignMenus, ContinueStartsTheNextMissionAndNeedsOne) {
  Campaign({80, 60, -1});
  game.progress = true;
  menu.Open();
  Click("btnContinueCampaign");
  EXPECT_EQ(game.calls, Lines{"SetPendingCampaignMission(3,1)"});
  // Every mission open: nothing to continue with, even with progress.
  Campaign({80, 60, 100});
  // Opening reads the campaign again, so the replaced results take effect: with no -1 left
  // GetNextMission() returns -1, and progress alone doesn't enable the button.
  menu.Open();
  EXPECT_EQ(menu.GetNextMission(), -1);
  EXPECT_FALSE(Enabled("btnContinueCampaign"));
  Click("btnCancel");
  EXPECT_EQ(menu.GetParent(), nullptr);
}

TEST_F(CampaignMenus, AMedalShowsItsAwardInTheTrophyBox) {
  Campaign({100});
  game.medals[1] = game.medals[6] = true;
  UIAwardRecord special;
  special.type = 6;
  game.awards = {special};
  menu.Open();
  Click("btnAwardAmbulance");  // no award of type 1 in the table
  Click("btnAwardSpecial");
  // Medals 1 and 6 are both won, but the table holds an award of type 6 alone, so only the second
  // click reaches the box.
  EXPECT_EQ(trophy.shown, std::vector<int>{6});
}

TEST_F(CampaignMenus, TheAwardGrantingOffersWhatFollowsTheMission) {
  CTrxAwardGranting& granting = TheAwardGranting();
  granting.Open();
  granting.Sleep();  // as the GUI manager leaves it
  UIAwardRecord award;
  award.type = 3;
  award.textKey = u"AWARD_DEMO_FIRE";
  // The base data's fire medal, as its awards table names it.
  award.image = "UI/Game/Awards/medal_fire.dds";
  auto awake = [&](const char* id) {
    auto* b = dynamic_cast<UIElement*>(granting.FindById(id));
    return b != nullptr && !b->IsSleeping();
  };
  struct Case {
    int next;
    bool offersNext;
  };
  // With mission 4 to follow, the next mission and main menu buttons are awake. With -1 the
  // continue button alone replaces them.
  for (const Case c : {Case{4, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.next);
    game.nextMission = c.next;
    game.calls.clear();
    granting.ShowAward(award);
    EXPECT_FALSE(granting.IsSleeping());
    // The medal is set before the progress is saved, otherwise the save would lack it.
    EXPECT_EQ(game.calls, (Lines{"SetMedal(3)", "SaveProgress()"}));
    EXPECT_EQ(awake("btnNextMission"), c.offersNext);
    EXPECT_EQ(awake("btnMainMenu"), c.offersNext);
    EXPECT_EQ(awake("btnContinue"), !c.offersNext);
    auto* picture = dynamic_cast<UIStaticBitmap*>(granting.FindById("bmpAwardBackground"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetBitmap(), nullptr);
    EXPECT_EQ(picture->GetBitmap()->GetWidth(), 64);
  }
  // The loop ended with the case of -1, so this click follows the last mission and leads to the
  // outro.
  ClickOn(dynamic_cast<UIElement*>(granting.FindById("btnContinue")));
  EXPECT_TRUE(granting.IsSleeping());
  EXPECT_EQ(game.calls.back(), "PlayOutro()");

  game.nextMission = 4;
  granting.ShowAward(award);
  ClickOn(dynamic_cast<UIElement*>(granting.FindById("btnNextMission")));
  EXPECT_EQ(game.calls.back(), "StartMissionByIndex(4,0)");
  // The award is shown anew for each button, because a click may put the screen to sleep.
  granting.ShowAward(award);
  gui_test::RecordingAudio audio;
  // Installed just for the click that stops the music and unset afterwards, as the recorder is
  // local to this test.
  UIAudioServices::Set(&audio);
  ClickOn(dynamic_cast<UIElement*>(granting.FindById("btnMainMenu")));
  EXPECT_TRUE(granting.IsSleeping());
  EXPECT_EQ(audio.calls.back(), "SoundtrackStop");
  UIAudioServices::Set(nullptr);
}

}  // namespace
