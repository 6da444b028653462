/*
 * Checks a round magnifying lens that follows the cursor. Capture copies the screen rectangle
 * around the cursor into a texture, and Draw then lays down an inner disc, a ring around it and a
 * crosshair square; both do nothing while the lens is inactive. Most tests use a fake cursor and a
 * recording canvas, which log into one shared list so that the order of their calls can be
 * compared. The others load the built textures through the engine, toggle the lens by console
 * command, or save and restore its active flag.
 */
#include "world/view/ESceneLens.h"

#include "baselib/console/BLCommand.h"
#include "gfx/draw/VTexture.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/texture/OstTextureObject.h"
#include "ostra71_test/EngineFixture.h"
#include "serializer/SerializerFixture.h"
#include "view/ViewFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using view_test::FakeCursor;
using view_test::Primitive;
using view_test::RecordingCanvas;

class Lens : public testing::Test {
 protected:
  void SetUp() override {
    // The variables are global, so each test starts from values of its own; the texture
    // coordinates expected below follow from them.
    tx_lens_scale.SetFloat(0.5f);
    tx_lens_inner.SetFloat(0.52f);
    tx_lens_outer.SetFloat(0.7f);
    cursor.x = 400.0f;
    cursor.y = 100.0f;
  }
  // Drops the cached textures so that the next test's lens asks for them afresh.
  void TearDown() override { ETextureCache::DestroyInstance(); }

  // Declared before the cursor and the canvas, which both take it when they are built.
  std::vector<std::string> events;
  FakeCursor cursor{events};
  RecordingCanvas canvas{events};
};

TEST_F(Lens, AnInactiveLensDoesNothing) {
  ESceneLens lens;
  lens.Capture();
  lens.Draw();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(canvas.primitives.empty());
}

TEST_F(Lens, CaptureCopiesTheRectangleAroundTheCursorWithTheCursorHidden) {
  ESceneLens lens;
  lens.SetActive(true);
  canvas.screenHeight = 600;
  lens.Capture();
  // The cursor must be hidden before the scene is rendered and shown again after the copy, or the
  // lens would magnify the cursor too.
  EXPECT_EQ(events, (std::vector<std::string>{"hide", "render", "copy", "show"}));
  ASSERT_EQ(canvas.copies.size(), 1u);
  // (x - w/2, screen height - h/2 - y), w x h.
  EXPECT_EQ(canvas.copies[0].x, 400 - 128);
  // The copy counts y from the bottom of the screen while the cursor counts from the top: 600 -
  // 128 - 100 = 372.
  EXPECT_EQ(canvas.copies[0].y, 600 - 128 - 100);
  EXPECT_EQ(canvas.copies[0].w, 256);
  EXPECT_EQ(canvas.copies[0].h, 256);
  EXPECT_EQ(canvas.described, std::vector<std::string>{"base:Textures\\Buffer\\SceneLens.dds"});
}

TEST_F(Lens, WithoutTheLensTextureNothingIsCaptured) {
  ESceneLens lens;
  lens.SetActive(true);
  // With no size there is no rectangle to copy, and the capture must stop before it even hides the
  // cursor.
  canvas.textureSize = 0;
  lens.Capture();
  EXPECT_TRUE(events.empty());
}

TEST_F(Lens, A256PixelTextureGivesTheLensItsSizes) {
  ESceneLens lens;
  lens.SetActive(true);
  lens.Capture();
  lens.Draw();
  ASSERT_EQ(canvas.primitives.size(), 3u);
  const Primitive& fan = canvas.primitives[0];
  const Primitive& ring = canvas.primitives[1];
  const Primitive& cross = canvas.primitives[2];
  ASSERT_EQ(fan.kind, "fan");
  ASSERT_EQ(ring.kind, "strip");
  ASSERT_EQ(cross.kind, "rect");
  // The fan has the centre and 30 rim vertices. The rim takes 29 steps round the circle, so the
  // 30th falls on the first. The ring has an outer and an inner vertex at each of the 30 angles,
  // 60 in all.
  ASSERT_EQ(fan.vertices.size(), 31u);
  ASSERT_EQ(ring.vertices.size(), 60u);

  // The centre, then the inner disc's rim of radius 0.85 x 128 = 108.8.
  EXPECT_FLOAT_EQ(fan.vertices[0].x, 400.0f);
  EXPECT_FLOAT_EQ(fan.vertices[0].u, 0.5f);
  EXPECT_NEAR(fan.vertices[1].x, 400.0f + 108.8f, 1e-3f);
  // Half of the inner setting: 0.5 x 0.52 = 0.26 from the texture's middle. The ring's outer edge
  // reaches 0.5 x 0.7 = 0.35 in the same way.
  EXPECT_NEAR(fan.vertices[1].u, 0.5f + 0.26f, 1e-6f);
  for (const ELensVertex& v : {fan.vertices[8], fan.vertices[20]}) {
    EXPECT_NEAR(std::hypot(v.x - 400.0f, v.y - 100.0f), 108.8f, 1e-3f);
  }
  // The rim closes: its last vertex is its first.
  EXPECT_EQ(fan.vertices[30].x, fan.vertices[1].x);
  EXPECT_EQ(fan.vertices[30].y, fan.vertices[1].y);
  EXPECT_EQ(fan.vertices[30].u, fan.vertices[1].u);
  EXPECT_EQ(fan.vertices[30].v, fan.vertices[1].v);

  // The ring: outer at 128 with the texture out to 0.35, then the inner.
  EXPECT_NEAR(ring.vertices[0].x, 400.0f + 128.0f, 1e-3f);
  EXPECT_NEAR(ring.vertices[0].u, 0.85f, 1e-6f);
  EXPECT_NEAR(ring.vertices[1].x, 400.0f + 108.8f, 1e-3f);
  // A quarter of the way round (angle 2 pi x 7 / 29) y grows downward on the
  // screen while v shrinks in the texture.
  EXPECT_GT(ring.vertices[14].y, 100.0f);
  EXPECT_LT(ring.vertices[14].v, 0.5f);

  // The crosshair square is 2.3 x 128 = 294.4 wide, texture turned upright.
  EXPECT_NEAR(cross.rect[2] - cross.rect[0], 294.4f, 1e-3f);
  EXPECT_NEAR(cross.rect[3] - cross.rect[1], 294.4f, 1e-3f);
  EXPECT_NEAR(cross.rect[0], 400.0f - 147.2f, 1e-3f);
  EXPECT_EQ(cross.rect[5], 1.0f);
  EXPECT_EQ(cross.rect[7], 0.0f);
  EXPECT_EQ(cross.colour, 0xFFFFFFFFu);
  EXPECT_EQ(canvas.colour, 0xFFFFFFFFu);
  // Lens texture, then crosshair texture, texturing off at the end.
  EXPECT_EQ(canvas.textures.size(), 2u);
  EXPECT_EQ(events.back(), "end");
}

TEST_F(Lens, TheCommandTogglesTheScenesLens) {
  ESceneLens lens;
  // The order of these two declarations matters: the lens built first becomes the scene's, and the
  // command must leave this one alone.
  ESceneLens second;  // a later lens is not the scene's
  ASSERT_EQ(ESceneLens::GetSceneLens(), &lens);
  BLCommandRegistry::GetInstance()->Execute("lens");
  EXPECT_TRUE(lens.IsActive());
  EXPECT_FALSE(second.IsActive());
  BLCommandRegistry::GetInstance()->Execute("lens");
  EXPECT_FALSE(lens.IsActive());
}

// A missing file gives an empty vector, which the fixture's SetUp turns into a failed assertion.
std::vector<unsigned char> ReadDataFile(const std::string& relative) {
  std::ifstream in(std::string(TARVEX_BUILD_DATA_DIR) + "/" + relative, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// The engine over the lens textures the build writes into its base data,
// under the names the lens asks for.
class LensTextures : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    const std::vector<unsigned char> lens = ReadDataFile("base/Textures/Buffer/SceneLens.dds");
    const std::vector<unsigned char> crosshair = ReadDataFile("base/Textures/crosshair.dds");
    ASSERT_FALSE(lens.empty());
    ASSERT_FALSE(crosshair.empty());
    // The files are put in place before the engine starts, under the exact names by which the lens
    // looks them up.
    files->files[ESceneLens::kLensTextureName] = lens;
    files->files[ESceneLens::kCrosshairTextureName] = crosshair;
    EngineTest::SetUp();
  }
  void TearDown() override {
    // The cached textures are released while the engine is still up.
    ETextureCache::DestroyInstance();
    EngineTest::TearDown();
  }
  image_test::ScopedMemoryManager files;
};

TEST_F(LensTextures, TheDataHoldsBothTexturesAndTheLensOneIs256Wide) {
  std::vector<std::string> events;
  FakeCursor cursor{events};
  RecordingCanvas canvas{events};
  canvas.engineDescriptions = true;
  ESceneLens lens;
  ASSERT_NE(lens.GetLensTexture(), nullptr);
  ASSERT_NE(lens.GetCrosshairTexture(), nullptr);
  EXPECT_TRUE(lens.GetCrosshairTexture()->IsLoaded());
  lens.SetActive(true);
  lens.Capture();
  ASSERT_EQ(canvas.copies.size(), 1u);
  EXPECT_EQ(canvas.copies[0].w, 256);
  EXPECT_EQ(canvas.copies[0].h, 256);
  lens.Draw();
  ASSERT_EQ(canvas.primitives.size(), 3u);
  // 2.3 x 128 again, this time with the size taken from the real texture file.
  EXPECT_NEAR(canvas.primitives[2].rect[2] - canvas.primitives[2].rect[0], 294.4f, 1e-3f);
  EXPECT_EQ(canvas.textures[0], lens.GetLensTexture());
  EXPECT_EQ(canvas.textures[1], lens.GetCrosshairTexture());
}

class LensRecord : public world_test::FileTest {
 protected:
  void TearDown() override {
    ETextureCache::DestroyInstance();
    FileTest::TearDown();
  }
};

TEST_F(LensRecord, TheActiveFlagRoundTripsAsOneBool) {
  {
    // The inner block ends the writer before the file is opened for reading, and ends this lens
    // before the second one is built.
    ESceneLens lens;
    lens.SetActive(true);
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("l.sav").c_str(), nullptr, 0));
    ASSERT_TRUE(lens.SerializeTo(out));
  }
  ESceneLens read;
  ESerializer in;
  uint8_t* header = nullptr;
  int size = 0;
  ASSERT_TRUE(in.OpenRead(Url("l.sav").c_str(), &header, &size));
  delete[] header;
  ASSERT_TRUE(read.SerializeFrom(in));
  EXPECT_TRUE(read.IsActive());
  // The lens must consume exactly what it wrote, or whatever follows it in a save would be read
  // from the wrong place.
  EXPECT_EQ(in.GetBytesLeft(), 0);
  // Nothing more to read: the flag stays.
  EXPECT_FALSE(read.SerializeFrom(in));
  EXPECT_TRUE(read.IsActive());
}

}  // namespace
