// Children whose prototype is a particle prototype: the engine layer's
// emitter entity that carries their particle effect, as the program
// registers it, with the effect file served from memory.
#include "objects/core/EGenericObject.h"

#include "baselib_test/RecordingConsole.h"
#include "gfx/engine/GameModule.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "objects_test/FakeObjectPhysicsServices.h"
#include "objects_test/SmokeEffectFiles.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBase.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace emitter_children_test {

// Publishes the child map, so that the tests can follow a child from the call that enables it to
// its ChildRecord, the entity in that record and, for an emitter, the particle effect. The tests
// add children to a prototype, make an object of it, enable the children and check that chain
// after the object was turned, hidden or shaded.
class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_children;
};

// SetUp replaces process-wide state (file access, console, scene instance, game module) and
// TearDown puts it back. What the objects need must outlast them, so they go first; the scene, the
// particle manager and the module follow.
class EmitterChildrenTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule), 1);
    previousAccess = XmlSetFileAccess(&files);
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EScene::SetInstance(&scene);
    game.Install();
    fire.Install();
    game.gameRunning = true;
    // The flag makes this a particle prototype, whose modelName then names an effect and not a
    // model file; part, without the flag, names a box model.
    smoke.particle = true;
    smoke.modelName = "smoke";
    part.modelName = "mod:Models/box.o3o";
  }
  void TearDown() override {
    // The emitters destroy their effects as their entities go.
    objects.clear();
    scene.Clear();
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
    ParticleManager::DestroyInstance();
    XmlSetFileAccess(previousAccess);
    Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);
    ostra_test::ModelTest::TearDown();
  }

  // The fixture owns the object until TearDown. The returned pointer stays good when more objects
  // are made, since the vector moves its unique_ptrs and not the objects.
  TestObject* Make() {
    objects.push_back(std::make_unique<TestObject>(ACTOR_OBJECT, &holder));
    objects.back()->SetPosition(OstVector_cl(1000.0f, 2000.0f, 0.0f));
    return objects.back().get();
  }
  // The id must already be in the child map, as Find's result is used without a check. The
  // reference points into the map, so a record held across Hide and Show reads the present state.
  static const ChildRecord& Record(TestObject* object, int id) {
    return object->m_children.Find(id)->GetValue();
  }
  // Gives null for a record without an entity and for an entity of another class, because
  // dynamic_cast turns both into null.
  static ParticleEffect* EffectOf(const ChildRecord& record) {
    const auto* emitter = dynamic_cast<const Emitter_cl*>(record.entity);
    return emitter != nullptr ? emitter->GetEffect() : nullptr;
  }
  // Every layer's drawn object shows (or hides) as asked.
  static void ExpectLayersVisible(const ParticleEffect* effect, bool visible) {
    // Without a layer the loop below would check nothing and pass. A failed ASSERT leaves just
    // this helper; the calling test goes on.
    ASSERT_GT(effect->GetLayerCount(), 0);
    for (int i = 0; i < effect->GetLayerCount(); ++i) {
      SCOPED_TRACE(i);
      const OstMeshBufferObject_cl* drawn = effect->GetLayer(i)->GetMeshObject();
      ASSERT_NE(drawn, nullptr);
      EXPECT_EQ(drawn->IsVisible(), visible);
    }
  }

  objects_test::SmokeEffectFiles files;
  XmlFileAccess* previousAccess = nullptr;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  objects_test::FakeObjectPhysicsServices physics;
  EPrototype smoke{0, "Objects", "smoke", "mod:Prototypes/Objects/smoke.txp"};
  EPrototype part{0, "Objects", "part", "mod:Prototypes/Objects/part.txp"};
  EPrototype holder{0, "Objects", "chimney", "mod:Prototypes/Objects/chimney.txp"};
  EScene scene;
  std::vector<std::unique_ptr<TestObject>> objects;
};

TEST_F(EmitterChildrenTest, ParticleChildGetsAnEmitterOfItsEffectFileAtTheTurnedOffset) {
  EPrototypeChild* chimney = holder.AddChild(&smoke);
  chimney->position = OstVector_cl(10.0f, 0.0f, 50.0f);
  EPrototypeChild* wall = holder.AddChild(&part);
  TestObject* object = Make();
  // A quarter turn about z, given row by row: the offset (10, 0, 50) becomes (0, 10, 50), which
  // added to the position (1000, 2000, 0) makes (1000, 2010, 50). Read by columns, the matrix
  // would turn the other way and give y = 1990.
  const OstMatrix3x3_cl quarter(0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  object->SetRotation(quarter);
  object->SetChildEnabled(chimney->id, true);
  object->SetChildEnabled(wall->id, true);

  const ChildRecord& record = Record(object, chimney->id);
  ASSERT_NE(record.entity, nullptr);
  EXPECT_TRUE(record.emitter);
  const auto* emitter = dynamic_cast<const Emitter_cl*>(record.entity);
  ASSERT_NE(emitter, nullptr);
  EXPECT_STREQ(emitter->GetEmitterFile(), "smoke");
  ParticleEffect* effect = EffectOf(record);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetLayerCount(), 2);
  EXPECT_FLOAT_EQ(record.entity->GetPosition().x, 1000.0f);
  EXPECT_FLOAT_EQ(record.entity->GetPosition().y, 2010.0f);
  EXPECT_FLOAT_EQ(record.entity->GetPosition().z, 50.0f);
  EXPECT_EQ(record.entity->GetUserData(), static_cast<ESceneObject*>(object));
  // A child with a model is no emitter.
  ASSERT_NE(Record(object, wall->id).entity, nullptr);
  EXPECT_FALSE(Record(object, wall->id).emitter);
  // Two children are enabled but one effect exists, so the box child made none.
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);
}

TEST_F(EmitterChildrenTest, HideHidesTheEmitterChildsEffectAndShowShowsItAgain) {
  EPrototypeChild* chimney = holder.AddChild(&smoke);
  TestObject* object = Make();
  object->SetChildEnabled(chimney->id, true);
  const ChildRecord& record = Record(object, chimney->id);
  ParticleEffect* effect = EffectOf(record);
  ASSERT_NE(effect, nullptr);
  object->SetChildEntitiesVisible(true);
  ExpectLayersVisible(effect, true);

  object->Hide();
  EXPECT_TRUE(record.entity->IsInvisibleInWorld());
  ExpectLayersVisible(effect, false);
  // The effect was hidden, not destroyed.
  EXPECT_EQ(EffectOf(record), effect);

  object->Show();
  EXPECT_FALSE(record.entity->IsInvisibleInWorld());
  ExpectLayersVisible(effect, true);
}

TEST_F(EmitterChildrenTest, ShadingLeavesTheEmitterChildsOwnEffect) {
  EPrototypeChild* chimney = holder.AddChild(&smoke);
  TestObject* object = Make();
  object->SetChildEnabled(chimney->id, true);
  const ChildRecord& record = Record(object, chimney->id);
  ParticleEffect* effect = EffectOf(record);
  ASSERT_NE(effect, nullptr);
  object->SetChildEntitiesVisible(true);

  // Shading is applied by id and then by name. The same effect pointer, visible layers and a count
  // still at 1 show that neither way replaced the effect or added another.
  object->ApplyShaderEffectById(2, 0);
  object->ApplyShaderEffect("Light_NoRecv", "ambient=0.0;");
  EXPECT_EQ(EffectOf(record), effect);
  ExpectLayersVisible(effect, true);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);
}

}  // namespace emitter_children_test
