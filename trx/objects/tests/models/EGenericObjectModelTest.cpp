#include "ModelFixture.h"

#include "objects/models/ObjectShading.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/model/OstModel.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace models_test {
namespace {

struct DarkeningCase {
  float darkness;
  bool fullBurned;
  int level;
};

// c = d x 100 x 0.8 (halved unless full-burned), down to a multiple of 5,
// then x 0.01f x 20: a multiple of 5 from 5 upward gives one less than c / 5.
constexpr DarkeningCase kDarkening[] = {
    {0.0f, false, 0},   {0.0f, true, 0}, {0.5f, false, 3},  // half-burned without its model: c = 20
    {1.0f, true, 15},                                       // full-burned: c = 80 gives 15, not 16
    {0.37f, true, 4},                                       // c = 29.6, level 25
    {0.0625f, true, 0},                                     // c = 5
    {0.5f, true, 7},                                        // c = 40
    {1.0f, false, 7},                                       // c = 40
    {0.1f, false, 0},                                       // c = 4
    {5.0f, true, 31},  // far beyond: kept within the five darkening bits
};

TEST(DarkeningLevel, TableOfDarknessAndBurnStatus) {
  for (const DarkeningCase& c : kDarkening) {
    SCOPED_TRACE(testing::Message() << c.darkness << (c.fullBurned ? " full" : " half"));
    EXPECT_EQ(ObjectShading::DarkeningLevel(c.darkness, c.fullBurned), c.level);
  }
}

using Models = ModelTest;

TEST_F(Models, MissingModelAndModelWithoutVerticesGiveTheEmptyModelWithOneLine) {
  for (const char* model : {"mod:Models/missing.o3o", kNoVertex}) {
    SCOPED_TRACE(model);
    console.lines.clear();
    EPrototype& prototype = MakePrototype(model);
    console.lines.clear();
    TestObject& object = MakeObject(prototype);
    EXPECT_TRUE(object.SetModel(nullptr));
    EXPECT_EQ(console.Count(std::string("!Model not found: ") + model), 1);
    ASSERT_NE(object.GetEntity(), nullptr);
    EXPECT_EQ(ModelOf(object.GetEntity()), kEmpty);
    EXPECT_EQ(object.GetEntity()->GetUserData(), static_cast<ESceneObject*>(&object));
  }
}

TEST_F(Models, ModelEntityTakesPoseSettingsAndBounds) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  object.SetPositionField(OstVector_cl(1000.0f, 2000.0f, 10.0f));
  ASSERT_TRUE(object.SetModel(nullptr));
  OstBaseEntity_cl* entity = object.GetEntity();
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(ModelOf(entity), kBox);
  EXPECT_EQ(entity->GetPosition().x, 1000.0f);
  EXPECT_EQ(entity->GetTraceAccuracy(), 7);
  EXPECT_FALSE(entity->GetTranslucencyWriteToZBuffer());
  EXPECT_EQ(entity->GetAmbientColor()[0], 255);
  EXPECT_FALSE(entity->GetThinkFunctionStatus());
  EXPECT_FALSE(entity->GetPreThinkFunctionStatus());
  EXPECT_EQ(entity->GetGameMarker(), 1);
  // The box is 100 x 60 x 40 standing on the origin.
  const OstBoundingBox_cl& box = object.GetBounds();
  EXPECT_FLOAT_EQ(box.minX, 950.0f);
  EXPECT_FLOAT_EQ(box.maxY, 2030.0f);
  EXPECT_FLOAT_EQ(box.maxZ, 50.0f);
  const OstVector_cl centre = object.GetPosition();
  EXPECT_FLOAT_EQ(centre.x, 1000.0f);
  EXPECT_FLOAT_EQ(centre.z, 30.0f);
  // Half the square root of the diagonal's length, not half the length.
  const float diagonal = std::sqrt(100.0f * 100.0f + 60.0f * 60.0f + 40.0f * 40.0f);
  EXPECT_FLOAT_EQ(object.GetRadius(), 0.5f * std::sqrt(diagonal));
  EXPECT_FLOAT_EQ(object.GetRadius2D(), 0.5f * std::sqrt(100.0f * 100.0f + 60.0f * 60.0f));
  // Tilted on its side (y to z), the radii stay those of the upright model;
  // the centre follows the turned corners.
  object.SetRotationField(OstMatrix3x3_cl(1, 0, 0, 0, 0, -1, 0, 1, 0));
  ASSERT_TRUE(object.SetModel(nullptr));
  EXPECT_FLOAT_EQ(object.GetRadius2D(), 0.5f * std::sqrt(100.0f * 100.0f + 60.0f * 60.0f));
  EXPECT_FLOAT_EQ(object.GetRadius(), 0.5f * std::sqrt(diagonal));
  // (x, y, z) turns to (x, -z, y): the box spans y -40..0 and z -30..30.
  EXPECT_FLOAT_EQ(object.GetPosition().y, 1980.0f);
  EXPECT_FLOAT_EQ(object.GetPosition().z, 10.0f);
  EXPECT_FLOAT_EQ(object.GetPosition().x, 1000.0f);
  // A second model replaces the first entity.
  ASSERT_TRUE(object.SetModel(kVehicle));
  EXPECT_EQ(ModelOf(object.GetEntity()), kVehicle);
}

// A bone's height in the entity's current pose.
float BoneHeight(OstBaseEntity_cl* entity, const char* bone) {
  return OstBone_cl(entity, bone).GetNormalizedGlobalBoneMatrix().GetTranslation().z;
}

TEST_F(Models, ChildPersonIsDrawnAtSeventyPercent) {
  EPrototype& adultPrototype = MakePrototype(kPerson, 1, "Persons");
  EPrototype& childPrototype = MakePrototype(kPerson, 1, "Persons");
  static_cast<EPersonPrototype&>(childPrototype).gender = 2;
  TestObject& adult = MakeObject(adultPrototype, ACTOR_PERSON);
  TestObject& child = MakeObject(childPrototype, ACTOR_PERSON);
  ASSERT_TRUE(adult.SetModel(nullptr));
  ASSERT_TRUE(child.SetModel(nullptr));
  // The root (pelvis, at 90) and its child (spine, 30 above it) take the
  // scale: the spine's offset shrinks to 70%, the head's (40 above the
  // spine) to 70% of 70%.
  EXPECT_FLOAT_EQ(BoneHeight(adult.GetEntity(), "pelvis"), 90.0f);
  EXPECT_FLOAT_EQ(BoneHeight(adult.GetEntity(), "spine"), 120.0f);
  EXPECT_FLOAT_EQ(BoneHeight(adult.GetEntity(), "head"), 160.0f);
  EXPECT_FLOAT_EQ(BoneHeight(child.GetEntity(), "pelvis"), 90.0f);
  EXPECT_NEAR(BoneHeight(child.GetEntity(), "spine"), 90.0f + 0.7f * 30.0f, 1e-3f);
  EXPECT_NEAR(BoneHeight(child.GetEntity(), "head"), 90.0f + 0.7f * 30.0f + 0.49f * 40.0f, 1e-3f);
}

TEST_F(Models, HalfBurnedWithoutItsModelKeepsTheModelAndDarkensByThree) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  OstBaseEntity_cl* child =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kVehicle);
  ASSERT_NE(child, nullptr);
  object.AddChild(1, child, false);
  console.lines.clear();

  object.SetBurnStatus(OBS_HALFBURNED, false);
  EXPECT_EQ(object.GetBurnStatus(), OBS_HALFBURNED);
  EXPECT_EQ(ModelOf(object.GetEntity()), kBox);
  // The child entities are made anew for the new status.
  EXPECT_EQ(object.GetChildren().Find(1)->GetValue().entity, nullptr);
  EXPECT_EQ(object.GetDarkeningLevel(), 3);
  EXPECT_TRUE(console.lines.empty());
  // The darkened variants were asked of the shader cache.
  const uint32_t flags = static_cast<uint32_t>(object.GetShaderVariantFlags());
  const EffectCall& darkened = Effect(IdOf(object.GetShaderFamily(), flags | 3u));
  EXPECT_NE(darkened.parameters.find("darken=0.15;"), std::string::npos) << darkened.parameters;
  object.ForgetChildren();
}

TEST_F(Models, BurnModelsReplaceTheEntityAndMissingOnesFallBackToEmpty) {
  EPrototype& prototype = MakePrototype(kBox);
  prototype.halfBurnedModelName = kVehicle;
  prototype.fullBurnedModelName = "mod:Models/burnt.o3o";
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));

  object.SetBurnStatus(OBS_HALFBURNED, false);
  EXPECT_EQ(ModelOf(object.GetEntity()), kVehicle);
  EXPECT_EQ(object.GetDarkeningLevel(), 3);

  console.lines.clear();
  object.SetBurnStatus(OBS_FULLBURNED, false);
  EXPECT_EQ(ModelOf(object.GetEntity()), kEmpty);
  // The message names the prototype's own model.
  EXPECT_EQ(console.Count("!Model not found: mod:Models/box.o3o"), 1);
  EXPECT_EQ(object.GetDarkeningLevel(), 15);

  // The same status again changes nothing unless forced.
  OstBaseEntity_cl* entity = object.GetEntity();
  object.SetBurnStatus(OBS_FULLBURNED, false);
  EXPECT_EQ(object.GetEntity(), entity);

  object.SetBurnStatus(OBS_NORMAL, false);
  EXPECT_EQ(ModelOf(object.GetEntity()), kBox);
  EXPECT_EQ(object.GetDarkeningLevel(), 0);
}

TEST_F(Models, FullBurnLeavesTheDirtSpotAndTheFakeShadow) {
  EPrototype& prototype = MakePrototype(kBox);
  prototype.dirtSpot = true;
  prototype.dirtSpotTexture = "scorch.tga";
  TestObject& object = MakeObject(prototype);
  object.SetPositionField(OstVector_cl(10.0f, 10.0f, 0.0f));
  ASSERT_TRUE(object.SetModel(nullptr));
  object.SetBurnStatus(OBS_FULLBURNED, false);
  EXPECT_EQ(fire.dirtSpots, std::vector<std::string>{"scorch.tga"});
  // tx_fakeshadow is the application's and off while it is not registered.
  EXPECT_EQ(object.GetFakeShadowMesh(), nullptr);
  // A particle prototype has no burn states.
  EPrototype& smoke = MakePrototype(kBox);
  smoke.particle = true;
  TestObject& emitter = MakeObject(smoke);
  emitter.SetBurnStatus(OBS_HALFBURNED, true);
  EXPECT_EQ(emitter.GetBurnStatus(), OBS_NORMAL);
}

TEST_F(Models, BurnChangeKeepsTheObjectInTheGridAndLeavesOneOutOfItOut) {
  EScene scene;
  EScene::SetInstance(&scene);
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& inGrid = MakeObject(prototype);
  TestObject& outOfGrid = MakeObject(prototype);
  for (TestObject* object : {&inGrid, &outOfGrid}) {
    object->SetPositionField(OstVector_cl(1000.0f, 1000.0f, 0.0f));
    ASSERT_TRUE(object->SetModel(nullptr));
  }
  scene.GetGrid().AddActor(&inGrid);
  ASSERT_TRUE(scene.GetGrid().ContainsActor(&inGrid));
  outOfGrid.SetInGridField(false);

  inGrid.SetBurnStatus(OBS_HALFBURNED, false);
  outOfGrid.SetBurnStatus(OBS_HALFBURNED, false);
  EXPECT_TRUE(scene.GetGrid().ContainsActor(&inGrid));
  EXPECT_FALSE(scene.GetGrid().ContainsActor(&outOfGrid));
  scene.GetGrid().RemoveActor(&inGrid, true);
  EScene::SetInstance(nullptr);
}

TEST_F(Models, ForcedBurnStatusSetsTheFireObjectsCombustible) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  EFireObject* a = fire.Add(0.8f);
  EFireObject* b = fire.Add(0.6f);
  object.SetFireObjects({a, b});

  object.SetBurnStatus(OBS_HALFBURNED, true);
  EXPECT_FLOAT_EQ(fire.Of(a).combustible, 0.4f);
  EXPECT_FLOAT_EQ(fire.Of(b).combustible, 0.3f);
  object.SetBurnStatus(OBS_FULLBURNED, true);
  EXPECT_FLOAT_EQ(fire.Of(a).combustible, 0.0f);
  object.SetBurnStatus(OBS_NORMAL, true);
  EXPECT_EQ(fire.Of(a).sootResets, 1);
  object.ForgetFireObjects();
}

TEST_F(Models, FireObjectsAreMadeFromTheFireChildrenAndPlaced) {
  EPrototype& prototype = MakePrototype(kBox);
  prototype.AddFireChild(
      new EFireChildInfo("roof", OstVector_cl(10.0f, 0.0f, 30.0f), 10.0f, 100.0f, "Standard"));
  prototype.AddFireChild(
      new EFireChildInfo("door", OstVector_cl(0.0f, 5.0f, 0.0f), 10.0f, 100.0f, "Standard"));
  TestObject& object = MakeObject(prototype);
  object.SetPositionField(OstVector_cl(100.0f, 200.0f, 0.0f));
  // The second fire object (the fake's key 2) was saved as burning and not
  // to burn again.
  object.SetFireObjectState(2, false, true);
  ASSERT_TRUE(object.SetModel(nullptr));
  ASSERT_EQ(object.GetFireObjects().GetSize(), 2);
  EXPECT_EQ(fire.created, 2);
  EXPECT_EQ(fire.canBurnGiven, std::vector<bool>{false});
  EXPECT_EQ(fire.Of(object.GetFireObjects()[0]).burnCalls, 0);
  EXPECT_EQ(fire.Of(object.GetFireObjects()[1]).burnCalls, 1);
  EXPECT_FLOAT_EQ(fire.Of(object.GetFireObjects()[0]).position.x, 110.0f);
  EXPECT_FLOAT_EQ(fire.Of(object.GetFireObjects()[1]).position.y, 205.0f);
  // A new model makes them anew; the old ones go.
  EFireObject* first = object.GetFireObjects()[0];
  ASSERT_TRUE(object.SetModel(nullptr));
  EXPECT_TRUE(fire.Of(first).released);
  EXPECT_EQ(fire.created, 4);
  object.ForgetFireObjects();
}

TEST_F(Models, BoundPhysicsObjectFollowsEveryNewEntity) {
  objects_test::FakeObjectPhysicsServices physics;
  EPrototype& prototype = MakePrototype(kBox);
  prototype.halfBurnedModelName = kVehicle;
  TestObject& object = MakeObject(prototype);
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  object.SetPhysicsObjectField(body);

  // Not bound to an entity: a new model leaves it unbound.
  ASSERT_TRUE(object.SetModel(nullptr));
  EXPECT_EQ(physics.Find(body)->boundEntity, nullptr);

  physics.BindToEntity(body, object.GetEntity());
  ASSERT_TRUE(object.SetModel(kVehicle));
  EXPECT_EQ(ModelOf(object.GetEntity()), kVehicle);
  EXPECT_EQ(physics.Find(body)->boundEntity, object.GetEntity());

  // The burn model's entity takes it over as well, and so does the normal
  // model's again.
  object.SetBurnStatus(OBS_HALFBURNED, false);
  ASSERT_EQ(ModelOf(object.GetEntity()), kVehicle);
  EXPECT_EQ(physics.Find(body)->boundEntity, object.GetEntity());
  object.SetBurnStatus(OBS_NORMAL, false);
  ASSERT_EQ(ModelOf(object.GetEntity()), kBox);
  EXPECT_EQ(physics.Find(body)->boundEntity, object.GetEntity());
  object.SetPhysicsObjectField(nullptr);
}

// The binding is asked about the entity it follows while the object still
// holds it: a replaced entity is freed, and the program's binding reads it.
TEST_F(Models, TheBindingIsAskedAboutItsEntityOnlyWhileThatLives) {
  objects_test::FakeObjectPhysicsServices physics;
  EPrototype& prototype = MakePrototype(kBox);
  prototype.halfBurnedModelName = kVehicle;
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  object.SetPhysicsObjectField(body);
  physics.BindToEntity(body, object.GetEntity());
  std::vector<std::string> heldWhenAsked;
  physics.onBoundEntityAsked = [&] { heldWhenAsked.push_back(ModelOf(object.GetEntity())); };

  // Each replaces the entity: the burn model, the normal model again (as
  // free play's clean-up restores a burnt object) and a new model.
  struct Case {
    const char* what;
    std::function<void()> replace;
    const char* from;
    const char* to;
  };
  const Case kCases[] = {
      {"half burned", [&] { object.SetBurnStatus(OBS_HALFBURNED, false); }, kBox, kVehicle},
      {"normal", [&] { object.SetBurnStatus(OBS_NORMAL, false); }, kVehicle, kBox},
      {"new model", [&] { EXPECT_TRUE(object.SetModel(kVehicle)); }, kBox, kVehicle},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    heldWhenAsked.clear();
    c.replace();
    EXPECT_EQ(heldWhenAsked, std::vector<std::string>{c.from});
    EXPECT_EQ(ModelOf(object.GetEntity()), c.to);
    EXPECT_EQ(physics.Find(body)->boundEntity, object.GetEntity());
  }
  physics.onBoundEntityAsked = nullptr;
  object.SetPhysicsObjectField(nullptr);
}

TEST_F(Models, BurnModelKeptAsItIsLeavesTheBindingAlone) {
  objects_test::FakeObjectPhysicsServices physics;
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  PHPhysicsObject* body = physics.AddRigidBodies(1);
  object.SetPhysicsObjectField(body);
  physics.BindToEntity(body, object.GetEntity());
  OstBaseEntity_cl* entity = object.GetEntity();

  // Without a half-burned model the entity stays, and the binding with it.
  object.SetBurnStatus(OBS_HALFBURNED, false);
  EXPECT_EQ(object.GetEntity(), entity);
  EXPECT_EQ(physics.Find(body)->boundEntity, entity);
  object.SetPhysicsObjectField(nullptr);
}

}  // namespace
}  // namespace models_test
