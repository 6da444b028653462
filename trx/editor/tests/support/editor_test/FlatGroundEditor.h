// A running editor over the flat test world with the map actors' creators
// registered and the engine camera looking straight down on it, as the map
// tools' tests use it, and 3D-view events at the screen positions of world
// points.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "editor_test/DialogEvents.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/mapactors/MapActorCreators.h"

namespace editor_test {

class FlatGroundEditorTest : public RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterMapActorCreators();
    ASSERT_TRUE(LoadFlatWorld(files));
    camera = std::make_unique<TopDownCamera>();
  }
  // The event at the screen position of the world point, to the editor.
  bool At(int type, float x, float y, float z = kFlatGround) {
    return AtWorld(*main, *camera, type, x, y, z);
  }

  std::unique_ptr<TopDownCamera> camera;
};

}  // namespace editor_test
