// The UI fixture drawing through the engine's OpenGL back end: a program
// window of the given size set as the video mode, r_xres/r_yres at its size.
// Without a display the test fails under CI and is skipped elsewhere.
#pragma once

#include <gtest/gtest.h>

#include "gui_test/GuiFixture.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

namespace gui_test {

class GuiPictureTest : public GuiTest {
 protected:
  GuiPictureTest(int width, int height)
      : m_width(width), m_height(height), m_xres(r_xres, width), m_yres(r_yres, height) {}
  void SetUp() override {
    GuiTest::SetUp();
    if (HasFatalFailure()) return;
    platform::WindowDesc desc;
    desc.title = "UI picture test";
    desc.width = m_width;
    desc.height = m_height;
    m_window = platform::CreateWindow(desc);
    REQUIRE_ENVIRONMENT(m_window != nullptr, "no display for an OpenGL window");
    ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
    ASSERT_EQ(Ostra::Video.SetMode(m_width, m_height, 32, 24, 0, 0, m_window), 0);
    ASSERT_STRNE(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  }
  void TearDown() override {
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    GuiTest::TearDown();
    Ostra::Video.DeInit();
    if (m_window) platform::DestroyWindow(m_window);
  }

  int m_width, m_height;
  baselib_test::ConsoleVarScope m_xres;
  baselib_test::ConsoleVarScope m_yres;
  platform::Window* m_window = nullptr;
};

}  // namespace gui_test
