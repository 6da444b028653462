/*
 * Registers the volume actor creators and checks that a scene can then build the four volume types
 * from their type values with the requested id. A force field made through the scene's own call
 * also has to carry its defaults and be found again by its id.
 */
#include "world/mapactors/EVolumeActorCreators.h"

#include "world/mapactors/EForceField.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(VolumeActorCreators, TheSceneBuildsEachClassByItsTypeBit) {
  RegisterVolumeActorCreators();
  EScene scene;
  for (ActorType type : {ACTOR_TRIGGER, ACTOR_VIRTUAL, ACTOR_FORCEFIELD, ACTOR_FORCEVOLUME}) {
    SCOPED_TRACE(type);
    std::unique_ptr<EActor> actor(scene.CreateActor(type, 9));
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetType(), type);
    EXPECT_EQ(actor->GetID(), 9);
  }
  auto* field = static_cast<EForceField*>(scene.CreateForceField(OstVector_cl(1, 2, 3)));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetType(), ACTOR_FORCEFIELD);
  EXPECT_FLOAT_EQ(field->GetFieldRadius(), 100.0f);
  EXPECT_FLOAT_EQ(field->GetForce(), 100.0f);
  EXPECT_FLOAT_EQ(field->GetFieldPosition().y, 2.0f);
  EXPECT_EQ(scene.GetActor(field->GetID()), field);
}

}  // namespace
