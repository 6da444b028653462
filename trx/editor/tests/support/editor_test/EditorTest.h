// What the editor's tests share: the headless engine on a fake clock, the
// toolkit's headless desktop (640 x 480, recording renderer, fonts of one
// glyph size, the scripted input source with its held keys), the build
// tree's base data as "base:", a current scene, the fakes the game objects
// call, the console's lines, and the editor as present through a test host
// of the world model's editor seam that records steps into an undo history
// dialog once the test gives one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "baselib/console/BLConsoleVar.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "editor/undo/EUndoHistoryDialog.h"
#include "gfx/draw/VTexture.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71_test/GlbBytes.h"
#include "objects_test/FakeObjectLightServices.h"
#include "world/actors/EditorMode.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "xgui_test/ToolkitFixture.h"

namespace editor_test {

// A model file of one triangle (a flat box from (0, 0, 0) to (10, 10, 0)).
inline std::vector<unsigned char> TriangleModel() {
  std::vector<unsigned char> bin;
  ostra_test::AppendFloats(bin, {0, 0, 0, 10, 0, 0, 10, 10, 0});
  return ostra_test::MakeGlb(
      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":36}],"
      "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":"
      "\"VEC3\",\"min\":[0,0,0],\"max\":[10,10,0]}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
      "\"nodes\":[{\"mesh\":0}]}",
      bin);
}

// The editor as the world model sees it: present, its steps to the dialog
// (clearRedo as the flag says), deleted at once while there is none.
class EditorHost : public EEditorServices {
 public:
  EditorHost() { EEditorServices::Set(this); }
  ~EditorHost() override { EEditorServices::Set(nullptr); }
  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;

  bool IsEditorPresent() const override { return true; }
  int AddCommand(EUndoCommand* step, int flag) override {
    if (history == nullptr) {
      delete step;
      return -1;
    }
    return history->AddCommand(step, flag != 0);
  }
  void ResetLists() override {
    if (history != nullptr) history->ClearHistory();
  }

  EUndoHistoryDialog* history = nullptr;
};

// tx_undomemory (kilobytes) at a value for the scope: the program's
// variable when one is registered, else one of the scope's own.
class UndoMemoryScope {
 public:
  explicit UndoMemoryScope(int kib) {
    BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find("tx_undomemory");
    if (var == nullptr) {
      m_own = std::make_unique<BLConsoleVar>("tx_undomemory", 32768, 0, nullptr);
      var = m_own.get();
    }
    m_var = var;
    m_old = var->GetInt();
    var->SetRawInt(kib);
  }
  ~UndoMemoryScope() { m_var->SetRawInt(m_old); }
  UndoMemoryScope(const UndoMemoryScope&) = delete;
  UndoMemoryScope& operator=(const UndoMemoryScope&) = delete;

 private:
  std::unique_ptr<BLConsoleVar> m_own;
  BLConsoleVar* m_var = nullptr;
  int m_old = 0;
};

class EditorTest : public xgui_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    BLResetFileSettings();
#ifdef TARVEX_EDITOR_DATA_DIR
    BLGetFileSettings().execDir = TARVEX_EDITOR_DATA_DIR;
#endif
    local = std::make_unique<FSDeviceLocal>();
    base = std::make_unique<BLFSDeviceBase>();
    previousXmlAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    game.Install();
    editor = std::make_unique<EditorHost>();
    tx_ineditor.SetRawBool(true);
  }
  void TearDown() override {
    scene->Clear();
    editor.reset();
    tx_ineditor.SetRawBool(false);
    EScene::SetInstance(nullptr);
    scene.reset();
    XmlSetFileAccess(previousXmlAccess);
    base.reset();
    local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    ToolkitTest::TearDown();
  }

  // The modifier keys (16 Shift, 17 Ctrl, 18 Alt, 160 .. 165 their left
  // and right keys) as the input source reports them.
  void HoldKey(int virtualKey, bool held = true) {
    if (held) {
      input.held.insert(virtualKey);
    } else {
      input.held.erase(virtualKey);
    }
  }
  // A notification of the control to its handler, as the control sends it.
  static bool Click(XEventHandler& handler, XControl* sender) {
    return handler.OnEvent(XEvent(XN_CLICKED, sender, 0, 0));
  }

  std::unique_ptr<FSDeviceLocal> local;
  std::unique_ptr<BLFSDeviceBase> base;
  std::unique_ptr<EScene> scene;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectLightServices lights;
  std::unique_ptr<EditorHost> editor;
  XmlFileAccess* previousXmlAccess = nullptr;
};

}  // namespace editor_test
