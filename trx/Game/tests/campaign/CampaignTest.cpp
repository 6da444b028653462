// The campaign: its list with the attributes' defaults, the next mission,
// the progress file in the save folders, the scores' bounds and the start
// of a campaign mission.
#include "campaign/CampaignFixture.h"

#include "Game/campaign/EAwardManager.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/start/GameStart.h"
#include "baselib_test/ConsoleVarScope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using campaign_test::CampaignFixture;

// Runs the campaign on short mission lists, on the base data and on progress files in the scratch
// folder. Loading a list also brings in the saved progress, so tests that prepare a progress file
// or a mod do so before Load. Scores belong to the current mission index, while the next mission
// is worked out from the mission the game is running. This list leaves out many attributes on
// purpose, so that the defaults show.
constexpr const char* kThreeMissions = R"(<campaign>
  <mission name="M_ONE" budget="5000"/>
  <note/>
  <mission name="M_TWO" map="mod:/Maps/two.txm" budget="-1" final="1"/>
  <mission script="mod:/Scripts/Game/Mission/three.script" final="1"/>
</campaign>)";

using CampaignTest = CampaignFixture;

TEST_F(CampaignTest, RecordsWithoutIndexesNumberOnAndTheLastFinalWins) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(Put("campaign.xml", kThreeMissions).c_str()));
  const auto& missions = campaign.GetMissions();
  ASSERT_EQ(missions.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Missing indexes count from 1 and missing orders from 0. The note element between the
    // missions uses up no number.
    EXPECT_EQ(missions[i].index, i + 1);
    EXPECT_EQ(missions[i].order, i);
  }
  EXPECT_TRUE(missions[0].name == BLWString(u"M_ONE"));
  EXPECT_TRUE(missions[2].name == BLWString(u"UNKNOWN"));
  EXPECT_EQ(missions[0].budget, 5000);
  // A budget of -1 is replaced by the default, not taken as an amount.
  EXPECT_EQ(missions[1].budget, ECampaign::kDefaultBudget);
  EXPECT_EQ(std::string(missions[0].map), "mod:/Maps/default/default.txm");
  EXPECT_EQ(std::string(missions[1].map), "mod:/Maps/two.txm");
  EXPECT_EQ(std::string(missions[0].script), "mod:/Scripts/Game/Mission/empty.script");
  EXPECT_TRUE(missions[0].video.IsEmpty());
  // Missions 2 and 3 are both marked final and the later one counts. It stands at order 2, so two
  // missions come before it.
  EXPECT_EQ(campaign.GetFinalMissionIndex(), 3);
  EXPECT_EQ(campaign.CountUntilFinal(), 2);
  EXPECT_EQ(console.Count("Campaign: 3 entries loaded"), 1);
  EXPECT_EQ(campaign.GetMission(-1), nullptr);
  EXPECT_EQ(campaign.GetMissionByOrder(2), &missions[2]);
  // The script path is compared without regard to case.
  EXPECT_TRUE(campaign.IsMissionScript("MOD:/scripts/game/mission/THREE.script"));
}

TEST_F(CampaignTest, TheBaseDataHasTwoDemoMissionsOnTheDefaultMapEachWithItsMedal) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load("local:" TARVEX_SOURCE_BASE_DATA_DIR "/Specs/campaign.xml"));
  ASSERT_EQ(campaign.GetMissions().size(), 2u);
  for (const ECampaignMission& mission : campaign.GetMissions())
    EXPECT_EQ(std::string(mission.map), "mod:/Maps/default/default.txm");
  EXPECT_EQ(campaign.GetFinalMissionIndex(), 2);
  EXPECT_EQ(campaign.GetMission(2)->budget, ECampaign::kDefaultBudget);
  EAwardManager awards;
  ASSERT_TRUE(awards.Load("local:" TARVEX_SOURCE_BASE_DATA_DIR "/Specs/awards.xml"));
  // The shipped awards must fit the shipped campaign: each of its two missions has an award within
  // reach, and mission 2 gives none at 0.4.
  ASSERT_NE(awards.FindAward(1, 0.5f), nullptr);
  EXPECT_EQ(awards.FindAward(1, 0.5f)->type, 3);
  ASSERT_NE(awards.FindAward(2, 1.0f), nullptr);
  EXPECT_EQ(awards.FindAward(2, 1.0f)->type, 1);
  EXPECT_EQ(awards.FindAward(2, 0.4f), nullptr);
}

TEST_F(CampaignTest, TheMissionCommandFindsCampaignMissionsThroughTheCampaign) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load("local:" TARVEX_SOURCE_BASE_DATA_DIR "/Specs/campaign.xml"));
  BLWString name;
  // The hook gets no campaign from the test and has to find the living one. An index past the end
  // or below zero is refused, the latter even with no name to fill in.
  EXPECT_TRUE(GameStartHooks::Get()->GetCampaignMission(2, &name));
  EXPECT_FALSE(GameStartHooks::Get()->GetCampaignMission(3, &name));
  EXPECT_FALSE(GameStartHooks::Get()->GetCampaignMission(-1, nullptr));
}

TEST_F(CampaignTest, TheDefaultMapsReloadReadsTheCampaignAndTheAwardsAgain) {
  ECampaign campaign;
  EAwardManager awards;
  // Both objects start empty and the files go into the base folder's Specs, where the reload looks
  // for them. No URL is passed, so the one returned by Put is not needed.
  Put("base/Specs/campaign.xml", "<campaign><mission name=\"A\"/><mission name=\"B\"/></campaign>");
  Put("base/Specs/awards.xml",
      "<awards><award id=\"police\" text=\"P\" image=\"p.tga\"><condition missionindex=\"1\" "
      "minefficiency=\"10\"/>"
      "</award></awards>");
  GameStartHooks::Get()->ReloadCampaignAndAwards();
  EXPECT_EQ(campaign.GetMissions().size(), 2u);
  ASSERT_EQ(awards.GetAwards().size(), 1u);
  EXPECT_EQ(awards.GetAwards()[0].type, 2);
}

TEST_F(CampaignTest, TheNextMissionFollowsTheOrderUntilTheFinalOne) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(Put("campaign.xml", R"(<c>
    <mission index="4" order="2"/>
    <mission index="7" order="1"/>
    <mission index="9" order="5" final="1"/>
    <mission index="12" order="9"/>
  </c>)")
                                .c_str()));
  EXPECT_EQ(campaign.GetNextMissionIndex(), -1);  // no mission
  EMission* mission = GiveMission();
  // Sorted by order the missions run 7, 4, 9, 12, unlike their indexes. Gaps in the order are
  // stepped over, so 4 at order 2 leads to 9 at order 5. Nothing follows the final mission, 12
  // lies behind it, and 5 is not in the list; all three give -1.
  const struct {
    int current;
    int next;
  } cases[] = {{7, 4}, {4, 9}, {9, -1}, {12, -1}, {5, -1}};
  for (const auto& c : cases) {
    mission->SetCampaignMissionIndex(c.current);
    EXPECT_EQ(campaign.GetNextMissionIndex(), c.next) << c.current;
  }
}

TEST_F(CampaignTest, AMissingOrEmptyCampaignLeavesNoMissions) {
  ECampaign campaign;
  EXPECT_FALSE(campaign.Load(("local:" + dir.Host("absent.xml")).c_str()));
  EXPECT_EQ(console.Count("?Could not load campaign data"), 1);
  // XML that breaks off inside a tag fails like an absent file, with the same message, which is
  // why the count goes up to 2.
  EXPECT_FALSE(campaign.Load(Put("broken.xml", "<campaign><mission").c_str()));
  EXPECT_EQ(console.Count("?Could not load campaign data"), 2);
  EXPECT_TRUE(campaign.GetMissions().empty());
  EXPECT_FALSE(campaign.StartMissionByIndex(1, false));
}

TEST_F(CampaignTest, TheProgressKeepsScoresAndEveryMedalTypeInTheUsersSaveFolder) {
  const std::string list = Put("campaign.xml", kThreeMissions);
  {
    ECampaign campaign;
    ASSERT_TRUE(campaign.Load(list.c_str()));
    EXPECT_FALSE(campaign.HasProgress());
    // SetScore takes no index and writes to the current mission, so this call has to come first.
    campaign.SetCurrentMissionIndex(2);
    campaign.SetScore(70);
    campaign.SetScore(40);  // the better one stays
    // Types 0 and 6 lie outside the five department medals, so a save that covered only 1 to 5
    // would lose them.
    campaign.SetMedal(0, true);
    campaign.SetMedal(6, true);
    ASSERT_TRUE(campaign.SaveProgress());
  }
  EXPECT_TRUE(dir.Exists("save/campaignprogress.xml"));
  // A second campaign reads the file the first one wrote; Load alone restores the scores and
  // medals.
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(list.c_str()));
  EXPECT_EQ(campaign.GetScore(2), 70);
  EXPECT_TRUE(campaign.IsUnplayed(1));
  EXPECT_TRUE(campaign.HasMedal(0));
  EXPECT_TRUE(campaign.HasMedal(6));
  EXPECT_FALSE(campaign.HasMedal(3));
  EXPECT_TRUE(campaign.HasProgress());
}

TEST_F(CampaignTest, UnderAModOnlyTheModsOwnProgressIsRead) {
  const std::string list = Put("campaign.xml", kThreeMissions);
  const char* progress =
      R"(<progress><missions><mission index="1" score="90"/></missions></progress>)";
  // This progress lies in the base folder and would give mission 1 a score. With the mod set
  // before Load it must be neither read nor overwritten, which the comparison at the end confirms.
  dir.Write("base/Save/campaignprogress.xml", progress);
  dir.MakeDirs("mods/demo");
  UseMod("demo");
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(list.c_str()));
  EXPECT_FALSE(campaign.HasProgress());
  campaign.UnlockAll();
  ASSERT_TRUE(campaign.SaveProgress());
  EXPECT_TRUE(dir.Exists("mods/demo/Save/campaignprogress.xml"));
  EXPECT_EQ(dir.Read("base/Save/campaignprogress.xml"), progress);
}

TEST_F(CampaignTest, AProgressThatCannotBeWrittenSaysSo) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(Put("campaign.xml", kThreeMissions).c_str()));
  // A folder where the temporary file must go: no writer can replace it.
  dir.MakeDirs("save/campaignprogress.xml.tmp");
  EXPECT_FALSE(campaign.SaveProgress());
  EXPECT_EQ(console.Count("?Could not save the campaign progress to save:campaignprogress.xml"), 1);
}

TEST_F(CampaignTest, ScoresOutsideTheCampaignAreRefused) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(Put("campaign.xml", kThreeMissions).c_str()));
  // No mission is current yet, so the score has nowhere to go and is dropped without a trace.
  campaign.SetScore(50);  // before any start
  EXPECT_FALSE(campaign.HasProgress());
  // Valid indexes are 1 to 3 here. Outside them the score is -1, yet the mission does not count as
  // unplayed, so the two answers must not be derived from each other.
  for (int index : {-1, 4, 1000}) {
    EXPECT_EQ(campaign.GetScore(index), -1) << index;
    EXPECT_FALSE(campaign.IsUnplayed(index)) << index;
  }
  // The setter is given an index beyond the list; the score that follows still has to be refused.
  campaign.SetCurrentMissionIndex(99);
  campaign.SetScore(50);
  EXPECT_FALSE(campaign.HasProgress());
}

TEST_F(CampaignTest, AStartSetsTheMoneyDoubledOnTheEasyLevelAndAnUnknownIndexChangesNothing) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(Put("campaign.xml", kThreeMissions).c_str()));
  EMission* before = GiveMission();
  // A refused start must come before any change: the running mission stays the same object and the
  // current index stays at -1.
  EXPECT_FALSE(campaign.StartMissionByIndex(8, false));
  EXPECT_EQ(game->GetMission(), before);
  EXPECT_EQ(campaign.GetCurrentMissionIndex(), -1);
  for (const float difficulty : {1.0f, 0.0f}) {
    SCOPED_TRACE(difficulty);
    baselib_test::ConsoleVarScope level(tx_difficulty, difficulty);
    ASSERT_TRUE(campaign.StartMissionByIndex(1, true));
    ASSERT_NE(game->GetMission(), nullptr);
    // Difficulty 0 doubles the starting money, 5000 to 10000. The budget checked below stays at
    // 5000, because the doubling applies to the mission and not to the campaign's record.
    EXPECT_EQ(game->GetMission()->GetMoneyLeft(), difficulty == 0.0f ? 10000 : 5000);
    EXPECT_EQ(game->GetMission()->GetCampaignMissionIndex(), 1);
    EXPECT_EQ(campaign.GetCurrentMissionIndex(), 1);
    EXPECT_EQ(campaign.GetCurrentMissionBudget(), 5000);
  }
  // Mission 1 names no script, so each of the two starts runs the default one.
  EXPECT_GE(game_test::Count("start script mod:/Scripts/Game/Mission/empty.script"), 2);
}

// The result of a mission pauses the game; the next campaign start
// prepares its mission as the Game does, so it plays at speed 1 with the
// player's interaction unlocked.
TEST_F(CampaignTest, AStartAfterAMissionsResultPlaysOn) {
  ECampaign campaign;
  ASSERT_TRUE(campaign.Load(Put("campaign.xml", kThreeMissions).c_str()));
  // This pause stands in for the one a mission's result makes. It also locks the interaction, so
  // the start has two states to undo.
  game->Pause(false);
  ASSERT_TRUE(game->IsPaused());
  ASSERT_TRUE(game->IsInteractionLocked());
  ASSERT_TRUE(campaign.StartMissionByIndex(1, false));
  EXPECT_FALSE(game->IsPaused());
  EXPECT_FALSE(game->IsInteractionLocked());
  EXPECT_FLOAT_EQ(tx_gamespeed.m_floatValue, 1.0f);
}

}  // namespace
