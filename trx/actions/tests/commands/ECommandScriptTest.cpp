// The unit command: its fields after binding, the applicability test, the
// refusal of names that are not identifiers, and the icon and cursor files.
#include "commands/CommandsTest.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/EActor.h"

#include <vector>

namespace actions_test {
namespace {

// An actor of any kind that is not a game object.
class PlainActor : public EActor {
 public:
  explicit PlainActor(ActorType type) : EActor(type) {}
};

using ECommandScriptTest = CommandsTest;

TEST_F(ECommandScriptTest, ScriptCommandAfterBinding) {
  // This is the one function the script class gets, which is why the two push queries below answer
  // false.
  Host().AddClass("ExtinguishCommand").checkTarget = [](EGenericObject*, EActor*, int) {
    return true;
  };
  // The last id is read beforehand because the counter is static and other commands may already
  // have raised it. The test can rely on the step of one, not on a fixed number.
  const int before = ECommandScript::GetLastCommandId();
  ECommandScript* command = Host().MakeCommand("ExtinguishCommand", "Extinguish");
  EXPECT_EQ(command->GetCommandId(), before + 1);
  EXPECT_TRUE(command->IsRegistered());
  EXPECT_TRUE(command->IsMadeByScript());
  EXPECT_STREQ(command->GetName().GetText(), "Extinguish");
  EXPECT_STREQ(command->GetDisplayName().GetText(), "Extinguish");
  EXPECT_TRUE(command->IsInfotextVisible());
  // -1 has every bit of the mask set, so a fresh command accepts any kind of target until
  // SetValidTargets narrows it.
  EXPECT_EQ(command->GetValidTargets(), -1);
  EXPECT_FALSE(command->IsDoubleClickable());
  EXPECT_FALSE(command->IsActivatedByLeftClick());
  EXPECT_TRUE(command->HasCheckTarget());
  EXPECT_FALSE(command->HasPushActions());
  EXPECT_FALSE(command->HasPushActionsWithPosition());
  // The mod has no picture files here, so the four icon slots and the cursor fall back to
  // missing.dds.
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(command->GetIconPath(i).GetText(), "mod:UI/Game/Icons/missing.dds");
  EXPECT_STREQ(command->GetCursorPath().GetText(), "mod:UI/Game/Cursor/missing.dds");
  EXPECT_EQ(Host().binds, (std::vector<std::string>{"ExtinguishCommand/Extinguish"}));
  EXPECT_EQ(Manager().FindCommand("extinguish"), command);

  // This changes the shown name alone. The command stays registered under the name it was bound
  // with, so lookups are not affected.
  command->SetCommandName("Put out");
  command->SetValidTargets(ACTOR_PERSON);
  command->SetDoubleClickable(true);
  command->SetActivationByLeftClick(true);
  command->SetInfotextVisible(false);
  EXPECT_STREQ(command->GetDisplayName().GetText(), "Put out");
  EXPECT_STREQ(command->GetName().GetText(), "Extinguish");  // the key stays
  EXPECT_EQ(command->GetValidTargets(), ACTOR_PERSON);
  EXPECT_TRUE(command->IsDoubleClickable());
  EXPECT_TRUE(command->IsActivatedByLeftClick());
  EXPECT_FALSE(command->IsInfotextVisible());
}

TEST_F(ECommandScriptTest, TargetMaskAndBlockedFlagBeforeTheScript) {
  // The values index the targets array in the loop, so both must keep the same order. kNone is the
  // null pointer, which means a click on the floor.
  enum Target { kNone, kPerson, kVehicle, kOpenHouse, kLiquid };
  struct Case {
    const char* what;
    int validTargets;
    Target target;
    bool blocked;
    bool scriptAnswer;
    bool applies;
    bool scriptAsked;
  };
  // The mask is tested first, then the blocked flag, and the script has the last word. A person
  // against ACTOR_FLOOR | ACTOR_VEHICLE shares no bit with the mask, so the result is false and
  // the script is not asked. With -1 the person passes, and the script's own false decides.
  const Case kCases[] = {
      {"floor click, floor valid", ACTOR_FLOOR, kNone, false, true, true, true},
      {"floor click, every kind valid", -1, kNone, false, true, true, true},
      {"floor click without floor", ACTOR_PERSON | ACTOR_VEHICLE, kNone, false, true, false, false},
      {"person, person valid", ACTOR_PERSON, kPerson, false, true, true, true},
      {"person, floor but no person", ACTOR_FLOOR | ACTOR_VEHICLE, kPerson, false, true, false,
       false},
      {"person, the script refuses", -1, kPerson, false, false, false, true},
      {"blocked person", -1, kPerson, true, true, false, false},
      {"blocked vehicle", ACTOR_VEHICLE, kVehicle, true, true, false, false},
      {"blocked open house", -1, kOpenHouse, true, true, false, false},
      {"open house", ACTOR_OPEN_HOUSE, kOpenHouse, false, true, true, true},
      {"liquid, liquid valid", ACTOR_LIQUID, kLiquid, false, true, true, true},
      {"liquid, not valid", ACTOR_FLOOR, kLiquid, false, true, false, false},
  };
  bool answer = true;
  TestCommandClass& script = Host().AddClass("TestCommand");
  // The answer is captured by reference, so each case can change it without binding the command
  // again.
  script.checkTarget = [&answer](EGenericObject*, EActor*, int) { return answer; };
  ECommandScript* command = Host().MakeCommand("TestCommand", "Test");
  EGenericObject unit(ACTOR_PERSON);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The targets are made anew for each case, so a blocked flag set in one case cannot carry over
    // into the next.
    EGenericObject person(ACTOR_PERSON);
    EGenericObject vehicle(ACTOR_VEHICLE);
    EGenericObject openHouse(ACTOR_OPEN_HOUSE);
    PlainActor liquid(ACTOR_LIQUID);
    EActor* targets[] = {nullptr, &person, &vehicle, &openHouse, &liquid};
    if (c.blocked) {
      person.SetFlags(OF_BLOCKED);
      vehicle.SetFlags(OF_BLOCKED);
      openHouse.SetFlags(OF_BLOCKED);
    }
    answer = c.scriptAnswer;
    command->SetValidTargets(c.validTargets);
    // The counter would otherwise add up over the cases. Starting from 0, it shows whether this
    // one check reached the script.
    script.checkTargetCalls = 0;
    EXPECT_EQ(command->CheckTarget(&unit, targets[c.target], 3), c.applies);
    EXPECT_EQ(script.checkTargetCalls, c.scriptAsked ? 1 : 0);
  }
}

TEST_F(ECommandScriptTest, ScriptGetsTheObjectsAndChildIdAsTheyAre) {
  EGenericObject* seenObject = nullptr;
  EActor* seenTarget = nullptr;
  // Starts at a value that is not passed, so the 7 seen later must have come through the call.
  int seenChild = -1;
  TestCommandClass& script = Host().AddClass("TestCommand");
  script.pushActions = [&](EGenericObject* o, EActor* t, int child) {
    seenObject = o, seenTarget = t, seenChild = child;
  };
  // The values pushed later, 1.5, -2 and 3.25, are exact in binary floating point, so they can be
  // compared without a tolerance.
  OstVector_cl seenPosition{0.0f, 0.0f, 0.0f};
  script.pushActionsWithPosition = [&](EGenericObject* o, const OstVector_cl& p) {
    seenObject = o, seenPosition = p;
  };
  ECommandScript* command = Host().MakeCommand("TestCommand", "Test");
  EGenericObject unit(ACTOR_PERSON);
  EGenericObject target(ACTOR_OBJECT);
  target.SetFlags(OF_BLOCKED);  // pushes make no target test
  command->PushActions(&unit, &target, 7);
  EXPECT_EQ(seenObject, &unit);
  EXPECT_EQ(seenTarget, &target);
  EXPECT_EQ(seenChild, 7);
  // The former target is now passed as the object. seenObject has to change from &unit to &target,
  // which proves that this call delivered its own argument and not a leftover.
  command->PushActionsWithPosition(&target, OstVector_cl(1.5f, -2.0f, 3.25f));
  EXPECT_EQ(seenObject, &target);
  EXPECT_EQ(seenPosition.x, 1.5f);
  EXPECT_EQ(seenPosition.y, -2.0f);
  EXPECT_EQ(seenPosition.z, 3.25f);
  // Without CheckTarget the command never applies.
  EXPECT_FALSE(command->CheckTarget(&unit, nullptr, 0));
}

TEST_F(ECommandScriptTest, NamesThatAreNotIdentifiersHaveNoScript) {
  struct Case {
    const char* className;
    const char* objectName;
    bool bound;
  };
  // Class name and object name must both be identifiers for the command to be bound. Spaces, dots,
  // a leading digit, code in the text and the empty name are refused; the last case passes with a
  // leading underscore and a closing digit.
  const Case kCases[] = {
      {"TestCommand", "Bad Name", false}, {"TestCommand", "Go();system(\"x\")", false},
      {"TestCommand", "1st", false},      {"TestCommand", "a.b", false},
      {"TestCommand", "", false},         {"Test Command", "Fine", false},
      {"TestCommand", "_Fine2", true},
  };
  Host().AddClass("TestCommand").checkTarget = [](EGenericObject*, EActor*, int) { return true; };
  // Registered although its name is no identifier, so the refusal of that case is due to the name
  // and not to a class the host does not know.
  Host().AddClass("Test Command").checkTarget = [](EGenericObject*, EActor*, int) { return true; };
  EGenericObject unit(ACTOR_PERSON);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.className << " / " << c.objectName);
    Host().binds.clear();
    Console().lines.clear();
    // A refused name still gives a command object. It lacks the script functions, no bind reaches
    // the host, and one line is logged.
    ECommandScript* command = Host().MakeCommand(c.className, c.objectName);
    EXPECT_EQ(command->HasCheckTarget(), c.bound);
    // The new command accepts any kind of target, so the mask cannot be the cause of a false here.
    // The answer depends on whether CheckTarget was bound.
    EXPECT_EQ(command->CheckTarget(&unit, nullptr, 0), c.bound);
    EXPECT_EQ(Host().binds.size(), c.bound ? 1u : 0u);
    ASSERT_EQ(Console().lines.size(), c.bound ? 0u : 1u);
    if (!c.bound) {
      EXPECT_EQ(Console().lines[0][0], '?');
    }
  }
}

TEST(CommandIdentifier, OnlyCppIdentifiers) {
  struct Case {
    const char* text;
    bool identifier;
  };
  // The whole text has to fit: a good start does not save "a-b" or "a::b". The letter é is refused
  // because it lies outside the ASCII letters.
  const Case kCases[] = {
      {"Extinguish", true}, {"_x1", true},   {"A_b_C", true}, {"x y", false}, {"9lives", false},
      {"a-b", false},       {"a::b", false}, {"", false},     {"é", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ECommandScript::IsIdentifier(c.text), c.identifier);
  }
  // Null is treated like the empty text, so callers may pass a missing name.
  EXPECT_FALSE(ECommandScript::IsIdentifier(nullptr));
}

TEST_F(ECommandScriptTest, IconAndCursorFiles) {
  const std::string icons = "mods/demo/UI/Game/Icons/";
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* icon;
  };
  // The name is lower-cased and tried with .dds first, then with _nos3tc.dds. A name that already
  // ends in _nos3tc is tried as it is and then without the ending, in any letter case: FIRE_NoS3TC
  // finds fire.dds. If nothing is there, missing.dds is the answer.
  const Case kCases[] = {
      {"Extinguish", {"extinguish.dds", "extinguish_nos3tc.dds"}, "extinguish.dds"},
      {"Extinguish", {"extinguish_nos3tc.dds"}, "extinguish_nos3tc.dds"},
      {"Extinguish", {}, "missing.dds"},
      {"fire_nos3tc", {"fire.dds"}, "fire.dds"},
      {"fire_nos3tc", {"fire_nos3tc.dds", "fire.dds"}, "fire_nos3tc.dds"},
      {"FIRE_NoS3TC", {"fire.dds"}, "fire.dds"},
      {"fire_nos3tc", {}, "missing.dds"},
      // Names that would leave the folder.
      {"../Icons/extinguish", {"extinguish.dds"}, "missing.dds"},
      {"..", {".dds"}, "missing.dds"},
      {"base:UI/Game/Icons/extinguish", {"extinguish.dds"}, "missing.dds"},
      {"/extinguish", {"extinguish.dds"}, "missing.dds"},
      {"\\extinguish", {"extinguish.dds"}, "missing.dds"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // Files of the previous case would change the result, so the folder is emptied first. The
    // error_code overload reports a failed removal without throwing.
    std::filesystem::remove_all(root_ + "/mods/demo/UI", ignored);
    MakeFolder(icons);
    for (const std::string& file : c.files) Put(icons + file);
    EXPECT_EQ(std::string(ECommandScript::ResolveFile(ECommandScript::kIconFolder, c.name)),
              std::string("mod:UI/Game/Icons/") + c.icon);
  }
}

TEST_F(ECommandScriptTest, BindingTakesTheIconAndCursorOfTheName) {
  // The icon exists in the _nos3tc form and the cursor in the plain one, which shows that the two
  // folders are searched separately for the same name.
  Put("mods/demo/UI/Game/Icons/extinguish_nos3tc.dds");
  Put("mods/demo/UI/Game/Cursor/extinguish.dds");
  ECommandScript* command = Host().MakeCommand("TestCommand", "Extinguish");
  for (int i = 0; i < 4; ++i)
    EXPECT_STREQ(command->GetIconPath(i).GetText(), "mod:UI/Game/Icons/extinguish_nos3tc.dds");
  EXPECT_STREQ(command->GetCursorPath().GetText(), "mod:UI/Game/Cursor/extinguish.dds");
  // No file belongs to this name, so the icon found at binding is replaced by missing.dds and not
  // kept.
  command->SetIcon("Treat");
  EXPECT_STREQ(command->GetIconPath(3).GetText(), "mod:UI/Game/Icons/missing.dds");
  command->SetCursor("Extinguish");
  EXPECT_STREQ(command->GetCursorPath().GetText(), "mod:UI/Game/Cursor/extinguish.dds");
}

}  // namespace
}  // namespace actions_test
