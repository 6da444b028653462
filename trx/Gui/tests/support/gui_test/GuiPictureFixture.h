// The UI fixture drawing through the engine's OpenGL back end: the engine's
// picture window of the given size, r_xres/r_yres at its size. Without a
// display the test fails under CI and is skipped elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gui_test/GuiFixture.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/PictureWindow.h"
#include "platform_test/RequireEnvironment.h"

namespace gui_test {

class GuiPictureTest : public GuiTest {
 protected:
  GuiPictureTest(int width, int height)
      : m_window(width, height), m_xres(r_xres, width), m_yres(r_yres, height) {}
  void SetUp() override {
    GuiTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(m_window.Open("UI picture test"), "no display for an OpenGL window");
  }
  void TearDown() override {
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    GuiTest::TearDown();
    m_window.Close();
  }
  // The frame's texts handed over, the screen masks drawn and read back.
  std::vector<unsigned char> RenderMasks() {
    TextManager::GetInstance()->ClearAll();
    Ostra::RenderScreenMasks();
    return m_window.ReadScreen();
  }

  ostra_test::PictureWindow m_window;
  baselib_test::ConsoleVarScope m_xres;
  baselib_test::ConsoleVarScope m_yres;
};

}  // namespace gui_test
