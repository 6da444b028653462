#include <gtest/gtest.h>

#include "draw/DrawFixture.h"
#include "gfx/draw/VTexture.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/texture/OstTextureObject.h"

namespace {

class Textures : public draw_test::DrawTest {
 protected:
  void SetUp() override {
    files->files["Textures/wall.tga"] = draw_test::Tga24(8, 8);
    DrawTest::SetUp();
  }
  void TearDown() override {
    ETextureCache::DestroyInstance();
    DrawTest::TearDown();
  }
  static VTextureCache& Cache() { return *ETextureCache::GetInstance(); }
};

TEST_F(Textures, AMissingTextureIsTriedAgainOnEveryRequestAndNeverCached) {
  s_debug.SetBool(true);
  EXPECT_EQ(Cache().GetTexture("Textures/none.tga"), nullptr);
  EXPECT_EQ(Cache().GetTexture("Textures/none.tga"), nullptr);
  EXPECT_EQ(files->opens["Textures/none.tga"], 2);
  EXPECT_EQ(Cache().GetNumTextures(), 0);
  EXPECT_EQ(Cache().FindTexture("Textures/none.tga"), nullptr);
  EXPECT_EQ(console.Count("?VTexture::VTexture(\"Textures/none.tga\"): texture not found"), 2);
}

TEST_F(Textures, TheMissingTextureLineIsForDebugRunsOnly) {
  EXPECT_EQ(Cache().GetTexture("Textures/none.tga"), nullptr);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(Textures, AFoundTextureIsLoadedOnceAndReInitAllLoadsItAgain) {
  VTexture* wall = Cache().GetTexture("Textures/wall.tga");
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(wall->GetTextureObject(), nullptr);
  EXPECT_EQ(wall->GetTextureObject()->GetWidth(), 8);
  EXPECT_EQ(Cache().GetTexture("TEXTURES/WALL.TGA"), wall);  // names compare without case
  EXPECT_EQ(Cache().FindTexture("textures/wall.tga"), wall);
  EXPECT_EQ(files->opens["Textures/wall.tga"], 1);

  // The engine lets go of its textures (a map load); ReInitAll brings them
  // back from the file.
  Ostra::Shaders.DeInit();
  Cache().ReInitAll();
  EXPECT_EQ(files->opens["Textures/wall.tga"], 2);
  ASSERT_TRUE(wall->IsLoaded());
  EXPECT_EQ(wall->GetTextureObject()->GetWidth(), 8);

  // A file gone by then leaves the texture without an engine object.
  s_debug.SetBool(true);
  Ostra::Shaders.DeInit();
  files->files.erase("Textures/wall.tga");
  Cache().ReInitAll();
  EXPECT_FALSE(wall->IsLoaded());
  EXPECT_EQ(console.Count("?VTexture::ReInit(): texture Textures/wall.tga not found"), 1);
}

TEST_F(Textures, ReleasingRemovesTheEntryAndClearsOnlyTheCallersPointer) {
  VTexture* mine = Cache().GetTexture("Textures/wall.tga");
  VTexture* theirs = Cache().GetTexture("Textures/wall.tga");
  ASSERT_NE(mine, nullptr);
  Cache().ReleaseTexture(mine);
  EXPECT_EQ(mine, nullptr);
  EXPECT_EQ(Cache().FindTexture("Textures/wall.tga"), nullptr);
  // The other holder's texture is still whole (ASan watches the read).
  EXPECT_EQ(theirs->GetName(), "Textures/wall.tga");
  EXPECT_TRUE(theirs->IsLoaded());
  // Asked again, the cache makes a new entry.
  VTexture* fresh = Cache().GetTexture("Textures/wall.tga");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Cache().GetNumTextures(), 1);
  Cache().ReleaseTexture(theirs);  // removes the entry of the name
  EXPECT_EQ(theirs, nullptr);
  EXPECT_EQ(Cache().GetNumTextures(), 0);
  VTexture* none = nullptr;
  Cache().ReleaseTexture(none);
}

}  // namespace
