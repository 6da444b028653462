// The world's place in the GFX start-up and shut-down: InitGFX makes the
// world and hands it the application object, DestroyGFX takes the camera
// manager and the world down.
#include <gtest/gtest.h>

#include "baselib/app/BLApp.h"
#include "engine/WrapperFixture.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx/manager/GFX.h"
#include "gfx/text/TextManager.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "gfx/world/WorldApplication.h"

namespace {

class ListeningApplication : public BLApplication, public WorldApplication {
 public:
  void Run() override {}
};

class PlainApplication : public BLApplication {
 public:
  void Run() override {}
};

class WorldInGFX : public engine_test::WrapperTest {
 protected:
  void TearDown() override {
    if (GetGFXTimer()) DestroyGFX();
    GFX2D::DestroyInstance();
    LoadProgressNotifier::DestroyInstance();
    TextManager::DestroyInstance();
    BitmapManager::DestroyInstance();
    WrapperTest::TearDown();
    // The next tests find the editor's free camera as the program starts
    // with it.
    if (!VCameraManager::GetInstance()->GetCamera("Free"))
      VCameraManager::GetInstance()->CreateCamera<VFreeCamera>("Free");
  }
};

TEST_F(WorldInGFX, InitGFXHandsTheApplicationToTheWorldAndDestroyGFXEndsIt) {
  ListeningApplication application;
  ASSERT_TRUE(InitGFX(&application));
  ASSERT_NE(VWorld::Existing(), nullptr);
  EXPECT_EQ(VWorld::Existing()->GetApplication(), static_cast<WorldApplication*>(&application));
  VCameraManager::GetInstance();
  DestroyGFX();
  EXPECT_EQ(VWorld::Existing(), nullptr);
  EXPECT_EQ(VCameraManager::Existing(), nullptr);
}

TEST_F(WorldInGFX, AnApplicationThatDoesNotListenLeavesTheWorldWithoutOne) {
  PlainApplication application;
  ASSERT_TRUE(InitGFX(&application));
  ASSERT_NE(VWorld::Existing(), nullptr);
  EXPECT_EQ(VWorld::Existing()->GetApplication(), nullptr);
}

}  // namespace
