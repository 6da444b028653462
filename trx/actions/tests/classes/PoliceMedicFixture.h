// What the arresting, aiming, shooting, throwing, treating and dropping
// tests share: the dog-and-fight scene (recording objects and persons in the
// grid, the step time, the console, the recording mission), physics and
// vehicle fakes, prototypes registered by path, and a step of one queue.
#pragma once

#include "DogFightFixture.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPrototypeManager.h"

#include <string>

namespace actions_test {

// The object's physics object set directly (the fake owns it).
struct PhysicsAccess : EGenericObject {
  static void Give(EGenericObject& object, PHPhysicsObject* physics) {
    object.*(&PhysicsAccess::m_physicsObject) = physics;
  }
};

class PoliceMedicTest : public DogFightTest {
 protected:
  void TearDown() override {
    DogFightTest::TearDown();
    EPrototypeManager::DestroyInstance();
  }
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return ListOf(object).Update();
  }
  // A prototype of the folder found under the path (the manager owns it).
  EPrototype* AddPrototype(const char* path, const char* name, const char* folder = "Objects") {
    auto* made = new EPrototype(0, folder, name, path);
    EPrototypeManager::GetInstance()->GetFolder(0, folder)[BLString(path)] = made;
    return made;
  }
  // The scene's game objects in id order.
  std::vector<EGenericObject*> GameObjects() const {
    std::vector<EGenericObject*> objects;
    const EScene::ActorMap& all = scene.GetGameObjects();
    for (auto* node = all.GetFirst(); node != nullptr; node = all.GetNext(node)) {
      if (auto* object = dynamic_cast<EGenericObject*>(node->GetValue())) objects.push_back(object);
    }
    return objects;
  }
  // The names the object was told to play, in order.
  template <class T>
  static std::vector<std::string> PlayedNames(const T& object) {
    std::vector<std::string> names;
    for (const auto& played : object.played) names.push_back(played.name);
    return names;
  }
  template <class T>
  static std::string LastPlayed(const T& object) {
    return object.played.empty() ? std::string() : object.played.back().name;
  }

  objects_test::FakeObjectPhysicsServices physics;
  objects_test::FakeObjectVehicleServices vehicles;
};

}  // namespace actions_test
