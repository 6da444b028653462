// The map actors' questions about the game objects in the program: a spawn
// point's new person and vehicle, made by the world's scene from the game
// objects' creators, go along the point's path with its path names, the
// person with the point's civilian behaviour, the vehicle with the traffic
// terrain class.
#include "ShellFixture.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"
#include "world/scene/EScene.h"

#include <memory>
#include <string>
#include <vector>

namespace shell_test {
namespace {

class MapActorSeams : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    RemoveFake<GameScene>();
    CreateGameObjects();
    scene = EScene::GetInstance();
  }

  EPath* AddPath(const char* name, float fromX, float toX) {
    auto* path = dynamic_cast<EPath*>(scene->CreatePath());
    EXPECT_NE(path, nullptr);
    if (path == nullptr) return nullptr;
    EPolygon points;
    points.SetRecordUndo(false);
    points.AddPoint(fromX, 0.0f, 0.0f);
    points.AddPoint(toX, 0.0f, 0.0f);
    path->SetPolygon(points);
    path->SetName(name);
    return path;
  }
  // A point of the kind on the path's start that spawns at its next step.
  ESpawnPoint* AddSpawnPoint(int32_t kind, EPrototype* prototype, EPath* path, EPath* escape) {
    auto* point = dynamic_cast<ESpawnPoint*>(scene->CreateSpawnPoint());
    EXPECT_NE(point, nullptr);
    if (point == nullptr) return nullptr;
    point->SetKind(kind);
    point->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
    point->SetStandardPath(path);
    point->SetEscapePath(escape);
    point->SetCountdown(0.0f);
    point->SetCivilianBehaviour(BEHAVIOUR_CIVILIAN_PANIC);
    point->AddEntry(prototype, 1.0f);
    point->SetName(kind == SPAWN_PERSON ? "walker" : "driver");
    return point;
  }
  EGenericObject* Named(const char* name) {
    for (auto* node = scene->GetGameObjects().GetFirst(); node != nullptr;
         node = scene->GetGameObjects().GetNext(node)) {
      auto* object = static_cast<EGenericObject*>(node->GetValue());
      if (object->GetName() == name) return object;
    }
    return nullptr;
  }

  EScene* scene = nullptr;
};

TEST_F(MapActorSeams, ASpawnPointsPersonAndVehicleGoAlongItsPath) {
  ASSERT_NE(scene, nullptr);
  EPath* street = AddPath("street", 0.0f, 3000.0f);
  EPath* escape = AddPath("escapepath1", 0.0f, -3000.0f);
  EPersonPrototype walker("Persons", "Walker", "walker.xml");
  walker.role = ROLE_CIVILIAN;
  EVehiclePrototype car("Vehicles", "car.xml");
  ESpawnPoint* people = AddSpawnPoint(SPAWN_PERSON, &walker, street, escape);
  ESpawnPoint* traffic = AddSpawnPoint(SPAWN_VEHICLE, &car, street, nullptr);
  ASSERT_NE(people, nullptr);
  ASSERT_NE(traffic, nullptr);

  people->Update();
  auto* person = dynamic_cast<EPerson*>(Named("walker"));
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->GetObjectPath(), street);
  EXPECT_TRUE(person->HasAnyAction());
  EXPECT_STREQ(person->GetStandardPathName().GetText(), "street");
  EXPECT_STREQ(person->GetEscapePathName().GetText(), "escapepath1");
  EXPECT_EQ(person->GetBehaviour(), BEHAVIOUR_CIVILIAN_PANIC);

  // Away from the person, so that it does not block the vehicle's spawn.
  person->SetPosition(OstVector_cl(1500.0f, 0.0f, 0.0f));
  traffic->Update();
  auto* vehicle = dynamic_cast<EVehicle*>(Named("driver"));
  ASSERT_NE(vehicle, nullptr);
  EXPECT_EQ(vehicle->GetObjectPath(), street);
  EXPECT_TRUE(vehicle->HasAnyAction());
  EXPECT_STREQ(vehicle->GetStandardPath().GetText(), "street");
  EXPECT_EQ(vehicle->GetTerrainClass(), 15);
}

}  // namespace
}  // namespace shell_test
