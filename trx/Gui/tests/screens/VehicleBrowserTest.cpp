// The vehicle browsers as the GUI manager makes them, from the game's layout,
// over a catalogue fake and the vehicle info's fake: picking a vehicle fills
// the shared description and slides the info in; the selection lives only
// while the info is shown; closing the browser closes both; an empty
// department slides out by itself; remaining times round up; the
// highlighting switch refills all four; a vehicle gone returns to stock in
// free play only.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/screens/CTrxVehicleBrowser.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/VehicleInfoRecord.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "baselib/console/BLConsoleVar.h"
#include "screens/InGameTestScreens.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The catalogue by department name.
class CatalogueGame : public gui_test::RecordingGame {
 public:
  // An unknown department empties the list and returns false, while a known one without vehicles
  // returns true with an empty list. Clearing matters because the caller's vector may still hold
  // another department's records.
  bool ESquadVehicleCatalogueGetCategory(const char16_t* category,
                                         std::vector<UIVehicleRecord>& vehicles) override {
    const auto found = departments.find(BLWString(category).ToNarrow().GetText());
    vehicles = found != departments.end() ? found->second : std::vector<UIVehicleRecord>{};
    return found != departments.end();
  }
  // Filled before InitIngameGui, which already reads the departments.
  std::map<std::string, std::vector<UIVehicleRecord>> departments;
};

// The vehicle info's role, sliding, recording what the browsers ask.
class BrowserVehicleInfo : public UISlidingDialog, public GuiVehicleInfoRole {
 public:
  bool LoadLayout() override {
    // Without its layout the dialog reports failure and sets no slide.
    if (!LoadFile("base:UI/info.xml")) return false;
    SetSlide(0, 0, 1024, 0, 0.15f);
    return true;
  }
  // Notes the call and then really slides, because the browsers' behaviour depends on whether the
  // info is shown, not only on having called it.
  void SlideIn() override {
    calls.emplace_back("SlideIn");
    UISlidingDialog::SlideIn();
  }
  void SlideOut() override {
    calls.emplace_back("SlideOut");
    UISlidingDialog::SlideOut();
  }
  // Only the name goes into the log; the contents are checked through the shared record.
  void SetVehicle(VehicleInfoRecord& record) override {
    calls.push_back("SetVehicle " + std::string(record.name.ToNarrow().GetText()));
  }
  void ShowVehicle() override { calls.emplace_back("ShowVehicle"); }
  void ResetCrew() override { calls.emplace_back("ResetCrew"); }
  void WakeParts() override { calls.emplace_back("WakeParts"); }
  // This and the next two are required by the role but leave no trace in the log, so an exact
  // comparison of calls says nothing about them.
  void SetFreeplayMode(bool) override {}
  void BuyOne() override {}
  void SellOne() override {}
  Lines calls;
};

// Builds name and prototype path from one word: "Ladder" gives
// "mod:Prototypes/Vehicles/Ladder.txp", the same path the deletion test passes in.
UIVehicleRecord Vehicle(const char* name, bool isNew) {
  UIVehicleRecord v;
  v.name = BLWString(BLString(name).ToWide());
  v.prototype = BLString("mod:Prototypes/Vehicles/%s.txp", name);
  v.price = 500;
  v.seats = 2;
  v.available = true;
  v.isNew = isNew;
  return v;
}

// Brings up the in-game screens over the two fakes. What the browsers show comes from the
// departments set here, and rows follow the order of the records: in the fire department Engine is
// row 0 and Ladder row 1.
class VehicleBrowsers : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/VehicleBrowser/VehicleBrowser.xml", "UI/Game/styles/common.xml"});
    WriteBase("UI/page.xml", "<page version='1' id='page'/>");
    WriteBase("UI/info.xml", "<dialog version='1' id='info' width='10' height='10'/>");
    UIVehicleRecord engine = Vehicle("Engine", true);
    // Six candidates with one not offered leave five for the four slots, so both the skipping and
    // the cut at the last slot are exercised.
    for (int i = 0; i < 6; ++i) {
      UICrewRecord crew;
      crew.name = BLWString(u"CREW_%d", i);
      crew.prototype = BLString("mod:Prototypes/Persons/p%d.txp", i);
      crew.seats = 1;
      crew.available = i != 1;  // the second is not offered
      engine.crews.push_back(crew);
    }
    // More items than the six the description holds, so that the total and the stored items can be
    // told apart.
    for (int i = 0; i < 8; ++i) {
      UIEquipmentRecord item;
      item.name = BLWString(u"EQUIP_%d", i);
      engine.equipment.push_back(item);
    }
    game.departments["Fire Dept"] = {engine, Vehicle("Ladder", false)};
    game.departments["Ambulance"] = {Vehicle("Ambulance", true)};
    game.departments["Police"] = {Vehicle("Patrol", false)};
    // Present but empty, so the lookup succeeds and the browser has nothing to list.
    game.departments["THW"] = {};
    UIGameServices::Set(&game);
    GuiScreenFactory::Set(&factory);
    // Creates the screens and fills the browsers, so the game services and the factory must be set
    // before it.
    ASSERT_TRUE(InitIngameGui());
    TakeLines();  // the statics' layouts are not part of this fixture
    // The fixture only borrows this pointer and does not delete the dialog; it must not be used
    // once DestroyIngameGui has run.
    info = GuiGetScreenAs<BrowserVehicleInfo>(GuiSlot::kVehicleInfo);
    ASSERT_NE(info, nullptr);
  }
  void TearDown() override {
    // The screens go first, while the factory and the catalogue they were made from still exist.
    DestroyIngameGui();
    GuiScreenFactory::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  static CTrxVehicleBrowser* Browser(GuiSlot slot) {
    return GuiGetScreenAs<CTrxVehicleBrowser>(slot);
  }
  // Searches from the row's own element, as the id btnSelect names a button in each row. Gives
  // null for a missing row, a missing button or an element of another type.
  static UIElement* RowButton(CTrxVehicleBrowser* browser, int row) {
    UIListElement* element = browser->GetList()->GetRow(row);
    return element != nullptr ? dynamic_cast<UIElement*>(element->FindById("btnSelect")) : nullptr;
  }

  CatalogueGame game;
  // Supplies the recording dialog for the vehicle info's slot and null for the others.
  gui_test::InGameTestScreens factory{
      gui_test::InGameTestScreens::Browsers(), [](GuiSlot slot) -> UIWindow* {
        return slot == GuiSlot::kVehicleInfo ? new BrowserVehicleInfo() : nullptr;
      }};
  BrowserVehicleInfo* info = nullptr;
};

TEST_F(VehicleBrowsers, TheFourDepartmentsAreFilledInTheirSlots) {
  const struct {
    GuiSlot slot;
    const char* department;
    int vehicles;
  } cases[] = {{GuiSlot::kBrowserAmbulance, "Ambulance", 1},
               {GuiSlot::kBrowserFireDept, "Fire Dept", 2},
               {GuiSlot::kBrowserPolice, "Police", 1},
               {GuiSlot::kBrowserThw, "THW", 0}};
  for (const auto& c : cases) {
    CTrxVehicleBrowser* browser = Browser(c.slot);
    ASSERT_NE(browser, nullptr) << c.department;
    ASSERT_NE(browser->GetList(), nullptr) << c.department;
    // Slot and department name must agree, as the name is the key for the catalogue lookup.
    EXPECT_EQ(browser->GetDepartment(), BLWString(BLString(c.department).ToWide()));
    EXPECT_EQ(browser->GetList()->GetItemCount(), c.vehicles) << c.department;
    EXPECT_EQ(browser->HasVehicles(), c.vehicles > 0) << c.department;
    EXPECT_FALSE(browser->IsUIElementShown()) << c.department;  // at its hidden place
  }
}

TEST_F(VehicleBrowsers, PickingAVehicleOpensTheInfoAndItsClosingDropsTheSelection) {
  CTrxVehicleBrowser* browser = Browser(GuiSlot::kBrowserFireDept);
  browser->ShowNow();
  manager->Update();
  ClickOn(RowButton(browser, 0));
  EXPECT_EQ(browser->GetList()->GetSelected(), 0);
  // The exact order counts: the record is handed over before ShowVehicle, and the crew is reset
  // and the parts woken after that.
  EXPECT_EQ(info->calls,
            (Lines{"SlideIn", "SetVehicle Engine", "ShowVehicle", "ResetCrew", "WakeParts"}));
  EXPECT_TRUE(info->IsUIElementShown());

  // The shared description: the offered candidates in catalogue order in
  // the four slots, the first six equipment items.
  const VehicleInfoRecord& record = TheVehicleInfoRecord();
  EXPECT_EQ(record.prototype, BLString("mod:Prototypes/Vehicles/Engine.txp"));
  // Taken from the two seats every test vehicle has.
  EXPECT_EQ(record.capacity, 2);
  // CREW_1 is not offered, so the later ones move up, and CREW_5 finds no slot left.
  const char16_t* crew[] = {u"CREW_0", u"CREW_2", u"CREW_3", u"CREW_4"};
  for (int i = 0; i < VehicleInfoRecord::kCrewSlots; ++i) {
    // The index counts offered candidates, not catalogue places: slot 1 holds CREW_2 and has index
    // 1.
    EXPECT_EQ(record.crew[i].index, i);
    EXPECT_EQ(record.crew[i].name, BLWString(crew[i])) << i;
  }
  // Counts all the vehicle's items, more than the description stores, so it must not be used as a
  // bound for reading the equipment array.
  EXPECT_EQ(record.equipmentCount, 8);
  EXPECT_EQ(record.equipment[5].name, BLWString(u"EQUIP_5"));
  EXPECT_EQ(record.equipment[5].index, 5);

  // The info closed: the browser drops its selection in its next frame.
  info->SlideOut();
  // The browser finds out by looking at the info in its own frame, so the selection is checked
  // only after an update.
  manager->Update();
  EXPECT_EQ(browser->GetList()->GetSelected(), -1);
}

TEST_F(VehicleBrowsers, ClosingTheBrowserClosesTheInfoToo) {
  CTrxVehicleBrowser* browser = Browser(GuiSlot::kBrowserFireDept);
  browser->ShowNow();
  manager->Update();
  ClickOn(RowButton(browser, 1));
  ASSERT_TRUE(info->IsUIElementShown());
  // Drops the calls made by opening, leaving only those the closing causes.
  info->calls.clear();
  ClickOn(dynamic_cast<UIElement*>(browser->FindById("btnClose")));
  EXPECT_FALSE(browser->IsUIElementShown());
  EXPECT_FALSE(info->IsUIElementShown());
  // Already dropped by the close itself, with no manager update from the test in between.
  EXPECT_EQ(browser->GetList()->GetSelected(), -1);
  // Exactly one call: closing the info must not be asked for again by the browser's own reaction
  // to it.
  EXPECT_EQ(info->calls, Lines{"SlideOut"});
}

TEST_F(VehicleBrowsers, AShownBrowserWithoutVehiclesSlidesOutByItself) {
  CTrxVehicleBrowser* thw = Browser(GuiSlot::kBrowserThw);
  thw->SlideIn();
  // Sliding in does not check for vehicles; the empty list is noticed in the next update.
  EXPECT_TRUE(thw->IsUIElementShown());
  manager->Update();
  EXPECT_FALSE(thw->IsUIElementShown());
}

TEST_F(VehicleBrowsers, RemainingTimesRoundUpToWholeSeconds) {
  const struct {
    float seconds;
    // Rounding up keeps a running time from showing 0 before it is over: 0.01 gives 1, while
    // exactly 12.0 stays 12. The negative value -1 comes through as -1.
    int shown;
  } cases[] = {{12.2f, 13}, {12.0f, 12}, {0.01f, 1}, {0.0f, 0}, {-1.0f, -1}};
  CTrxVehicleBrowser* browser = Browser(GuiSlot::kBrowserFireDept);
  for (const auto& c : cases) {
    EXPECT_EQ(VehicleBrowserSeconds(c.seconds), c.shown) << c.seconds;
    // The row is found by the vehicle's name, and the rounded value is stored in its entry; Ladder
    // is row 1.
    ASSERT_TRUE(browser->SetRemainingTimeByName("Ladder", c.seconds));
    EXPECT_EQ(browser->GetList()->GetEntry(1)->remainingSeconds, c.shown) << c.seconds;
  }
  // An unknown name is reported by the return value.
  EXPECT_FALSE(browser->SetRemainingTimeByName("No such vehicle", 3.0f));
  EXPECT_TRUE(browser->SetItemEnabledByName("Ladder", false));
  EXPECT_TRUE(browser->GetList()->GetEntry(1)->disabled);
}

TEST_F(VehicleBrowsers, SwitchingTheHighlightingOffRefillsAllFourWithoutBlinking) {
  BLConsoleVar* highlight = BLConsoleVarRegistry::GetInstance()->Find("tx_highlightnewvehicles");
  ASSERT_NE(highlight, nullptr);
  // Set explicitly so that the result does not depend on the variable's default or on an earlier
  // test.
  highlight->SetBool(true);
  UpdateVehicleBrowsers(true);
  // Engine and Ambulance are marked new in the catalogue and blink; Ladder is not new and stays
  // steady even with the highlighting on.
  EXPECT_TRUE(Browser(GuiSlot::kBrowserFireDept)->GetList()->GetEntry(0)->blinking);
  EXPECT_TRUE(Browser(GuiSlot::kBrowserAmbulance)->GetList()->GetEntry(0)->blinking);
  EXPECT_FALSE(Browser(GuiSlot::kBrowserFireDept)->GetList()->GetEntry(1)->blinking);
  UpdateVehicleBrowsers(false);
  // Police and THW have nothing new to blink, so the ambulance and fire department lists are the
  // ones that must have changed.
  for (GuiSlot slot : {GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept,
                       GuiSlot::kBrowserPolice, GuiSlot::kBrowserThw}) {
    UITrxVehicleList* list = Browser(slot)->GetList();
    EXPECT_FALSE(list->AnyBlinking());
  }
}

TEST_F(VehicleBrowsers, AVehicleGoneReturnsToStockInFreePlayOnly) {
  CTrxVehicleBrowser* browser = Browser(GuiSlot::kBrowserFireDept);
  VehicleListEntry* ladder = browser->GetList()->GetEntry(1);
  // Sets known numbers by hand, both above zero, so that a move in either direction would show.
  ladder->inUse = 2;
  ladder->stock = 1;
  const GuiDeletedObject gone{nullptr, true, false, "mod:Prototypes/Vehicles/Ladder.txp"};
  OnInterfaceObjectDeleted(gone);  // not free play
  EXPECT_EQ(ladder->inUse, 2);
  game.freeplay = true;
  // The same object is reported again, so the game's free play flag is the only difference from
  // the call before.
  OnInterfaceObjectDeleted(gone);
  // One vehicle moves from use to stock: 2 and 1 become 1 and 2, and the sum stays 3.
  EXPECT_EQ(ladder->inUse, 1);
  EXPECT_EQ(ladder->stock, 2);
  EXPECT_EQ(browser->CountVehicles(), 3);
  // The lookup gives the list's own entry, not a copy, so changes made through it reach the
  // browser. A path no browser lists gives null, which callers have to check.
  EXPECT_EQ(FindVehicleBrowserEntry("mod:Prototypes/Vehicles/Ladder.txp"), ladder);
  EXPECT_EQ(FindVehicleBrowserEntry("mod:Prototypes/Vehicles/None.txp"), nullptr);
}

}  // namespace
