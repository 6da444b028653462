// Runs each test with the engine drawing through OpenGL: the world fixture's
// engine and files, a 320 x 240 program window set as the video mode (the
// OpenGL back end then draws), GL errors failing the test, and the test
// world's terrain tiled with a checker picture. Without a display the test
// fails under CI and is skipped elsewhere. Link ostra71_internal,
// ostra71_gl_fixture and ostra71_world_fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/GLWindow.h"
#include "ostra71_test/WorldFixture.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"
#include "render/gl/OstGLBackend.h"

namespace ostra_test {

// A 24-bit uncompressed TGA, top row first, of two colours in 8 x 8 checks.
inline image_test::Bytes CheckerTga(int w, int h, const uint8_t* a, const uint8_t* b) {
  image_test::Bytes t = image_test::TgaHeader(static_cast<unsigned>(w), static_cast<unsigned>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = ((x / 8 + y / 8) % 2) ? b : a;
      t.push_back(c[2]), t.push_back(c[1]), t.push_back(c[0]);  // B, G, R
    }
  return t;
}

inline image_test::Bytes PlainTga(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t c[3] = {r, g, b};
  return CheckerTga(w, h, c, c);
}

class GLEngineTest : public WorldTest {
 public:
  static constexpr int kW = 320, kH = 240;

 protected:
  void SetUp() override {
    const uint8_t grass[3] = {60, 140, 50}, soil[3] = {120, 90, 60};
    files_->files["tile.tga"] = CheckerTga(64, 64, grass, soil);
    files_->files["white.tga"] = PlainTga(8, 8, 255, 255, 255);
    files_->files["red.tga"] = PlainTga(8, 8, 255, 0, 0);
    WorldTest::SetUp();
    if (HasFatalFailure()) return;
    platform::WindowDesc desc;
    desc.title = "engine GL test";
    desc.width = kW;
    desc.height = kH;
    m_window = platform::CreateWindow(desc);
    REQUIRE_ENVIRONMENT(m_window != nullptr, "no display for an OpenGL window");
    ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
    ASSERT_EQ(Ostra::Video.SetMode(kW, kH, 32, 24, 0, 0, m_window), 0);
    ASSERT_TRUE(OstIsGLBackend(OstraGetState().backend.get()));
    FailTestOnGLErrors();
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(&TileOfSector);
  }

  void TearDown() override {
    Ostra::SetApplication(nullptr);
    Ostra::Renderer.SetPrimitiveBaseTextureCallback(nullptr);
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    Ostra::World.DisableDepthFog();
    if (Tile()) Tile()->Release();
    Tile() = nullptr;
    WorldTest::TearDown();
    Ostra::Video.DeInit();
    if (m_window) platform::DestroyWindow(m_window);
  }

  // The camera of the box scene: from the south-west and above the crate.
  static OstVector_cl Eye() { return OstVector_cl(-250, -150, -600); }
  static OstVector_cl LookedAt() { return OstVector_cl(100, 200, -762); }

  // The test world with the camera looking at the crate, the terrain tiled.
  void LoadBoxScene() {
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
    Tile() = Ostra::TextureManager.LoadTexture("tile.tga");
    ASSERT_NE(Tile(), nullptr);
    Look(Eye(), LookedAt());
  }

  static OstMatrix3x3_cl Looking(const OstVector_cl& from, const OstVector_cl& to) {
    OstMatrix3x3_cl r;
    Ostra::Math.MatrixLookAt(from, to, r);
    return r;
  }
  static void Look(const OstVector_cl& from, const OstVector_cl& to) {
    Ostra::Camera.Set(Looking(from, to), from);
  }

  // The screen as WriteScreenToBuffer gives it: R, G, B, rows bottom first.
  static std::vector<unsigned char> ReadScreen() {
    std::vector<unsigned char> rgb(static_cast<size_t>(kW) * kH * 3);
    EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, kW, kH, rgb.data()), 1);
    return rgb;
  }

  // The pixel at screen (x, y), top-left origin, from a read-back.
  static const unsigned char* At(const std::vector<unsigned char>& rgb, int x, int y) {
    return &rgb[(static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 3];
  }

  platform::Window* m_window = nullptr;

 private:
  static OstTextureObject_cl*& Tile() {
    static OstTextureObject_cl* tile = nullptr;
    return tile;
  }
  static OstTextureObject_cl* TileOfSector(int sector) {
    (void)sector;
    return Tile();
  }
};

}  // namespace ostra_test
