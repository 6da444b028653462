// The awards table and the highscore table: reading their files, finding an
// award for a rating, ranking and formatting the highscores.
#include "campaign/CampaignFixture.h"

#include "Game/campaign/EAwardManager.h"
#include "Game/campaign/EHighscoreTable.h"
#include "baselib/xml/XmlDocument.h"
#include "world/scene/ESaveGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using campaign_test::CampaignFixture;

// Checks the awards and the highscores against small XML texts written into the scratch folder.
// This text mixes two usable awards with faulty records, so one load exercises both the lookup and
// the console warnings. The special award depends on the medals of a live campaign, and the
// highscore tests set their own clock because an entry's date comes from it. The fixture must have
// installed the XML file access before anything is loaded.
constexpr const char* kAwards = R"(<awards>
  <award id="Ambulance" text="A" image="a.tga">
    <condition missionindex="3" minefficiency="80"/>
    <condition missionindex="4" minefficiency="50"/>
  </award>
  <award id="lifeboat" text="L" image="l.tga">
    <condition missionindex="3" minefficiency="60"/>
    <condition missionindex="9"/>
  </award>
  <award text="no id"/>
  <award id="police" text="P"/>
  <award id="special" text="S" image="s.tga"/>
</awards>)";

using AwardsTest = CampaignFixture;

// Thresholds are percentages in the file and fractions in the lookup: 80 is met by 0.8 but not by
// 0.79, which falls through to the lifeboat's 60. Mission 3 fits both awards, and at 0.8 the
// earlier record wins.
TEST_F(AwardsTest, AwardsAreFoundByMissionAndThresholdTheEarlierFirst) {
  EAwardManager awards;
  ASSERT_TRUE(awards.Load(Put("awards.xml", kAwards).c_str()));
  // Five records leave two in the list: one lacks an id, one lacks an image, and the special award
  // is kept out of the list.
  ASSERT_EQ(awards.GetAwards().size(), 2u);
  EXPECT_EQ(awards.GetAwards()[0].type, 1);
  EXPECT_EQ(awards.GetAwards()[1].type, 0);  // an unknown id
  EXPECT_EQ(console.Count("?Award without id"), 1);
  EXPECT_EQ(console.Count("?Award 'police' without image"), 1);
  EXPECT_EQ(console.Count("?Condition without minefficiency in award 'lifeboat'"), 1);
  EXPECT_EQ(console.Count("?Mission #3 has 2 awards"), 1);
  const struct {
    int mission;
    float total;
    const char* id;
  } cases[] = {{3, 0.8f, "Ambulance"}, {3, 0.79f, "lifeboat"}, {3, 0.59f, nullptr},
               {4, 0.5f, "Ambulance"}, {5, 1.0f, nullptr},     {20, 1.0f, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mission << " at " << c.total);
    const EAward* award = awards.FindAward(c.mission, c.total);
    if (c.id == nullptr) {
      EXPECT_EQ(award, nullptr);
    } else {
      ASSERT_NE(award, nullptr);
      EXPECT_EQ(std::string(award->id), c.id);
    }
  }
  EXPECT_EQ(awards.GetAwardByType(0), &awards.GetAwards()[1]);
}

TEST_F(AwardsTest, TheSpecialAwardNeedsItsMissionAndAllFiveDepartmentMedals) {
  EAwardManager awards;
  ASSERT_TRUE(awards.Load(Put("awards.xml", kAwards).c_str()));
  // The campaign is not passed to the awards manager; being alive is enough for its medals to
  // count.
  ECampaign campaign;
  for (int type = 1; type <= 4; ++type) campaign.SetMedal(type, true);
  EXPECT_EQ(awards.FindAward(20, 1.0f), nullptr);
  campaign.SetMedal(5, true);
  // A rating of 0 is enough here, so the special award depends on the mission and the medals
  // alone.
  ASSERT_NE(awards.FindAward(20, 0.0f), nullptr);
  EXPECT_EQ(awards.FindAward(20, 0.0f)->type, EAwardManager::kSpecialType);
  EXPECT_EQ(awards.FindAward(19, 1.0f), nullptr);
  EXPECT_EQ(awards.GetAwardByType(6), awards.FindAward(20, 0.0f));
}

TEST_F(AwardsTest, AMissingAwardsFileLeavesNone) {
  EAwardManager awards;
  EXPECT_FALSE(awards.Load(("local:" + dir.Host("absent.xml")).c_str()));
  EXPECT_EQ(console.Count("?Could not load awards.xml"), 1);
  EXPECT_EQ(awards.FindAward(3, 1.0f), nullptr);
}

// The save games' clock, set by the test.
class FixedClock : public ESaveGameServices {
 public:
  // The clock registers itself and withdraws on destruction, so it has to be declared before the
  // code that asks for the time and live as long as that code runs.
  FixedClock() { ESaveGameServices::Set(this); }
  ~FixedClock() override { ESaveGameServices::Set(nullptr); }
  ESaveGameTime GetLocalTime() override { return now; }
  ESaveGameTime now{2026, 12, 17, 15, 30, 0};
};

using HighscoreTest = CampaignFixture;

TEST_F(HighscoreTest, AFullTableDropsWhatIsNotBetterThanItsLast) {
  FixedClock clock;
  EHighscoreTable table;
  // The scores run 100, 90 and so on down to 10, so the tenth entry holds 10 and sets the mark the
  // later scores must beat.
  for (int i = 0; i < 10; ++i) {
    ++clock.now.second;
    EXPECT_TRUE(table.IsHighscore(100 - i));
    table.Add(u"P", 100 - i * 10, 60);
  }
  EXPECT_FALSE(table.IsHighscore(10));  // equal to the tenth
  EXPECT_TRUE(table.IsHighscore(11));
  ++clock.now.second;
  // Add returns the rank reached, counted from 1, and 0 when the score did not get in. An equal
  // score is not enough.
  EXPECT_EQ(table.Add(u"late", 10, 60), 0);
  EXPECT_EQ(table.Add(u"low", 5, 60), 0);
  EXPECT_EQ(table.GetCount(), 10);
  EXPECT_EQ(table.Add(u"best", 1000, 60), 1);
  // The new best pushes out the 10, so the last place now holds 20, and the ranks must have been
  // numbered again.
  EXPECT_EQ(table.GetEntry(9)->score, 20);
  for (int i = 0; i < table.GetCount(); ++i) EXPECT_EQ(table.GetEntry(i)->rank, i + 1);
  EXPECT_EQ(table.GetEntry(10), nullptr);
}

TEST_F(HighscoreTest, AGapOrADamagedEntryEndsTheTable) {
  XmlDocument document;
  ASSERT_TRUE(document.LoadFile(Put("h.xml", R"(<highscores>
    <entry00 score="9" name="a" playtime="1" date="00000001:00000002"/>
    <entry01 score="8" name="b" playtime="1" date="00000001:00000002"/>
    <entry02 score="7" name="c" playtime="1" date="00000001:00000002"/>
    <entry04 score="6" name="d" playtime="1" date="00000001:00000002"/>
  </highscores>)")
                                    .c_str()));
  EHighscoreTable table;
  // Reading goes by consecutive entry numbers and stops at the missing entry03, so entry04 is not
  // taken although it is well formed.
  table.ReadEntries(*document.FirstChildElement());
  EXPECT_EQ(table.GetCount(), 3);
  EXPECT_EQ(table.GetEntry(2)->rank, 3);
  XmlDocument damaged;
  ASSERT_TRUE(damaged.LoadFile(Put("d.xml", R"(<highscores>
    <entry00 score="9" name="a" playtime="1" date="00000001:00000002"/>
    <entry01 score="x8" name="b" playtime="1" date="00000001:00000002"/>
  </highscores>)")
                                   .c_str()));
  // The same table held three entries before. Ending with one shows that a read starts afresh, and
  // that the unreadable score x8 ends it after the first entry.
  table.ReadEntries(*damaged.FirstChildElement());
  EXPECT_EQ(table.GetCount(), 1);
}

TEST_F(HighscoreTest, PlayTimesAndDates) {
  // The form changes at six minutes: 359 seconds still show as 5:59, while 360 show with hours as
  // 0:06:00. For 3725 the parts are 3600 + 2 x 60 + 5, hence 1:02:05.
  const struct {
    int seconds;
    const char* shown;
  } times[] = {{0, "0:00"}, {359, "5:59"}, {360, "0:06:00"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
  for (const auto& t : times) {
    EHighscoreEntry entry;
    entry.playTimeSec = t.seconds;
    EXPECT_EQ(std::string(EHighscoreTable::FormatPlayTime(entry)), t.shown) << t.seconds;
  }
  FixedClock clock;
  {
    // The saving table is gone before the second one loads, so the entry can only come from the
    // file.
    EHighscoreTable table;
    table.Add(u"Ann", 500, 90);
    ASSERT_TRUE(table.Save());
  }
  EXPECT_TRUE(dir.Exists("save/highscores.xml"));
  EHighscoreTable table;
  table.Load();
  ASSERT_EQ(table.GetCount(), 1);
  EXPECT_TRUE(table.GetEntry(0)->name == BLWString(u"Ann"));
  EXPECT_EQ(std::string(EHighscoreTable::FormatDate(*table.GetEntry(0))), "17.12.2026");
}

}  // namespace
