// The desktop over the program's input source: the input manager's system
// mouse on the platform's devices, fed by injected events on the main
// window (a display is needed: Xvfb in the test command).
#include <gtest/gtest.h>

#include "baselib/app/BLScreen.h"
#include "baselib/system/UpdateChain.h"
#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform_test/RequireEnvironment.h"
#include "xgui/controls/XButton.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui_test/RecordingRenderer.h"

namespace {

// Runs one button click through the real input path instead of a scripted one. An injected window
// event is pumped to the platform's window, the update chain brings the input devices up to date,
// and the desktop then reads them through the input manager's source. Frame performs these three
// steps in that order, and the desktop would miss a fresh event if it ran first. Time comes from
// this counter, which moves only when Frame advances it, so the test does not depend on real time.
uint32_t g_xguiPlatformNowMs = 0;
uint32_t XguiPlatformClock() {
  return g_xguiPlatformNowMs;
}

class DesktopPlatform : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    // A fatal failure in the base setup returns only from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
    platform::IgnoreDesktopInput(true);
    // The mouse gets the test's clock before the input system starts.
    DeviceMouse::SetClock(XguiPlatformClock);
    Input::SetBackendFactory({});
    ASSERT_TRUE(BLScreen::GetInstance()->Create());
    window = BLScreen::GetInstance()->GetWindow();
    // The window is told it has the focus, and the event is pumped through, before the devices are
    // acquired.
    ASSERT_TRUE(platform::InjectFocusEvent(window, true));
    Pump();
    ASSERT_TRUE(Input::Initialize(false));
    InputManager::GetInstance()->AcquireDevices();
    oldW = r_xres.GetInt();
    oldH = r_yres.GetInt();
    r_xres.SetRawInt(640);
    r_yres.SetRawInt(480);
    XSetRenderer(&renderer);
    XSetInputSource(XGetInputManagerSource());
  }
  // The desktop's source and renderer are cut off before the input system and the window they rest
  // on are shut down. The last pump dispatches what closing the window left queued.
  void TearDown() override {
    XSetInputSource(nullptr);
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    r_xres.SetRawInt(oldW);
    r_yres.SetRawInt(oldH);
    Input::Shutdown();
    DeviceMouse::SetClock(nullptr);
    BLScreen::DestroyInstance();
    Pump();
    platform::IgnoreDesktopInput(false);
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  void Pump() {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
  }
  // The window's events read, the input devices updated, one desktop pass.
  void Frame(XDesktop& desktop) {
    Pump();
    // Each frame counts as 16 milliseconds, whatever the real time taken.
    g_xguiPlatformNowMs += 16;
    UpdateChain::GetInstance()->Run();
    desktop.ProcessInput();
  }

  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  xgui_test::RecordingRenderer renderer;
  platform::Window* window = nullptr;
  int oldW = 0, oldH = 0;
};

struct ClickRecorder : XEventHandler {
  bool OnEvent(const XEvent& e) override {
    clicks += e.type == XN_CLICKED ? 1 : 0;
    return true;
  }
  int clicks = 0;
};

TEST_F(DesktopPlatform, AClickOnAButtonSendsClicked) {
  XDesktop desktop(nullptr);
  ClickRecorder recorder;
  // The pointer starts at the screen's middle, over the button.
  auto* button = new XButton(XRect(300, 220, 80, 40), "OK");
  button->SetEventHandler(&recorder);
  desktop.AddChild(button);
  Frame(desktop);
  // The injected position (10, 10) is off the button, yet the press still lands on it, because the
  // desktop goes by its own pointer.
  ASSERT_TRUE(platform::InjectMouseButtonEvent(window, 1, true, 10, 10));
  Frame(desktop);
  // The press alone only holds the button down; the click is counted after the release.
  EXPECT_EQ(button->GetPressed(), 1);
  ASSERT_TRUE(platform::InjectMouseButtonEvent(window, 1, false, 10, 10));
  Frame(desktop);
  EXPECT_EQ(recorder.clicks, 1);
}

}  // namespace
