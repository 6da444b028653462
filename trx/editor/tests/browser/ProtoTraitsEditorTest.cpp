// The prototype traits editor over a mod folder of the test's own (two
// emitters, one with a dot in its name, two dirt-spot textures, a folder
// in each listing, two materials, two "Civil" persons): Open and Ok without
// edits for every kind, the rows each kind edits, the person's role and
// resistances, the vehicle's type, driver and shot resistance, the emitter
// and dirt-spot choices, the open house's entrance doors and the wreck's
// file requester.
#include "editor/browser/ProtoTraitsEditor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/EditorTest.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"

namespace {

namespace fs = std::filesystem;

// Flags bits no row of any kind edits, and "Locked" and "Hidden".
constexpr int kLocked = 1 << 1;
constexpr int kHidden = 1 << 13;
constexpr int kForeignBits = (1 << 0) | (1 << 15) | (1 << 24) | (1 << 30);

class TraitsEditor : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    std::string pattern = testing::TempDir() + "prototraits_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    const fs::path built = fs::path(BLGetFileSettings().execDir.GetText()) / "base" / "UI";
    fs::create_directories(root / "base");
    fs::copy(built, root / "base" / "UI", fs::copy_options::recursive);
    for (const char* file : {"Emitters/fire01.xml", "Emitters/a.b.xml", "Emitters/notes.txt",
                             "Textures/DirtSpots/oil.tga", "Textures/DirtSpots/Blood.tga"}) {
      fs::create_directories((root / "base" / file).parent_path());
      std::ofstream(root / "base" / file) << "x";
    }
    fs::create_directories(root / "base" / "Emitters" / "old.xml");
    fs::create_directories(root / "base" / "Textures" / "DirtSpots" / "unused");
    BLGetFileSettings().execDir = (root.string() + "/").c_str();
    mod = std::make_unique<BLFSDeviceMod>();
    scene->AddMaterial("Steel");
    scene->AddMaterial("flesh");
    for (const char* name : {"Walker", "anna"}) {
      auto* person = new EPersonPrototype(
          "Civil", name, (std::string("mod:Prototypes/Persons/Civil/") + name + ".txp").c_str());
      EPrototypeManager::GetInstance()->GetFolder(1, "Civil")[person->file] = person;
    }
    door = house.AddDoor(&doorPart);
    door->entrance = true;
    sideDoor = house.AddDoor(&doorPart);
    sideDoor->actionType = 17;
    dialog = std::make_unique<ProtoTraitsEditor>();
  }
  void TearDown() override {
    dialog.reset();
    house.doors.clear();
    EPrototypeManager::DestroyInstance();
    mod.reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    EditorTest::TearDown();
  }
  template <class T>
  T* Get(const char* name) const {
    T* control = dynamic_cast<T*>(dialog->GetControl(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  bool Click(const char* name) {
    return dialog->OnEvent(XEvent(editor_event::kClicked, dialog->GetControl(name), 0, 0));
  }
  // The entry picked as the user picks it, with the list's notice.
  bool Choose(const char* list, const char* text) {
    auto* box = Get<XDropList>(list);
    const int key = box->FindItem(BLString(text));
    EXPECT_GE(key, 0) << list << " " << text;
    box->SetSelected(key);
    return dialog->OnEvent(XEvent(editor_event::kChanged, box, key, 0));
  }
  std::string Selected(const char* list) const {
    auto* box = Get<XDropList>(list);
    const char* text = box->GetSelected() >= 0 ? box->GetItemText(box->GetSelected()) : nullptr;
    return text != nullptr ? text : "";
  }
  std::vector<std::string> Entries(const char* list) const {
    std::vector<std::string> out;
    auto* box = Get<XDropList>(list);
    for (int row = 0; row < box->GetItemCount(); ++row) out.emplace_back(box->GetItemTextAt(row));
    return out;
  }
  bool Shown(const char* name) const { return dialog->GetControl(name)->GetVisibleFlag(); }
  bool Active(const char* name) const { return dialog->GetControl(name)->IsActive(); }

  fs::path root;
  std::unique_ptr<BLFSDeviceMod> mod;
  EPrototype doorPart{0, "Doors", "door", "mod:Prototypes/Objects/Doors/door.txp"};
  EPrototype object{0, "Misc", "crate", "mod:Prototypes/Objects/Misc/crate.txp"};
  EPersonPrototype person{"Civil", "miner", "mod:Prototypes/Persons/Civil/miner.txp"};
  EPrototype plainHouse{2, "Houses", "barn", "mod:Prototypes/Houses/barn.txp"};
  EHousePrototype house{"OpenHouses", "shop", "mod:Prototypes/OpenHouses/shop.txp"};
  EVehiclePrototype vehicle{"Cars", "cab", "mod:Prototypes/Vehicles/cab.txp"};
  EPrototypeDoor* door = nullptr;
  EPrototypeDoor* sideDoor = nullptr;
  std::unique_ptr<ProtoTraitsEditor> dialog;
};

TEST_F(TraitsEditor, TheListsComeFromTheModSortedIgnoringCase) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "Traits Editor");
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(Entries("Emitter"), (std::vector<std::string>{"a.b", "fire01", "none"}));
  EXPECT_EQ(Entries("DirtSpotTexture"), (std::vector<std::string>{"Blood.tga", "oil.tga"}));
  EXPECT_EQ(Entries("CarMaterial"), (std::vector<std::string>{"flesh", "Steel"}));
  EXPECT_EQ(Entries("PersonMaterial"), (std::vector<std::string>{"flesh", "Steel"}));
  EXPECT_EQ(Entries("Voice"), (std::vector<std::string>{"none", "0", "1", "2"}));
  // The drivers arrive with the first Open.
  EXPECT_TRUE(Entries("Driver").empty());
  dialog->Open(&object);
  EXPECT_TRUE(dialog->IsVisible());
  EXPECT_EQ(Entries("Driver"), (std::vector<std::string>{"anna", "Walker"}));
  const int anna = Get<XDropList>("Driver")->FindItem(BLString("anna"));
  ASSERT_NE(dialog->GetDriverOf(anna), nullptr);
  EXPECT_STREQ(dialog->GetDriverOf(anna)->file.GetText(), "mod:Prototypes/Persons/Civil/anna.txp");
}

TEST_F(TraitsEditor, EveryVehicleCaptionMapsToItsTypeAndBack) {
  auto* list = Get<XDropList>("VehicleType");
  ASSERT_EQ(list->GetItemCount(), ProtoTraitsEditor::kVehicleTypes);
  for (int type = 0; type < ProtoTraitsEditor::kVehicleTypes; ++type) {
    const char* name = ProtoTraitsEditor::VehicleTypeName(type);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ProtoTraitsEditor::VehicleTypeFromName(name), type) << name;
    EXPECT_STREQ(list->GetItemTextAt(type), name);
    vehicle.taskType = type;
    dialog->Open(&vehicle);
    EXPECT_EQ(Selected("VehicleType"), name);
    vehicle.taskType = -1;
    Click("Ok");
    EXPECT_EQ(vehicle.taskType, type);
  }
  EXPECT_STREQ(ProtoTraitsEditor::VehicleTypeName(27), "Driver Car");
  EXPECT_STREQ(ProtoTraitsEditor::VehicleTypeName(13), "Fire Vehicle 10");
  EXPECT_STREQ(ProtoTraitsEditor::VehicleTypeName(24), "Medical Vehicle 5");
  EXPECT_EQ(ProtoTraitsEditor::VehicleTypeName(29), nullptr);
  EXPECT_EQ(ProtoTraitsEditor::VehicleTypeFromName("police getaway car"), 19);
  EXPECT_EQ(ProtoTraitsEditor::VehicleTypeFromName("Tank"), -1);
  // A type without a caption shows none and stays.
  vehicle.taskType = 40;
  dialog->Open(&vehicle);
  EXPECT_EQ(Selected("VehicleType"), "");
  Click("Ok");
  EXPECT_EQ(vehicle.taskType, 40);
}

// Open and Ok without an edit change nothing the dialog shows, for every
// kind: not the bits its rows do not edit (Locked on a person, Hidden on
// all), not the dirt spot, the resistances or the emitter.
TEST_F(TraitsEditor, OpenAndOkWithoutEditsKeepEveryKindsTraits) {
  person.resistance[1] = 0.25f;
  person.resistance[2] = 1.04f;
  person.resistance[7] = 3.333f;
  person.role = 2;
  person.squadType = 3;
  person.voice = 1;
  person.gender = 1;
  person.material = "flesh";
  vehicle.resistanceShot = 0.75f;
  vehicle.taskType = 4;
  vehicle.sound = 2;
  vehicle.material = "Steel";
  vehicle.wreck = "mod:Prototypes/Objects/Wrecks/cab.txp";
  vehicle.driver = "mod:Prototypes/Persons/Civil/someone.txp";
  struct Case {
    EPrototype* prototype;
    int flags;
    const char* emitter;
    bool dirtSpot;
    const char* texture;
  };
  const Case cases[] = {
      {&object, kHidden | kForeignBits | (1 << 2) | (1 << 17), "mod:/Emitters/fire01.xml", true,
       "oil.tga"},
      {&person, kLocked | kHidden | kForeignBits | (1 << 3) | (1 << 20), "mod:/Emitter/a.b.xml",
       false, ""},
      {&plainHouse, kLocked | kHidden | kForeignBits | (1 << 17), "mod:/Emitters/gone.xml", true,
       "Blood.tga"},
      {&house, kHidden | kForeignBits | (1 << 6), "", false, ""},
      {&vehicle, kLocked | kHidden | kForeignBits | (1 << 4) | (1 << 23), "mod:Emitters/fire01.xml",
       true, "oil.tga"},
  };
  for (const Case& c : cases) {
    EPrototype& p = *c.prototype;
    p.flags = c.flags;
    p.explosionEmitter = c.emitter;
    p.dirtSpot = c.dirtSpot;
    p.dirtSpotTexture = c.texture;
    dialog->Open(&p);
    EXPECT_TRUE(Click("Ok")) << p.name.GetText();
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(p.flags, c.flags) << p.name.GetText();
    EXPECT_STREQ(p.explosionEmitter.GetText(), c.emitter) << p.name.GetText();
    EXPECT_EQ(p.dirtSpot, c.dirtSpot) << p.name.GetText();
    EXPECT_STREQ(p.dirtSpotTexture.GetText(), c.texture) << p.name.GetText();
  }
  EXPECT_EQ(person.resistance[1], 0.25f);
  EXPECT_EQ(person.resistance[2], 1.04f);
  EXPECT_EQ(person.resistance[7], 3.333f);
  EXPECT_EQ(person.role, 2);
  EXPECT_EQ(person.squadType, 3);
  EXPECT_EQ(person.terrainClass, 10);
  EXPECT_EQ(person.voice, 1);
  EXPECT_EQ(person.gender, 1);
  EXPECT_STREQ(person.material.GetText(), "flesh");
  EXPECT_EQ(vehicle.resistanceShot, 0.75f);
  EXPECT_EQ(vehicle.taskType, 4);
  EXPECT_EQ(vehicle.sound, 2);
  EXPECT_STREQ(vehicle.material.GetText(), "Steel");
  EXPECT_STREQ(vehicle.wreck.GetText(), "mod:Prototypes/Objects/Wrecks/cab.txp");
  EXPECT_STREQ(vehicle.driver.GetText(), "mod:Prototypes/Persons/Civil/someone.txp");
  EXPECT_EQ(door->actionType, 0);
  EXPECT_EQ(sideDoor->actionType, 17);
}

TEST_F(TraitsEditor, EachKindEditsItsOwnUseRowsAndShowsItsOwnControls) {
  struct Case {
    EPrototype* prototype;
    std::vector<int> rows;
  };
  const Case cases[] = {{&object, {2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 14}},
                        {&person, {2, 3}},
                        {&plainHouse, {1, 2, 6, 7, 10}},
                        {&house, {1, 2, 6, 7, 10}},
                        {&vehicle, {2, 4, 7, 8, 11}}};
  for (const Case& c : cases) {
    c.prototype->flags = ~0;
    dialog->Open(c.prototype);
    for (int row = 1; row <= ProtoTraitsEditor::kUseRows; ++row) {
      const bool editable = std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
      XCheckbox* box = dialog->GetUseBox(row);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->IsActive(), editable) << c.prototype->name.GetText() << " row " << row;
      EXPECT_EQ(box->IsChecked(), editable) << c.prototype->name.GetText() << " row " << row;
    }
    const int kind = c.prototype->type;
    EXPECT_EQ(dialog->GetEquipmentBox(1)->IsActive(), kind == 0 || kind == 3);
    EXPECT_EQ(Active("Voice"), kind == 1 || kind == 3);
    EXPECT_EQ(Active("Gender"), kind == 1 || kind == 3);
    EXPECT_EQ(Active("VehicleType"), kind == 3);
    EXPECT_EQ(Active("Browse"), kind == 3);
    EXPECT_EQ(Shown("Resistance"), kind == 1);
    EXPECT_EQ(Shown("PersonMaterial"), kind == 1);
    EXPECT_EQ(Shown("CarMaterial"), kind == 3);
    EXPECT_EQ(Shown("ResistanceShot"), kind == 3);
    EXPECT_EQ(Shown("Driver"), kind == 3);
    EXPECT_EQ(Shown("DirtSpot"), kind != 1);
    EXPECT_EQ(Shown("DirtSpotTexture"), kind == 0);
    Click("Cancel");
    EXPECT_EQ(c.prototype->flags, ~0);
  }
  EXPECT_FALSE(dialog->GetResistanceCell(1)->IsActive());
  EXPECT_TRUE(dialog->GetResistanceCell(2)->IsActive());
}

TEST_F(TraitsEditor, OkWritesTheEditableRowsAndTheEquipment) {
  object.flags = kHidden | (1 << 2) | (1 << 16);
  dialog->Open(&object);
  dialog->GetUseBox(2)->SetChecked(false);
  dialog->GetUseBox(9)->SetChecked(true);
  dialog->GetEquipmentBox(1)->SetChecked(false);
  dialog->GetEquipmentBox(8)->SetChecked(true);
  Click("Ok");
  EXPECT_EQ(object.flags, kHidden | (1 << 9) | (1 << 23));
  // A person's equipment bits are not the dialog's.
  person.flags = (1 << 16) | (1 << 2);
  dialog->Open(&person);
  dialog->GetUseBox(3)->SetChecked(true);
  Click("Ok");
  EXPECT_EQ(person.flags, (1 << 16) | (1 << 2) | (1 << 3));
}

TEST_F(TraitsEditor, ASquadPersonMadeCivilianGetsTheCivilianTerrainAndKeepsItsSquad) {
  person.role = 2;
  person.squadType = 0;
  dialog->Open(&person);
  EXPECT_EQ(Selected("PersonRole"), "Squad");
  EXPECT_TRUE(Shown("SquadType"));
  // Squad type 0 shows the first button.
  EXPECT_TRUE(dialog->GetSquadButton(1)->IsChecked());
  EXPECT_TRUE(Choose("PersonRole", "Civilian"));
  EXPECT_FALSE(Shown("SquadType"));
  Click("Ok");
  EXPECT_EQ(person.role, 1);
  EXPECT_EQ(person.terrainClass, 9);
  EXPECT_EQ(person.squadType, 0);
  // Back to squad with the fourth button, and an animal.
  dialog->Open(&person);
  EXPECT_FALSE(Shown("SquadType"));
  EXPECT_TRUE(Choose("PersonRole", "Squad"));
  EXPECT_TRUE(Shown("SquadType"));
  EXPECT_STREQ(dialog->GetSquadButton(4)->GetCaption().GetText(), "Technical Relief");
  Get<XRadioGroup>("SquadType")->Select(dialog->GetSquadButton(4));
  Click("Ok");
  EXPECT_EQ(person.role, 2);
  EXPECT_EQ(person.squadType, 4);
  EXPECT_EQ(person.terrainClass, 10);
  dialog->Open(&person);
  Choose("PersonRole", "Animal");
  Click("Ok");
  EXPECT_EQ(person.role, 5);
  EXPECT_EQ(person.terrainClass, 9);
}

TEST_F(TraitsEditor, PersonFieldsFollowTheirLists) {
  person.voice = -1;
  person.gender = 3;
  person.material = "unknown";
  dialog->Open(&person);
  EXPECT_EQ(Selected("Voice"), "none");
  EXPECT_EQ(Selected("Gender"), "Animal");
  // A material the table lacks shows the first.
  EXPECT_EQ(Selected("PersonMaterial"), "flesh");
  Choose("Voice", "2");
  Choose("Gender", "Kid");
  Choose("PersonMaterial", "Steel");
  Click("Ok");
  EXPECT_EQ(person.voice, 2);
  EXPECT_EQ(person.gender, 2);
  EXPECT_STREQ(person.material.GetText(), "Steel");
  // A voice without an entry shows none selected and stays.
  person.voice = 7;
  dialog->Open(&person);
  EXPECT_EQ(Selected("Voice"), "");
  Click("Ok");
  EXPECT_EQ(person.voice, 7);
}

TEST_F(TraitsEditor, AChangedResistanceIsStoredAsTyped) {
  person.resistance[3] = 1.26f;
  person.resistance[4] = 0.04f;
  dialog->Open(&person);
  EXPECT_STREQ(dialog->GetResistanceCell(3)->GetCaption().GetText(), "1.3");
  dialog->GetResistanceCell(4)->SetCaption("2.25");
  dialog->GetResistanceCell(5)->SetCaption("lots");
  Click("Ok");
  EXPECT_EQ(person.resistance[3], 1.26f);
  EXPECT_EQ(person.resistance[4], 2.25f);
  EXPECT_EQ(person.resistance[5], 0.0f);
  vehicle.resistanceShot = 0.333f;
  dialog->Open(&vehicle);
  EXPECT_STREQ(Get<XEditbox>("ResistanceShot")->GetCaption().GetText(), "0.3");
  Click("Ok");
  EXPECT_EQ(vehicle.resistanceShot, 0.333f);
  dialog->Open(&vehicle);
  Get<XEditbox>("ResistanceShot")->SetCaption("2.25");
  Click("Ok");
  EXPECT_EQ(vehicle.resistanceShot, 2.25f);
}

TEST_F(TraitsEditor, ADriverCarWithoutADriverShowsTheFirstCivilAndOkStoresItsFile) {
  vehicle.taskType = 27;
  vehicle.driver = "";
  dialog->Open(&vehicle);
  EXPECT_TRUE(Active("Driver"));
  EXPECT_EQ(Selected("Driver"), "anna");
  Click("Ok");
  EXPECT_STREQ(vehicle.driver.GetText(), "mod:Prototypes/Persons/Civil/anna.txp");
  // The stored driver is shown again; no selection stores none.
  vehicle.driver = "mod:Prototypes/Persons/Civil/Walker.txp";
  dialog->Open(&vehicle);
  EXPECT_EQ(Selected("Driver"), "Walker");
  Get<XDropList>("Driver")->SetSelected(-1);
  Click("Ok");
  EXPECT_STREQ(vehicle.driver.GetText(), "");
  // Another type switches the list off; the type's notice switches it.
  vehicle.taskType = 25;
  vehicle.driver = "mod:Prototypes/Persons/Civil/Walker.txp";
  dialog->Open(&vehicle);
  EXPECT_FALSE(Active("Driver"));
  EXPECT_FALSE(Choose("VehicleType", "Driver Car"));
  EXPECT_TRUE(Active("Driver"));
  EXPECT_FALSE(Choose("VehicleType", "Bus"));
  EXPECT_FALSE(Active("Driver"));
  Click("Ok");
  EXPECT_EQ(vehicle.taskType, 26);
  EXPECT_STREQ(vehicle.driver.GetText(), "mod:Prototypes/Persons/Civil/Walker.txp");
}

TEST_F(TraitsEditor, TheEmitterChoiceStoresItsFileInTheEmittersFolder) {
  object.explosionEmitter = "mod:/Emitters/a.b.xml";
  dialog->Open(&object);
  EXPECT_EQ(Selected("Emitter"), "a.b");
  Choose("Emitter", "fire01");
  Click("Ok");
  EXPECT_STREQ(object.explosionEmitter.GetText(), "mod:/Emitters/fire01.xml");
  dialog->Open(&object);
  Choose("Emitter", "a.b");
  Click("Ok");
  EXPECT_STREQ(object.explosionEmitter.GetText(), "mod:/Emitters/a.b.xml");
  dialog->Open(&object);
  Choose("Emitter", "none");
  Click("Ok");
  EXPECT_STREQ(object.explosionEmitter.GetText(), "");
  // An emitter the list lacks shows none.
  object.explosionEmitter = "mod:/Emitters/gone.xml";
  dialog->Open(&object);
  EXPECT_EQ(Selected("Emitter"), "none");
}

TEST_F(TraitsEditor, AnUnlistedDirtSpotTextureChangesOnlyWithOk) {
  object.dirtSpot = true;
  object.dirtSpotTexture = "tar.tga";
  dialog->Open(&object);
  EXPECT_EQ(Selected("DirtSpotTexture"), "Blood.tga");
  EXPECT_STREQ(object.dirtSpotTexture.GetText(), "tar.tga");
  EXPECT_TRUE(Active("DirtSpotTexture"));
  Click("Cancel");
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_STREQ(object.dirtSpotTexture.GetText(), "tar.tga");
  dialog->Open(&object);
  Choose("DirtSpotTexture", "oil.tga");
  Click("Ok");
  EXPECT_STREQ(object.dirtSpotTexture.GetText(), "oil.tga");
  // Unchecked: no texture, and the list goes inactive with the click.
  dialog->Open(&object);
  Get<XCheckbox>("DirtSpot")->SetChecked(false);
  EXPECT_FALSE(Click("DirtSpot"));
  EXPECT_FALSE(Active("DirtSpotTexture"));
  Click("Ok");
  EXPECT_FALSE(object.dirtSpot);
  EXPECT_STREQ(object.dirtSpotTexture.GetText(), "");
}

TEST_F(TraitsEditor, ALockedOpenHouseLocksItsEntranceDoorsAndUnlocksThem) {
  house.flags = 0;
  door->actionType = 0;
  sideDoor->actionType = 17;
  dialog->Open(&house);
  dialog->GetUseBox(1)->SetChecked(true);
  Click("Ok");
  EXPECT_EQ(house.flags, kLocked);
  EXPECT_EQ(door->actionType, 17);
  EXPECT_EQ(sideDoor->actionType, 17);
  dialog->Open(&house);
  EXPECT_TRUE(dialog->GetUseBox(1)->IsChecked());
  dialog->GetUseBox(1)->SetChecked(false);
  Click("Ok");
  EXPECT_EQ(house.flags, 0);
  EXPECT_EQ(door->actionType, 0);
  // A door that is no entrance keeps its action.
  EXPECT_EQ(sideDoor->actionType, 17);
}

TEST_F(TraitsEditor, TheWreckComesFromTheRequesterAndAnEmptyBoxKeepsIt) {
  editor_test::FakeToolkitDialogs dialogs;
  vehicle.wreck = "";
  dialog->Open(&vehicle);
  EXPECT_TRUE(Click("Browse"));
  ASSERT_EQ(dialogs.requester.opened.size(), 1u);
  EXPECT_EQ(dialogs.requester.opened[0].title, "Select Prototype");
  EXPECT_EQ(dialogs.requester.opened[0].extension, ".txp");
  EXPECT_EQ(dialogs.requester.opened[0].filters, "*.txp");
  EXPECT_EQ(dialogs.requester.opened[0].flags, 33);
  EXPECT_EQ(dialogs.requester.preset, "mod:Prototypes/Objects/Wrecks/");
  dialogs.requester.chosen = "mod:Prototypes/Objects/Wrecks/burnt.txp";
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kFileChosen, nullptr, 0, 0)));
  EXPECT_STREQ(Get<XEditbox>("ProtoFile")->GetCaption().GetText(),
               "mod:Prototypes/Objects/Wrecks/burnt.txp");
  Click("Ok");
  EXPECT_STREQ(vehicle.wreck.GetText(), "mod:Prototypes/Objects/Wrecks/burnt.txp");
  // Another request's answer is not the dialog's.
  dialogs.requester.tag = nullptr;
  EXPECT_FALSE(dialog->OnEvent(XEvent(editor_event::kFileChosen, nullptr, 0, 0)));
  dialog->Open(&vehicle);
  Click("Browse");
  EXPECT_EQ(dialogs.requester.preset, "mod:Prototypes/Objects/Wrecks/burnt.txp");
  Get<XEditbox>("ProtoFile")->SetCaption("");
  Click("Ok");
  EXPECT_STREQ(vehicle.wreck.GetText(), "mod:Prototypes/Objects/Wrecks/burnt.txp");
}

}  // namespace
