// The vehicle info from the game's layout, as the GUI manager makes it, over
// a game fake: adding and removing crew by seats and capacity (at most eight,
// whatever the catalogue says), the free play's counters and buy rule, the
// crew prices in free play, the pause at the lowest difficulty, the help
// texts, the order with its crew and prices, buying for a vehicle in no
// browser, and the UI tool's crew and equipment pictures on the buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/CTrxVehicleBrowser.h"
#include "Gui/screens/CTrxVehicleInfo.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/widgets/UITrxButton.h"
#include "Gui/widgets/UITrxVehicleList.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/math/BLRand.h"
#include "screens/InGameTestScreens.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The engine's path is the link between the parts of these tests: SetUp lists it in the catalogue,
// and Pick gives it to the record by default. A record with another path, as in the last test,
// matches no browser entry.
constexpr const char* kEngine = "mod:Prototypes/Vehicles/Fire Department/engine.txp";
constexpr const char* kFighter = "mod:Prototypes/Persons/Fire Department/fighter.txp";
constexpr const char* kFighterB = "mod:Prototypes/Persons/Fire Department/fighter_b.txp";

// The crew, arrival and catalogue answers these tests need on top of the recording fake; money,
// prices and the Pause/Resume lines still come from the base class.
class OrderGame : public gui_test::RecordingGame {
 public:
  // Only "Fire Dept" has vehicles. The other categories get an empty list but still the answer
  // true, where the base fake answers false for an empty list.
  bool ESquadVehicleCatalogueGetCategory(const char16_t* category,
                                         std::vector<UIVehicleRecord>& vehicles) override {
    vehicles =
        BLWString(category) == BLWString(u"Fire Dept") ? fire : std::vector<UIVehicleRecord>{};
    return true;
  }
  int ESceneCountObjectsOfPrototype(const char* prototype) override {
    // The count check keeps operator[] from inserting an entry for a prototype that is merely
    // asked about; an unlisted one counts as 0.
    return persons.count(prototype) ? persons[prototype] : 0;
  }
  // Orders are copied and kept in the order they arrive, so a test can check both how many were
  // sent and what each held.
  void ESquadArrivalsOrder(const UISquadOrder& order) override { orders.push_back(order); }
  std::vector<UIVehicleRecord> fire;
  std::map<std::string, int> persons;
  std::vector<UISquadOrder> orders;
};

// Finds the console variable or makes it when no one has registered it yet. The value is assigned
// on both paths, so one left by an earlier test or loop pass does not carry over.
BLConsoleVar& InfoVar(const char* name, float value) {
  BLConsoleVar* found = BLConsoleVarRegistry::GetInstance()->Find(name);
  if (found == nullptr) found = new BLConsoleVar(name, value, 0, nullptr);
  *found = value;
  return *found;
}

class VehicleInfos : public gui_test::GuiManagerTest {
 protected:
  // The base SetUp comes first because it makes the data folder and the manager used below. Widget
  // types, layouts, console variables, game and factory are then all in place before InitIngameGui
  // makes the screens.
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/VehicleBrowser/VehicleInfo.xml",
                 "UI/Game/VehicleBrowser/VehicleBrowser.xml", "UI/Game/styles/common.xml"});
    WriteBase("UI/page.xml", "<page version='1' id='page'/>");
    // Not the lowest difficulty, so showing the info does not pause the game unless a test sets 0
    // itself.
    InfoVar("tx_difficulty", 2);
    InfoVar("tx_gamespeed", 1);
    UIVehicleRecord engine;
    engine.name = BLWString(u"ID_NAME_ENGINE");
    engine.prototype = kEngine;
    engine.price = 1000;
    engine.speed = 120;
    engine.seats = 3;
    engine.available = true;
    // The single catalogue vehicle, which is why the free play test can take entry 0 of the fire
    // browser as this engine.
    game.fire = {engine};
    // The budget the expected sums start from: 5000 less the vehicle's 1000 leaves 4000 for crew.
    game.missionMoney = 5000;
    UIGameServices::Set(&game);
    GuiScreenFactory::Set(&factory);
    ASSERT_TRUE(InitIngameGui());
    TakeLines();  // the statics' layouts are not part of this fixture
    info = GuiGetScreenAs<CTrxVehicleInfo>(GuiSlot::kVehicleInfo);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->IsSleeping());  // made, then hidden
  }
  // The screens go while the manager still runs, since the base TearDown stops it. The factory is
  // a member of this fixture, so its global pointer is cleared before the fixture dies.
  void TearDown() override {
    DestroyIngameGui();
    GuiScreenFactory::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  // A vehicle of the capacity with candidates of the seats; candidate i
  // costs 100 * (i + 1).
  void Pick(int capacity, std::vector<int> seats, const char* prototype = kEngine) {
    // Starts from an empty record, so a second Pick in the same test keeps no candidates of the
    // first.
    record = VehicleInfoRecord();
    record.name = BLWString(u"ID_NAME_ENGINE");
    record.prototype = prototype;
    record.price = 1000;
    record.speed = 120;
    record.capacity = capacity;
    // Comes back as the order's transportPlaces.
    record.loadSpace = 1;
    // At most four candidates are filled in; further seats in the list are ignored.
    for (size_t i = 0; i < seats.size() && i < 4; ++i) {
      VehicleInfoRecord::Crew& crew = record.crew[i];
      crew.name = BLWString(u"CREW_%d", static_cast<int>(i));
      crew.picture = "UI/Game/white4x4";
      crew.prototype = kFighter;
      crew.seats = seats[i];
      crew.price = 100 * static_cast<int>(i + 1);
      // The index equals the candidate's position, so AddedIndexes can be read as candidate
      // numbers.
      crew.index = static_cast<int>(i);
    }
    info->SlideIn();
    info->SetVehicle(record);
    info->ShowVehicle();
    info->ResetCrew();
    info->WakeParts();
    // One manager frame after the info is filled, before the test clicks or reads anything.
    manager->Update();
  }
  // Null when the layout has no such id or the object found is not a UIElement.
  UIElement* Element(const std::string& id) {
    return dynamic_cast<UIElement*>(info->FindById(id.c_str()));
  }
  // The button of the k-th added crew member. These buttons are reused as crew come and go, so k
  // is a place on the screen and not a candidate number.
  UITrxSimpleButton* Added(int k) {
    return dynamic_cast<UITrxSimpleButton*>(Element("bntActCrewp" + std::to_string(k)));
  }
  // Adds through a real click, button down in one frame and up in the next, so the hit test and
  // event path are exercised too. It also leaves the mouse on the candidate.
  void AddCandidate(int slot) { ClickOn(Element("bntPotCrewp" + std::to_string(slot))); }
  std::string Text(const char* id) {
    auto* text = dynamic_cast<UIStaticText*>(Element(id));
    if (text == nullptr) return "<none>";
    // The string key wins over the text when there is one, so help texts compare by id, such as
    // ID_STATIC_HELP_ADD_CREW, while counters and prices compare by what is shown.
    const BLWString& shown = text->GetTextKey().Length() > 0 ? text->GetTextKey() : text->GetText();
    return std::string(shown.ToNarrow().GetText());
  }
  // A missing element counts as not awake, so a false result alone does not prove that the id
  // exists.
  bool Awake(const char* id) {
    UIElement* element = Element(id);
    return element != nullptr && !element->IsSleeping();
  }
  // The candidate numbers in button order, which after a removal differs from the order of adding.
  // Buttons without an index are empty and skipped.
  std::vector<int> AddedIndexes() {
    std::vector<int> indexes;
    for (int k = 0; k < CTrxVehicleInfo::kAddedCrew; ++k)
      if (Added(k) != nullptr && Added(k)->HasIndex()) indexes.push_back(Added(k)->GetIndex());
    return indexes;
  }

  OrderGame game;
  // The factory offers the browsers and the vehicle info. The browsers are needed because the free
  // play counters and purchases work on their list entries.
  gui_test::InGameTestScreens factory{[] {
    std::vector<GuiSlot> slots = gui_test::InGameTestScreens::Browsers();
    slots.push_back(GuiSlot::kVehicleInfo);
    return slots;
  }()};
  // Borrowed from the GUI and not valid after DestroyIngameGui.
  CTrxVehicleInfo* info = nullptr;
  // A member rather than a local of Pick, so the record handed to SetVehicle outlives the call and
  // a test can still change it.
  VehicleInfoRecord record;
};

TEST_F(VehicleInfos, ACandidateThatWouldExceedTheSeatsIsRefused) {
  Pick(3, {2, 2});
  AddCandidate(0);
  // Two seats are taken of three, so this candidate would need a fourth. It is refused whole, and
  // its price of 200 is not charged either.
  AddCandidate(1);
  EXPECT_EQ(AddedIndexes(), std::vector<int>{0});
  EXPECT_EQ(info->GetSeatsTaken(), 2);
  EXPECT_EQ(info->GetRemainingBudget(), 5000 - 1000 - 100);
  EXPECT_EQ(Text("textRemainingBudget"), "3900");
}

TEST_F(VehicleInfos, AChangeOfTheMoneyKeepsTheAddedCrewCharged) {
  Pick(3, {1, 1});
  AddCandidate(0);
  AddCandidate(1);
  ASSERT_EQ(info->GetRemainingBudget(), 5000 - 1000 - 300);
  // An earning: the panels are shown again with the new money, the crew
  // still added and still to be paid.
  game.missionMoney = 1300;
  RefreshFreeplayPanels();
  EXPECT_EQ(info->GetAddedCount(), 2);
  EXPECT_EQ(info->GetRemainingBudget(), 0);
  EXPECT_TRUE(Awake("btnOk"));
  game.missionMoney = 1299;
  RefreshFreeplayPanels();
  EXPECT_EQ(info->GetRemainingBudget(), -1);
  EXPECT_FALSE(Awake("btnOk"));
  // The price shown is the vehicle's alone, without the 300 for the crew.
  EXPECT_EQ(Text("textPriceNormal"), "1000");
}

// The crew and equipment pictures the UI tool writes, each base name in the
// three states its button takes.
TEST_F(VehicleInfos, TheToolsCrewAndEquipmentPicturesDressTheButtonsInThreeStates) {
  const char* const bases[] = {"Crew/firefighter",  "Crew/paramedic",      "Crew/doctor",
                               "Crew/police",       "Crew/technician",     "Equipment/hose",
                               "Equipment/axe",     "Equipment/stretcher", "Equipment/extinguisher",
                               "Equipment/spreader"};
  for (const char* base : bases) {
    SCOPED_TRACE(base);
    const std::string picture = std::string("UI/Game/VehicleBrowser/") + base;
    record = VehicleInfoRecord();
    record.prototype = kEngine;
    record.capacity = 2;
    // Both buttons get the same base name without state or extension; each must find its three
    // pictures from it.
    record.crew[0].picture = picture.c_str();
    record.crew[0].seats = 1;
    record.crew[0].index = 0;
    record.equipmentCount = 1;
    record.equipment[0].picture = picture.c_str();
    record.equipment[0].index = 0;
    info->SlideIn();
    info->SetVehicle(record);
    info->ShowVehicle();
    info->ResetCrew();
    info->WakeParts();
    TakeLines();
    for (const char* id : {"bntPotCrewp0", "bntEquipp0"}) {
      auto* button = dynamic_cast<UITrxSimpleButton*>(Element(id));
      ASSERT_NE(button, nullptr) << id;
      const Bitmap* normal = button->GetLook(UISelectable::kNormal).image;
      const Bitmap* over = button->GetLook(UISelectable::kHighlighted).image;
      const Bitmap* pressed = button->GetLook(UISelectable::kPressed).image;
      ASSERT_NE(normal, nullptr) << id;
      ASSERT_NE(over, nullptr) << id;
      ASSERT_NE(pressed, nullptr) << id;
      // These compare Bitmap objects, not pixels: a state that fell back to another state's bitmap
      // would fail here.
      EXPECT_NE(normal, over) << id;
      EXPECT_NE(normal, pressed) << id;
      EXPECT_NE(over, pressed) << id;
      EXPECT_EQ(normal->GetWidth(), 64) << id;
      EXPECT_EQ(pressed->GetHeight(), 64) << id;
    }
  }
  EXPECT_EQ(TakeLines(), Lines{});
}

TEST_F(VehicleInfos, RemovingTheFirstOfThreeMovesTheThirdIntoItsButton) {
  Pick(3, {1, 1, 1});
  AddCandidate(0);
  AddCandidate(1);
  AddCandidate(2);
  ASSERT_EQ(AddedIndexes(), (std::vector<int>{0, 1, 2}));
  ClickOn(Added(0));
  // The last added member fills the gap instead of all moving up: {0, 1, 2} becomes {2, 1}, and
  // the third button falls asleep.
  EXPECT_EQ(AddedIndexes(), (std::vector<int>{2, 1}));
  EXPECT_TRUE(Added(2)->IsSleeping());
  EXPECT_EQ(info->GetNumAddedCrew(), 2);
  EXPECT_EQ(info->GetSeatsTaken(), 2);
  // Candidates 1 and 2 remain, at 200 and 300; the removed one's 100 is given back.
  EXPECT_EQ(info->GetRemainingBudget(), 5000 - 1000 - 300 - 200);
}

TEST_F(VehicleInfos, ALargeCapacityAddsAtMostEightAndWakesAtMostTwelveMarkers) {
  game.missionMoney = 100000;
  Pick(12, {1});
  // Ten clicks on one candidate: the same one may be added repeatedly, and with one seat each the
  // capacity of 12 would admit all ten, so only the button limit stops it.
  for (int i = 0; i < 10; ++i) AddCandidate(0);
  EXPECT_EQ(info->GetNumAddedCrew(), CTrxVehicleInfo::kAddedCrew);
  // Markers 0 to 3 are expected asleep, matching in number the seats left free: 12 less the 8
  // taken.
  for (int i = 0; i < CTrxVehicleInfo::kSeatMarkers; ++i)
    EXPECT_EQ(Awake(("selp" + std::to_string(i)).c_str()), i >= 4) << i;
}

TEST_F(VehicleInfos, InFreePlayAFullBaseSleepsTheBuyButton) {
  info->SetFreeplayMode(true);
  UpdateVehicleBrowsers(false);
  CTrxVehicleBrowser* fire = GuiGetScreenAs<CTrxVehicleBrowser>(GuiSlot::kBrowserFireDept);
  ASSERT_NE(fire, nullptr);
  VehicleListEntry* entry = fire->GetList()->GetEntry(0);
  ASSERT_NE(entry, nullptr);
  // Plenty of money, so a sleeping buy button can only come from the parking space.
  game.missionMoney = 1000000;
  struct Case {
    int stock, inUse;
    const char* parking;
    bool buy, sell;
  };
  // The base holds 30 and vehicles in use count as well: 20 + 10 leaves 0, 5 + 10 leaves 15, 0 + 3
  // leaves 27. Buying needs a free place, selling needs one in stock.
  for (const Case c : {Case{20, 10, "0/30", false, true}, Case{5, 10, "15/30", true, true},
                       Case{0, 3, "27/30", true, false}}) {
    SCOPED_TRACE(c.parking);
    entry->stock = c.stock;
    entry->inUse = c.inUse;
    // The counters are written into the entry first, because it is showing the vehicle again that
    // brings them to the texts and buttons.
    Pick(3, {1});
    EXPECT_EQ(Text("textRemainingParkingSpace"), c.parking);
    EXPECT_EQ(Awake("btnFreeplayBuy"), c.buy);
    EXPECT_EQ(Awake("btnFreeplaySell"), c.sell);
    EXPECT_EQ(Awake("btnOk"), c.stock > 0);  // nothing in stock, nothing to send
  }
}

TEST_F(VehicleInfos, AFreePlayCrewPriceGrowsWithThePersonsOfItsKindInTheScene) {
  info->SetFreeplayMode(true);
  game.prices.priceIncrease = 10.0f;
  VehicleInfoRecord::Crew crew;
  crew.prototype = kFighter;
  crew.price = 100;
  crew.freeplayPrice = 250;
  for (int n : {0, 1, 2, 5}) {
    game.persons[kFighter] = n;
    // Ten percent compounded per person and rounded to the nearest whole: 250, 275, 303 (from
    // 302.5) and 403 (from 402.6) for 0, 1, 2 and 5 persons.
    EXPECT_EQ(info->CrewPrice(crew), static_cast<int>(std::floor(std::pow(1.1, n) * 250 + 0.5)))
        << n;
  }
  crew.alternative = kFighterB;  // both kinds count
  game.persons[kFighter] = 1;
  game.persons[kFighterB] = 1;
  // One person of each kind makes two, so the factor is 1.1 squared and the price 303.
  EXPECT_EQ(info->CrewPrice(crew), static_cast<int>(std::floor(1.21 * 250 + 0.5)));
  crew.freeplayPrice = 0;  // the plain price then
  game.persons.clear();
  EXPECT_EQ(info->CrewPrice(crew), 100);
  info->SetFreeplayMode(false);
  game.persons[kFighter] = 4;
  EXPECT_EQ(info->CrewPrice(crew), 100);
}

TEST_F(VehicleInfos, TheLowestDifficultyPausesACampaignMissionWhileTheInfoIsAwake) {
  game.exists = true;
  for (int difficulty : {0, 1}) {
    SCOPED_TRACE(difficulty);
    InfoVar("tx_difficulty", static_cast<float>(difficulty));
    InfoVar("tx_gamespeed", 1);
    // Drops the calls of the previous pass, so the comparison below sees exactly one pause and one
    // resume, or nothing.
    game.calls.clear();
    Pick(3, {1});
    EXPECT_EQ(info->IsPausingGame(), difficulty == 0);
    EXPECT_EQ(Awake("bmpPauseOverlay"), difficulty == 0);
    // The fake's GamePause only records the call, so the test sets the speed itself for the
    // closing info to find.
    InfoVar("tx_gamespeed", difficulty == 0 ? 0.0f : 1.0f);  // what the pause did
    ClickOn(Element("btnCancel"));
    EXPECT_TRUE(info->IsSleeping());
    EXPECT_EQ(game.calls, difficulty == 0 ? (Lines{"Pause()", "Resume()"}) : Lines{});
  }
  // Free play and the tutorial never pause.
  InfoVar("tx_difficulty", 0);
  InfoVar("tx_gamespeed", 1);
  // One flag at a time, so free play and the tutorial are each shown to prevent the pause on their
  // own, at the difficulty that would otherwise cause it.
  for (bool freeplay : {true, false}) {
    game.freeplay = freeplay;
    game.tutorial = !freeplay;
    game.calls.clear();
    Pick(3, {1});
    EXPECT_FALSE(info->IsPausingGame());
    EXPECT_EQ(game.calls, Lines{});
  }
}

TEST_F(VehicleInfos, HoveringACandidateShowsTheAddHelpAndEmptySpaceHidesIt) {
  Pick(3, {1, 1});
  EXPECT_FALSE(Awake("textHelp"));
  UIElement* candidate = Element("bntPotCrewp1");
  ASSERT_NE(candidate, nullptr);
  // The middle in the element's own units; TransformPoint then changes x and y in place to screen
  // pixels for the mouse.
  float x = candidate->GetWidth() / 2, y = candidate->GetHeight() / 2;
  candidate->GetScreenPlacement().TransformPoint(x, y);
  MoveTo(static_cast<int>(x), static_cast<int>(y));
  manager->Update();
  EXPECT_TRUE(Awake("textHelp"));
  EXPECT_EQ(Text("textHelp"), "ID_STATIC_HELP_ADD_CREW");
  AddCandidate(0);
  UIElement* added = Added(0);
  x = added->GetWidth() / 2, y = added->GetHeight() / 2;
  added->GetScreenPlacement().TransformPoint(x, y);
  MoveTo(static_cast<int>(x), static_cast<int>(y));
  manager->Update();
  EXPECT_EQ(Text("textHelp"), "ID_STATIC_HELP_REMOVE_CREW");
  MoveTo(1020, 764);  // outside every element
  manager->Update();
  EXPECT_FALSE(Awake("textHelp"));
}

TEST_F(VehicleInfos, TheOrderTakesTheAlternativeForEvenDrawsAndChargesEveryone) {
  Pick(4, {1, 1, 1});
  // Set after Pick has handed the record over, so an even draw can give the alternative only if
  // the info still reads this record after SetVehicle.
  for (int i = 0; i < 3; ++i) record.crew[i].alternative = kFighterB;
  AddCandidate(0);
  AddCandidate(1);
  AddCandidate(2);
  // Draws the three numbers ahead, then seeds again so the order meets the same sequence. This
  // relies on one draw per crew member, in button order, and on no other BLRand call between the
  // second seeding and the order.
  BLSrand(11);
  std::vector<int> draws;
  for (int i = 0; i < 3; ++i) draws.push_back(BLRand());
  BLSrand(11);
  ClickOn(Element("btnOk"));
  ASSERT_EQ(game.orders.size(), 1u);
  const UISquadOrder& order = game.orders[0];
  ASSERT_EQ(order.crew.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(order.crew[i], BLString(draws[i] % 2 == 0 ? kFighterB : kFighter)) << draws[i];
  EXPECT_EQ(order.price, 1000 + 100 + 200 + 300);
  // The travel time is 1200 divided by the speed, here 10.
  EXPECT_FLOAT_EQ(order.travelTime, 1200.0f / 120.0f);
  EXPECT_FLOAT_EQ(order.speed, 120.0f);
  // The vehicle's capacity, not the three seats taken.
  EXPECT_EQ(order.seats, 4);
  EXPECT_EQ(order.transportPlaces, 1);
  EXPECT_EQ(order.prototype, BLString(kEngine));
}

TEST_F(VehicleInfos, BuyingOrSellingAVehicleInNoBrowserChangesNoMoney) {
  info->SetFreeplayMode(true);
  UpdateVehicleBrowsers(false);
  game.missionMoney = 50000;
  Pick(3, {1}, "mod:Prototypes/Vehicles/elsewhere.txp");
  // Called directly instead of through the buttons, so the guard in the methods themselves is
  // tested.
  info->BuyOne();
  info->SellOne();
  EXPECT_EQ(game.missionMoney, 50000);
  EXPECT_EQ(Text("textVehicleCounter"), "0/0");
  EXPECT_FALSE(Awake("btnOk"));
  // The vehicle of a browser is bought and sold at the rounded prices.
  game.prices.buyFactor = 10.0f;
  game.prices.sellFactor = 0.5f;
  Pick(3, {1});
  info->BuyOne();
  EXPECT_EQ(game.missionMoney, 50000 - 10000);
  info->SellOne();
  EXPECT_EQ(game.missionMoney, 50000 - 10000 + 5000);
}

}  // namespace
