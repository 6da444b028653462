// A running editor for the tests of the editor's main object and its tools:
// the fixture's toolkit with its front end (the main menu bar, shown), the
// editor made, installed as the program installs it and started, its
// desktop layout in a scratch folder, the 3D view's events handed to it
// with the desktop as sender, and a terrain tool's state the test sets.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/core/ETerrainBrushState.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/EditorTest.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XMenu.h"
#include "xgui/tools/XGUIMainMenu.h"

namespace editor_test {

class FakeBrushState : public ETerrainBrushState {
 public:
  bool IsMasksPressed() const override { return masks; }
  int GetBrush() const override { return brush; }
  const char* GetBrushTexture() const override { return nullptr; }
  int GetTerrainMode() const override { return mode; }
  int GetBrushSize() const override { return size; }
  bool masks = false;
  int brush = 0;
  int mode = kLower;
  int size = 10;
};

class RunningEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    std::string pattern = testing::TempDir() + "editor_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    XGUIMainMenu::GetInstance();
    BeforeStart();
    // The editor host of the fixture steps aside for the editor itself.
    editor.reset();
    main = std::make_unique<EEditor>();
    EEditor::SetInstance(main.get());
    EEditorServices::Set(main.get());
    main->SetDesktopLayoutPath(LayoutPath().c_str());
    main->Init();
    main->SetTerrainBrushState(&brush);
  }
  void TearDown() override {
    EEditorServices::Set(nullptr);
    EEditor::SetInstance(nullptr);
    main.reset();
    EPrototypeManager::DestroyInstance();
    XGUIMainMenu::Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EditorTest::TearDown();
  }
  // What a test sets up before the editor starts (a world, windows).
  virtual void BeforeStart() {}
  std::string LayoutPath() const { return "local:" + folder + "/desktop.xml"; }

  // A 3D-view event as the desktop sends it, handed to the editor.
  XEvent FromDesktop(int type, float x = 10, float y = 10) const {
    return XEvent(type, desktop, x, y);
  }
  bool SendFromDesktop(int type, float x = 10, float y = 10) {
    return main->OnEvent(FromDesktop(type, x, y));
  }
  // The names of the history's steps, oldest first.
  std::vector<std::string> StepNames() const {
    std::vector<std::string> names;
    for (const EUndoCommand* step : main->GetUndoManager()->GetUndoList())
      names.push_back(step->GetName().GetText());
    return names;
  }
  // Back to before the newest step.
  void UndoLast() {
    EUndoManager* manager = main->GetUndoManager();
    ASSERT_FALSE(manager->GetUndoList().empty());
    manager->UndoTo(manager->GetUndoList().back());
  }
  // The toolkit shown or hidden by its switch.
  static void SetToolkitShown(bool shown) { XGUIMainMenu::GetInstance()->SetActive(shown); }

  static std::vector<std::string> Captions(const XMenu* menu) {
    std::vector<std::string> captions;
    for (int i = 0; menu != nullptr && menu->GetItem(i) != nullptr; ++i) {
      const XMenuItem* item = menu->GetItem(i);
      std::string caption = item->GetCaption().GetText();
      if (!item->GetHotkeyText().IsEmpty())
        caption += std::string("[") + item->GetHotkeyText().GetText() + "]";
      captions.push_back(caption);
    }
    return captions;
  }

  std::string folder;
  FakeBrushState brush;
  std::unique_ptr<EEditor> main;
};

}  // namespace editor_test
