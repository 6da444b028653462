// The traits editors of placed vehicles and other objects, and which
// editor opens for which object, on the editor's headless desktop with
// the build's layouts: what Open shows, what the buttons do, what Ok writes
// and what it leaves alone.
#include "editor/traits/InstanceTraitsEditors.h"

#include <gtest/gtest.h>

#include "TraitsFixture.h"
#include "editor/traits/ObjectTraitsEditor.h"
#include "editor/traits/PersonTraitsEditor.h"
#include "editor/traits/VehicleTraitsEditor.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/ActorType.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"

namespace {

using traits_test::TraitsTest;

// The values are picked to expose careless writing: 12.5 and 0.25 lose their last digit in the
// dialog's text. The engine has one of the squad types and the taxi does not, which decides
// whether the parking box is shown.
class VehicleTraits : public TraitsTest {
 protected:
  void SetUp() override {
    TraitsTest::SetUp();
    editor = editors->GetVehicleEditor();
    engine = Add(new EVehicle(3, 0), "engine");
    engine->SetVehicleRole(VT_FIREFIGHTERS_LF);
    engine->SetMaxEnergy(1000.0f);
    engine->SetEnergy(12.5f);
    engine->SetShotResistance(0.25f);
    taxi = Add(new EVehicle(3, 0), "taxi");
    taxi->SetVehicleRole(VT_TAXI);
    hurt = Add(new EPerson(), "Anna");
    hurt->SetState(PERSONSTATE_INJURED);
    Add(new EPerson(), "Bert");  // unhurt: not listed
    // Dead counts as hurt here, so it is the name alone that keeps this person out of the enclosed
    // list. The test that expects one item depends on both this person and Bert being filtered.
    auto* unnamed = Add(new EPerson(), "UNNAMED");
    unnamed->SetState(PERSONSTATE_DEAD);
  }
  const XDialog& D() const { return editor->GetDialog(); }
  // These short forms hide the base functions of the same name, so the base call has to be
  // qualified. Each passes the editor and its dialog along.
  bool Click(const char* name) { return TraitsTest::Click(*editor, D(), name); }
  bool Toggle(const char* name) { return TraitsTest::Toggle(*editor, D(), name); }
  bool Repeat(const char* name) { return Send(*editor, D(), XN_REPEAT, name, 300); }
  bool Checked(const char* name) const { return Get<XCheckbox>(D(), name)->IsChecked(); }

  VehicleTraitsEditor* editor = nullptr;
  EVehicle* engine = nullptr;
  EVehicle* taxi = nullptr;
  EPerson* hurt = nullptr;
};

TEST_F(VehicleTraits, OpenShowsTheVehicleModallyAndOkOrCancelCloseIt) {
  // The scene spells this path "west road". The lookup ignores case, and the list then shows the
  // scene's spelling rather than the vehicle's.
  engine->SetStandardPath("WEST ROAD");
  engine->SetEscapePath("gone");
  editors->Open(engine);
  ASSERT_EQ(editor->GetVehicle(), engine);
  EXPECT_TRUE(editor->GetWindow()->GetVisibleFlag());
  EXPECT_TRUE(desktop->IsModalOpen());
  // Paths in id order, unsorted; a name the scene lacks shows "none".
  auto* paths = Get<XDropList>(D(), "StandardPath");
  ASSERT_EQ(paths->GetItemCount(), 3);
  EXPECT_STREQ(paths->GetItemTextAt(0), "none");
  EXPECT_STREQ(paths->GetItemTextAt(1), "west road");
  EXPECT_EQ(Selected(D(), "StandardPath"), "west road");
  EXPECT_EQ(Selected(D(), "EscapePath"), "none");
  // Energy is shown without decimals and padded to four characters, resistance with one decimal.
  // Both values lie exactly halfway and go to the even digit: 12.5 reads 12 and 0.25 reads 0.2.
  EXPECT_EQ(Text(D(), "EnergyValue"), "  12");
  EXPECT_EQ(Text(D(), "ResistanceShot"), "0.2");
  // Only hurt persons with a real name can be enclosed.
  auto* enclosed = Get<XDropList>(D(), "EnclosedPerson");
  ASSERT_EQ(enclosed->GetItemCount(), 1);
  EXPECT_STREQ(enclosed->GetItemTextAt(0), "Anna");
  EXPECT_TRUE(Click("Cancel"));
  EXPECT_EQ(editor->GetVehicle(), nullptr);
  EXPECT_FALSE(editor->GetWindow()->GetVisibleFlag());
  EXPECT_FALSE(desktop->IsModalOpen());
}

TEST_F(VehicleTraits, AnUntouchedOkChangesNothingItShowsRoundedAndAMissingPathEmpties) {
  engine->SetFlags(OF_COOLABLE | OF_HAS_HOSE | OF_LOCKED);
  engine->SetStandardPath("west road");
  engine->SetEscapePath("gone");
  // Parking is read before Open because the hidden box gives the test nothing to check against. Ok
  // has to hand back this same state.
  const bool parking = engine->IsParking();
  editors->Open(engine);
  // A squad vehicle has no parking box; its state goes back as it was.
  EXPECT_FALSE(Get<XCheckbox>(D(), "Parking")->GetVisibleFlag());
  EXPECT_TRUE(Click("Ok"));
  // The edit box says 12 at this point. Getting 12.5 back shows that Ok does not parse the text of
  // a field nobody changed.
  EXPECT_FLOAT_EQ(engine->GetEnergy(), 12.5f);
  EXPECT_FLOAT_EQ(engine->GetShotResistance(), 0.25f);
  EXPECT_EQ(engine->GetObjectFlags(), OF_COOLABLE | OF_HAS_HOSE | OF_LOCKED);
  EXPECT_EQ(engine->IsParking(), parking);
  EXPECT_FALSE(engine->IsWrecked());
  EXPECT_STREQ(engine->GetStandardPath().GetText(), "west road");
  // This is the one value an untouched Ok does change. The unknown path was shown as "none", and
  // Ok writes that selection as an empty name.
  EXPECT_STREQ(engine->GetEscapePath().GetText(), "");
  EXPECT_FALSE(desktop->IsModalOpen());
}

TEST_F(VehicleTraits, ParkingIsShownOnlyOutsideTheSquadTypes) {
  // The starting state is read rather than assumed, so the test holds for either default. One
  // click has to turn it into its opposite.
  const bool parking = taxi->IsParking();
  editors->Open(taxi);
  EXPECT_TRUE(Get<XCheckbox>(D(), "Parking")->GetVisibleFlag());
  EXPECT_EQ(Checked("Parking"), parking);
  Toggle("Parking");
  Click("Ok");
  EXPECT_EQ(taxi->IsParking(), !parking);
}

TEST_F(VehicleTraits, EnergyStepsByOneOnAClickAndFiftyWhileHeldWithinItsRange) {
  // The maximum is 1000 from SetUp. A click gives 941 and a hold 991; the next hold would reach
  // 1041 and stops at 1000.
  engine->SetEnergy(940.0f);
  editors->Open(engine);
  EXPECT_TRUE(Click("EnergyP"));
  EXPECT_EQ(Text(D(), "EnergyValue"), " 941");
  EXPECT_TRUE(Repeat("EnergyP"));
  EXPECT_EQ(Text(D(), "EnergyValue"), " 991");
  EXPECT_TRUE(Repeat("EnergyP"));
  EXPECT_EQ(Text(D(), "EnergyValue"), "1000");
  // A step starts from the text in the box, not from the last stepped value. 30 less 50 would be
  // -20, so the result stops at 0.
  Get<XEditbox>(D(), "EnergyValue")->SetCaption("30");
  EXPECT_TRUE(Repeat("EnergyM"));
  EXPECT_EQ(Text(D(), "EnergyValue"), "   0");
  Click("Ok");
  EXPECT_EQ(engine->GetEnergy(), 0.0f);
  // Energy 0 without "Wreck" leaves the vehicle unwrecked.
  EXPECT_FALSE(engine->IsWrecked());
}

TEST_F(VehicleTraits, TypedValuesAreWrittenUnclampedAndTextThatIsNoNumberGivesZero) {
  editors->Open(engine);
  // 5000 lies above the maximum of 1000, which limits the step buttons but not typed text. "x7"
  // does not begin with a number, so it reads as 0 although a digit follows.
  Get<XEditbox>(D(), "EnergyValue")->SetCaption("5000");
  Get<XEditbox>(D(), "ResistanceShot")->SetCaption("x7");
  Click("Ok");
  EXPECT_EQ(engine->GetEnergy(), 5000.0f);
  EXPECT_EQ(engine->GetShotResistance(), 0.0f);
}

TEST_F(VehicleTraits, TheEnclosedPersonFollowsItsBoxAndAnUnlistedNameSurvivesCancel) {
  // The flag alone checks the box and makes the list active. The name cannot be selected because
  // Bert is not listed, so the selection stays empty while the vehicle still holds the name.
  taxi->SetFlag(OF_PERSON_ENCLOSED);
  taxi->SetEnclosedPersonName("Bert");  // unhurt, so not listed
  editors->Open(taxi);
  EXPECT_EQ(Selected(D(), "EnclosedPerson"), "");
  EXPECT_TRUE(Get<XDropList>(D(), "EnclosedPerson")->IsActive());
  Click("Cancel");
  EXPECT_STREQ(taxi->GetEnclosedPersonName().GetText(), "Bert");

  // Ok without a selection keeps the name; with one it takes it.
  editors->Open(taxi);
  Click("Ok");
  EXPECT_STREQ(taxi->GetEnclosedPersonName().GetText(), "Bert");
  editors->Open(taxi);
  Choose(*editor, D(), "EnclosedPerson", "Anna");
  Click("Ok");
  EXPECT_STREQ(taxi->GetEnclosedPersonName().GetText(), "Anna");

  // Unchecked: flag and name go, whatever the list shows.
  editors->Open(taxi);
  EXPECT_EQ(Selected(D(), "EnclosedPerson"), "Anna");
  // The flag was set on Open, so this click clears the box. List and label go inactive at once,
  // but the vehicle keeps its flag and name until Ok.
  EXPECT_TRUE(Toggle("PersonEnclosed"));
  EXPECT_FALSE(Get<XDropList>(D(), "EnclosedPerson")->IsActive());
  EXPECT_FALSE(Get<XLabel>(D(), "EnclosedPersonLabel")->IsActive());
  Click("Ok");
  EXPECT_EQ(taxi->GetObjectFlags() & OF_PERSON_ENCLOSED, 0u);
  EXPECT_STREQ(taxi->GetEnclosedPersonName().GetText(), "");
}

TEST_F(VehicleTraits, WreckAndVisibilityAndPathsAreWritten) {
  editors->Open(engine);
  Toggle("Wreck");
  // The box shows the opposite of the hidden state. The vehicle starts visible with the box
  // checked, so one click followed by Ok hides it.
  Toggle("Visible");
  Choose(*editor, D(), "StandardPath", "East road");
  Click("Ok");
  EXPECT_TRUE(engine->IsWrecked());
  EXPECT_TRUE(engine->IsHidden());
  EXPECT_STREQ(engine->GetStandardPath().GetText(), "East road");
}

// One editor serves both objects, but the actor type decides which boxes are active and which
// flags Ok writes. The tests set flags from the other type's share beforehand to see that they
// survive.
class ObjectTraits : public TraitsTest {
 protected:
  void SetUp() override {
    TraitsTest::SetUp();
    editor = editors->GetObjectEditor();
    plain = Add(new EGenericObject(ACTOR_OBJECT, nullptr), "crate");
    house = Add(new EGenericObject(ACTOR_HOUSE, nullptr), "house");
  }
  const XDialog& D() const { return editor->GetDialog(); }
  bool Toggle(const char* name) { return TraitsTest::Toggle(*editor, D(), name); }
  // Cell 0 of an equipment row holds the check box and cell 1 the name. The cast gives null for
  // any other control, so the row must exist and start with a box.
  XCheckbox* EquipmentBox(XColumnList* list, int row) {
    return dynamic_cast<XCheckbox*>(list->GetRow(row)->GetCell(0));
  }

  ObjectTraitsEditor* editor = nullptr;
  EGenericObject* plain = nullptr;
  EGenericObject* house = nullptr;
};

TEST_F(ObjectTraits, AHouseWritesLockAndAccessAndKeepsTheFlagsOnlyPlainObjectsHave) {
  house->SetFlags(OF_CUTABLE | OF_HAS_CHAINSAW);
  editors->Open(house);
  EXPECT_TRUE(Get<XCheckbox>(D(), "Locked")->IsActive());
  EXPECT_FALSE(Get<XCheckbox>(D(), "Cutable")->IsActive());
  auto* equipment = Get<XColumnList>(D(), "Equipment");
  EXPECT_FALSE(equipment->IsActive());
  EXPECT_FALSE(equipment->GetHeader()->IsActive());
  EXPECT_FALSE(EquipmentBox(equipment, 2)->IsActive());
  // Boxes the house cannot edit are changed, and still ignored.
  Toggle("Cutable");
  EquipmentBox(equipment, 2)->SetChecked(false);
  // Lock and access are the two flags a house writes. The expected value is therefore the two
  // flags set at the start plus these two, with the changes to the inactive boxes left out.
  Toggle("Locked");
  Toggle("Accessible");
  TraitsTest::Click(*editor, D(), "Ok");
  EXPECT_EQ(house->GetObjectFlags(), OF_CUTABLE | OF_HAS_CHAINSAW | OF_LOCKED | OF_ACCESSIBLE);
}

TEST_F(ObjectTraits, APlainObjectWritesItsOwnFlagsAndEquipmentButNotLockOrAccess) {
  // The flag is set first so that a wrongly written lock would show. The click below clears the
  // inactive box, yet the flag must still be there after Ok.
  plain->SetFlags(OF_LOCKED);
  editors->Open(plain);
  EXPECT_FALSE(Get<XCheckbox>(D(), "Locked")->IsActive());
  Toggle("Locked");
  Toggle("Walkable");
  Toggle("Megaphone");
  EquipmentBox(Get<XColumnList>(D(), "Equipment"), 0)->SetChecked(true);
  TraitsTest::Click(*editor, D(), "Ok");
  // The expected value is the kept lock plus one bit for each accepted change. Bit 14 is the one
  // "Walkable" writes, and row 0 of the equipment gives the extinguisher.
  EXPECT_EQ(plain->GetObjectFlags(),
            OF_LOCKED | (1u << 14) | OF_USABLE_WITH_MEGAPHONE | OF_HAS_FIRE_EXTINGUISHER);
}

TEST_F(ObjectTraits, TheEquipmentRowsAreTheSameBitsInBothDialogsAndCancelWritesNothing) {
  auto* vehicle = Add(new EVehicle(3, 0), "car");
  editors->Open(vehicle);
  auto* list = Get<XColumnList>(editors->GetVehicleEditor()->GetDialog(), "Equipment");
  ASSERT_EQ(list->GetRowCount(), 8);
  EXPECT_STREQ(list->GetRow(0)->GetCell(1)->GetCaption().GetText(), "Fire Extinguisher");
  EquipmentBox(list, 0)->SetChecked(true);
  // Rows 0 and 7 are the two ends of the eight rows, so a shifted table would show. The exact
  // comparison also needs a new vehicle to start without flags.
  EquipmentBox(list, 7)->SetChecked(true);
  TraitsTest::Click(*editors->GetVehicleEditor(), editors->GetVehicleEditor()->GetDialog(), "Ok");
  EXPECT_EQ(vehicle->GetObjectFlags(), OF_HAS_FIRE_EXTINGUISHER | OF_HAS_FIREAXE);

  editors->Open(plain);
  Toggle("Blocked");
  TraitsTest::Click(*editor, D(), "Cancel");
  EXPECT_EQ(plain->GetObjectFlags(), 0u);
}

TEST_F(TraitsTest, EachKindOfObjectOpensItsOwnEditor) {
  auto* person = Add(new EPerson(), "p");
  auto* vehicle = Add(new EVehicle(3, 0), "v");
  auto* openHouse = Add(new EGenericObject(ACTOR_OPEN_HOUSE, nullptr), "o");
  editors->Open(nullptr);
  EXPECT_FALSE(desktop->IsModalOpen());
  editors->Open(person);
  EXPECT_EQ(editors->GetPersonEditor()->GetPerson(), person);
  // Each editor is hidden before the next object is opened, so two modal dialogs do not overlap.
  // Opening null before them must leave the desktop without one.
  editors->GetPersonEditor()->Hide();
  editors->Open(vehicle);
  EXPECT_EQ(editors->GetVehicleEditor()->GetVehicle(), vehicle);
  editors->GetVehicleEditor()->Hide();
  editors->Open(openHouse);
  EXPECT_EQ(editors->GetObjectEditor()->GetObject(), openHouse);
  EXPECT_TRUE(editors->GetObjectEditor()->GetWindow()->GetVisibleFlag());
}

}  // namespace
