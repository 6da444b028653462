// Texture references on the headless engine, pictures from memory, drawn on
// the recording renderer.
#include <gtest/gtest.h>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/draw/XImageRef.h"
#include "xgui_test/RecordingRenderer.h"

namespace {

using xgui_test::DrawOp;

// An uncompressed 32-bit TGA of w x h white pixels.
image_test::Bytes WhiteTga(unsigned w, unsigned h) {
  // The header helper gives the first 18 bytes, and the next lines set the TGA fields for this
  // kind: type 2 is uncompressed true colour, 32 the bits per pixel, and 0x28 means 8 alpha bits
  // with the top row first. A 4 x 2 picture then takes 18 + 32 = 50 bytes.
  image_test::Bytes b = image_test::TgaHeader(w, h);
  b[2] = 2;
  b[16] = 32;
  b[17] = 0x28;
  b.resize(18 + static_cast<size_t>(w) * h * 4, 0xFF);
  return b;
}

class ImageRefTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    // The console and the picture are in place before the engine starts, and the renderer is set
    // last. TearDown takes the renderer away first, as it is a member that dies with the fixture.
    BLSetConsole(&console);
    files->files["UI/pic.tga"] = WhiteTga(4, 2);
    EngineTest::SetUp();
    XSetRenderer(&renderer);
  }
  void TearDown() override {
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  xgui_test::RecordingRenderer renderer;
};

TEST_F(ImageRefTest, NothingIsDrawnWithoutAPicture) {
  XImageRef image;
  image.Draw(0, 0, 1, 1);
  image.DrawRect(XRect(0, 0, 10, 10));
  EXPECT_TRUE(renderer.ops.empty());
  EXPECT_FALSE(image.Load("UI/none.tga"));
  // Exactly one line, so the two draws before the load reported nothing.
  EXPECT_EQ(console.Count("?Texture error"), 1);
  image.DrawRect(XRect(0, 0, 10, 10));  // size 0: no division by it
  EXPECT_TRUE(renderer.ops.empty());
  EXPECT_EQ(image.GetWidth(), 0.0f);
}

TEST_F(ImageRefTest, APictureDrawsAtItsSizeScaledOrStretchedWithTheTextureStateAround) {
  {
    XImageRef image;
    ASSERT_TRUE(image.Load("UI/pic.tga"));
    EXPECT_EQ(image.GetWidth(), 4.0f);
    EXPECT_EQ(image.GetHeight(), 2.0f);
    EXPECT_EQ(ETextureCache::GetInstance()->GetNumTextures(), 1);
    image.SetColor(0x80FFFFFFu);
    image.Draw(10, 20, 1, 1);
    std::vector<std::string> sequence;
    for (const DrawOp& op : renderer.ops) sequence.push_back(op.what);
    // The whole order is compared, so a state call added, dropped or moved around the quad fails
    // here.
    const std::vector<std::string> expected = {
        "enable 1 off", "enable 0 on", "bind 0", "texturing off", "bind 0",
        "texturing on", "active 0",    "quad",   "enable 0 off",  "texturing off"};
    EXPECT_EQ(sequence, expected);
    const DrawOp quad = renderer.Of("quad").at(0);
    EXPECT_EQ(quad.x0, 10.0f);
    // 10 + 4 * 1 = 14 across and 20 + 2 * 1 = 22 down.
    EXPECT_EQ(quad.x1, 14.0f);
    EXPECT_EQ(quad.y1, 22.0f);
    EXPECT_EQ(quad.u1, 1.0f);
    EXPECT_EQ(quad.c[0], 0x80FFFFFFu);
    // Without this, at(0) would still find the quad of the first Draw.
    renderer.ops.clear();
    image.DrawRect(XRect(0, 0, 8, 2));  // twice as wide
    EXPECT_EQ(renderer.Of("quad").at(0).x1, 8.0f);
    EXPECT_EQ(renderer.Of("quad").at(0).y1, 2.0f);
    // A failed second load keeps the picture and its size.
    EXPECT_FALSE(image.Load("UI/none.tga"));
    EXPECT_EQ(image.GetWidth(), 4.0f);
    EXPECT_TRUE(image.HasTexture());
  }
  // The reference gave its cache entry back.
  EXPECT_EQ(ETextureCache::GetInstance()->GetNumTextures(), 0);
}

}  // namespace
