// The toolkit started as the program starts it, headless: the dialog
// fixture's devices and desktop, the input system on a scripted keyboard
// (its system keyboard), XGUIInit, and the update chain run frame by frame.
#pragma once

#include <memory>

#include "baselib/system/UpdateChain.h"
#include "baselib_test/LogCapture.h"
#include "input/backend/ScriptedInputBackend.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"
#include "xgui/tools/XConsoleWindow.h"
#include "xgui/tools/XGUI.h"
#include "xgui/tools/XGUIMainMenu.h"
#include "xgui_test/DialogFixture.h"

namespace xgui_test {

// The keyboard's scan codes the tests press.
constexpr int kScanF11 = 87;
constexpr int kScanF12 = 88;

class StartupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The input system makes the save device itself.
    delete save;
    save = nullptr;
    inputbackend::ScriptedInputBackend::ScriptedDevice** keyboardSlot = &keyboard;
    Input::SetBackendFactory([keyboardSlot] {
      auto backend = std::make_unique<inputbackend::ScriptedInputBackend>();
      *keyboardSlot = &backend->AddKeyboard("Scripted Keyboard");
      backend->AddMouse("Scripted Mouse");
      return backend;
    });
    ASSERT_TRUE(Input::Initialize(false));
    InputManager::GetInstance()->AcquireDevices();
    ASSERT_TRUE(XGUIInit());
    started = true;
  }
  void TearDown() override {
    if (started) XGUIDestroy();
    Input::Shutdown();
    Input::SetBackendFactory({});
    UpdateChain::DestroyInstance();
    DialogTest::TearDown();
  }
  XGUIMainMenu* Menu() const { return XGUIMainMenu::Peek(); }
  XConsoleWindow* ConsoleWindow() const { return Menu()->GetConsoleWindow(); }
  using DialogTest::Frame;
  // One frame of the update chain: the input devices, then the toolkit.
  void Frame() { UpdateChain::GetInstance()->Run(); }
  void PressScan(int scanCode) {
    inputbackend::ScriptedInputBackend::Push(*keyboard, static_cast<uint32_t>(scanCode), 0x80);
    Frame();
    inputbackend::ScriptedInputBackend::Push(*keyboard, static_cast<uint32_t>(scanCode), 0);
    Frame();
  }
  // The console window's lines that are not empty, oldest first.
  std::vector<std::string> Lines(const BLConsole& c) const {
    std::vector<std::string> out;
    for (const BLString* line : c.GetLines()) {
      if (line->Length() > 0) out.emplace_back(line->GetText());
    }
    return out;
  }

  test_support::LogCapture log;
  inputbackend::ScriptedInputBackend::ScriptedDevice* keyboard = nullptr;
  bool started = false;
};

}  // namespace xgui_test
