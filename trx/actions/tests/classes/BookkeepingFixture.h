// What the tests of the turning, waiting and bookkeeping actions share: a
// scene that holds the objects and paths, the game's step time, a route
// finder, the open houses, the console and the recording mission; objects
// and persons that record the animations and object paths they are given;
// and saving and loading a queue through the scratch folder.
#pragma once

#include "actions/base/EActionList.h"
#include "base/ActionsTest.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectHouseServices.h"
#include "objects_test/FakeObjectRouteServices.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace actions_test {

// A game object (or person) that keeps what it is told to play and to
// follow. Playing an animation of its prototype makes it the current one,
// as the engine would; any other name leaves none.
template <class Base>
class Recording : public Base {
 public:
  struct Played {
    std::string name;
    bool oneShot;
    bool forceUpdate;
  };
  struct PathCall {
    EPath* path;
    bool forward;
    float speed;
    bool followRoute;
  };

  using Base::Base;

  void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) override {
    played.push_back({name.GetText(), oneShot, forceUpdate});
    this->m_currentAnimation = nullptr;
    if (this->m_prototype == nullptr) return;
    auto found = this->m_prototype->animations.find(name);
    if (found != this->m_prototype->animations.end()) {
      this->m_currentAnimation = found->second.get();
    }
  }
  void SetObjectPath(EPath* path, bool forward, float speed, bool followRoute) override {
    paths.push_back({path, forward, speed, followRoute});
  }
  void SetRotationField(const OstMatrix3x3_cl& rotation) { this->m_rotation = rotation; }
  // The led and carried persons' and the towed object's ids.
  void SetLinks(int ledId, int carriedId, int towedId) {
    this->m_ledPersonId = ledId;
    this->m_carriedPersonId = carriedId;
    this->m_towedObjectId = towedId;
  }

  std::vector<Played> played;
  std::vector<PathCall> paths;
};
using RecordingObject = Recording<EGenericObject>;
using RecordingPerson = Recording<EPerson>;

class BookkeepingTest : public ActionFileTest {
 protected:
  void SetUp() override {
    ActionFileTest::SetUp();
    EScene::SetInstance(&scene);
    BLSetConsole(&console);
    game.stepSeconds = 0.05f;
    game.Install();
    // "idle" plays on a loop, "wave" once.
    AddAnimation("idle", 1);
    AddAnimation("wave", 0);
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(nullptr);
    ActionFileTest::TearDown();
  }

  void AddAnimation(const char* name, int mode) {
    auto info = std::make_unique<EAnimationInfo>();
    info->name = name;
    info->mode = mode;
    prototype.animations[BLString(name)] = std::move(info);
  }
  // A new object of the type at the position, registered with the scene
  // (which owns it).
  RecordingObject* Add(ActorType type, const OstVector_cl& at = OstVector_cl(0.0f, 0.0f, 0.0f)) {
    auto* object = new RecordingObject(type, &prototype);
    scene.AddActor(object, false);
    object->SetPosition(at);
    // What the scene's registration played is not the test's.
    object->played.clear();
    return object;
  }
  RecordingPerson* AddPerson(const OstVector_cl& at = OstVector_cl(0.0f, 0.0f, 0.0f)) {
    auto* person = new RecordingPerson(&prototype);
    scene.AddActor(person, false);
    person->SetPosition(at);
    person->played.clear();
    return person;
  }
  EPath* AddPath(const char* name) {
    auto* path = new EPath;
    path->SetName(name);
    scene.AddActor(path, false);
    return path;
  }
  static EActionList& ListOf(EGenericObject* object) {
    return static_cast<EActionList&>(object->GetActionQueue());
  }
  // Runs the queue's steps until it is empty; the number of steps (at most
  // limit).
  static int StepsUntilEmpty(EGenericObject* object, int limit = 100) {
    int steps = 0;
    while (!object->GetActionQueue().IsEmpty() && steps < limit) {
      EActionList::ResetListCleared();
      object->GetActionQueue().Update();
      ++steps;
    }
    return steps;
  }

  void Save(EActionList& list, const std::string& name) {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url(name).c_str(), nullptr, 0));
    ASSERT_TRUE(list.SerializeTo(out));
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(root_ + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The queue saved and read back into a fresh list, which saves the same
  // bytes again.
  void SaveAndLoad(EActionList& from, EActionList& into) {
    Save(from, "q.bin");
    {
      ESerializer in;
      ASSERT_TRUE(in.OpenRead(Url("q.bin").c_str(), nullptr, nullptr));
      ASSERT_TRUE(into.SerializeFrom(in));
    }
    Save(into, "q2.bin");
    EXPECT_FALSE(Bytes("q.bin").empty());
    EXPECT_EQ(Bytes("q.bin"), Bytes("q2.bin"));
  }

  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectRouteServices route;
  objects_test::FakeObjectHouseServices houses;
  EPersonPrototype prototype{"Persons", "walker", "mod:Prototypes/Persons/walker.txp"};
  EScene scene;
};

}  // namespace actions_test
