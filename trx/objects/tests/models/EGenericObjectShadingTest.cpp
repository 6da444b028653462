/*
 * Checks which shader an object, its child entities and its fake shadow end up with. The first
 * tests call ChooseShader directly with a prototype and plain numbers; the rest build objects
 * through the fixture and compare the effects on their surfaces with the id expected for a family
 * and its variant flags. An object stores a plain family while the applied one may differ, as with
 * the burnt look, so the two are checked apart. Darkening sits in the low bits of the variant
 * flags and is combined with them by OR. Child entities made by a test are forgotten by the object
 * before they are removed.
 */
#include "ModelFixture.h"

#include "objects/models/ObjectShading.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstShaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace models_test {
namespace {

// One row of the table: the prototype's three settings and the family number they must give.
struct FamilyCase {
  bool castShadow;
  bool receiveShadow;
  bool reflection;
  int family;
};

// Without reflection, both shadows give 1, receiving alone 2 and casting alone 3. Reflection adds
// 3 to each of these, so that casting alone becomes 6 and the default family 4.
constexpr FamilyCase kFamilies[] = {
    {true, true, false, 1},  {false, true, false, 2},
    {true, false, false, 3}, {false, false, false, 1},  // both off: the default family
    {true, true, true, 4},   {false, true, true, 5},
    {true, false, true, 6},  {false, false, true, 4},
};

TEST(ChooseShader, FamilyFromShadowAndReflectionSettings) {
  for (const FamilyCase& c : kFamilies) {
    SCOPED_TRACE(testing::Message() << c.castShadow << c.receiveShadow << c.reflection);
    EPrototype prototype(0, "Objects", "p", "mod:p.txp");
    prototype.castShadow = c.castShadow;
    prototype.receiveShadow = c.receiveShadow;
    prototype.reflection = c.reflection;
    // With normal status there is no burnt look, so the stored and the applied family must agree.
    const ObjectShading::Choice choice = ObjectShading::ChooseShader(prototype, 1, 2, false, 0);
    EXPECT_EQ(choice.storedFamily, c.family);
    EXPECT_EQ(choice.appliedFamily, c.family);
    // A vehicle's own no-reflection flag keeps it matt.
    const ObjectShading::Choice matt = ObjectShading::ChooseShader(prototype, 1, 8, true, 0);
    // The flag undoes the step of 3 that reflection adds: family 5 falls back to 2. Rows without
    // reflection stay as they are.
    EXPECT_EQ(matt.storedFamily, c.reflection ? c.family - 3 : c.family);
  }
}

TEST(ChooseShader, VariantFlagsAndBurntTexture) {
  EPrototype prototype(0, "Objects", "p", "mod:p.txp");
  prototype.ambient = true;
  prototype.shadowCull = 1;
  // The last argument picks one of three burnt textures by its remainder modulo 3, and
  // textureNumber is that remainder plus one. The texture bit is returned apart from flags, so the
  // flags hold just the ambient and cull bits.
  ObjectShading::Choice choice = ObjectShading::ChooseShader(prototype, 1, 2, false, 7);
  EXPECT_EQ(choice.flags, ObjectShading::kVariantAmbient | ObjectShading::kVariantCullFront);
  EXPECT_EQ(choice.textureBit, ObjectShading::kVariantBurnTexture2);  // 7 mod 3 = 1
  EXPECT_EQ(choice.textureNumber, 2);
  prototype.ambient = false;
  prototype.shadowCull = 0;
  // 9 leaves remainder 0, the first texture. With ambient off, shadowCull 0 still sets a bit of
  // its own, the one for culling back faces.
  choice = ObjectShading::ChooseShader(prototype, 1, 2, false, 9);
  EXPECT_EQ(choice.flags, ObjectShading::kVariantCullBack);
  EXPECT_EQ(choice.textureBit, ObjectShading::kVariantBurnTexture1);
  prototype.shadowCull = 2;
  choice = ObjectShading::ChooseShader(prototype, 1, 2, false, 5);
  // Neither ambient nor shadowCull 2 adds a bit, so nothing is left in the flags; 5 mod 3 = 2
  // picks the third texture.
  EXPECT_EQ(choice.flags, 0u);
  EXPECT_EQ(choice.textureBit, ObjectShading::kVariantBurnTexture3);
}

TEST(ChooseShader, BurntLookOnlyForObjectsAndHousesWithoutBurntModel) {
  EPrototype prototype(0, "Objects", "p", "mod:p.txp");
  // Casting alone with reflection would normally give family 6, which makes it plain below that
  // the burnt look ignores reflection.
  prototype.castShadow = true;
  prototype.receiveShadow = false;
  prototype.reflection = true;
  for (int type : {2, 4, 8192}) {
    const ObjectShading::Choice choice = ObjectShading::ChooseShader(prototype, 4, type, false, 0);
    EXPECT_TRUE(choice.burntLook);
    // The stored family is the plain one, reflection or not.
    EXPECT_EQ(choice.storedFamily, 3);
    // Stored and applied part here: 3 is kept as the object's own family, and 9 is what its
    // surfaces show.
    EXPECT_EQ(choice.appliedFamily, 9);
  }
  // Type 8, the vehicle, gets no burnt look even at status 4, and the next line shows that status
  // 2 is not enough for an accepted type.
  EXPECT_FALSE(ObjectShading::ChooseShader(prototype, 4, 8, false, 0).burntLook);
  EXPECT_FALSE(ObjectShading::ChooseShader(prototype, 2, 4, false, 0).burntLook);
  // A prototype with its own full-burned model shows the damage by that model, so the burnt shader
  // is not chosen.
  prototype.fullBurnedModelName = "mod:Models/burnt.o3o";
  EXPECT_FALSE(ObjectShading::ChooseShader(prototype, 4, 4, false, 0).burntLook);
  // A name emptied again counts as none.
  prototype.fullBurnedModelName = "";
  EXPECT_TRUE(ObjectShading::ChooseShader(prototype, 4, 4, false, 0).burntLook);
}

using Shading = ModelTest;

TEST_F(Shading, FullBurnedHouseShowsLightBurnAndKeepsItsFamily) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& house = MakeObject(prototype, ACTOR_HOUSE);
  ASSERT_TRUE(house.SetModel(nullptr));
  OstBaseEntity_cl* entity = house.GetEntity();
  EXPECT_EQ(Effect(entity->GetSurfaceEffect(0)).name, "Light_Default");

  house.SetBurnStatus(OBS_FULLBURNED, false);
  // The entity pointer was taken before the burn, and the checks below go on using it, so the test
  // has to stop here if the entity was replaced.
  ASSERT_EQ(house.GetEntity(), entity);  // no full-burned model: the model stays
  EXPECT_EQ(Effect(entity->GetSurfaceEffect(0)).name, "LightBurn_Default");
  EXPECT_NE(Effect(entity->GetSurfaceEffect(0)).parameters.find("fullburned0"), std::string::npos);
  // Only the effect on the surface changed. The stored family stays the plain one.
  EXPECT_EQ(house.GetShaderFamily(), ObjectShading::kFamilyLight);
  EXPECT_EQ(house.GetDarkeningLevel(), 15);

  // Applying by id assigns the plain effect again, although the status is still full-burned.
  house.ApplyShaderEffectById(0, 0);
  EXPECT_EQ(Effect(entity->GetSurfaceEffect(0)).name, "Light_Default");
}

TEST_F(Shading, BothShadowFlagsOffGiveTheDefaultFamilyInMirrorsHidden) {
  EPrototype& prototype = MakePrototype(kBox);
  // With both flags off the family falls back to 1, the same as with both on. The object therefore
  // looks normal when seen directly, and the cast flag shows its effect only in mirrors.
  prototype.castShadow = false;
  prototype.receiveShadow = false;
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  EXPECT_EQ(object.GetShaderFamily(), 1);
  EXPECT_EQ(Effect(object.GetEntity()->GetSurfaceEffect(0)).name, "Light_Default");
  // The mirror flag is the "CastShadow" value.
  EXPECT_TRUE(object.GetEntity()->IsInvisibleInMirror());
}

TEST_F(Shading, DoubleSidedSurfacesAndTheSortingKey) {
  EPrototype& prototype = MakePrototype(kVehicle);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  OstBaseEntity_cl* entity = object.GetEntity();
  // Taken from the object and handed back below, so that the expected ids are built from the same
  // bits as the applied ones.
  const uint32_t flags = static_cast<uint32_t>(object.GetShaderVariantFlags());
  object.ApplyShaderEffectById(1, static_cast<int>(flags));
  const int oneSided = IdOf(1, flags);
  // Double-sidedness belongs to the surface, not the object: the same call gives glass the extra
  // bit and leaves paint without it.
  const int doubleSided = IdOf(1, flags | ObjectShading::kVariantDoubleSided);
  EXPECT_EQ(entity->GetSurfaceEffect("paint"), oneSided);
  EXPECT_EQ(entity->GetSurfaceEffect("glass"), doubleSided);
  // The key is the low byte of the one-sided id, even though one surface uses the double-sided
  // one.
  EXPECT_EQ(entity->GetPrimarySortingKey(), oneSided & 0xFF);
  EXPECT_FALSE(entity->IsInvisibleInMirror());

  // Without a double-sided surface the key is lowered by 128.
  EPrototype& boxPrototype = MakePrototype(kBox);
  TestObject& box = MakeObject(boxPrototype);
  ASSERT_TRUE(box.SetModel(nullptr));
  box.ApplyShaderEffectById(1, static_cast<int>(flags));
  // Adding 128 and keeping the low byte equals subtracting 128 with wrap-around: 200 becomes 72,
  // and 20 becomes 148. The same family and flags are applied as above, so oneSided still holds.
  EXPECT_EQ(box.GetEntity()->GetPrimarySortingKey(), ((oneSided & 0xFF) + 128) & 0xFF);
}

TEST_F(Shading, EmitterChildrenKeepTheirOwnEffect) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  OstBaseEntity_cl* part =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kBox);
  OstBaseEntity_cl* smoke =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kBox);
  ASSERT_NE(part, nullptr);
  ASSERT_NE(smoke, nullptr);
  // A marker that no call below assigns, so that any overwriting of the emitter's effect shows up.
  smoke->AssignSurfaceEffect("box_paint", 999);
  object.AddChild(1, part, false);
  object.AddChild(2, smoke, true);

  object.ApplyShaderEffectById(2, 0);
  // The flags are read back from the object after the call, so that the expected id follows what
  // it really stores.
  EXPECT_EQ(part->GetSurfaceEffect("box_paint"),
            IdOf(2, static_cast<uint32_t>(object.GetShaderVariantFlags())));
  EXPECT_EQ(smoke->GetSurfaceEffect("box_paint"), 999);
  // Applying by name is a separate way in and has to pass over emitters as well.
  object.ApplyShaderEffect("Light_NoRecv", "ambient=0.0;");
  EXPECT_EQ(smoke->GetSurfaceEffect("box_paint"), 999);
  // Dropped from the object first: it must not hold pointers to entities that the next lines free.
  object.ForgetChildren();
  Ostra::Game.RemoveEntityAndFreeModel(part);
  Ostra::Game.RemoveEntityAndFreeModel(smoke);
}

TEST_F(Shading, NameFormStoresTheFamilysNameAndParameters) {
  EPrototype& prototype = MakePrototype(kBox);
  prototype.ambient = true;
  prototype.shadowCull = 1;
  TestObject& object = MakeObject(prototype, ACTOR_HOUSE);
  ASSERT_TRUE(object.SetModel(nullptr));
  object.SetBurnStatus(OBS_FULLBURNED, false);
  object.SetupShaderEffect();
  EXPECT_EQ(std::string(object.GetEffectName().GetText()), "Light_Default");
  // Ambient and shadowCull 1 each add one entry to the text, in this order. Full burn leaves no
  // trace in the stored name or parameters.
  EXPECT_EQ(std::string(object.GetEffectParameters().GetText()), "ambient=1.0;cullmode=front;");
}

TEST_F(Shading, OccludedLookAboveShaderLevelThree) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  // Set before SetModel, since that call already assigns the surface effects and reads the level.
  object.SetShaderLevel(4);
  ASSERT_TRUE(object.SetModel(nullptr));
  EXPECT_EQ(Effect(object.GetEntity()->GetSurfaceEffect(0)).name, "Light_Default_Occ");
  // The occluded look changes the applied effect alone; the stored family remains the plain 1.
  EXPECT_EQ(object.GetShaderFamily(), 1);
  // The name form appends "_Occ" to the applied name and keeps the plain
  // one, with the burnt texture's file after the parameters.
  object.SetupShaderEffect();
  EXPECT_EQ(std::string(object.GetEffectName().GetText()), "Light_Default");
  EXPECT_EQ(std::string(Ostra::Shaders.GetEffectName(object.GetEntity()->GetSurfaceEffect(0))),
            "Light_Default");
  const OstEffectParameters_t* parameters =
      Ostra::Shaders.GetEffectParameters(object.GetEntity()->GetSurfaceEffect(0));
  // Ends the test on a null pointer before the file name is read through it.
  ASSERT_NE(parameters, nullptr);
  EXPECT_NE(parameters->fileName.find("fullburned0"), std::string::npos) << parameters->fileName;
}

// The fault: the child's darkening came from the remaining fire level
// itself (higher while intact); it must come from the object's darkness,
// so that a new child entity shows its parent's variant.
TEST_F(Shading, NewChildEntityMatchesItsParentsDarkening) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  // The count of fire objects is the divisor for the darkness: four of them with 0.5 each hold 2.0
  // in all.
  object.SetFireObjects({fire.Add(0.5f), fire.Add(0.5f), fire.Add(0.5f), fire.Add(0.5f)});
  object.SetBurnStatus(OBS_HALFBURNED, false);
  // Four fire objects with 2.0 left: darkness 1 - 2 / 4.
  object.SetLastFireLevel(2.0f);
  EXPECT_FLOAT_EQ(object.GetBurnDarkness(), 0.5f);

  OstBaseEntity_cl* old =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kBox);
  object.AddChild(1, old, false);
  // Darkens the child already attached, which gives the effect that the new entity is then
  // compared with.
  object.SetBurnDarkening(1.0f - 2.0f / 4.0f);
  OstBaseEntity_cl* fresh =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kBox);
  // The new entity is not added as a child; it is only shaded from the object's stored fire level.
  object.SetChildBurnShader(fresh);
  EXPECT_EQ(fresh->GetSurfaceEffect("box_paint"), old->GetSurfaceEffect("box_paint"));
  const uint32_t flags = static_cast<uint32_t>(object.GetShaderVariantFlags());
  // Darkness 0.5 gives 0.5 x 100 x 0.8 = 40, halved to 20 for a half-burned object, which ends up
  // as level 3 in the low bits.
  EXPECT_EQ(fresh->GetSurfaceEffect("box_paint"), IdOf(object.GetShaderFamily(), flags | 3u));

  // Before the first darkening step the level is 10^30: no darkening.
  object.SetLastFireLevel(EGenericObject::kNoFireLevel);
  // The plain formula would give 1 - 10^30 / 4, far below zero, so this value needs its own answer
  // of 0.
  EXPECT_FLOAT_EQ(object.GetBurnDarkness(), 0.0f);
  object.SetChildBurnShader(fresh);
  // The same entity is shaded again, which shows that the earlier level 3 is replaced and does not
  // remain in the id.
  EXPECT_EQ(fresh->GetSurfaceEffect("box_paint"), IdOf(object.GetShaderFamily(), flags));
  object.ForgetChildren();
  object.ForgetFireObjects();
  Ostra::Game.RemoveEntityAndFreeModel(old);
  Ostra::Game.RemoveEntityAndFreeModel(fresh);
}

TEST_F(Shading, ChildBurnShadingIsHalvedUnlessFullBurnedAndSkipsEmitters) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  ASSERT_TRUE(object.SetModel(nullptr));
  OstBaseEntity_cl* child =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kBox);
  OstBaseEntity_cl* emitter =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, kBox);
  // Remembered before any shading, so that the check does not depend on which effect a new entity
  // starts with.
  const auto before = emitter->GetSurfaceEffect("box_paint");
  object.AddChild(1, child, false);
  object.AddChild(2, emitter, true);
  const uint32_t flags = static_cast<uint32_t>(object.GetShaderVariantFlags());
  const int family = object.GetShaderFamily();
  object.SetBurnStatusField(OBS_HALFBURNED);
  object.ApplyChildBurnShading(1.0f);
  // The level is cast to unsigned so that it can be combined with the flags by OR.
  const auto level = [](float darkness, bool full) {
    return static_cast<uint32_t>(ObjectShading::DarkeningLevel(darkness, full));
  };
  // The half-burned status halves twice: the darkness 1.0 is passed on as 0.5, and DarkeningLevel
  // halves again, giving level 3. Passing 1.0 straight on would give 7.
  EXPECT_EQ(child->GetSurfaceEffect("box_paint"), IdOf(family, flags | level(0.5f, false)));
  EXPECT_EQ(emitter->GetSurfaceEffect("box_paint"), before);
  object.SetBurnStatusField(OBS_FULLBURNED);
  object.ApplyChildBurnShading(1.0f);
  EXPECT_EQ(child->GetSurfaceEffect("box_paint"), IdOf(family, flags | level(1.0f, true)));
  // Darkness 0 has to bring the child back to the undarkened variant, so each call replaces the
  // level instead of adding to it.
  object.ApplyChildBurnShading(0.0f);
  EXPECT_EQ(child->GetSurfaceEffect("box_paint"), IdOf(family, flags | level(0.0f, true)));
  object.ForgetChildren();
  Ostra::Game.RemoveEntityAndFreeModel(child);
  Ostra::Game.RemoveEntityAndFreeModel(emitter);
}

TEST_F(Shading, FakeShadowQuadSizeOrdersAndFamilies) {
  EPrototype& prototype = MakePrototype(kBox);
  TestObject& object = MakeObject(prototype);
  // Away from x = y = 0, where no shadow is shown. The height of 10 is needed for the position
  // check further down.
  object.SetPositionField(OstVector_cl(100.0f, 50.0f, 10.0f));
  ASSERT_TRUE(object.SetModel(nullptr));
  fire.sunValue = 100;
  object.UpdateFakeShadow(0.5f);
  OstMeshBuffer_cl* mesh = object.GetFakeShadowMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetVertexCount(), 4);
  EXPECT_EQ(mesh->GetVertexDescriptor().stride, 24);
  EXPECT_EQ(mesh->GetDefaultEffect(), IdOf(ObjectShading::kFamilyFakeShadow, 0));
  // 0.7 x 0.5 x 100 (the box's larger extent).
  const auto* bytes = mesh->GetVertexMemory();
  float corner[3];
  // Copies the position of the fourth and last vertex: three floats at the start of its 24 bytes.
  // Copying avoids reading floats through a byte pointer.
  std::memcpy(corner, bytes + 3 * 24, sizeof(corner));
  EXPECT_FLOAT_EQ(corner[0], 35.0f);
  EXPECT_FLOAT_EQ(corner[1], 35.0f);
  EXPECT_FLOAT_EQ(corner[2], 0.3f);
  // The last byte of that vertex is 205 at sun value 100 and strength 0.5.
  EXPECT_EQ(bytes[3 * 24 + 23], 255 - 50);

  // Both objects are fetched from the same shadow, but differ in order, sub-order and effect, so
  // that each is drawn in its own pass.
  OstMeshBufferObject_cl* first = object.GetFakeShadowObject(0);
  OstMeshBufferObject_cl* second = object.GetFakeShadowObject(1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetOrder(), 8);
  EXPECT_EQ(first->GetSubOrder(), 1999);
  EXPECT_EQ(first->GetEffect(), IdOf(ObjectShading::kFamilyFakeShadow, 0));
  EXPECT_EQ(second->GetOrder(), 0x8000);
  EXPECT_EQ(second->GetSubOrder(), 19999);
  EXPECT_EQ(second->GetEffect(), IdOf(ObjectShading::kFamilyFakeShadow2, 0));
  // Measured from the object's base at 10 plus 0.2, and not from the centre of its bounds, which
  // lies at 30.
  EXPECT_FLOAT_EQ(first->GetPosition().z, 10.2f);
  EXPECT_TRUE(first->IsVisible());
  ASSERT_NE(first->GetVisibilityObject(), nullptr);
  // 35 and not 135: the visibility box is kept relative to the shadow, without the object's x of
  // 100.
  EXPECT_FLOAT_EQ(first->GetVisibilityObject()->GetBoundingBox().maxX, 35.0f);

  // Hidden objects and objects at x = y = 0 show no shadow.
  object.SetFlagsWord(OF_HIDDEN);
  object.UpdateFakeShadow(1.0f);
  EXPECT_FALSE(first->IsVisible());
  // The flag is cleared before the move, so that the position alone must hide the shadow in the
  // second check.
  object.SetFlagsWord(0);
  object.SetPositionField(OstVector_cl(0.0f, 0.0f, 10.0f));
  object.UpdateFakeShadow(1.0f);
  EXPECT_FALSE(second->IsVisible());
}

// The quad's half size is 0.7 x strength x extent. At full strength 1430 gives 1001 and 1428 gives
// 999.6, so the limit lies between them, at about 1000. At half strength 1430 gives only 500.5 and
// is drawn.
TEST_F(Shading, ObjectLargerThan1429GetsNoShadowAtFullStrength) {
  EPrototype& prototype = MakePrototype(kBox);
  struct Case {
    float extent;
    bool drawn;
  };
  for (const Case c : {Case{1430.0f, false}, Case{1428.0f, true}}) {
    SCOPED_TRACE(c.extent);
    // Without an entity the actor's box gives the extent.
    TestObject& object = MakeObject(prototype);
    // Two corner points span the box. The other sides are 10, so the x extent is the larger one
    // and decides the size.
    object.AddPointToBounds(0.0f, 0.0f, 0.0f);
    object.AddPointToBounds(c.extent, 10.0f, 10.0f);
    object.UpdateFakeShadow(1.0f);
    // This must come before the half-strength call, which makes a mesh for either case.
    EXPECT_EQ(object.GetFakeShadowMesh() != nullptr, c.drawn);
    // At half strength the larger one is drawn.
    object.UpdateFakeShadow(0.5f);
    EXPECT_NE(object.GetFakeShadowMesh(), nullptr);
  }
}

}  // namespace
}  // namespace models_test
