// The prototype preview sets over the headless engine: which entities a
// set makes for a prototype and keeps across builds, the burn states, the
// ceiling of an enterable house, hidden children, the emitter of a
// particle prototype and the set's box.
#include "editor/preview/EPrototypePreviewSet.h"

#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstPhysics.h"
#include "ostra71/model/OstModel.h"
#include "preview/PreviewSetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using preview_test::PreviewSetTest;

// Counts the occupied slots, since the engine's entity table can hold null entries. The tests
// compare two of these counts, so entities that exist besides the set's own cancel out.
int CountEntities() {
  int n = 0;
  for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) n += Ostra::Game.GetEntity(i) != nullptr;
  return n;
}

// Falls back to an empty string at a missing wrapper, engine entity or model, so a failed build
// shows up as a name mismatch instead of a crash.
std::string ModelOf(const EPreviewEntity* entity) {
  if (entity == nullptr || entity->GetEntity() == nullptr) return "";
  const OstModelInterface_cl* model = entity->GetEntity()->GetModel();
  return model != nullptr ? model->GetModelFileName() : "";
}

// Needs both flags clear, while Hidden needs both set. An entity with just one flag set is
// neither, so a half-done Show or Hide fails either check. Both helpers dereference the engine
// entity unchecked and so can't be used on a set whose model is missing.
bool Shown(const EPreviewEntity* entity) {
  const OstBaseEntity_cl* e = entity->GetEntity();
  return !e->IsInvisibleInWorld() && !e->IsInvisibleInMirror();
}

bool Hidden(const EPreviewEntity* entity) {
  const OstBaseEntity_cl* e = entity->GetEntity();
  return e->IsInvisibleInWorld() && e->IsInvisibleInMirror();
}

TEST_F(PreviewSetTest, AVehicleShowsItsWheelsSuperstructuresAndDoorsInThatOrder) {
  EPrototypePreviewSet set;
  set.Build(car.get(), false);
  std::vector<EPreviewEntity*> entities;
  set.CollectEntities(entities);
  ASSERT_EQ(entities.size(), 6u);
  EXPECT_EQ(entities[0], set.GetMainEntity());
  const EPrototypeChild* expected[] = {car->wheels[0].get(), car->wheels[1].get(),
                                       car->superstructures[0].get(), car->doors[0].get(),
                                       car->doors[1].get()};
  // The main entity takes index 0, so child i of the expected order sits at i + 1. The cast holds
  // because the entries after the first are child entities.
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<EPreviewChildEntity*>(entities[i + 1])->GetRecord(), expected[i]);
    EXPECT_EQ(set.FindChild(expected[i]), entities[i + 1]);
  }
  // New entities are invisible, traced in full, with the preview effect.
  const int preview = EShaderCache::GetInstance()->GetEffect(EPreviewEntity::kEffectPreview, 0);
  // Hidden reads the engine's flags, whereas IsVisible is the wrapper's own setting. A new entity
  // is therefore meant to be seen, but stays out of the world until Show.
  for (const EPreviewEntity* e : entities) {
    EXPECT_TRUE(Hidden(e));
    EXPECT_EQ(e->GetEntity()->GetTraceAccuracy(), 7);
    EXPECT_EQ(e->GetEntity()->GetEffect(), preview);
    EXPECT_EQ(e->GetBurnState(), 1);
    EXPECT_TRUE(e->IsVisible());
  }
  EXPECT_EQ(ModelOf(entities[0]), "mod:Models/vehicle.o3o");
  // Index 3 is the superstructure: 0 is the body, 1 and 2 are the wheels, 4 and 5 the doors.
  EXPECT_EQ(ModelOf(entities[3]), "mod:Models/box.o3o");
}

TEST_F(PreviewSetTest, ABuildOfTheSamePrototypeKeepsItsEntitiesAndDropsThoseOfRemovedChildren) {
  EPrototypePreviewSet set;
  set.Build(car.get(), false);
  std::vector<EPreviewEntity*> before;
  set.CollectEntities(before);
  std::vector<OstBaseEntity_cl*> engineBefore;
  // The engine pointers are recorded separately, because a wrapper could survive the second build
  // and still have had its engine entity replaced.
  for (const EPreviewEntity* e : before) engineBefore.push_back(e->GetEntity());
  const int entitiesBefore = CountEntities();

  // Removing the first wheel moves the later children up by one, so after[1], the remaining wheel,
  // has to be the old before[2]. The old pointers are only compared from here on, not
  // dereferenced, as before[1] belongs to the removed child.
  car->RemoveWheel(car->wheels[0].get());
  set.Build(car.get(), false);
  std::vector<EPreviewEntity*> after;
  set.CollectEntities(after);
  ASSERT_EQ(after.size(), 5u);
  // The main entity and the four children left are the same objects, with
  // the same engine entities; the first wheel's went with it.
  EXPECT_EQ(after[0], before[0]);
  for (size_t i = 1; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i], before[i + 1]);
    EXPECT_EQ(after[i]->GetEntity(), engineBefore[i + 1]);
  }
  EXPECT_EQ(CountEntities(), entitiesBefore - 1);

  // Another prototype replaces everything; none leaves nothing.
  set.Build(box.get(), true);
  EXPECT_EQ(set.GetPrototype(), box.get());
  EXPECT_EQ(set.GetNumChildren(), 0u);
  set.Build(nullptr, true);
  EXPECT_EQ(set.GetMainEntity(), nullptr);
  // The starting count included the car's six entities. The box's entity came and went in between,
  // so a set built from null ends exactly six below it.
  EXPECT_EQ(CountEntities(), entitiesBefore - 6);
}

TEST_F(PreviewSetTest, ChildrenComeOnlyWhenAskedFor) {
  // The child is added before the first build, so its absence there is due to the flag alone.
  // Going back to false must drop it again even though the prototype is the same and its main
  // entity can be kept.
  box->AddChild(wreck.get())->SetPosition(OstVector_cl(0, 0, 100));
  EPrototypePreviewSet set;
  set.Build(box.get(), false);
  EXPECT_EQ(set.GetNumChildren(), 0u);
  set.Build(box.get(), true);
  ASSERT_EQ(set.GetNumChildren(), 1u);
  EXPECT_NE(set.FindChild(box->children[0].get()), nullptr);
  set.Build(box.get(), false);
  EXPECT_EQ(set.GetNumChildren(), 0u);
}

TEST_F(PreviewSetTest, TheBurnStateSwapsTheModelOnlyWhereThereIsOneForIt) {
  struct Case {
    const char* name;
    EPrototype* prototype;
    int state;
    const char* model;
    int burnState;
  };
  // The last column is the state the set reports afterwards. The plain box takes state 2 although
  // its model stays the normal one, while the vehicle refuses the change and remains at 1.
  const Case kCases[] = {
      {"half burned", box.get(), 2, "mod:Models/wreck01.o3o", 2},
      {"fully burned", box.get(), 4, "mod:Models/vehicle_wheel.o3o", 4},
      {"no half-burned model", plainBox.get(), 2, "mod:Models/box.o3o", 2},
      {"a vehicle", car.get(), 2, "mod:Models/vehicle.o3o", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh set for each case, so no burn state or entity carries over from the case before.
    EPrototypePreviewSet set;
    set.Build(c.prototype, false);
    OstBaseEntity_cl* old = set.GetMainEntity()->GetEntity();
    set.SetBurnState(c.state);
    EXPECT_EQ(set.GetBurnState(), c.burnState);
    EXPECT_EQ(ModelOf(set.GetMainEntity()), c.model);
    // Without a model for the state the entity is kept, not made again.
    if (c.prototype == plainBox.get()) {
      EXPECT_EQ(set.GetMainEntity()->GetEntity(), old);
    }
  }
  // Back to normal: the normal model again.
  EPrototypePreviewSet set;
  set.Build(box.get(), false);
  set.SetBurnState(4);
  set.SetBurnState(1);
  EXPECT_EQ(ModelOf(set.GetMainEntity()), "mod:Models/box.o3o");
}

TEST_F(PreviewSetTest, ShowPlacesTheChildrenAtTheirOffsetsAndHideHidesAll) {
  EPrototypePreviewSet set;
  set.Build(car.get(), false);
  const OstVector_cl origin(50000, 30000, 0);
  set.Show(origin);
  std::vector<EPreviewEntity*> entities;
  set.CollectEntities(entities);
  for (const EPreviewEntity* e : entities) EXPECT_TRUE(Shown(e));
  // The main entity stands where it is shown, and the children there plus
  // their offsets: one frame for vertex snapping across them.
  EXPECT_EQ(set.GetMainEntity()->GetEntity()->GetPosition().x, 50000.0f);
  EXPECT_EQ(set.GetMainEntity()->GetPosition().x, 50000.0f);
  EXPECT_EQ(set.GetMainEntity()->GetPosition().y, 30000.0f);
  // The rear door's offset is -100 in x and 30 in z: 50000 - 100 = 49900, and 0 + 30 = 30. Its
  // m[1] of 1 would be 0 in an identity matrix, so the record's rotation has to reach the entity
  // too.
  const EPreviewChildEntity* rear = set.FindChild(car->doors[1].get());
  EXPECT_EQ(rear->GetPosition().x, 49900.0f);
  EXPECT_EQ(rear->GetPosition().z, 30.0f);
  EXPECT_EQ(rear->GetRotation().m[1], 1.0f);
  set.Hide();
  for (const EPreviewEntity* e : entities) EXPECT_TRUE(Hidden(e));
}

TEST_F(PreviewSetTest, AnOpenHousesCeilingStaysHiddenWhileCeilingsAreHidden) {
  EPrototypePreviewSet set;
  set.Build(villa.get(), false);
  // The build did not ask for children, yet the ceiling and the wall are there: like wheels and
  // doors they are parts of the prototype, not entries of its children list.
  ASSERT_EQ(set.GetNumChildren(), 2u);
  const EPreviewChildEntity* ceilingEntity = set.FindChild(villa->ceiling.get());
  const EPreviewChildEntity* wallEntity = set.FindChild(villa->walls[0].get());
  ASSERT_NE(ceilingEntity, nullptr);
  // The 0x100 bit stays set in both rounds, so the ceiling flag is the only difference between
  // them. The flag changes while the set is hidden, and the next Show has to take it into account.
  viewFlags.flags = EPreviewViewFlags::kHideCeilings | 0x100;
  set.Show(OstVector_cl(50000, 50000, 0));
  EXPECT_TRUE(Hidden(ceilingEntity));
  EXPECT_TRUE(Shown(wallEntity));
  EXPECT_TRUE(Shown(set.GetMainEntity()));
  set.Hide();
  viewFlags.flags = 0x100;
  set.Show(OstVector_cl(50000, 50000, 0));
  EXPECT_TRUE(Shown(ceilingEntity));
  EXPECT_EQ(ceilingEntity->GetPosition().z, 300.0f);
}

TEST_F(PreviewSetTest, AHiddenChildIsNotTracedAndNotShown) {
  EPrototypePreviewSet set;
  set.Build(car.get(), false);
  const EPrototypeChild* record = car->superstructures[0].get();
  set.SetChildVisible(record, false);
  // The trace accuracy drops to 0 at once, before any Show, so picking by trace can't hit a child
  // that is switched off. Switching it on again restores the 7 a new entity starts with.
  EXPECT_EQ(set.FindChild(record)->GetEntity()->GetTraceAccuracy(), 0);
  set.Show(OstVector_cl(0, 0, 0));
  EXPECT_TRUE(Hidden(set.FindChild(record)));
  EXPECT_TRUE(Shown(set.FindChild(car->wheels[0].get())));
  set.SetChildVisible(record, true);
  EXPECT_EQ(set.FindChild(record)->GetEntity()->GetTraceAccuracy(), 7);
  set.SetChildVisible(villa->walls[0].get(), false);  // not a child of this set: nothing

  // The highlight takes the other effect, and back.
  const int highlight = EShaderCache::GetInstance()->GetEffect(EPreviewEntity::kEffectHighlight, 0);
  const int preview = EShaderCache::GetInstance()->GetEffect(EPreviewEntity::kEffectPreview, 0);
  // If both effects had the same handle, the checks below would pass without any switch taking
  // place.
  ASSERT_NE(highlight, preview);
  set.HighlightChild(record, true);
  EXPECT_EQ(set.FindChild(record)->GetEntity()->GetEffect(), highlight);
  set.HighlightChild(record, false);
  EXPECT_EQ(set.FindChild(record)->GetEntity()->GetEffect(), preview);
}

TEST_F(PreviewSetTest, AParticlePrototypeMakesAnEmitterOfItsEffectFile) {
  EPrototypePreviewSet set;
  set.Build(particle.get(), false);
  OstBaseEntity_cl* entity = set.GetMainEntity()->GetEntity();
  ASSERT_NE(entity, nullptr);
  EXPECT_STREQ(entity->GetClassFullName(), "Emitter_cl");
  const auto* emitter = dynamic_cast<const Emitter_cl*>(entity);
  ASSERT_NE(emitter, nullptr);
  // "emitter file=\"default\"" set the emitter's file.
  EXPECT_STREQ(emitter->GetEmitterFile(), "default");
  ParticleEffect* effect = set.GetMainEntity()->GetEffect();
  ASSERT_NE(effect, nullptr);
  set.Show(OstVector_cl(50000, 30000, 0));
  // The effect has a position of its own, so Show must move it along with the emitter entity.
  EXPECT_EQ(effect->GetPosition().x, 50000.0f);
  set.Hide();
  // An emitter has no vertices, and the particle prototype no box.
  std::vector<OstVector_cl> vertices(3);
  EXPECT_EQ(GetEntityWorldVertices(*set.GetMainEntity(), vertices), 0);
  EXPECT_TRUE(vertices.empty());
  EXPECT_TRUE(set.GetBoundingBox().IsEmpty());
}

TEST_F(PreviewSetTest, TheBoxIsTheUnionOfTheEntitiesBoxesAndZeroWhenEmpty) {
  EPrototypePreviewSet set;
  const OstBoundingBox_cl empty = set.GetBoundingBox();
  EXPECT_EQ(empty.minX, 0.0f);
  EXPECT_EQ(empty.maxZ, 0.0f);
  EXPECT_TRUE(empty.IsEmpty());
  // The box (-50, -30, 0)..(50, 30, 40) with the wreck (-100, -38, 0)..(100,
  // 38, 30) as its child.
  box->AddChild(wreck.get());
  set.Build(box.get(), true);
  // Taken without a Show, so the box is relative to the set's own origin. The child has no offset,
  // and each side comes from the larger model: x and y from the wreck (-100 and 100, -38 and 38),
  // the top from the box, as 40 exceeds 30.
  const OstBoundingBox_cl b = set.GetBoundingBox();
  EXPECT_FLOAT_EQ(b.minX, -100.0f);
  EXPECT_FLOAT_EQ(b.minY, -38.0f);
  EXPECT_FLOAT_EQ(b.minZ, 0.0f);
  EXPECT_FLOAT_EQ(b.maxX, 100.0f);
  EXPECT_FLOAT_EQ(b.maxY, 38.0f);
  EXPECT_FLOAT_EQ(b.maxZ, 40.0f);
}

TEST_F(PreviewSetTest, AMissingModelLeavesNoEntityAndNoVertices) {
  EPrototypePreviewSet set;
  set.Build(missing.get(), false);
  // The wrapper exists even when its model can't be loaded; only the engine entity inside it is
  // null. The calls below must therefore each cope with a null entity: showing, changing the burn
  // state, measuring and snapping.
  ASSERT_NE(set.GetMainEntity(), nullptr);
  EXPECT_EQ(set.GetMainEntity()->GetEntity(), nullptr);
  set.Show(OstVector_cl(1, 2, 3));
  set.SetBurnState(2);
  EXPECT_TRUE(set.GetBoundingBox().IsEmpty());
  std::vector<EPreviewEntity*> entities;
  set.CollectEntities(entities);
  // With no vertices to match, the snap offset is zero, which leaves a dragged entity where it is.
  EXPECT_EQ(FindVertexSnapOffset(entities, *set.GetMainEntity()).x, 0.0f);
}

}  // namespace
