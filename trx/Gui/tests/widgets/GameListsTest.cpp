// The game's mission and mod lists: what Fill takes from the campaign and
// the mod manager, what a row shows in its normal and selected form, the
// rows' select buttons, the scroll events, the rows' required parts, and a
// mod rescan while the list shows the mods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/widgets/UITrxMissionList.h"
#include "Gui/widgets/UITrxModList.h"
#include "gui_test/GuiFixture.h"
#include "gfx/draw/Bitmap.h"

namespace {

std::string Text(UIElement* row, const char* id) {
  auto* text = dynamic_cast<UIStaticText*>(row->FindById(id));
  if (text == nullptr) return "<none>";
  // A text key wins over a literal text. Mission names are therefore compared as keys such as
  // MISSION_0, with no translation involved.
  const BLWString& shown = text->GetTextKey().Length() > 0 ? text->GetTextKey() : text->GetText();
  return shown.ToNarrow().GetText();
}

// False means either asleep or absent. The tests expecting false rely on the list refusing to load
// a row that lacks a required part.
bool Awake(UIElement* row, const char* id) {
  auto* part = dynamic_cast<UIElement*>(row->FindById(id));
  return part != nullptr && !part->IsSleeping();
}

std::string TextPart(const char* id) {
  return std::string("<StaticText id='") + id + "' font='base:Fonts/t' width='80' height='20'/>";
}

// Builds a complete row, or one lacking the part whose id is given. The select button is always
// included, so a test that wants it gone has to cut it out of the result.
std::string MissionRow(const char* skip = "") {
  std::string row =
      "<element id='row' height='20'><Button id='btnSelect' width='300' height='20'/>";
  for (const char* id : {"textIndexNormal", "textIndexSelected", "textNameNormal",
                         "textNameSelected", "textEfficiencyNormal", "textEfficiencySelected"})
    if (std::string(id) != skip) row += TextPart(id);
  if (std::string(skip) != "bmpSelectedBG")
    row += "<StaticBitmap id='bmpSelectedBG' width='300' height='20'/>";
  return row + "</element>";
}

class GameLists : public gui_test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    pictures->files["mods/a/txmod.dds"] = gfx_test::Dds24(8, 8, 100);
    // The lists read missions, results and mods through this pointer, so a test changes what they
    // see by changing the game member and calling Fill again.
    UIGameServices::Set(&game);
  }
  // Four rows of 20 with a slider.
  UITrxMissionList* LoadMissions(const std::string& row = MissionRow()) {
    return LoadKept<UITrxMissionList>(
        "<TrxMissionList id='l' width='300' height='80' canselect='1'>"
        "<slider id='s' width='300' height='10' knobWidth='20'/>" +
        row + "</TrxMissionList>");
  }
  // Replaces the whole campaign with one mission per result, index and key both following the
  // position. A result of -1 stands for a mission not yet reached, while 0 is a reached one.
  void Campaign(const std::vector<int>& results) {
    game.missions.clear();
    for (size_t i = 0; i < results.size(); ++i) {
      UICampaignMission m;
      m.index = static_cast<int>(i);
      m.nameKey = BLWString(u"MISSION_%d", static_cast<int>(i));
      game.missions.push_back(m);
    }
    game.results = results;
  }
  gui_test::RecordingGame game;
};

TEST_F(GameLists, TheMissionListHoldsTheReachedMissions) {
  struct Case {
    std::vector<int> results;
    int unreached;
    std::vector<std::string> efficiencies;
  };
  // Fill returns the index of the first unreached mission, or -1 when there is none. In the first
  // case missions 0 and 1 are listed, 0% included, and 2 is returned. In the third, mission 0 is
  // returned although mission 1 is still listed.
  const Case kCases[] = {
      {{80, 0, -1, -1}, 2, {"80%", "0%"}},
      {{100}, -1, {"100%"}},
      {{-1, 50}, 0, {"50%"}},  // a later result still shows
      {{}, -1, {}},
  };
  // One list serves all cases, so each Fill must also drop the items of the case before.
  UITrxMissionList* list = LoadMissions();
  ASSERT_NE(list, nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.results.size());
    Campaign(c.results);
    EXPECT_EQ(list->Fill(), c.unreached);
    list->Refresh(true);
    ASSERT_EQ(list->GetItemCount(), static_cast<int>(c.efficiencies.size()));
    for (size_t i = 0; i < c.efficiencies.size(); ++i)
      EXPECT_EQ(Text(list->GetRow(static_cast<int>(i)), "textEfficiencyNormal"), c.efficiencies[i]);
  }
  Campaign({80, 0, -1});
  list->Fill();
  list->Refresh(true);
  UIListElement* first = list->GetRow(0);
  // The shown number starts at one and has two digits, so index 0 reads "01.".
  EXPECT_EQ(Text(first, "textIndexNormal"), "01.");
  EXPECT_EQ(Text(first, "textNameNormal"), "MISSION_0");
  // Two reached missions fill rows 0 and 1 of the four, and a row without an item sleeps.
  EXPECT_TRUE(list->GetRow(2)->IsSleeping());
  // A missing mission is skipped.
  game.missions.resize(1);
  // Three results now face a single mission. The unreached result at index 2 has no mission behind
  // it, so it is not returned either.
  EXPECT_EQ(list->Fill(), -1);
  EXPECT_EQ(list->GetItemCount(), 1);
}

// Each row holds the parts of both forms and shows one by waking its texts and putting the other's
// to sleep. The highlight has no normal counterpart and is awake only in the selected row.
TEST_F(GameLists, TheSelectedFormWakesItsTextsAndTheHighlight) {
  UITrxMissionList* list = LoadMissions();
  ASSERT_NE(list, nullptr);
  Campaign({90, 45});
  list->Fill();
  list->Select(1);
  list->Refresh(false);
  UIListElement* normal = list->GetRow(0);
  UIListElement* selected = list->GetRow(1);
  for (const char* id : {"textIndexNormal", "textNameNormal", "textEfficiencyNormal"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Awake(normal, id));
    EXPECT_FALSE(Awake(selected, id));
  }
  for (const char* id :
       {"textIndexSelected", "textNameSelected", "textEfficiencySelected", "bmpSelectedBG"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Awake(normal, id));
    EXPECT_TRUE(Awake(selected, id));
  }
  EXPECT_EQ(Text(selected, "textEfficiencySelected"), "45%");
  EXPECT_EQ(Text(selected, "textIndexSelected"), "02.");
}

TEST_F(GameLists, ARowsSelectButtonSelectsTheItemItShows) {
  UITrxMissionList* list = LoadMissions();
  ASSERT_NE(list, nullptr);
  Campaign(std::vector<int>(10, 50));
  list->Fill();
  // With ten missions and four rows, the rows now show items 5 to 8. The third row therefore
  // stands for item 7, which tells an item index apart from a row index.
  list->SetFirstVisible(5);
  UIListElement* third = list->GetRow(2);
  UIElement* select = dynamic_cast<UIElement*>(third->FindById("btnSelect"));
  ASSERT_NE(select, nullptr);
  EXPECT_TRUE(list->HandleEvent(UIEvent(0, select)));
  EXPECT_EQ(list->GetSelected(), 7);
  // Another sender goes on (and is not taken by the rows).
  EXPECT_FALSE(list->HandleEvent(UIEvent(0, list)));
  EXPECT_EQ(list->GetSelected(), 7);
}

TEST_F(GameLists, TheScrollEventsMoveByOneOnlyWithAValueAndAreConsumed) {
  UITrxMissionList* list = LoadMissions();
  ASSERT_NE(list, nullptr);
  Campaign(std::vector<int>(10, 50));
  list->Fill();
  list->Refresh(false);
  // Event 1001 scrolls down and 1000 scrolls up. A value of zero moves nothing, yet the event
  // still counts as handled.
  EXPECT_TRUE(list->HandleEvent(UIEvent(1001, nullptr, 0.0f)));
  EXPECT_EQ(list->GetFirstVisible(), 0);
  EXPECT_TRUE(list->HandleEvent(UIEvent(1001, nullptr, 1.0f)));
  EXPECT_EQ(list->GetFirstVisible(), 1);
  EXPECT_TRUE(list->HandleEvent(UIEvent(1000, nullptr, 1.0f)));
  // The second step up meets the top of the list: the first visible item stays at 0 and the event
  // is consumed all the same.
  EXPECT_TRUE(list->HandleEvent(UIEvent(1000, nullptr, 1.0f)));
  EXPECT_EQ(list->GetFirstVisible(), 0);
}

TEST_F(GameLists, ARowWithoutOneOfItsPartsFailsTheList) {
  for (const char* part : {"btnSelect", "textIndexSelected", "textEfficiencyNormal",
                           "textEfficiencySelected", "bmpSelectedBG"}) {
    SCOPED_TRACE(part);
    std::string row = MissionRow(part);
    if (std::string(part) == "btnSelect") {
      const std::string button = "<Button id='btnSelect' width='300' height='20'/>";
      // The literal must match the one in MissionRow character for character. If it did not, find
      // would return npos and erase would throw.
      row.erase(row.find(button), button.size());
    }
    EXPECT_EQ(LoadMissions(row), nullptr);
  }
  // The complete row loads, which shows that the failures above came from the part left out.
  EXPECT_NE(LoadMissions(), nullptr);
}

TEST_F(GameLists, TheModListKeepsCopiesThroughARescan) {
  // A height of 40 gives two rows of 20 for the three mods below, and this list scrolls with two
  // buttons in place of a slider.
  auto* list = LoadKept<UITrxModList>(
      "<TrxModList id='m' width='300' height='40' canselect='1'>"
      "<prev id='up' width='20' height='20'/><next id='down' width='20' height='20'/>"
      "<element id='row' height='20'><Button id='btnSelect' width='300' height='20'/>"
      "<StaticBitmap id='bmpIcon' width='16' height='16'/>" +
      TextPart("textNameNormal") + TextPart("textNameSelected") +
      "<StaticBitmap id='bmpSelectedBG' width='300' height='20'/></element></TrxModList>");
  ASSERT_NE(list, nullptr);
  UIModRecord a;
  a.folder = "a";
  a.name = BLWString(u"Alpha");
  a.preview = "mods/a/txmod.dds";
  UIModRecord b = a;
  b.name = BLWString(u"Beta");
  game.mods = {a, b, a};
  list->Fill();
  list->Select(1);
  list->Refresh(false);
  EXPECT_EQ(Text(list->GetRow(0), "textNameNormal"), "Alpha");
  EXPECT_EQ(Text(list->GetRow(1), "textNameSelected"), "Beta");
  auto* icon = dynamic_cast<UIStaticBitmap*>(list->GetRow(0)->FindById("bmpIcon"));
  ASSERT_NE(icon, nullptr);
  // The preview is 8 pixels wide, so the layout's 16 would be lost if the icon took the picture's
  // size.
  EXPECT_EQ(icon->GetWidth(), 16.0f);  // not resized to the picture
  // The mod manager rescans: its records are gone, the list's copies stay.
  game.mods.clear();
  // Clearing alone keeps the vector's storage. Asking for its release as well makes it likelier
  // that a pointer kept into the old records shows up as an error.
  game.mods.shrink_to_fit();
  // Writes the rows anew from what the list itself holds, since the game has no records left at
  // this point.
  list->Refresh(true);
  UIPlacement top;
  top.SetRect(0, 0, 1024, 768);
  list->Draw(top, -30000);
  EXPECT_EQ(Text(list->GetRow(1), "textNameSelected"), "Beta");
  // Only a new Fill takes over the emptied mod list. Drawing must then cope with no items and
  // leave the rows asleep.
  list->Fill();
  EXPECT_EQ(list->GetItemCount(), 0);
  list->Draw(top, -30000);
  EXPECT_TRUE(list->GetRow(0)->IsSleeping());
}

// One row scrolled over three mods: the first's preview, then the layout's
// icon for a mod without one (no line) and for one whose preview does not
// load (its line), not the picture the row showed before.
TEST_F(GameLists, AModWithoutAPreviewShowsTheLayoutsIconNotThePreviousMods) {
  // The layout's own icon has to be available before the load, under a name that differs from the
  // preview's, because the test tells the pictures apart by name.
  pictures->files["base:UI/plain.dds"] = gfx_test::Dds24(4, 4, 200);
  auto* list = LoadKept<UITrxModList>(
      "<TrxModList id='m' width='300' height='20' canselect='1'>"
      "<slider id='s' width='300' height='10' knobWidth='20'/>"
      "<element id='row' height='20'><Button id='btnSelect' width='300' height='20'/>"
      "<StaticBitmap id='bmpIcon' width='16' height='16' image='base:UI/plain.dds'/>" +
      TextPart("textNameNormal") + TextPart("textNameSelected") +
      "<StaticBitmap id='bmpSelectedBG' width='300' height='20'/></element></TrxModList>");
  ASSERT_NE(list, nullptr);
  UIModRecord withPreview;
  withPreview.name = BLWString(u"Alpha");
  withPreview.preview = "mods/a/txmod.dds";
  UIModRecord without = withPreview;
  without.preview = "";
  UIModRecord missing = withPreview;
  // No picture is registered under this path, so loading it fails.
  missing.preview = "mods/b/txmod.dds";
  game.mods = {withPreview, without, missing};
  list->FillMods();
  auto* icon = dynamic_cast<UIStaticBitmap*>(list->GetRow(0)->FindById("bmpIcon"));
  ASSERT_NE(icon, nullptr);
  auto iconName = [&] {
    return icon->GetBitmap() != nullptr ? std::string(icon->GetBitmap()->GetName().GetText())
                                        : std::string("<none>");
  };
  EXPECT_EQ(iconName(), "mods/a/txmod.dds");
  // Drops the lines gathered so far, so that the checks below count only what scrolling prints.
  TakeLines();
  list->SetFirstVisible(1);
  EXPECT_EQ(iconName(), "base:UI/plain.dds");
  EXPECT_EQ(TakeLines(), std::vector<std::string>{});
  // Going back to the first mod puts its preview in the row again. Coming straight from the
  // second, the row would already show the layout's icon and the check would prove nothing.
  list->SetFirstVisible(0);
  list->SetFirstVisible(2);
  EXPECT_EQ(iconName(), "base:UI/plain.dds");
  // Both scroll steps are counted together: the first mod's preview loads silently, and the
  // missing one accounts for the single line.
  EXPECT_EQ(TakeLines().size(), 1u);
}

}  // namespace
