#include "world/scene/EScene.h"

#include "scene/SceneFakes.h"

#include <gtest/gtest.h>

namespace {

using scene_test::FakeObject;
using scene_test::PlainActor;

TEST(SceneIds, FirstActorGetsOne) {
  EScene scene;
  PlainActor* path = new PlainActor(ACTOR_PATH);
  scene.AddActor(path, false);
  EXPECT_EQ(path->GetID(), 1);
  EXPECT_EQ(scene.GetPath(1), path);
}

}  // namespace
