// The vehicle list: what Fill takes from the catalogue, a row's parts for
// an entry (remaining time through the checked format, seats, price,
// number left), a blinking row pressed, the in-use count in and outside
// free play, and which entries may be added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "baselib/xml/StringTableManager.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Row template with the parts the list finds by id: two versions of the price, number left,
// remaining time, eight seat pictures, and the pictures for the vehicle, the selection and the
// disabled state.
std::string Parts() {
  std::string row =
      "<element id='row' height='60'><Button id='btnSelect' width='200' height='60'/>";
  for (const char* id : {"textPrice", "textPriceSelected", "textNumAvailable", "textRemainingTime"})
    row += std::string("<StaticText id='") + id + "' font='base:Fonts/t' width='80' height='20'/>";
  for (int i = 0; i < 8; ++i)
    row += "<StaticBitmap id='imgSlot" + std::to_string(i) + "' width='8' height='8'/>";
  for (const char* id : {"imgVehicle", "imgSelected", "imgDisabled"})
    row += std::string("<StaticBitmap id='") + id + "' width='200' height='60'/>";
  return row + "</element>";
}

class VehicleLists : public gui_test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    UIGameServices::Set(&game);
    pictures->files["UI/lf.dds"] = gfx_test::Dds24(16, 8, 100);
    WriteBase("Specs/strings.xml",
              "<strings><string name='ID_PLANE_DURATION'>%d:%02d min</string></strings>");
    // The format of the remaining time must be in the string table before a row shows one, so the
    // file is written and loaded ahead of any list.
    StringTableManager::GetInstance().LoadFile("base:Specs/strings.xml");
    // Prices run from 100 to 400 and seats from 1 to 4. Number 3 is not available and number 1 is
    // new, so Fill leaves three entries whose indices match the catalogue's.
    for (int i = 0; i < 4; ++i) {
      UIVehicleRecord v;
      v.prototype = BLString("mod:Prototypes/Vehicles/Fire Department/v%d.txp", i);
      v.name = BLWString(u"V%d", i);
      v.picture = "UI/lf.dds";
      v.price = 100 * (i + 1);
      v.seats = i + 1;
      v.available = i != 3;
      v.isNew = i == 1;
      game.catalogue.push_back(v);
    }
    // Entry 0 becomes the vehicle of which only one may exist; the last test depends on this
    // index.
    game.catalogue[0].prototype = VehicleListEntry::kSingleVehicle;
  }
  // 180 high with rows of 60 gives three rows, so the three available vehicles are all visible and
  // row i shows entry i.
  UITrxVehicleList* Load() {
    return LoadKept<UITrxVehicleList>(
        "<TrxVehicleList id='l' width='200' height='180' canselect='1'>"
        "<slider id='s' width='10' height='180' knobWidth='10'/>" +
        Parts() + "</TrxVehicleList>");
  }
  // A part that is not found counts as not awake, so a mistyped id shows up only where true is
  // expected.
  static bool Awake(UIElement* row, const std::string& id) {
    auto* part = dynamic_cast<UIElement*>(row->FindById(id.c_str()));
    return part != nullptr && !part->IsSleeping();
  }
  static std::string Text(UIElement* row, const char* id) {
    auto* text = dynamic_cast<UIStaticText*>(row->FindById(id));
    return text != nullptr ? std::string(text->GetText().ToNarrow().GetText()) : "<none>";
  }
  gui_test::RecordingGame game;
};

TEST_F(VehicleLists, FillTakesTheAvailableVehiclesAndBlinksTheNewOnes) {
  UITrxVehicleList* list = Load();
  ASSERT_NE(list, nullptr);
  // The second argument decides whether new vehicles blink: entry 1 does with true, and filling
  // again with false clears it.
  list->Fill(u"fire", true);
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_FALSE(list->GetEntry(0)->blinking);
  EXPECT_TRUE(list->GetEntry(1)->blinking);
  EXPECT_TRUE(list->AnyBlinking());
  list->Fill(u"fire", false);
  EXPECT_FALSE(list->AnyBlinking());
  list->Fill(u"elsewhere", true);
  EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(VehicleLists, ARowShowsItsEntry) {
  UITrxVehicleList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Fill(u"fire", false);
  UIListElement* row = list->GetRow(2);  // 3 seats, price 300
  // The entry has 3 seats, so pictures 0 to 2 are awake and 3 to 7 sleep.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Awake(row, "imgSlot" + std::to_string(i)), i < 3) << i;
  EXPECT_EQ(Text(row, "textPrice"), "300");
  EXPECT_TRUE(Awake(row, "textPrice"));
  EXPECT_FALSE(Awake(row, "textNumAvailable"));  // no number: -1
  EXPECT_FALSE(Awake(row, "imgDisabled"));

  list->SetEnabled(2, false);
  EXPECT_TRUE(Awake(row, "imgDisabled"));
  // Being disabled is not enough to show a time; one must be set as well. 125 s is 2 x 60 + 5, and
  // %02d pads the 5 to give 2:05. A time of -1 takes the text away again.
  EXPECT_FALSE(Awake(row, "textRemainingTime"));
  list->SetRemainingTime(2, 125);
  EXPECT_TRUE(Awake(row, "textRemainingTime"));
  EXPECT_EQ(Text(row, "textRemainingTime"), "2:05 min");
  list->SetRemainingTime(2, -1);
  EXPECT_FALSE(Awake(row, "textRemainingTime"));
  auto* button = dynamic_cast<UIButton*>(row->FindById("btnSelect"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetState(), UISelectable::kDisabled);
  list->SetEnabled(2, true);
  // Only the disabled state is ruled out, since an enabled button may be in any of several others.
  EXPECT_NE(button->GetState(), UISelectable::kDisabled);

  list->Select(2);
  list->Refresh(false);
  // Selecting swaps the two price texts: the selected version wakes and the normal one sleeps, so
  // they are never shown together.
  EXPECT_TRUE(Awake(row, "textPriceSelected"));
  EXPECT_FALSE(Awake(row, "textPrice"));
  EXPECT_TRUE(Awake(row, "imgSelected"));
}

TEST_F(VehicleLists, AFormatOfOtherConversionsIsShownAsItStands) {
  WriteBase("Specs/strings.xml",
            "<strings><string name='ID_PLANE_DURATION'>%s%n</string></strings>");
  // SetUp has already loaded a good format under the same id, so the table is emptied before the
  // new file is read.
  StringTableManager::GetInstance().Clear();
  StringTableManager::GetInstance().LoadFile("base:Specs/strings.xml");
  UITrxVehicleList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Fill(u"fire", false);
  // Drops what was logged up to here, so the comparison below sees only the line about the format.
  TakeLines();
  list->SetEnabled(0, false);
  list->SetRemainingTime(0, 125);
  // The format gets two integers. Given to printf, %s and %n would take them for pointers, so a
  // text with other conversions must be shown unformatted.
  EXPECT_EQ(Text(list->GetRow(0), "textRemainingTime"), "%s%n");
  EXPECT_EQ(TakeLines(), Lines{"?UIFormatText(): '%s%n' is not a text of dd"});
}

TEST_F(VehicleLists, APressedBlinkingRowStopsOnlyItsOwnBlinking) {
  UITrxVehicleList* list = Load();
  ASSERT_NE(list, nullptr);
  // Filled with false, so the two blinking rows come from SetBlinking alone.
  list->Fill(u"fire", false);
  list->SetBlinking(0, true);
  list->SetBlinking(1, true);
  auto* select = dynamic_cast<UIElement*>(list->GetRow(1)->FindById("btnSelect"));
  ASSERT_NE(select, nullptr);
  // The event names only the button that sent it. The list has to find the row from that, then
  // selects entry 1 and ends its blinking.
  EXPECT_TRUE(list->HandleEvent(UIEvent(0, select)));
  EXPECT_EQ(list->GetSelected(), 1);
  EXPECT_FALSE(list->GetEntry(1)->blinking);
  EXPECT_TRUE(list->GetEntry(0)->blinking);
  // The game's scroll events are not the vehicle list's.
  EXPECT_FALSE(list->HandleEvent(UIEvent(1001, nullptr, 1.0f)));
}

TEST_F(VehicleLists, InUseIsCountedOnceASecondInFreePlayOnly) {
  UITrxVehicleList* list = Load();
  ASSERT_NE(list, nullptr);
  const std::string v1 = "mod:Prototypes/Vehicles/Fire Department/v1.txp";
  game.onMap[v1] = 2;
  game.ordered[v1] = 1;
  game.exists = true;
  services.time = 10;
  list->Fill(u"fire", false);
  list->Update();
  EXPECT_EQ(list->GetEntry(1)->inUse, 0);  // not free play
  game.freeplay = true;
  list->Fill(u"fire", false);
  // Fill counts at once, without waiting for an Update: 2 on the map and 1 ordered make 3.
  EXPECT_EQ(list->GetEntry(1)->inUse, 3);
  game.onMap[v1] = 5;
  services.time = 10.5;
  list->Update();
  // Half a second after the count at 10 the old number stays, although 5 are on the map by now. At
  // 11.0 the second is over and 5 + 1 gives 6.
  EXPECT_EQ(list->GetEntry(1)->inUse, 3);
  services.time = 11.0;
  list->Update();
  EXPECT_EQ(list->GetEntry(1)->inUse, 6);
  game.base[v1] = 4;
  list->UpdateStock();
  EXPECT_EQ(list->GetEntry(1)->stock, 4);
  EXPECT_EQ(list->GetEntry(0)->stock, -1);
  // Entry 1 adds 6 in use and 4 in stock. Entries 0 and 2 have none in use, and their stock of -1
  // goes into the sum as it is, which makes 8.
  EXPECT_EQ(list->GetTotalCount(), 6 + 4 - 1 - 1);
}

TEST_F(VehicleLists, OfTheSingleVehicleAtMostOneMayExist) {
  UITrxVehicleList* list = Load();
  ASSERT_NE(list, nullptr);
  list->Fill(u"fire", false);
  for (int i = 0; i < list->GetItemCount(); ++i) EXPECT_TRUE(list->GetEntry(i)->CanAdd()) << i;
  list->GetEntry(0)->inUse = 1;  // one on the map
  // The same count on an ordinary vehicle, to show that the limit depends on the prototype and not
  // on inUse alone.
  list->GetEntry(1)->inUse = 1;
  EXPECT_FALSE(list->GetEntry(0)->CanAdd());
  EXPECT_TRUE(list->GetEntry(1)->CanAdd());
  EXPECT_TRUE(list->GetEntry(2)->CanAdd());
  list->GetEntry(0)->stock = 1;
  // Returning moves one vehicle from in use to stock, 1 and 1 becoming 0 and 2, and taking moves
  // it back. Both change the entry only; the catalogue is not asked.
  list->GetEntry(0)->ReturnToStock();
  EXPECT_EQ(list->GetEntry(0)->inUse, 0);
  EXPECT_EQ(list->GetEntry(0)->stock, 2);
  list->GetEntry(0)->TakeFromStock();
  EXPECT_EQ(list->GetEntry(0)->inUse, 1);
  // Without a case match too.
  list->GetEntry(1)->vehicle.prototype = "MOD:prototypes/vehicles/fire department/LF_BODY.txp";
  // inUse of entry 1 is still 1 from above, and it could be added then. Only the prototype has
  // changed, so the refusal comes from the path matching in spite of its different case.
  EXPECT_FALSE(list->GetEntry(1)->CanAdd());
}

}  // namespace
