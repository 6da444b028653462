// A headless toolkit for control tests: the engine fixture, a 640 x 480
// screen, the recording renderer, a skin, a desktop whose three fonts have
// glyphs of one advance and height, and the scripted input source; plus a
// handler that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/FontFile.h"
#include "xgui_test/RecordingRenderer.h"
#include "xgui_test/ScriptedInputSource.h"

namespace xgui_test {

// Records every event; answers keyDownAnswer to XN_KEYDOWN, true to others.
class Listener : public XEventHandler {
 public:
  bool OnEvent(const XEvent& e) override {
    events.push_back(e);
    return e.type == XN_KEYDOWN ? keyDownAnswer : true;
  }
  int Count(int type) const {
    int n = 0;
    for (const XEvent& e : events) n += e.type == type ? 1 : 0;
    return n;
  }
  std::vector<XEvent> events;
  bool keyDownAnswer = false;
};

class ToolkitTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    oldW = r_xres.GetInt();
    oldH = r_yres.GetInt();
    r_xres.SetRawInt(640);
    r_yres.SetRawInt(480);
    XSetRenderer(&renderer);
    skin = new XSkin;
    XSetSkin(skin);
    desktop = new XDesktop(&textures);
    UseFonts(8, 12);
  }
  void TearDown() override {
    delete desktop;
    XSetSkin(nullptr);
    delete skin;
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    r_xres.SetRawInt(oldW);
    r_yres.SetRawInt(oldH);
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  // Every glyph of the three fonts advance wide and height high.
  void UseFonts(int advance, int height) {
    std::vector<FontGlyph> glyphs;
    for (int c = 32; c < 127; ++c)
      glyphs.push_back({static_cast<uint8_t>(c), 0, 0, advance, height});
    const std::vector<uint8_t> font = FontFile(8, 16, glyphs);
    for (XFont* f : {&desktop->GetNormalFont(), &desktop->GetBoldFont(), &desktop->GetFixedFont()})
      f->LoadFromMemory(font.data(), font.size(), "test.xff");
  }
  // A pointer event at (x, y).
  XEvent At(float x, float y, int type = XE_LBUTTONDOWN) { return XEvent(type, desktop, x, y); }

  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  RecordingRenderer renderer;
  RecordingFontTextures textures;
  ScriptedInputSource input;
  XSkin* skin = nullptr;
  XDesktop* desktop = nullptr;
  int oldW = 0, oldH = 0;
};

}  // namespace xgui_test
