// The fire objects in the program: the scene's factory makes them, the
// objects' fire seam, the persons' own fire object and the map file's
// question about owned fires are answered by them once the game objects
// are made.
#include "ShellFixture.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/EPersonServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"

namespace shell_test {
namespace {

// The program's own scene, made with the game objects.
class FireSeams : public ShellFixture {
 protected:
  EScene* MakeScene() {
    RemoveFake<GameScene>();
    CreateGameObjects();
    return EScene::GetInstance();
  }
};

TEST_F(FireSeams, TheScenesFireObjectsAnswerTheObjectsFireSeam) {
  EScene* scene = MakeScene();
  ASSERT_NE(scene, nullptr);
  EActor* actor = scene->CreateFireObject(false);
  auto* fire = dynamic_cast<EFireObject*>(actor);
  ASSERT_NE(fire, nullptr);
  EObjectFireServices* seam = EObjectFireServices::Get();
  EXPECT_EQ(seam->FromActor(actor), fire);
  EXPECT_EQ(seam->FindBySceneId(seam->GetSceneId(fire)), fire);
  seam->SetOuterRadius(fire, 200.0f);
  seam->SetInnerRadius(fire, 30.0f);
  EXPECT_FLOAT_EQ(seam->GetInnerRadius(fire), 30.0f);
  seam->SetPosition(fire, OstVector_cl(10.0f, 20.0f, 0.0f), OstMatrix3x3_cl());
  EXPECT_FLOAT_EQ(seam->GetPosition(fire).y, 20.0f);
  seam->Burn(fire);
  EXPECT_TRUE(seam->IsBurning(fire));
  // A fire of the map is written with it.
  EXPECT_FALSE(EMapFileServices::Get()->IsOwnedFireObject(actor));
}

TEST_F(FireSeams, APersonsOwnFireObjectComesFromThePersonServices) {
  EScene* scene = MakeScene();
  ASSERT_NE(scene, nullptr);
  auto* person = dynamic_cast<EPerson*>(scene->CreateActor(ACTOR_PERSON, -1));
  ASSERT_NE(person, nullptr);
  float resistance = -1.0f;
  EFireObject* fire =
      EPersonServices::Get()->CreatePersonFireObject(*person, "Standard", &resistance);
  ASSERT_NE(fire, nullptr);
  EXPECT_GE(resistance, 0.0f);
  EXPECT_EQ(fire->GetHeatReceiver(), person);
  EXPECT_EQ(fire->GetOwner(), person);
  EXPECT_FLOAT_EQ(fire->GetInnerRadius(), 50.0f);
  EXPECT_FLOAT_EQ(fire->GetOuterRadius(), 50.0f);
  EXPECT_EQ(scene->GetFireObject(fire->GetID()), fire);
  // Its owner makes it again: the map does not hold it.
  EXPECT_TRUE(EMapFileServices::Get()->IsOwnedFireObject(fire));
  scene->RemoveActor(fire);
  delete person;
}

}  // namespace
}  // namespace shell_test
