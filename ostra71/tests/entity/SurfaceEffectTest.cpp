#include <gtest/gtest.h>

#include "ostra71_test/ModelFixture.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

namespace {

using ostra_test::ModelTest;

class SurfaceEffects : public ModelTest {
 protected:
  OstBaseEntity_cl* Vehicle() {
    return Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                    "mod:Models/vehicle.o3o");
  }
};

// The vehicle's surfaces are "paint" (0) and "glass" (1, double-sided): the
// game gives every surface the one- or two-sided form of an effect.
TEST_F(SurfaceEffects, EachSurfaceKeepsItsEffectIdAndTheWholeEntityOneSetsThemAll) {
  OstBaseEntity_cl* car = Vehicle();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->GetSurfaceEffect(0), 0);  // none yet: plain
  car->AssignEffect(7);
  EXPECT_EQ(car->GetEffect(), 7);
  EXPECT_EQ(car->GetSurfaceEffect("paint"), 7);
  EXPECT_EQ(car->GetSurfaceEffect(1), 7);
  const char* names[64];
  const int n = car->GetModel()->GetSurfaceNameList(names, 64);
  ASSERT_EQ(n, 2);
  for (int i = 0; i < n; ++i)
    ASSERT_TRUE(car->AssignSurfaceEffect(
        names[i], car->GetModel()->GetSurfaceHandle(names[i])->IsDoubleSided() ? 12 : 11));
  EXPECT_EQ(car->GetSurfaceEffect("PAINT"), 11);
  EXPECT_EQ(car->GetSurfaceEffect("glass"), 12);
  EXPECT_EQ(car->GetSurfaceEffect(1), 12);
  EXPECT_EQ(car->GetEffect(), 7);  // the whole-entity id stays
  // Unknown surfaces and indices read 0 and take nothing.
  EXPECT_FALSE(car->AssignSurfaceEffect("chrome", 3));
  EXPECT_FALSE(car->AssignSurfaceEffect(nullptr, 3));
  EXPECT_EQ(car->GetSurfaceEffect("chrome"), 0);
  EXPECT_EQ(car->GetSurfaceEffect(2), 0);
  EXPECT_EQ(car->GetSurfaceEffect(-1), 0);
  car->RemoveEffects();
  EXPECT_EQ(car->GetEffect(), 0);
  EXPECT_EQ(car->GetSurfaceEffect(0), 0);
  EXPECT_EQ(car->GetSurfaceEffect(1), 0);
}

TEST_F(SurfaceEffects, EntitiesOfOneModelKeepEffectsOfTheirOwn) {
  OstBaseEntity_cl* a = Vehicle();
  OstBaseEntity_cl* b = Vehicle();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->GetModel(), b->GetModel());
  ASSERT_TRUE(a->AssignSurfaceEffect("glass", 40));
  b->AssignEffect(41);
  EXPECT_EQ(a->GetSurfaceEffect("glass"), 40);
  EXPECT_EQ(a->GetSurfaceEffect("paint"), 0);
  EXPECT_EQ(b->GetSurfaceEffect("glass"), 41);
  // An entity without a model has no surfaces, but a whole-entity effect.
  OstBaseEntity_cl* bare = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl());
  ASSERT_NE(bare, nullptr);
  bare->AssignEffect(5);
  EXPECT_EQ(bare->GetEffect(), 5);
  EXPECT_FALSE(bare->AssignSurfaceEffect("paint", 5));
  EXPECT_EQ(bare->GetSurfaceEffect(0), 0);
}

}  // namespace
