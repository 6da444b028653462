// The UI fixture drawing through the engine's OpenGL back end: the engine's
// picture window of the given size, r_xres/r_yres at its size. Without a
// display the test fails under CI and is skipped elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui_test/GuiFixture.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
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

// A screen test's picture: the control and game widget types, the game's
// data files named, PrepareScreens (the test's own data and services), the
// real manager over the scripted mouse; CloseScreens (the test's) before the
// manager stops. With stepped time the UI timer runs on timers, the UI
// system started before the manager and stopped after it.
class GuiScreenPictureTest : public GuiPictureTest {
 protected:
  enum class Time { kReal, kStepped };
  GuiScreenPictureTest(int width, int height, std::vector<std::string> data,
                       Time time = Time::kReal)
      : GuiPictureTest(width, height),
        m_width(width),
        m_height(height),
        m_data(std::move(data)),
        m_time(time) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    RegisterGameWidgetTypes();
    // Before the manager, which loads the cursor's picture.
    UseGameData(m_data);
    PrepareScreens();
    if (HasFatalFailure()) return;
    if (m_time == Time::kStepped) {
      timers = std::make_unique<SteppedTimers>();
      ASSERT_TRUE(UIManager::InitSystem());
    }
    manager = StartManager(input, cursor);
  }
  void TearDown() override {
    if (manager != nullptr) {
      CloseScreens();
      StopManager(manager);
      if (m_time == Time::kStepped) UIManager::ShutdownSystem();
    }
    timers.reset();
    GuiPictureTest::TearDown();
  }
  virtual void PrepareScreens() {}
  virtual void CloseScreens() {}
  // Two manager frames with the mouse at the pixel, then the picture
  // compared with tests/golden/<name>.png; no line printed.
  void ExpectGolden(const char* name, int mouseX, int mouseY) {
    cursor->x = mouseX, cursor->y = mouseY;
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    manager->Update();
    manager->Update();
    std::vector<unsigned char> rgb = RenderMasks();
    EXPECT_TRUE(
        ostra_test::MatchesGolden(name, rgb.data(), m_width, m_height, TARVEX_GUI_GOLDEN_DIR));
    EXPECT_EQ(TakeLines(), std::vector<std::string>{});
  }

  ScriptedMouse input;
  PointCursor* cursor = nullptr;
  UIManager* manager = nullptr;
  std::unique_ptr<SteppedTimers> timers;

 private:
  int m_width, m_height;
  std::vector<std::string> m_data;
  Time m_time;
};

}  // namespace gui_test
