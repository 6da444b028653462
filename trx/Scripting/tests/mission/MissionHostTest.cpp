// The mission's script host: a real mission script made by a MissionScript
// object, its callbacks reached through the host's entry points, its
// kind-4 twin, the refusal once the process has ended and the mission's
// end with its process. One script, compiled once.
#include "../host/HostFixture.h"
#include "Game/mission/EMission.h"
#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/game/ScriptGame.h"
#include "Scripting/mission/ScriptMissionHost.h"
#include "actions/base/ActionTypes.h"
#include "baselib_test/LogCapture.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

using host_test::HostTest;

bool Yes() {
  return true;
}
bool No() {
  return false;
}

class MissionHostTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    EMissionScriptHost::Set(&m_host);
    EScriptCallbackRegistry::SetActivityQueries(&Yes, &No);
  }
  void TearDown() override {
    EScriptCallbackRegistry::SetActivityQueries(nullptr, nullptr);
    HostTest::TearDown();
    EMissionScriptHost::Set(nullptr);
  }

  ScriptMissionHost m_host;
};

// What the script notes.
enum Note {
  kAskedState = 1,
  kExactTrigger = 2,
  kActionOwner = 3,
  kNoVehicle = 4,
  kVehicle = 5,
  kThought = 6,
  kLoaded = 7,
  kLinked = 8,
  kSerialized = 10,
  kGameProbed = 12,
};

// Stands a squad person and a vehicle in the box (0..150, 0..150, 0..100)
// beside the crate, puts a trigger "t" over it all and lays a path "road"
// through it.
ETrigger* StandInTrigger() {
  EScene* scene = EScene::GetInstance();
  auto place = [&](EActor* actor) {
    actor->ResetBounds();
    actor->AddPointToBounds(100, 100, 0);
    actor->AddPointToBounds(150, 150, 100);
    scene->GetGrid().RemoveActor(actor, true);
    scene->GetGrid().AddActor(actor);
  };
  auto* person = new EPerson();
  person->SetRoleInfo(RoleInfo::Create(person, ROLE_SQUAD));
  scene->AddActor(person, false);
  place(person);
  EActor* vehicle = scene->AddActor(new EVehicle(0, 0), false);
  place(vehicle);
  place(HostTestObject());
  auto* trigger = new ETrigger();
  EPolygon square;
  square.SetRecordUndo(false);
  for (const auto& corner : {std::pair<float, float>{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
    square.AddPoint(corner.first, corner.second, 0);
  trigger->SetPolygon(square);
  trigger->RefreshMesh();
  scene->AddActor(trigger, false);
  trigger->SetName("t");
  auto* road = new EPath();
  road->GetPolygon().SetRecordUndo(false);
  road->GetPolygon().AddPoint(0, 125, 0);
  road->GetPolygon().AddPoint(250, 125, 0);
  scene->AddActor(road, false);
  road->SetName("road");
  return trigger;
}

constexpr const char* kMissionScript =
    "object Probe : MissionScript {\n"
    "  int GetMissionState() { HostNote(PROCESS_ID, 1); return MISSION_SUCCEEDED; }\n"
    "  float GetRating() { return -1.0f; }\n"
    "  void OnTrigger(const char* name, Actor* actor) {\n"
    "    if (StrCompare(name, \"\\\"); x(); (\\\"\") == 0 && actor != 0 &&\n"
    "        actor->HasName(\"PROBE\"))\n"
    "      HostNote(PROCESS_ID, 2);\n"
    "  }\n"
    "  int OnPreAction(const char* name, ActionCallback* callback) {\n"
    "    if (StrCompare(name, \"EActionMove\") == 0 && callback->Owner != 0 &&\n"
    "        StrCompare(callback->Owner->GetName(), \"crate\") == 0 &&\n"
    "        callback->Parameters[0].fValue == 1.5f)\n"
    "      HostNote(PROCESS_ID, 3);\n"
    "    callback->Parameters[0].fValue = 2.5f;\n"
    "    return ACTION_SKIP;\n"
    "  }\n"
    "  int OnSquadVehicleArrived(Vehicle* vehicle) {\n"
    "    HostNote(PROCESS_ID, vehicle == 0 ? 4 : 5);\n"
    "    return 1;\n"
    "  }\n"
    "  bool OnExplode(GameObject& target) { return !target.IsValid(); }\n"
    "  void OnThink() { HostNote(PROCESS_ID, 6); }\n"
    "  bool SerializeTo(ScriptSerializer* out) {\n"
    "    HostNote(PROCESS_ID, out != 0 && out->IsValid() && out->Write(42) > 0 ? 10 : 11);\n"
    "    return true;\n"
    "  }\n"
    "};\n"
    "int loaded = (HostNote(PROCESS_ID, 7), 0);\n"
    // The API's Math and CommandList link.
    "int linked = (HostNote(PROCESS_ID, Math::sqrti(10) == 3 &&\n"
    "                      CommandList().GetCommand(-1) == 0 &&\n"
    "                      Game::MetersToUnits(Game::UnitsToMeters(150.0f)) == 150.0f &&\n"
    "                      Game::GetActors(\"crate\").GetNumActors() == 1 &&\n"
    "                      !Game::ActivateTrigger(\"none\") ? 8 : 9), 0);\n"
    // The header's defaults reach the host: the civilian test looks at
    // persons only (the vehicle, a civilian, stays out); the squad test,
    // called last, collects persons and vehicles (24) and not the crate.
    // Creation refuses paths outside the data; no Game: no help text.
    // The obstacles: the person and the vehicle, not the crate (no physics).
    // The crate's neighbours of the mask: the person and the vehicle.
    "bool Collisions() {\n"
    "  GameObject crate = *Game::GetGameObjects(\"crate\").GetObject(0);\n"
    "  ActorList near;\n"
    "  return Game::GetPotentialCollisions(&crate, near, 10.0f, ACTOR_PERSON | ACTOR_VEHICLE) &&\n"
    "         near.GetNumActors() == 2;\n"
    "}\n"
    "bool Obstacles() {\n"
    "  GameObjectList list;\n"
    "  GameObjectList onPath;\n"
    "  return Game::CollectObstaclesOnTrigger(\"t\", list) && list.GetNumObjects() == 2 &&\n"
    "         Game::CollectObstaclesOnPath(\"ROAD\", onPath) && onPath.GetNumObjects() == 2 &&\n"
    "         !Game::CollectObstaclesOnPath(\"\", onPath) && Collisions();\n"
    "}\n"
    "int probed = (Game::ShowHelpText(\"key\"),\n"
    "              HostNote(PROCESS_ID, !Game::IsCivilianInTrigger(\"t\") &&\n"
    "                                   !Game::CreateObject(\"../x\", \"a\").IsValid() &&\n"
    "                                   !Game::CreateObject(\"c:/x\", \"a\").IsValid() &&\n"
    "                                   Obstacles() &&\n"
    "                                   Game::IsSquadInTrigger(\"t\") ? 12 : 13), 0);\n";

TEST_F(MissionHostTest, AMissionScriptsCallbacksReachItsClassUntilItsProcessEnds) {
  const ETrigger* trigger = StandInTrigger();
  const int objects = __trx::game::GetGameObjects().GetNumObjects();
  const int id = Start("mission", kMissionScript);
  ASSERT_NE(id, 0) << testing::PrintToString(m_console.lines);
  ASSERT_EQ(host_test::CountNotes(id, kLoaded), 1);
  EXPECT_EQ(host_test::CountNotes(id, kLinked), 1);
  EXPECT_EQ(host_test::CountNotes(id, kGameProbed), 1);
  EXPECT_EQ(trigger->GetFoundObjects().GetCount(), 2);
  EXPECT_EQ(trigger->GetFoundObjects().Find(static_cast<EActor*>(HostTestObject())), nullptr);
  EXPECT_EQ(__trx::game::GetGameObjects().GetNumObjects(), objects);
  EMission* mission = m_host.FindMission(id);
  ASSERT_NE(mission, nullptr);
  EXPECT_TRUE(mission->HasScript());
  EXPECT_EQ(mission->GetKind(), 4);
  EXPECT_EQ(mission->GetScriptClassName(), BLString("CLASS_Probe"));
  EXPECT_EQ(m_host.GetScriptProcess(*mission), id);
  // One class-method test per callback: what the class has is bound.
  EXPECT_TRUE(mission->GetRecord(EMission::kGetMissionState).bound);
  EXPECT_TRUE(mission->GetRecord(EMission::kOnSquadVehicleArrived).bound);
  EXPECT_FALSE(mission->GetRecord(EMission::kUpdate).bound);

  // The state is asked until it is non-zero; the rating never goes below 0.
  EXPECT_EQ(mission->GetMissionState(), 1);
  EXPECT_EQ(mission->GetMissionState(), 1);
  EXPECT_EQ(host_test::CountNotes(id, kAskedState), 1);
  EXPECT_EQ(mission->GetRating(), 0.0f);
  EXPECT_EQ(mission->Update(), 0);

  // A name with quotes arrives as it is; the actor as its handle.
  mission->OnTrigger("\"); x(); (\"", HostTestActor());
  EXPECT_EQ(host_test::CountNotes(id, kExactTrigger), 1);

  // The action's record: the owner as a handle, the words changed read back.
  ActionCallback callback{};
  callback.Owner = HostTestObject();
  callback.Parameters[0].fValue = 1.5f;
  EXPECT_EQ(mission->OnPreAction("EActionMove", &callback), 1);
  EXPECT_EQ(callback.Parameters[0].fValue, 2.5f);
  EXPECT_EQ(callback.Owner, HostTestObject());
  EXPECT_EQ(host_test::CountNotes(id, kActionOwner), 1);

  // A game object that is no vehicle reaches the script as a null Vehicle.
  mission->OnSquadVehicleArrived(HostTestObject());
  EXPECT_EQ(host_test::CountNotes(id, kNoVehicle), 1);
  EXPECT_EQ(host_test::CountNotes(id, kVehicle), 0);
  // By reference: a valid object answers false.
  EXPECT_FALSE(mission->OnExplode(HostTestObject()));

  // The script's own record: a ScriptSerializer over the save's.
  {
    ESerializer save;
    ASSERT_TRUE(save.OpenWrite("mod:/mission.sav", nullptr, 0));
    EXPECT_TRUE(mission->SerializeTo(save));
  }
  EXPECT_EQ(host_test::CountNotes(id, kSerialized), 1);

  // The kind-4 twin thinks OnThink while a game runs.
  EScriptCallbackRegistry* registry = EScriptCallbackRegistry::GetInstance();
  ASSERT_EQ(registry->GetTwins(EScriptCallback::kMission).size(), 1u);
  registry->Update();
  EXPECT_EQ(host_test::CountNotes(id, kThought), 1);

  // Killed: every call is refused with the host's line; a true-default
  // callback answers false. The process still owns its mission.
  ASSERT_TRUE(Manager().KillProcess(id));
  {
    test_support::LogCapture log;
    EXPECT_FALSE(mission->OnExplode(nullptr));
    EXPECT_NE(log.Text().find("Function call on terminated script"), std::string::npos);
    mission->OnTrigger("t", HostTestActor());
    EXPECT_EQ(host_test::CountNotes(id, kExactTrigger), 1);
  }
  EXPECT_EQ(m_host.FindMission(id), mission);

  // The process's record goes, and its mission with it (under the leak
  // checker, nothing stays).
  Manager().UnloadTerminated();
  EXPECT_EQ(Manager().FindProcess(id), nullptr);
  EXPECT_EQ(m_host.FindMission(id), nullptr);
  EXPECT_TRUE(registry->GetTwins(EScriptCallback::kMission).empty());
}

}  // namespace
