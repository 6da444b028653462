// The traits editor of placed persons and animals on the editor's headless
// desktop with the build's layout: what Open shows for each role, what the
// role, injury and step controls do, what Ok writes, and that an untouched
// Ok changes nothing (no rounding through the display formats, no lost
// equipment, no terrain class taken from an animal).
#include "editor/traits/PersonTraitsEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TraitsFixture.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XWindow.h"

namespace {

// A person whose animation calls the test reads.
class Person : public EPerson {
 public:
  // The call is recorded first and then passed on, so the person still behaves as an EPerson. The
  // name is copied into a string of its own and does not depend on the argument's lifetime.
  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    animations.push_back(name.GetText());
    EPerson::SetAnimation(name, oneShot, forceUpdate);
  }
  // Names stand in the order of the calls, so back() is the latest. A test clears the list before
  // the action it wants to watch.
  std::vector<std::string> animations;
};

// What the dialog shows of a person, compared field by field.
struct Snapshot {
  uint32_t flags;
  bool hidden;
  std::string standardPath, escapePath;
  float health, life, injuredDrain, contamDrain, gain;
  int state, reason, role, behaviour, terrainClass;
  bool puddle, fleeing;
  bool contaminated[3];
  uint32_t equipment;
  // The index is the injury reason. Entry 0 is not read from the person, so the loops that fill
  // and compare this array start at 1.
  float resistances[8];
  bool defaultPool;
  std::string pool;
  float gangster[5];
  int shootFrequency;

  static Snapshot Of(const EPerson& p) {
    // The braces zero the numbers. Entries that are not filled, such as resistance 0 or the
    // gangster values of a civilian, would otherwise hold random contents and make two equal
    // persons differ.
    Snapshot s{};
    s.flags = p.GetObjectFlags();
    s.hidden = p.IsHidden();
    s.standardPath = p.GetStandardPathName().GetText();
    s.escapePath = p.GetEscapePathName().GetText();
    s.health = p.GetHealth();
    s.life = p.GetLife();
    s.injuredDrain = p.GetInjuredLifeDrain();
    s.contamDrain = p.GetContaminationLifeDrain();
    s.gain = p.GetMedicalLifeGain();
    s.state = p.GetState();
    s.reason = p.GetInjuryReason();
    s.role = p.GetRole();
    s.behaviour = p.GetBehaviour();
    s.terrainClass = p.GetTerrainClass();
    s.puddle = p.HasBloodPuddle();
    // The role info is used without a null check, so a person must have one before a snapshot is
    // taken. The test without a role installs a plain RoleInfo for that reason.
    s.fleeing = p.GetRoleInfo()->IsFleeing();
    for (int t = 0; t < 3; ++t)
      s.contaminated[t] = p.IsContaminated(static_cast<ContaminationType>(t));
    s.equipment = static_cast<uint32_t>(p.GetEquipment());
    for (int r = 1; r < 8; ++r) s.resistances[r] = p.GetResistance(static_cast<InjuryReason>(r));
    s.defaultPool = p.UsesDefaultMessageGroup();
    s.pool = p.GetMessageGroup().GetText();
    // The cast succeeds for gangsters alone. With other roles these fields keep their zeros, and a
    // change of role shows up in the role field itself.
    if (auto* g = dynamic_cast<const GangsterRoleInfo*>(p.GetRoleInfo())) {
      s.gangster[0] = g->GetReactionRange();
      s.gangster[1] = g->GetShootRange();
      s.gangster[2] = g->GetSpread();
      s.gangster[3] = g->GetShootPower();
      s.gangster[4] = g->GetSightAngle();
      s.shootFrequency = g->GetShootFrequency();
    }
    return s;
  }
};

// Floats are compared exactly on purpose. A health of 333.3 that came back as 333 through the
// display text has to fail. The checks do not stop at the first difference, so one run lists every
// field that changed.
void ExpectSame(const Snapshot& a, const Snapshot& b, const char* who) {
  SCOPED_TRACE(who);
  EXPECT_EQ(a.flags, b.flags);
  EXPECT_EQ(a.hidden, b.hidden);
  EXPECT_EQ(a.standardPath, b.standardPath);
  EXPECT_EQ(a.escapePath, b.escapePath);
  EXPECT_EQ(a.health, b.health);
  EXPECT_EQ(a.life, b.life);
  EXPECT_EQ(a.injuredDrain, b.injuredDrain);
  EXPECT_EQ(a.contamDrain, b.contamDrain);
  EXPECT_EQ(a.gain, b.gain);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.reason, b.reason);
  EXPECT_EQ(a.role, b.role);
  EXPECT_EQ(a.behaviour, b.behaviour);
  EXPECT_EQ(a.terrainClass, b.terrainClass);
  EXPECT_EQ(a.puddle, b.puddle);
  EXPECT_EQ(a.fleeing, b.fleeing);
  for (int t = 0; t < 3; ++t) EXPECT_EQ(a.contaminated[t], b.contaminated[t]) << t;
  EXPECT_EQ(a.equipment, b.equipment);
  for (int r = 1; r < 8; ++r) EXPECT_EQ(a.resistances[r], b.resistances[r]) << r;
  EXPECT_EQ(a.defaultPool, b.defaultPool);
  EXPECT_EQ(a.pool, b.pool);
  for (int g = 0; g < 5; ++g) EXPECT_EQ(a.gangster[g], b.gangster[g]) << g;
  EXPECT_EQ(a.shootFrequency, b.shootFrequency);
}

// The tests open the person editor directly instead of going through the choice by object type.
// The two message groups are the names offered in the custom pool list.
class PersonTraits : public traits_test::TraitsTest {
 protected:
  void SetUp() override {
    TraitsTest::SetUp();
    editor = editors->GetPersonEditor();
    scene->AddMessageGroup("harbour");
    scene->AddMessageGroup("market");
  }
  Person* Make(const char* name, PersonRole role) {
    auto* person = Add(new Person(), name);
    // ROLE_UNKNOWN skips the call and leaves the person with the role it was constructed with.
    // Tests set behaviour and terrain class after Make, so their values replace whatever the role
    // brought along.
    if (role != ROLE_UNKNOWN) person->SetRole(role, false);
    return person;
  }
  const XDialog& D() const { return editor->GetDialog(); }
  bool Click(const char* name) { return TraitsTest::Click(*editor, D(), name); }
  bool Toggle(const char* name) { return TraitsTest::Toggle(*editor, D(), name); }
  bool Repeat(const char* name) { return Send(*editor, D(), XN_REPEAT, name, 300); }
  bool Choose(const char* name, const char* text) {
    return TraitsTest::Choose(*editor, D(), name, text);
  }
  // Shown and Active are separate states: controls of another role are hidden, while controls that
  // do not apply at the moment stay visible but inactive. The name must exist in the layout, since
  // the result is used unchecked.
  bool Shown(const char* name) const { return D().GetControl(name)->GetVisibleFlag(); }
  bool Active(const char* name) const { return D().GetControl(name)->IsActive(); }
  // The caption of the group's selected button, "" for none.
  std::string Pick(const char* group) const {
    XRadiobutton* selected = Get<XRadioGroup>(D(), group)->GetSelected();
    return selected != nullptr ? selected->GetCaption().GetText() : "";
  }
  // The caption is matched within the named group, because another group could have a button of
  // the same caption. The button is selected before the click event is sent, so the editor's
  // handler already finds the new choice. An unknown caption leaves the selection alone but still
  // sends the event.
  void PickButton(const char* group, const char* caption) {
    auto* radio = Get<XRadioGroup>(D(), group);
    for (int g = 0; g < PersonTraitsEditor::kGroupCount; ++g) {
      for (XRadiobutton* button : editor->GetButtons(static_cast<PersonTraitsEditor::Group>(g))) {
        if (std::string(button->GetCaption().GetText()) == caption && g == GroupOf(radio)) {
          radio->Select(button);
        }
      }
    }
    Send(*editor, D(), XN_CLICKED, group);
  }
  int GroupOf(XRadioGroup* radio) const {
    // The position in this list is compared with the editor's Group values, so the order must
    // match that enum. "MessagePool", for example, gives 4. A group that is not listed gives -1,
    // which matches no button.
    const char* names[] = {"Civilian", "Actionforce", "GangsterBehaviour", "Animal", "MessagePool"};
    for (int g = 0; g < 5; ++g)
      if (Get<XRadioGroup>(D(), names[g]) == radio) return g;
    return -1;
  }

  PersonTraitsEditor* editor = nullptr;
};

TEST_F(PersonTraits, APersonWithoutARoleShowsNoRoleAndOkWritesNothing) {
  Person* nobody = Add(new Person(), "nobody");
  // This gives the person a role info that the snapshot can read while the editor still finds no
  // known role to select.
  nobody->SetRoleInfo(std::make_unique<RoleInfo>(nobody, ROLE_UNKNOWN));
  nobody->SetResistance(INJUREREASON_SHOT, 0.25f);
  const Snapshot before = Snapshot::Of(*nobody);
  editor->Open(nobody);
  EXPECT_TRUE(desktop->IsModalOpen());
  EXPECT_EQ(Selected(D(), "Role"), "");
  for (const char* group : {"Civilian", "Actionforce", "GangsterBehaviour", "Animal"}) {
    EXPECT_FALSE(Shown(group)) << group;
  }
  EXPECT_FALSE(Shown("ShootFreqValue"));
  // Without this click an Ok that did write would go unnoticed. The unchanged flags show that Ok
  // drops even a real change when the person has no role.
  Toggle("Blocked");
  EXPECT_TRUE(Click("Ok"));
  ExpectSame(before, Snapshot::Of(*nobody), "nobody");
  EXPECT_FALSE(desktop->IsModalOpen());
  EXPECT_FALSE(editor->GetWindow()->GetVisibleFlag());
}

TEST_F(PersonTraits, AnUntouchedOkChangesNoValueOfAnyRole) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  // The values in this test do not survive their display: health has no decimals and resistance
  // has one. Writing the text back would turn 333.3 into 333 and 0.25 into 0.2.
  civilian->SetHealth(333.3f);
  civilian->SetResistance(INJUREREASON_FIRE, 0.25f);
  civilian->SetResistance(INJUREREASON_ENERGY, 0.25f);
  civilian->SetStandardPathName("East road");
  civilian->SetMessageGroup("market");
  // The equipment list can show one item, yet two bits are set. Ok must not reduce the set to the
  // item shown.
  civilian->SetEquipment(EQUIP_SHEARS | EQUIP_JUMPPAD);
  civilian->SetBehaviour(3);
  Person* squad = Make("squad", ROLE_SQUAD);
  squad->SetBehaviour(2);
  squad->SetInjuredLifeDrain(2.125f);
  Person* gangster = Make("gangster", ROLE_GANGSTER);
  gangster->SetBehaviour(4);
  auto* g = dynamic_cast<GangsterRoleInfo*>(gangster->GetRoleInfo());
  ASSERT_NE(g, nullptr);
  g->SetReactionRange(12.345f);
  g->SetSpread(2.5f);
  g->SetShootFrequency(777);
  Person* animal = Make("animal", ROLE_ANIMAL);
  animal->SetBehaviour(4);
  // A person who is turned into an animal gets class 13, so 8 shows that an existing animal's own
  // class is kept.
  animal->SetTerrainClass(8);
  Person* drowning = Make("drowning", ROLE_DROWNING);
  drowning->Revive();
  for (Person* person : {civilian, squad, gangster, animal, drowning}) {
    // The snapshot is taken after all the setup and right before Open, so the dialog is the only
    // thing that can cause a difference.
    const Snapshot before = Snapshot::Of(*person);
    editor->Open(person);
    Click("Ok");
    ExpectSame(before, Snapshot::Of(*person), person->GetName().GetText());
  }
}

TEST_F(PersonTraits, OpenShowsTheValuesWithTheirFormatsAndTheRolesChoices) {
  Person* gangster = Make("gangster", ROLE_GANGSTER);
  gangster->SetBehaviour(1);
  gangster->SetStandardPathName("west road");
  gangster->SetEquipment(EQUIP_SHEARS | EQUIP_JUMPPAD);
  gangster->SetResistance(INJUREREASON_SHOT, 0.25f);
  dynamic_cast<GangsterRoleInfo*>(gangster->GetRoleInfo())->SetReactionRange(12.345f);
  editor->Open(gangster);
  // Paths sorted ignoring case, "none" among them.
  auto* paths = Get<XDropList>(D(), "StandardPath");
  // Sorting puts "none" at index 1 here, while the vehicle dialog has it at index 0. Code that
  // works with these lists has to look for the text, not for a fixed place.
  ASSERT_EQ(paths->GetItemCount(), 3);
  EXPECT_STREQ(paths->GetItemTextAt(0), "East road");
  EXPECT_STREQ(paths->GetItemTextAt(1), "none");
  EXPECT_EQ(Selected(D(), "StandardPath"), "west road");
  EXPECT_EQ(Selected(D(), "EscapePath"), "none");
  EXPECT_EQ(Selected(D(), "Role"), "Gangster");
  EXPECT_EQ(Selected(D(), "InjuryReason"), "Unknown");
  EXPECT_EQ(Pick("GangsterBehaviour"), "Attack Action Force");
  EXPECT_TRUE(Shown("GangsterBehaviour"));
  EXPECT_FALSE(Shown("Civilian"));
  // The range is shown with two decimals and padded to seven characters. Health has none and is
  // padded to four, and the life drain has two without padding.
  EXPECT_EQ(Text(D(), "ReactionRangeValue"), "  12.35");
  EXPECT_EQ(Text(D(), "HealthValue"), "1000");
  EXPECT_EQ(Text(D(), "InjuredLifeDrainValue"), "2.00");
  // Two bits are set but one name is shown, so the selection does not tell the whole equipment.
  EXPECT_EQ(Selected(D(), "Equipment"), "Jumppad");
  auto* resistance = Get<XColumnList>(D(), "Resistance");
  // Row 1 holds the shot resistance, with 0.25 shown to one decimal. The value cell of row 0 is
  // inactive, in line with the snapshot, which leaves out entry 0.
  EXPECT_STREQ(resistance->GetRow(1)->GetCell(1)->GetCaption().GetText(), "0.2");
  EXPECT_FALSE(resistance->GetRow(0)->GetCell(1)->IsActive());
  EXPECT_EQ(Pick("MessagePool"), "Default pool");
  EXPECT_FALSE(Active("CustomPool"));
  EXPECT_FALSE(Active("LifeValue"));
  EXPECT_FALSE(Active("InjuryReason"));
}

TEST_F(PersonTraits, InjuredSwitchesTheHealthAndTheInjuryControls) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  // The puddle is set beforehand so that its box starts checked. Clearing "Injured" later must
  // also clear this box, which an empty start would not show.
  civilian->SetBloodPuddle(true);
  editor->Open(civilian);
  EXPECT_FALSE(Toggle("Injured"));  // the dialog lets the box keep the click
  EXPECT_EQ(Text(D(), "HealthValue"), "   0");
  EXPECT_FALSE(Active("HealthM"));
  EXPECT_FALSE(Active("HealthP"));
  EXPECT_TRUE(Active("LifeValue"));
  EXPECT_TRUE(Active("BloodPuddle"));
  // The second click reverses the first: health reads 1000 again, its step buttons come back and
  // the life field goes inactive.
  Toggle("Injured");
  EXPECT_EQ(Text(D(), "HealthValue"), "1000");
  EXPECT_FALSE(Get<XCheckbox>(D(), "BloodPuddle")->IsChecked());
  EXPECT_TRUE(Active("HealthP"));
  EXPECT_FALSE(Active("LifeValue"));
}

TEST_F(PersonTraits, OkInjuredWithNoLifeLeftKillsThePersonLying) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  editor->Open(civilian);
  Toggle("Injured");
  Choose("InjuryReason", "Shot");
  // With "Injured" checked, the life value decides the state Ok writes. A life of 0 makes the
  // person dead instead of injured.
  Get<XEditbox>(D(), "LifeValue")->SetCaption("0");
  // Calls made before this point are dropped, so the animation checked below was set by Ok.
  civilian->animations.clear();
  Click("Ok");
  EXPECT_EQ(civilian->GetState(), PERSONSTATE_DEAD);
  EXPECT_EQ(civilian->GetInjuryReason(), INJUREREASON_SHOT);
  EXPECT_EQ(civilian->GetLife(), 0.0f);
  ASSERT_FALSE(civilian->animations.empty());
  // Searching backwards from position 0 can match at the start only, so this tests for a prefix.
  // Names with something after "unconscious" pass as well.
  EXPECT_EQ(civilian->animations.back().rfind("unconscious", 0), 0u) << civilian->animations.back();

  // Unchecking heals: normal again with full life.
  editor->Open(civilian);
  // A dead person opens with "Injured" checked, so this click clears the box and does not set it.
  Toggle("Injured");
  Click("Ok");
  EXPECT_EQ(civilian->GetState(), PERSONSTATE_NORMAL);
  EXPECT_EQ(civilian->GetLife(), civilian->GetMaxLife());
  EXPECT_EQ(civilian->GetHealth(), civilian->GetMaxHealth());
}

TEST_F(PersonTraits, ChoosingARoleShowsItsControlsAndDefaults) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  editor->Open(civilian);
  EXPECT_TRUE(Choose("Role", "Gangster"));
  EXPECT_TRUE(Shown("GangsterBehaviour"));
  EXPECT_TRUE(Shown("ShootFreqValue"));
  EXPECT_FALSE(Shown("Civilian"));
  // The picks come from the chosen role, not from the person. Gangster moves the message pool to
  // "None", and going back to Civilian returns it to "Default pool". Nothing reaches the person,
  // as Ok is not clicked.
  EXPECT_EQ(Pick("GangsterBehaviour"), "Attack All");
  EXPECT_EQ(Pick("MessagePool"), "None");
  EXPECT_TRUE(Choose("Role", "Civilian"));
  EXPECT_EQ(Pick("Civilian"), "Normal");
  EXPECT_EQ(Pick("MessagePool"), "Default pool");
  EXPECT_FALSE(Shown("ShootFreqValue"));
  EXPECT_TRUE(Choose("Role", "Squad"));
  EXPECT_EQ(Pick("Actionforce"), "Fire Fighter");
  EXPECT_EQ(editor->GetButtons(PersonTraitsEditor::kActionforce)[3]->GetCaption(),
            BLString("Technical Relief"));
}

TEST_F(PersonTraits, TheTerrainClassFollowsTheRoleAndAnAnimalKeepsItsOwn) {
  struct Case {
    PersonRole from;
    const char* to;
    int terrainBefore;
    int terrainAfter;
  };
  // Ok writes 10 for Squad and 9 for Civilian and Gangster, even if the role stays the same: a
  // gangster with 3 ends with 9. An animal keeps what it had, 8 or 13, and a civilian who becomes
  // an animal gets 13.
  const Case cases[] = {
      {ROLE_CIVILIAN, "Squad", 9, 10},   {ROLE_SQUAD, "Squad", 10, 10},
      {ROLE_SQUAD, "Civilian", 10, 9},   {ROLE_CIVILIAN, "Civilian", 12, 9},
      {ROLE_GANGSTER, "Gangster", 3, 9}, {ROLE_ANIMAL, "Animal", 8, 8},
      {ROLE_ANIMAL, "Animal", 13, 13},   {ROLE_CIVILIAN, "Animal", 9, 13},
  };
  for (const Case& c : cases) {
    Person* person = Make("p", c.from);
    person->SetTerrainClass(c.terrainBefore);
    const int squadBehaviour = c.from == ROLE_SQUAD ? person->GetBehaviour() : -1;
    editor->Open(person);
    // The role is chosen only if it differs from the one shown. The other cases therefore test an
    // Ok without any role event, which matters for the animals that keep their class.
    if (std::string(c.to) != Selected(D(), "Role")) Choose("Role", c.to);
    Click("Ok");
    EXPECT_EQ(person->GetTerrainClass(), c.terrainAfter) << c.from << " -> " << c.to;
    if (c.from == ROLE_SQUAD && std::string(c.to) == "Civilian") {
      EXPECT_EQ(person->GetRole(), ROLE_CIVILIAN);
      EXPECT_NE(squadBehaviour, -1);
    }
  }
}

TEST_F(PersonTraits, TheShootFrequencyStepsInWholeNumbersWithinItsRange) {
  Person* gangster = Make("gangster", ROLE_GANGSTER);
  dynamic_cast<GangsterRoleInfo*>(gangster->GetRoleInfo())->SetShootFrequency(59000);
  editor->Open(gangster);
  EXPECT_EQ(Text(D(), "ShootFreqValue"), "59000");
  // A held button steps by 500: 59000 becomes 59500, then 60000. The third repeat would give 60500
  // and stays at 60000.
  EXPECT_TRUE(Repeat("ShootFreqP"));
  EXPECT_EQ(Text(D(), "ShootFreqValue"), "59500");
  Repeat("ShootFreqP");
  Repeat("ShootFreqP");
  EXPECT_EQ(Text(D(), "ShootFreqValue"), "60000");
  // A single click takes off at least the 100 typed here, and the result stops at 0 instead of
  // going negative.
  Get<XEditbox>(D(), "ShootFreqValue")->SetCaption("100");
  EXPECT_TRUE(Click("ShootFreqM"));
  EXPECT_EQ(Text(D(), "ShootFreqValue"), "   0");
  Click("Ok");
  EXPECT_EQ(dynamic_cast<GangsterRoleInfo*>(gangster->GetRoleInfo())->GetShootFrequency(), 0);
}

TEST_F(PersonTraits, EquipmentIsWrittenOnlyWhenChosen) {
  Person* squad = Make("squad", ROLE_SQUAD);
  squad->SetEquipment(EQUIP_SHEARS | EQUIP_JUMPPAD);
  editor->Open(squad);
  Click("Ok");
  // 10 is the sum of the two equipment bits, so both are still set after an Ok without a choice.
  EXPECT_EQ(static_cast<uint32_t>(squad->GetEquipment()), 10u);
  editor->Open(squad);
  Choose("Equipment", "Flag");
  Click("Ok");
  EXPECT_EQ(squad->GetEquipment(), EQUIP_STARTERFLAG);
  editor->Open(squad);
  // Choosing "None" is not the same as choosing nothing. It clears the equipment, while an
  // untouched list leaves it alone.
  Choose("Equipment", "None");
  Click("Ok");
  EXPECT_EQ(squad->GetEquipment(), EQUIP_NONE);
}

TEST_F(PersonTraits, ChangedValuesAreWrittenAsTyped) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  editor->Open(civilian);
  auto* resistance = Get<XColumnList>(D(), "Resistance");
  // The typed text is read in full although this column shows one decimal, so 2.25 arrives
  // unrounded.
  resistance->GetRow(1)->GetCell(1)->SetCaption("2.25");
  // A negative drain ends up as 0 on the person, unlike the other typed values here, which arrive
  // as entered.
  Get<XEditbox>(D(), "ContamLifeDrainValue")->SetCaption("-3");
  Get<XEditbox>(D(), "MedicateLifeGainValue")->SetCaption("7.125");
  // One click adds 0.25 to the 2.00 a new person shows, which gives the 2.25 expected below.
  EXPECT_TRUE(Click("InjuredLifeDrainP"));
  Toggle("Atomic");
  Choose("StandardPath", "west road");
  Click("Ok");
  EXPECT_EQ(civilian->GetResistance(INJUREREASON_SHOT), 2.25f);
  EXPECT_EQ(civilian->GetContaminationLifeDrain(), 0.0f);
  EXPECT_EQ(civilian->GetMedicalLifeGain(), 7.125f);
  EXPECT_EQ(civilian->GetInjuredLifeDrain(), 2.25f);
  EXPECT_TRUE(civilian->IsContaminated(CONTAMINATION_ATOMIC));
  EXPECT_STREQ(civilian->GetStandardPathName().GetText(), "west road");
}

TEST_F(PersonTraits, TheMessagePoolHasThreeCases) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  // The scene's group is spelled "market". The match ignores case, so the dialog takes this as a
  // custom pool and selects the scene's spelling.
  civilian->SetMessageGroup("Market");
  editor->Open(civilian);
  EXPECT_EQ(Pick("MessagePool"), "Custom pool");
  EXPECT_TRUE(Active("CustomPool"));
  EXPECT_EQ(Selected(D(), "CustomPool"), "market");
  Choose("CustomPool", "harbour");
  Click("Ok");
  EXPECT_FALSE(civilian->UsesDefaultMessageGroup());
  EXPECT_STREQ(civilian->GetMessageGroup().GetText(), "harbour");

  editor->Open(civilian);
  // "None" is stored as an empty group name with the default switched off. That pair is what the
  // next Open turns back into "None", while "Default pool" is told apart by its own flag.
  PickButton("MessagePool", "None");
  EXPECT_FALSE(Active("CustomPool"));
  Click("Ok");
  EXPECT_FALSE(civilian->UsesDefaultMessageGroup());
  EXPECT_STREQ(civilian->GetMessageGroup().GetText(), "");

  editor->Open(civilian);
  EXPECT_EQ(Pick("MessagePool"), "None");
  PickButton("MessagePool", "Default pool");
  Click("Ok");
  EXPECT_TRUE(civilian->UsesDefaultMessageGroup());
}

TEST_F(PersonTraits, CancelWritesNothing) {
  Person* civilian = Make("civilian", ROLE_CIVILIAN);
  const Snapshot before = Snapshot::Of(*civilian);
  editor->Open(civilian);
  // The three changes touch state, role and equipment, each of which Ok would write. After Cancel
  // the snapshot must match and the editor must have let go of the person.
  Toggle("Injured");
  Choose("Role", "Animal");
  Choose("Equipment", "Bottle");
  Click("Cancel");
  ExpectSame(before, Snapshot::Of(*civilian), "civilian");
  EXPECT_EQ(editor->GetPerson(), nullptr);
}

}  // namespace
