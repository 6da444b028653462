// The smallest world the vehicle actions need: a scene with test objects
// that stand for persons, vehicles and objects, fake vehicles, a route
// finder whose bridge exit the test blocks, fake fire objects and sounds,
// and the persons and notices of FakeVehicleActionServices.
#pragma once

#include "actions/base/EActionList.h"
#include "base/ActionsTest.h"
#include "baselib_test/RecordingConsole.h"
#include "classes/FakeVehicleActionServices.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <string>

namespace vehicle_actions_test {

// The unit commands the tests give: each stands for itself by its address
// in this table, and the fixture's command-name source names it.
inline const char* const kTestCommands[] = {"Lift", "Dive", "Heal", "CallDog"};

inline const char* TestCommandName(const ECommandScript* command) {
  const auto* entry = reinterpret_cast<const char* const*>(command);
  for (const char* const& name : kTestCommands) {
    if (&name == entry) return name;
  }
  return nullptr;
}

class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;

  // Assigns the test command of that name (one of kTestCommands).
  void Give(const char* command) {
    for (const char* const& name : kTestCommands) {
      if (std::string(name) == command) {
        auto* script = reinterpret_cast<ECommandScript*>(const_cast<char**>(&name));
        m_commands.Add(CommandRecord{script, true});
      }
    }
  }

  using EGenericObject::m_carriedObjects;
  using EGenericObject::m_carriedPersonId;
  using EGenericObject::m_carrierId;
  using EGenericObject::m_insideWater;
  using EGenericObject::m_ledPersonId;
  using EGenericObject::m_pathSpeedStep;
  using EGenericObject::m_targetPathSpeed;

  // The bounds centre and 2D radius the placement would cache.
  void Place(const OstVector_cl& at, float radius2D) {
    SetPosition(at);
    m_boundsCentre = at;
    m_boundingRadius2D = radius2D;
  }
  int GetPersonState() const override { return personState; }
  int personState = 0;
};

// A bridge install point: an actor of that kind, described to the fake
// vehicles.
class TestBridge : public EActor {
 public:
  TestBridge() : EActor(ACTOR_BRIDGEINSTALLPOINT) {}
};

// The route finder with a bridge exit the test can block.
class BridgeRoute : public objects_test::FakeObjectRouteServices {
 public:
  bool IsBlocked(const OstVector_cl& halfExtents, const OstVector_cl& position, float,
                 int) override {
    ++blockQueries;
    askedHalfExtents = halfExtents;
    askedPosition = position;
    return blocked;
  }
  bool blocked = false;
  int blockQueries = 0;
  // The last box asked about: half extents first, then the position.
  OstVector_cl askedHalfExtents;
  OstVector_cl askedPosition;
};

class VehicleActionsTest : public actions_test::ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    BLSetConsole(&console);
    EGenericObject::SetCommandNameSource(&TestCommandName);
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    EGenericObject::SetCommandNameSource(nullptr);
    BLSetConsole(nullptr);
    ActionFileTest::TearDown();
  }

  // A new object of the type, registered with the scene (the scene owns it).
  TestObject* Add(ActorType type, const OstVector_cl& at, float radius2D = 50.0f) {
    auto* object = new TestObject(type, &prototype);
    scene.AddActor(object, false);
    object->Place(at, radius2D);
    return object;
  }
  // One step of the object's queue: its result code. In a game other
  // queues run between two steps of one queue and reset the process-wide
  // list-cleared flag (set by pushes with a new list and by removals); the
  // tests run one queue at a time and reset it themselves.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return object->GetActionQueue().Update();
  }
  // Steps until the queue answers something other than running (at most
  // limit steps); the last answer.
  static int RunToEnd(EGenericObject* object, int limit = 200) {
    int result = 0;
    for (int i = 0; i < limit && result == 0; ++i) result = Step(object);
    return result;
  }
  // How many samples of the file were played.
  int Played(const std::string& file) const {
    int n = 0;
    for (const auto& entry : sounds.samples) n += entry.second.path == file ? 1 : 0;
    return n;
  }
  std::string LastConsoleLine() const {
    return console.lines.empty() ? std::string() : console.lines.back();
  }

  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  objects_test::FakeObjectVehicleServices vehicles;
  objects_test::FakeObjectSoundServices sounds;
  BridgeRoute route;
  FakeVehicleActionServices services;
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  EScene scene;
};

}  // namespace vehicle_actions_test
