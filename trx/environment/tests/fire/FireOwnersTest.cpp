// The fire objects with the real game objects behind the objects' fire seam:
// an object's fire objects made from its prototype's fire children, the
// water its ReceiveEnergy hands on, the seam's answers, and the materials
// reloaded or deleted while its fires burn.
#include "FireFixture.h"

#include "objects/core/EObject.h"
#include "objects/core/ObjectEnums.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototype.h"

#include <memory>

namespace fire_test {
namespace {

class FireOwners : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    AddMaterial("Standard", 10000.0f, 200.0f, 120.0f, 50.0f);
    AddMaterial("Wood", 1000.0f, 400.0f, 60.0f, 1000.0f);
    AddMaterial("Gas", 100.0f, 400.0f, 60.0f, 1000.0f, 0.0f, 0.0f, true);
    roof = new EFireChildInfo("roof", OstVector_cl(10.0f, 0.0f, 30.0f), 20.0f, 150.0f, "Wood");
    roof->AddSmallFire("flame", OstVector_cl(0.0f, 0.0f, 5.0f), OstVector_cl());
    roof->AddLargeFire("flame", OstVector_cl(0.0f, 0.0f, 9.0f), OstVector_cl());
    roof->smutTexture = "roof.tga";
    door = new EFireChildInfo("door", OstVector_cl(0.0f, 5.0f, 0.0f), 40.0f, 30.0f, "Gas");
    door->inHouse = true;
    door->unlink = true;
    prototype.AddFireChild(roof);
    prototype.AddFireChild(door);
  }
  void TearDown() override {
    object.reset();
    FireTest::TearDown();
  }
  // The object at (100, 200, 0) with its fire objects.
  void MakeObject() {
    object = std::make_unique<EObject>(&prototype);
    object->SetPosition(OstVector_cl(100.0f, 200.0f, 0.0f));
    object->RebuildFireObjects();
  }
  EFireObject* FireOf(int index) const { return object->GetFireObjects()[index]; }

  EPrototype prototype{0, "Objects", "shed", "mod:Prototypes/Objects/shed.txp"};
  EFireChildInfo* roof = nullptr;
  EFireChildInfo* door = nullptr;
  std::unique_ptr<EObject> object;
};

TEST_F(FireOwners, AnObjectGetsOneFireObjectPerFireChildThroughTheSeam) {
  MakeObject();
  ASSERT_EQ(object->GetFireObjects().GetSize(), 2);
  EXPECT_EQ(scene.GetActorMap(ACTOR_FIREOBJECT)->GetCount(), 2);
  EFireObject* first = FireOf(0);
  EFireObject* second = FireOf(1);
  EXPECT_EQ(first->GetOwner(), object.get());
  EXPECT_EQ(first->GetHeatReceiver(), nullptr);
  EXPECT_FLOAT_EQ(first->GetFirePosition().x, 110.0f);
  EXPECT_FLOAT_EQ(first->GetFirePosition().z, 30.0f);
  EXPECT_FLOAT_EQ(first->GetInnerRadius(), 20.0f);
  EXPECT_FLOAT_EQ(first->GetOuterRadius(), 150.0f);
  EXPECT_STREQ(first->GetMaterialName().GetText(), "Wood");
  EXPECT_STREQ(first->GetSmutTexture().GetText(), "roof.tga");
  EXPECT_EQ(first->GetSmallEffects().size(), 1u);
  EXPECT_EQ(first->GetLargeEffects().size(), 1u);
  // The inner radius is kept within the outer one.
  EXPECT_FLOAT_EQ(second->GetInnerRadius(), 30.0f);
  EXPECT_TRUE(second->IsInHouse());
  EXPECT_TRUE(second->IsUnlinked());

  EObjectFireServices* seam = EObjectFireServices::Get();
  EXPECT_EQ(seam->GetKey(first), roof->id);
  EXPECT_EQ(seam->GetKey(second), door->id);
  EXPECT_STREQ(seam->GetName(first), "roof");
  EXPECT_TRUE(seam->IsInsideFire(second));
  EXPECT_TRUE(seam->ExplodesWhenBurnt(second));
  EXPECT_FALSE(seam->ExplodesWhenBurnt(first));
  EXPECT_EQ(seam->GetGameObject(first), object.get());
  EXPECT_EQ(seam->FindBySceneId(seam->GetSceneId(first)), first);
  EXPECT_EQ(seam->FromActor(first), first);
  EXPECT_EQ(seam->FromActor(object.get()), nullptr);
  EXPECT_TRUE(FireObjectAnswers::IsOwnedFireObject(first));
  seam->SetCanBurn(second, false);
  EXPECT_FLOAT_EQ(seam->GetCombustible(second), 0.0f);

  // The object burns while one of its fires does.
  seam->Burn(first);
  EXPECT_TRUE(object->IsBurning());
  EXPECT_TRUE(object->EActor::IsBurning());

  // Made again, the old ones leave the scene.
  object.reset();
  EXPECT_EQ(scene.GetActorMap(ACTOR_FIREOBJECT)->GetCount(), 0);
}

TEST_F(FireOwners, WaterThroughTheObjectSplitsAmongItsBurningFires) {
  MakeObject();
  EFireObject* burning = FireOf(0);
  EFireObject* cold = FireOf(1);
  burning->Burn();
  game.stepSeconds = 0.05f;
  object->ReceiveEnergy(ENERGYTYPE_WATER, -100.0f, nullptr);
  // The burning fire gets its share, the other one the whole amount.
  EXPECT_FLOAT_EQ(burning->GetEnergy(), -50.0f * 0.05f);
  EXPECT_FLOAT_EQ(cold->GetEnergy(), -100.0f * 0.05f);
  object->ReceiveEnergy(ENERGYTYPE_WATER_FROM_OUSIDE, -100.0f, nullptr);
  EXPECT_FLOAT_EQ(burning->GetEnergy(), -50.0f * 0.05f - 100.0f * 0.05f);
  EXPECT_FLOAT_EQ(cold->GetEnergy(), -100.0f * 0.05f);
  object->ReceiveEnergy(ENERGYTYPE_WATER_FROM_INSIDE, -100.0f, nullptr);
  EXPECT_FLOAT_EQ(cold->GetEnergy(), -200.0f * 0.05f);
  // A burning fire drops heat.
  object->ReceiveEnergy(ENERGYTYPE_FIRE, 100.0f, nullptr);
  fireServices.ApplyEnergy(burning, 100.0f, 1.0f, nullptr);
  EXPECT_FLOAT_EQ(burning->GetEnergy(), -50.0f * 0.05f - 100.0f * 0.05f);
}

TEST_F(FireOwners, FiresKeepSteppingWhenTheMaterialsAreLoadedAgainOrDeleted) {
  MakeObject();
  EFireObject* burning = FireOf(0);
  burning->Burn();
  burning->SetTemperature(300.0f);
  Step(burning);
  EXPECT_FLOAT_EQ(burning->GetTemperature(), 300.1f);
  // A mod switch reads the table again: every old record is gone.
  files.materials =
      "<?xml version=\"1.0\" ?>\n<Materials><material name=\"Wood\" combustion=\"1000\" "
      "maxtemp=\"800\" burntime=\"60\" chargetime=\"2\" cooling=\"1\" heatres=\"0\" "
      "explode=\"0\" /></Materials>\n";
  scene.LoadMaterials();
  ASSERT_NE(scene.FindMaterial("Wood"), nullptr);
  Step(burning);
  EXPECT_FLOAT_EQ(burning->GetTemperature(), 400.1f);
  EXPECT_FLOAT_EQ(burning->GetMaterial()->maxTemp, 800.0f);
  // The editor deletes the material: the fire burns on as Standard.
  scene.RemoveMaterial("Wood");
  Step(burning);
  ASSERT_NE(burning->GetMaterial(), nullptr);
  EXPECT_STREQ(burning->GetMaterial()->name.GetText(), "Standard");
  EXPECT_FLOAT_EQ(burning->GetTemperature(), 200.0f);
}

TEST_F(FireOwners, AFireOfTheMapHasNoOwnerAndIsWritten) {
  EFireObject* free = MakeFire(OstVector_cl(), 10.0f, 100.0f, "Wood");
  EXPECT_FALSE(FireObjectAnswers::IsOwnedFireObject(free));
  EXPECT_FALSE(FireObjectAnswers::IsOwnedFireObject(nullptr));
  EXPECT_EQ(FireObjectAnswers::GetSceneId(nullptr), -1);
  EFireObject alone;
  EXPECT_EQ(FireObjectAnswers::GetSceneId(&alone), -1);
  EXPECT_EQ(EScene::GetInstance()->CreateFireObject(false)->GetType(), ACTOR_FIREOBJECT);
}

// While the editor runs the scene keeps what it removes; its clear deletes
// an object and the fires that object releases once each.
TEST_F(FireOwners, TheEditorsSceneClearDeletesAnObjectAndItsFiresOnce) {
  class Editor : public EEditorServices {
   public:
    bool IsEditorPresent() const override { return true; }
  } editor;
  EEditorServices::Set(&editor);
  auto* owner = new EObject(&prototype);
  scene.AddActor(owner, false);
  owner->RebuildFireObjects();
  ASSERT_EQ(scene.GetActorMap(ACTOR_FIREOBJECT)->GetCount(), 2);
  scene.Clear();
  EXPECT_EQ(scene.GetRemovedActorCount(), 0);
  EXPECT_EQ(scene.GetActorMap(ACTOR_FIREOBJECT)->GetCount(), 0);
  EEditorServices::Set(nullptr);
}

}  // namespace
}  // namespace fire_test
