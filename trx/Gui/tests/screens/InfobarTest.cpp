// The infobar read from the game's layout over a scene of persons and fake
// vehicles: the seats of a vehicle, the portraits and their defaults, the
// transport icons, the bars, the heart trace and the unloading rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/CTrxInfos.h"
#include "actions/base/ActionTypes.h"
#include "actions/classes/EActionTreatPerson.h"
#include "baselib/files/BLFSDevices.h"
#include "gfx/draw/Bitmap.h"
#include "gui_test/GuiFixture.h"
#include "screens/InfobarScene.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/scene/EScene.h"

namespace {

using infobar_test::Awake;
using infobar_test::BitmapName;

// The led person's id set directly (leading itself moves the leader).
struct LinkAccess : EPerson {
  // Naming the protected member through this derived struct is allowed, and the resulting pointer
  // to member has the type of the base, so it applies to an EPerson that is no LinkAccess.
  static void Lead(EPerson& person, int id) { person.*(&LinkAccess::m_ledPersonId) = id; }
};

// Both bases have a SetUp and a TearDown, so the overrides call each by its qualified name. Test
// bodies reach the scene's helpers and fakes directly as inherited members.
class Infobar : public gui_test::GuiTest, public infobar_test::InfobarScene {
 protected:
  void SetUp() override {
    // The base comes first because the scene's set-up needs its folder and pictures. The widget
    // types, the layouts and the portraits file must all be in place before the infobar is made
    // and opened below.
    GuiTest::SetUp();
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/Infobar/infobar.xml", "UI/Game/styles/common.xml"});
    InfobarScene::SetUp(folder.Root() + "/base", *pictures.get());
    infos = std::make_unique<CTrxInfos>();
    infos->Open();
    // A fatal failure here keeps the test body from running, which matters because the tests use
    // seat 0 without checking it for null.
    ASSERT_NE(infos->GetPassengerSeat(0).seat, nullptr);
  }
  void TearDown() override {
    // Reverse order of SetUp: the infobar goes while the persons and vehicles it may have selected
    // still exist, then the scene, then the GUI base.
    infos.reset();
    InfobarScene::TearDown();
    GuiTest::TearDown();
  }
  // Frames of the engine clock and the infobar.
  void Frames(int count, double ms) {
    // The order within a round matters: the clock moves, the timer takes the new time, and then
    // the infobar computes its frame from it. Frames(7, 500) thus gives seven steps of half a
    // second.
    for (int i = 0; i < count; ++i) {
      ostra_test::AdvanceMs(ms);
      Ostra::Timer.Update();
      infos->Update();
    }
  }
  // Looks the id up inside a named group because ids repeat between groups: "transprtwon" exists
  // in both "selection" and "info". The result is null when the group or the id is missing or the
  // find is no UIElement, and Awake answers false for null.
  UIElement* InGroup(const char* group, const char* id) {
    UIBase* found = infos->FindById(group);
    return found != nullptr ? dynamic_cast<UIElement*>(found->FindById(id)) : nullptr;
  }

  std::unique_ptr<CTrxInfos> infos;
};

TEST_F(Infobar, LoadingHidesAllButTheFrameAndTakesTheSlideAndTheBarWidths) {
  EXPECT_TRUE(Awake(InGroup("dlg", "selection")));
  EXPECT_TRUE(Awake(InGroup("dlg", "passengers")));
  EXPECT_FALSE(Awake(InGroup("dlg", "transports")));
  EXPECT_FALSE(Awake(InGroup("selection", "selected")));
  EXPECT_FALSE(Awake(InGroup("passengers", "seat0")));
  EXPECT_TRUE(infos->IsSlideEnabled());
  // These two widths stand for a full bar; the later tests scale 119 by the life or energy ratio.
  EXPECT_FLOAT_EQ(infos->GetBarWidth(), 119.0f);
  EXPECT_FLOAT_EQ(infos->GetSeatBarWidth(), 28.0f);
  // Three named entries; the one without a prototype is skipped.
  EXPECT_EQ(infos->GetPortraits().GetCount(), 3);
  // The file spells this name "Tank fire engine", so the lookup must ignore case.
  EXPECT_NE(infos->GetPortraits().Find("tank FIRE engine"), nullptr);
  // The fixture file has no entry for a man, so this default does not depend on a matching
  // prototype.
  EXPECT_NE(infos->GetPortraits().GetManPortrait(), nullptr);
}

TEST_F(Infobar, AVehicleShowsOneSeatPerPassengerAndAtMostNine) {
  // The second vehicle is selected while the first is still shown, so the seats must be refilled
  // and not just filled once. With 3 passengers the later seats sleep; with 12 each seat of the
  // row is taken and the surplus passengers get none.
  for (int passengers : {3, 12}) {
    EGenericObject* vehicle = AddVehicle(VT_FIREFIGHTERS_TLF, passengers);
    infos->SetSelection(vehicle);
    infos->Update();
    const std::vector<int>& ids = vehicles.Find(vehicle)->passengers;
    for (int i = 0; i < CTrxInfos::kSeatsPerRow; ++i) {
      const CTrxInfos::Seat& seat = infos->GetPassengerSeat(i);
      // Seat i belongs to entry i of the vehicle's passenger list. A seat past the end of the list
      // sleeps together with its portrait and holds the id -1.
      const bool occupied = i < passengers;
      EXPECT_EQ(Awake(seat.seat), occupied) << passengers << " seat " << i;
      EXPECT_EQ(Awake(seat.portrait), occupied) << passengers << " seat " << i;
      EXPECT_EQ(seat.id, occupied ? ids[i] : -1) << passengers << " seat " << i;
    }
    // The known occupants carry their own small portrait and the unit name.
    EXPECT_EQ(BitmapName(infos->GetPassengerSeat(0).portrait), "UI/Game/Infobar/small_civil.tga");
    // The fake game builds this name from the unit type and the prototype's file, so the tooltip
    // shows that both were handed to the catalogue.
    EXPECT_EQ(std::u16string(infos->GetPassengerSeat(0).seat->GetTooltip().GetText()),
              u"UNIT_8_mod:Prototypes/known.txp");
  }
  // The vehicle's own portrait and name.
  EXPECT_TRUE(Awake(InGroup("selection", "selected")));
  // The name is compared as a text key, taken from the text attribute of the portrait entry that
  // matches the vehicle's prototype.
  EXPECT_EQ(
      std::u16string(
          dynamic_cast<UIStaticText*>(InGroup("selection", "selname"))->GetTextKey().GetText()),
      u"ENGINE");
}

TEST_F(Infobar, AStaleOccupantShowsTheEmptySeatWithoutABarAndAnUnknownOneTheAnonymousPortrait) {
  EGenericObject* vehicle = AddVehicle(VT_FIREFIGHTERS_TLF, 0);
  EPerson* stranger = AddPerson(kinds[0].get());
  // The list is overwritten directly so that it can hold an id for which the scene has no person.
  // The stranger exists, but its prototype "Nobody" has no portrait entry.
  vehicles.Find(vehicle)->passengers = {99999, stranger->GetID()};
  vehicles.Find(vehicle)->transports = {stranger->GetID()};
  infos->SetSelection(vehicle);
  infos->Update();
  const CTrxInfos::Seat& stale = infos->GetPassengerSeat(0);
  // A stale id still counts as an occupant: its portrait stays awake with the empty-seat picture,
  // whereas a seat past the end of the list sleeps altogether. With no person there is no life to
  // draw, hence no bar.
  EXPECT_TRUE(Awake(stale.portrait));
  EXPECT_EQ(BitmapName(stale.portrait), CTrxInfos::kEmptySeat);
  EXPECT_FALSE(Awake(stale.bar));
  const CTrxInfos::Seat& unknown = infos->GetPassengerSeat(1);
  EXPECT_EQ(BitmapName(unknown.portrait), CTrxPortraitTable::kAnonymousSmall);
  EXPECT_TRUE(Awake(unknown.bar));
  // The transport seats spell the same picture their own way.
  EXPECT_EQ(BitmapName(infos->GetTransportSeat(0).portrait), CTrxInfos::kTransportAnonymous);
}

TEST_F(Infobar, APersonWithoutAnEntryGetsTheDefaultOfItsKind) {
  // The kind is the index into the scene's prototypes and also their gender value. Kind 2 shares
  // the man's picture with kind 0, and kind 3 has no default at all.
  const struct {
    int kind;
    const char* picture;
  } cases[] = {{0, CTrxPortraitTable::kManPortrait},
               {1, CTrxPortraitTable::kWomanPortrait},
               {2, CTrxPortraitTable::kManPortrait},
               {3, nullptr}};
  for (const auto& c : cases) {
    // Selecting is enough to fill the portrait, with no Update needed. Since kind 3 comes last, it
    // must also put to sleep the picture and name left by the person before it.
    infos->SetSelection(AddPerson(kinds[c.kind].get()));
    auto* portrait = dynamic_cast<UIStaticBitmap*>(InGroup("selection", "selected"));
    EXPECT_EQ(Awake(portrait), c.picture != nullptr) << c.kind;
    EXPECT_EQ(Awake(InGroup("selection", "selname")), c.picture != nullptr) << c.kind;
    if (c.picture != nullptr) {
      EXPECT_EQ(BitmapName(portrait), c.picture) << c.kind;
    }
  }
}

TEST_F(Infobar, TheTransportIconsFollowTheLifeRatio) {
  // The helicopter accepts a lower life ratio than the ambulance: at 0.2 it is still offered while
  // the ambulance is not, and at 0.1 neither is. The limits therefore lie between 0.2 and 0.5 for
  // the ambulance and between 0.1 and 0.2 for the helicopter.
  const struct {
    float ratio;
    bool ambulance, helicopter;
  } cases[] = {{0.5f, true, true}, {0.2f, false, true}, {0.1f, false, false}};
  for (const auto& c : cases) {
    EPerson* person = AddPerson(kinds[0].get());
    person->SetClassified(true);
    Injure(person, c.ratio);
    infos->SetSelection(person);
    infos->Update();
    // Each icon is a pair of elements of which exactly one may be awake, so both halves are
    // checked against the same flag.
    EXPECT_EQ(Awake(InGroup("selection", "transprtwon")), c.ambulance) << c.ratio;
    EXPECT_EQ(Awake(InGroup("selection", "transprtwoff")), !c.ambulance) << c.ratio;
    EXPECT_EQ(Awake(InGroup("selection", "transprhcon")), c.helicopter) << c.ratio;
    EXPECT_EQ(Awake(InGroup("selection", "transprhcoff")), !c.helicopter) << c.ratio;
    // The tooltip sits on a separate selectable area, not on the icons, and has to change along
    // with them.
    auto* area = dynamic_cast<UISelectable*>(InGroup("selection", "transprtw"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(std::u16string(area->GetTooltip().GetText()),
              c.ambulance ? u"ID_TOOLTIP_TRANSPRTW" : u"ID_TOOLTIP_NO_TRANSPRTW");
    // The life bar: red, its width the ratio of the full width.
    auto* bar = dynamic_cast<UIStaticBitmap*>(InGroup("selection", "selstate"));
    EXPECT_TRUE(Awake(bar));
    // The expected widths are 59.5, 23.8 and 11.9; the tolerance leaves room for small rounding.
    EXPECT_NEAR(bar->GetWidth(), 119.0f * c.ratio, 0.2f);
  }
}

TEST_F(Infobar, TaxiBusAndDriverCarShowNoEnergyBar) {
  const struct {
    VehicleType type;
    bool bar;
  } cases[] = {{VT_TAXI, false},
               {VT_BUS, false},
               {VT_DRIVERCAR, false},
               {VT_NOSQUAD, false},
               {VT_FIREFIGHTERS_TLF, true}};
  for (const auto& c : cases) {
    EGenericObject* vehicle = AddVehicle(c.type, 1);
    // The vehicles all get the same energy, so the type alone decides whether the bar shows. An
    // energy of 50 gives half the full width, 59.5, which means energy counts up to 100.
    vehicles.Find(vehicle)->energy = 50.0f;
    infos->SetSelection(vehicle);
    infos->Update();
    auto* bar = dynamic_cast<UIStaticBitmap*>(InGroup("selection", "selstate"));
    EXPECT_EQ(Awake(bar), c.bar) << c.type;
    if (c.bar) {
      EXPECT_NEAR(bar->GetWidth(), 119.0f * 0.5f, 0.2f);
    }
  }
}

TEST_F(Infobar, ASeatClickUnloadsByTheRules) {
  // The two boat rows differ in the diver flag alone: away from a landing stage an ordinary person
  // must stay aboard, while a diver may leave. The two helicopter rows likewise contrast flying
  // with landed.
  const struct {
    const char* what;
    VehicleType type;
    bool airborne, diver, blocked, unloads;
  } cases[] = {
      {"fire engine", VT_FIREFIGHTERS_TLF, false, false, false, true},
      {"taxi", VT_TAXI, false, false, false, false},
      {"bus", VT_BUS, false, false, false, false},
      {"flying helicopter", VT_AMBULANCE_RHC, true, false, false, false},
      {"landed helicopter", VT_POLICE_PHC, false, false, false, true},
      {"boat away from a landing stage", VT_FIREFIGHTERS_FMB, false, false, false, false},
      {"diver off a boat", VT_FIREFIGHTERS_FMB, false, true, false, true},
      {"leave-blocked person", VT_FIREFIGHTERS_TLF, false, false, true, false},
  };
  for (const auto& c : cases) {
    EGenericObject* vehicle = AddVehicle(c.type, 1);
    if (c.airborne) vehicles.airborne.insert(vehicle);
    auto* person = dynamic_cast<EPerson*>(scene.GetPerson(vehicles.Find(vehicle)->passengers[0]));
    ASSERT_NE(person, nullptr);
    // The flag is added to the person's existing ones, so nothing else about the person changes.
    if (c.blocked) person->SetFlags(person->GetObjectFlags() | OF_BLOCKED);
    infos->SetSelection(vehicle);
    if (c.diver) person->AssignCommand("Dive", true);
    UIElement* seat = infos->GetPassengerSeat(0).seat;
    // The click counts as handled even when unloading is refused; the refusal shows in the action
    // queue, where an empty class name means that no action was queued.
    EXPECT_TRUE(infos->HandleEvent(UIEvent(0, seat))) << c.what;
    EXPECT_EQ(std::string(person->GetActionQueue().GetFirstClassName()),
              c.unloads ? "EActionLeaveCar" : "")
        << c.what;
  }
}

TEST_F(Infobar, ATransportedPersonLeavesAndWaitsUnlessInjured) {
  EGenericObject* vehicle = AddVehicle(VT_AMBULANCE_RTW, 0);
  EPerson* walking = AddPerson(kinds[0].get());
  EPerson* injured = AddPerson(kinds[1].get());
  Injure(injured, 0.5f);
  // The order in this list decides the seats: the walking person gets transport seat 0 and the
  // injured one seat 1.
  vehicles.Find(vehicle)->transports = {walking->GetID(), injured->GetID()};
  infos->SetSelection(vehicle);
  infos->HandleEvent(UIEvent(0, infos->GetTransportSeat(0).seat));
  infos->HandleEvent(UIEvent(0, infos->GetTransportSeat(1).seat));
  // The walking person gets two actions, leaving first and then waiting. The injured one's click
  // must leave its queue empty.
  EXPECT_EQ(walking->GetActionQueue().GetCount(), 2);
  EXPECT_EQ(std::string(walking->GetActionQueue().GetFirstClassName()), "EActionLeaveCar");
  EXPECT_EQ(std::string(walking->GetActionQueue().GetNextClassName()), "EActionWait");
  EXPECT_EQ(injured->GetActionQueue().GetCount(), 0);
}

TEST_F(Infobar, TheHeartTraceOfATreatedPatientScrollsAndWraps) {
  EPerson* medic = AddSquad(kinds[0].get());
  EPerson* patient = AddPerson(kinds[1].get());
  patient->SetClassified(true);
  Injure(patient, 0.5f);
  auto* treat = new EActionTreatPerson();
  ASSERT_TRUE(treat->Init(medic, patient, false));
  // The treatment has to be in the medic's queue before the medic is selected, because the infobar
  // shows the patient of that action.
  ASSERT_TRUE(medic->GetActionQueue().PushAction(ACTION_NEWLIST, treat));
  infos->SetSelection(medic);
  // The patient's life ratio of 0.5 picks trace "2"; the other trace must sleep meanwhile.
  EXPECT_TRUE(Awake(InGroup("ekg", "2")));
  EXPECT_FALSE(Awake(InGroup("ekg", "3")));
  // 3.5 s: -448, wrapped once by 384.
  Frames(7, 500);
  // The trace moves left by 128 a second, so 3.5 s give -448, and adding the wrap of 384 leaves
  // -64.
  EXPECT_FLOAT_EQ(infos->GetEkgOffset(), -64.0f);
  // The offset must also reach the element itself, as the pivot of its placement.
  EXPECT_FLOAT_EQ(InGroup("ekg", "2")->GetPlacement().GetPivotX(), -64.0f);
  EXPECT_TRUE(Awake(InGroup("info", "selectedinfo")));
  // The info group judges the patient, not the selected medic: a ratio of 0.5 allows the
  // ambulance, as it does for a person selected directly.
  EXPECT_TRUE(Awake(InGroup("info", "transprtwon")));
}

TEST_F(Infobar, ASquadMemberWithoutTargetShowsItsEquipment) {
  EPerson* firefighter = AddSquad(kinds[0].get());
  // The picture and the name come from the portrait entry "FIREHOSE", so equipment is looked up in
  // the same table as prototypes.
  firefighter->SetEquipment(EQUIP_FIREHOSE);
  infos->SetSelection(firefighter);
  EXPECT_EQ(BitmapName(dynamic_cast<UIStaticBitmap*>(InGroup("info", "selectedinfo"))),
            "UI/Game/Infobar/equipment.tga");
  EXPECT_EQ(std::u16string(
                dynamic_cast<UIStaticText*>(InGroup("info", "infoname"))->GetTextKey().GetText()),
            u"HOSE");
  // An unclassified led person shows as not examined.
  EPerson* civilian = AddPerson(known.get());
  // A led person takes the info area over from the equipment, which the firefighter still carries.
  // Although this civilian's prototype has an entry with the text KNOWN, its name stays hidden
  // until it is classified.
  LinkAccess::Lead(*firefighter, civilian->GetID());
  // Selecting the same person again must refresh the info area; the changed link is not a new
  // selection.
  infos->SetSelection(firefighter);
  EXPECT_EQ(std::u16string(
                dynamic_cast<UIStaticText*>(InGroup("info", "infoname"))->GetTextKey().GetText()),
            u"ID_NOT_CLASSIFIED");
}

TEST_F(Infobar, TheBudgetClockAndTextsAreShown) {
  infos->Update();
  // Reads the text shown, not the text key that other tests compare.
  auto text = [this](const char* id) {
    return std::u16string(dynamic_cast<UIStaticText*>(InGroup("dlg", id))->GetText().GetText());
  };
  EXPECT_EQ(text("budget"), u"1234");
  // The fake reports 20 * 125 ticks. At 20 ticks a second that is 125 s, shown as two minutes and
  // five seconds.
  EXPECT_EQ(text("timeofday"), u"02:05");
  game.freeplay = true;
  infos->Update();
  // In free play the clock no longer follows the ticks, which the fake still reports unchanged.
  EXPECT_EQ(text("timeofday"), u"12:00");
  infos->SetCountdownText(u"03:10");
  EXPECT_EQ(text("countdown"), u"03:10");
  infos->SetInfotext("Score 10");
  auto* line = dynamic_cast<UIStaticText*>(infos->FindById("Infotext"));
  EXPECT_EQ(std::u16string(line->GetText().GetText()), u"Score 10");
  // An empty key must leave the line as it is, not blank it.
  infos->SetInfotextKey(u"");
  EXPECT_EQ(std::u16string(line->GetText().GetText()), u"Score 10");
}

TEST_F(Infobar, TheHideButtonSlidesTheBarOutAndIn) {
  UIElement* hide = InGroup("dlg", "hide");
  ASSERT_TRUE(infos->IsUIElementShown());
  infos->HandleEvent(UIEvent(0, hide));
  // The shown state flips with the click itself; no frames are run, so it does not wait for the
  // slide to finish.
  EXPECT_FALSE(infos->IsUIElementShown());
  infos->HandleEvent(UIEvent(0, hide));
  EXPECT_TRUE(infos->IsUIElementShown());
}

TEST_F(Infobar, ADeletedSelectionIsForgotten) {
  EGenericObject* vehicle = AddVehicle(VT_FIREFIGHTERS_TLF, 2);
  infos->SetSelection(vehicle);
  // As the GUI manager's deleted-object notice asks its infobar role.
  auto deleted = [&](const void* object) {
    // Clearing depends on IsSelected, so neither an unrelated person nor null may match while a
    // vehicle is selected.
    if (infos->IsSelected(object)) infos->ClearSelection();
  };
  deleted(AddPerson(kinds[0].get()));
  deleted(nullptr);
  EXPECT_EQ(infos->GetSelection(), vehicle);
  deleted(vehicle);
  EXPECT_EQ(infos->GetSelection(), nullptr);
  // Clearing the selection puts the seats to sleep at once, without an Update.
  EXPECT_FALSE(Awake(infos->GetPassengerSeat(0).seat));
}

}  // namespace
