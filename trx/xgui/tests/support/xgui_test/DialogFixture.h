// The headless toolkit on the real file devices: a scratch folder as the
// program's folder with the local, base, mod and save devices, the shipped
// dialog layouts copied into its base folder, and helpers that write
// fixture files and click through the desktop.
#pragma once

#include <filesystem>
#include <string>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "platform_test/ScratchDir.h"
#include "xgui_test/ToolkitFixture.h"

namespace xgui_test {

class DialogTest : public ToolkitTest {
 protected:
  void SetUp() override {
    BLResetFileSettings();
    BLGetFileSettings().execDir = (dir.Host() + "/").c_str();
    BLGetFileSettings().mod = "demo";
    dir.MakeDirs("base/UI/Dialogs");
    dir.MakeDirs("mods/demo");
#ifdef TARVEX_XGUI_BASE_DATA_DIR
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(TARVEX_XGUI_BASE_DATA_DIR) + "/UI/Dialogs", ignored)) {
      std::filesystem::copy_file(entry.path(),
                                 dir.Host("base/UI/Dialogs/" + entry.path().filename().string()),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    }
#endif
    local = new FSDeviceLocal();
    base = new BLFSDeviceBase();
    mod = new BLFSDeviceMod();
    save = new BLFSDeviceSave();
    previousXml = XmlSetFileAccess(&XmlFileSystemAccess());
    ToolkitTest::SetUp();
  }
  void TearDown() override {
    ToolkitTest::TearDown();
    XmlSetFileAccess(previousXml);
    delete save;
    delete mod;
    delete base;
    delete local;
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
  }
  // Writes text to the program folder's rel and answers the base URL of a
  // file under base/.
  void Write(const std::string& rel, const std::string& text) {
    dir.Write(rel, text);
  }
  // A dialog file under base/UI/Dialogs/; its "base:" URL.
  std::string WriteDialog(const std::string& name, const std::string& text) {
    Write("base/UI/Dialogs/" + name, text);
    return "base:UI/Dialogs/" + name;
  }

  // One frame with the mouse at (x, y) and the left button as given.
  void Frame(int x, int y, bool left) {
    input.MoveTo(x, y);
    input.buttons[0] = left;
    desktop->ProcessInput();
  }
  void Click(int x, int y) {
    Frame(x, y, true);
    Frame(x, y, false);
  }
  // A click in the middle of a control.
  void Click(const XControl* control) {
    const XRect r = control->GetRect();
    Click(static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2));
  }
  // A key pressed and released, typed through the desktop.
  void Key(int code) {
    input.Key(code, true);
    input.Key(code, false);
    desktop->ProcessInput();
  }
  void Type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) input.Char(*c);
    desktop->ProcessInput();
  }

  test_support::ScratchDir dir;
  FSDeviceLocal* local = nullptr;
  BLFSDeviceBase* base = nullptr;
  BLFSDeviceMod* mod = nullptr;
  BLFSDeviceSave* save = nullptr;
  XmlFileAccess* previousXml = nullptr;
};

}  // namespace xgui_test
