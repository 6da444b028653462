// What scripts see of the API header: the constants with the game's own
// values (walked from the game's tables, so one numbering serves both), the
// handle classes' conversions, and the handles laid out alike in the
// program and in scripts.
#include "InterpFixture.h"
#include "Scripting/game/CommandList.h"
#include "Scripting/game/ScriptSerializer.h"
#include "Scripting/handles/HandleLists.h"
#include "Scripting/handles/MapHandles.h"
#include "Scripting/handles/OpenHouse.h"
#include "Scripting/mission/MissionScript.h"
#include "actions/base/ActionTypes.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/PersonEnums.h"
#include "world/actors/ActorType.h"

#include <cstddef>
#include <string>

namespace {

using interp_test::InterpTest;
using interp_test::RunScript;

// The name goes into the text twice, as the expression to test and as the assertion's message, so
// a wrong value stops the input from loading with an error that names the constant. Check("X", 4)
// gives static_assert(X == 4LL, "X"); and a newline, so results can be joined.
std::string Check(const char* name, long long value) {
  return "static_assert(" + std::string(name) + " == " + std::to_string(value) + "LL, \"" + name +
         "\");\n";
}

// The name is turned into text for the script and evaluated here for the program, so the two sides
// look it up independently and a single spelling serves both.
#define TRX_HOST_VALUE(name) Check(#name, name)

// The assertions are collected into one prelude, so they are settled while the script compiles.
// The function body has nothing left to test and returns 1 merely to show that the input loaded.
TEST_F(InterpTest, EveryConstantHasTheGamesValue) {
  std::string checks;
  int count = 0;
  // These constants are bits of the actor type, and the script must see the same bit under the
  // same name.
  for (const ActorTypeInfo& info : kActorTypes) {
    checks += Check(info.constant, info.bit);
    ++count;
  }
  // The loop variable is a bare pointer to the first table, which carries no length, so the number
  // of tables is picked by comparing the pointer. A further array added to this list needs its own
  // count here, or it would be walked with the person tables' count.
  for (const ObjectEnumTable* tables : {kObjectScriptEnums, kPersonScriptEnums}) {
    const int numTables =
        tables == kObjectScriptEnums ? kObjectScriptEnumCount : kPersonScriptEnumCount;
    for (int t = 0; t < numTables; ++t) {
      for (int i = 0; i < tables[t].count; ++i) {
        // The entry's value comes from the game's table, while its name is resolved by the
        // script's compiler against the API header.
        checks += Check(tables[t].entries[i].name, tables[t].entries[i].value);
        // The type is the enumeration's own.
        checks += "static_assert(sizeof(" + std::string(tables[t].name) + ") == 4, \"\");\n";
        // Counts the constant, not the size assertion beside it. The sum expected below comes to
        // 204, so an entry dropped from a table is noticed even though its missing assertion could
        // not fail.
        ++count;
      }
    }
  }
  // These constants are named one by one instead of being walked from a table. They are not part
  // of count, so adding one here leaves the expected sum unchanged.
  checks += TRX_HOST_VALUE(VT_NOSQUAD) + TRX_HOST_VALUE(VT_THW_FGRR_BKF) +
            TRX_HOST_VALUE(VT_FIREFIGHTERS_DLK) + TRX_HOST_VALUE(VT_FIREFIGHTERS_FLB) +
            TRX_HOST_VALUE(VT_FIREFIGHTERS_FMB) + TRX_HOST_VALUE(VT_POLICE_GETAWAY) +
            TRX_HOST_VALUE(VT_TAXI) + TRX_HOST_VALUE(VT_GANGSTER_GETAWAY) +
            TRX_HOST_VALUE(DAT_NONE) + TRX_HOST_VALUE(DAT_EQUIPMENT) + TRX_HOST_VALUE(DAT_PERSON) +
            TRX_HOST_VALUE(DAT_SPECIAL) + TRX_HOST_VALUE(ACTION_APPEND) +
            TRX_HOST_VALUE(ACTION_INSERT) + TRX_HOST_VALUE(ACTION_INSERTAFTERFIRST) +
            TRX_HOST_VALUE(ACTION_INSERTBEFORELAST) + TRX_HOST_VALUE(ACTION_NEWLIST) +
            TRX_HOST_VALUE(ACTION_REPLACEFIRST) + TRX_HOST_VALUE(ACTION_CONTINUE) +
            TRX_HOST_VALUE(ACTION_SKIP) + TRX_HOST_VALUE(ACTION_CLEAR);
  // The game's tables are whole: every kind and the enumerations' members.
  EXPECT_EQ(count, 21 + 24 + 3 + 7 + 11 + 36 + 4 + 4 + 4 + 6 + 8 + 4 + 6 + 33 + 8 + 3 + 18 + 4);
  // One failed assertion makes RunScript return nothing instead of 1. The reported errors are
  // printed with the failure, since they say which constant differs.
  EXPECT_EQ(RunScript("return 1;", checks), 1) << testing::PrintToString(interp_test::Errors());
}

// A script body with the value it must return. The body is placed in a function returning int, so
// it has to end in a return.
struct HeaderProbeCase {
  const char* name;
  const char* body;
  // Nothing means that the input must be refused, which is how a conversion that must not exist is
  // tested.
  std::optional<int> result;
};

// The first case gives each comparison a bit of its own, 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127, so a
// wrong result tells which one failed: 125 would point at OF_BLOCKED. The empty handle's 7 is a
// plain count of seven true answers, among them that GetPosition left x at 7. The callback's 51 is
// 1 for the zeroed words plus 10 * 5 for the word written afterwards.
const HeaderProbeCase kHeaderCases[] = {
    {"the kinds and flags as scripts compare them",
     "return (ACTOR_UNKNOWN == ACTOR_FLOOR) + 2 * (OF_BLOCKED == (-2147483647 - 1))\n"
     "  + 4 * (PHYSIC_COLLISION_NONE == -9) + 8 * (SDT_DEFAULT == (SDT_TITLE | SDT_MOVE))\n"
     "  + 16 * (BEHAVIOUR_CIVILIAN_NORMAL == 0 && BEHAVIOUR_SQUAD_UNKNOWN == 0 &&\n"
     "          BEHAVIOUR_GANGSTER_ATTACKALL == 0 && BEHAVIOUR_ANIMAL_NORMAL == 0)\n"
     "  + 32 * (Process::PRIORITY_NORMAL == 2) + 64 * (Math::RANDMAX == 32767);",
     127},
    {"a vehicle converts to an actor and a game object",
     "Vehicle v;\nActor* a = &v;\nGameObject* g = &v;\nreturn (a != 0) + (g != 0);", 2},
    {"every handle converts to an actor",
     "Person p;\nActor a;\na = p;\nGameObject g(&a);\nVehicle v(&g);\n"
     "return a.IsValid() + g.IsValid() + v.IsValid() + (a.GetType() == ACTOR_UNKNOWN);",
     1},
    {"an empty handle answers the defaults",
     "GameObject g;\nfloat x = 7;\ng.GetPosition(x, x, x);\n"
     "return (g.GetID() == 0) + g.IsHidden() + (g.Distance(0.0f, 0.0f, 0.0f) > 1e29f)\n"
     "  + (g.GetName()[0] == 0) + (g.GetPrototypeName() == 0) + (x == 7) + !g.HasName(0);",
     7},
    {"a path converts to an actor", "Path p;\nActor* a = &p;\nreturn a != 0;", 1},
    {"a path is no game object", "Path p;\nGameObject* g = &p;\nreturn g != 0;", std::nullopt},
    {"a priority is only a member of Process", "return PRIORITY_NORMAL;", std::nullopt},
    {"empty lists and handles of the other classes",
     "ActorList all;\nPersonList persons(0);\nFireObject f;\nOpenHouse h;\nMoveResult m;\n"
     "return all.GetNumActors() + persons.GetNumPersons() + (persons.GetPerson(-1) == 0)\n"
     "  + !f.IsBurned() + !h.IsOpen() + !m.EnterHouse.IsValid() + (Path().GetPathType() == 0)\n"
     "  + Path().GetOnFinishDeleteObject();",
     6},
    {"an action callback's words start zeroed",
     "ActionCallback c;\nint zero = 1;\n"
     "for (int i = 0; i < 8; ++i) zero = zero && c.Parameters[i].pValue == 0;\n"
     "c.Parameters[2].iValue = 5;\nreturn zero + 10 * c.Parameters[2].iValue;",
     51},
};

TEST_F(InterpTest, TheHeadersConstantsAndConversionsHoldInScripts) {
  // The cases share the interpreter but not their inputs, because RunScript undoes an input that
  // loaded before the next case starts.
  for (const HeaderProbeCase& c : kHeaderCases) {
    SCOPED_TRACE(c.name);
    // Cases that expect nothing leave compiler errors behind. Without clearing them here, a later
    // failure would print messages that belong to an earlier case.
    interp_test::Errors().clear();
    EXPECT_EQ(RunScript(c.body), c.result) << testing::PrintToString(interp_test::Errors());
  }
}

// The handles' layout measured on each side: sizes, and where each class's
// members lie. The script gets the program's numbers and counts the ones it
// sees otherwise.
struct HostLayout : Vehicle {
  // Returns statements, not a result. They must be pasted into a member function that has an int
  // named bad and an At method measuring from its own object, as ScriptLayout provides.
  static std::string Checks() {
    HostLayout v;
    // Gives a member's distance in bytes from the start of v as decimal text, ready to stand in
    // the script's source.
    const auto at = [&v](const void* p) {
      return std::to_string(static_cast<const char*>(p) - reinterpret_cast<const char*>(&v));
    };
    // Each statement adds 1 when the script's number differs. If Actor had 16 bytes here, the
    // first would read bad += sizeof(Actor) != 16; and add nothing as long as the script sees 16
    // too. A new handle class or member is covered once a line is added here.
    return "  bad += sizeof(Actor) != " + std::to_string(sizeof(Actor)) +
           ";\n  bad += sizeof(GameObject) != " + std::to_string(sizeof(GameObject)) +
           ";\n  bad += sizeof(Person) != " + std::to_string(sizeof(Person)) +
           ";\n  bad += sizeof(Vehicle) != " + std::to_string(sizeof(Vehicle)) +
           ";\n  bad += sizeof(ActionCallback) != " + std::to_string(sizeof(ActionCallback)) +
           ";\n  bad += sizeof(FireObject) != " + std::to_string(sizeof(FireObject)) +
           ";\n  bad += sizeof(OpenHouse) != " + std::to_string(sizeof(OpenHouse)) +
           ";\n  bad += sizeof(Path) != " + std::to_string(sizeof(Path)) +
           ";\n  bad += sizeof(SpawnPoint) != " + std::to_string(sizeof(SpawnPoint)) +
           ";\n  bad += sizeof(MoveResult) != " + std::to_string(sizeof(MoveResult)) +
           ";\n  bad += sizeof(ActorList) != " + std::to_string(sizeof(ActorList)) +
           ";\n  bad += sizeof(GameObjectList) != " + std::to_string(sizeof(GameObjectList)) +
           ";\n  bad += sizeof(PersonList) != " + std::to_string(sizeof(PersonList)) +
           ";\n  bad += sizeof(VehicleList) != " + std::to_string(sizeof(VehicleList)) +
           ";\n  bad += sizeof(FireObjectList) != " + std::to_string(sizeof(FireObjectList)) +
           ";\n  bad += sizeof(OpenHouseList) != " + std::to_string(sizeof(OpenHouseList)) +
           ";\n  bad += sizeof(PathList) != " + std::to_string(sizeof(PathList)) +
           ";\n  bad += sizeof(SpawnPointList) != " + std::to_string(sizeof(SpawnPointList)) +
           ";\n  bad += sizeof(ScriptSerializer) != " + std::to_string(sizeof(ScriptSerializer)) +
           ";\n  bad += sizeof(CommandList) != " + std::to_string(sizeof(CommandList)) +
           ";\n  bad += sizeof(MissionScript) != " + std::to_string(sizeof(MissionScript)) +
           ";\n  bad += At(&m_id) != " + at(&v.m_id) +
           ";\n  bad += At(&m_serial) != " + at(&v.m_serial) +
           ";\n  bad += At(&m_actor) != " + at(&v.m_actor) +
           ";\n  bad += At(&m_object) != " + at(&v.m_object) +
           ";\n  bad += At(&m_vehicle) != " + at(&v.m_vehicle) + ";\n";
  }
};
// Measures m_person through a class of its own, since the offsets above are taken in a Vehicle.
struct HostPersonLayout : Person {
  static std::string PersonAt() {
    HostPersonLayout p;
    return std::to_string(reinterpret_cast<const char*>(&p.m_person) -
                          reinterpret_cast<const char*>(&p));
  }
};

// The program's numbers are written into the prelude as literals, so the comparison itself runs in
// the script, with the layout its compiler chose.
TEST_F(InterpTest, HandlesAreLaidOutAlikeInTheProgramAndInScripts) {
  const std::string prelude =
      "struct ScriptLayout : Vehicle {\n"
      "  long long At(const void* p) { return (const char*)p - (const char*)this; }\n"
      "  int Mismatches() {\n  int bad = 0;\n" +
      HostLayout::Checks() +
      "  return bad;\n  }\n};\n"
      "struct ScriptPersonLayout : Person {\n"
      "  int Mismatches() { return (const char*)&m_person - (const char*)this != " +
      HostPersonLayout::PersonAt() + "; }\n};\n";
  // The sum is the number of mismatches, so 0 means agreement. The prelude is printed on failure
  // because it holds the program's numbers.
  EXPECT_EQ(
      RunScript("return ScriptLayout().Mismatches() + ScriptPersonLayout().Mismatches();", prelude),
      0)
      << prelude << testing::PrintToString(interp_test::Errors());
}

}  // namespace
