// The burning objects tool in a running editor over the flat test world
// (its hill's top at x 9216, y 9984, 200 above the flat ground) under a
// camera looking straight down onto the flat ground west of the hill, with
// the base data's materials and emitters and a mod of the test's own that
// adds the emitter "a.b.xml".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchMod.h"
#include "editor/core/EEditor.h"
#include "editor/mapmodes/EBurningObjectsDialog.h"
#include "editor/mapmodes/EFireObjectDialog.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "environment/fire/EFireObject.h"
#include "environment/fire/FireObjectAnswers.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace fire_tool_test {

using editor_test::kFlatGround;

// The hill's top and a flat spot west of it.
constexpr float kHillX = 9216.0f;
constexpr float kHillY = 9984.0f;
constexpr float kFlatX = 5000.0f;
constexpr float kFlatY = 9984.0f;

class FireToolTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    FireObjectAnswers::RegisterFireObjectCreator();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>(7000.0f, kFlatY, 4000.0f);
    mod = std::make_unique<mapmode_test::ScratchMod>(folder);
    mod->Write("Emitters/a.b.xml", "<emitter/>");
    scene->LoadMaterials();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(main->GetMapModeTools(), nullptr);
    burning = main->GetMapModeTools()->GetBurningObjects();
    fireDialog = main->GetMapModeTools()->GetFireObjectDialog();
    ASSERT_NE(burning, nullptr);
    ASSERT_NE(fireDialog, nullptr);
    list = burning->GetDialog().GetControlOf<XListbox>("ObjectList");
    ASSERT_NE(list, nullptr);
    main->SetMode(EDITOR_MODE_BURNING);
  }
  void TearDown() override {
    main.reset();
    RunningEditorTest::TearDown();
    mod.reset();
  }

  XControl* BurningControl(const char* name) const { return burning->GetDialog().GetControl(name); }
  XControl* FireControl(const char* name) const { return fireDialog->GetDialog().GetControl(name); }
  bool ClickBurning(const char* name) {
    return burning->OnEvent(XEvent(XN_CLICKED, BurningControl(name), 0, 0));
  }
  bool ClickFire(const char* name) {
    return fireDialog->OnEvent(XEvent(XN_CLICKED, FireControl(name), 0, 0));
  }
  // A change of the fire object dialog's drop list to the entry of the text.
  bool ChooseFire(const char* name, const char* text) {
    auto* drop = dynamic_cast<XDropList*>(FireControl(name));
    EXPECT_NE(drop, nullptr);
    const int key = drop->FindItem(text);
    EXPECT_NE(key, -1) << text;
    drop->SetSelected(key);
    return fireDialog->OnEvent(XEvent(XN_CHANGED, drop, key, 0));
  }
  void SetEditMode(int mode) {
    XRadiobutton* button = fireDialog->GetModeButton(mode);
    ASSERT_NE(button, nullptr);
    auto* group = fireDialog->GetDialog().GetControlOf<XRadioGroup>("EditMode");
    ASSERT_NE(group, nullptr);
    group->Select(button);
    fireDialog->OnEvent(XEvent(XN_CLICKED, group, 0, 0));
  }
  // A new fire object at the ground point (x, y, z) (the identity
  // rotation), with the radii.
  EFireObject* NewFire(float x, float y, float z, float inner = 50.0f, float outer = 100.0f) {
    EXPECT_TRUE(ClickBurning("New"));
    EFireObject* fire = burning->GetSelected();
    if (fire == nullptr) return nullptr;
    fire->SetPosition(OstVector_cl(x, y, z), OstMatrix3x3_cl());
    fire->SetOuterRadius(outer);
    fire->SetInnerRadius(inner);
    return fire;
  }
  // A 3D-view event at the screen position over the world point, through
  // the editor as the desktop hands it over.
  bool AtWorld(int type, const OstVector_cl& point) {
    float sx = 0, sy = 0;
    camera->ScreenOf(point, sx, sy);
    return SendFromDesktop(type, sx, sy);
  }
  bool AtGround(int type, float x, float y) {
    return AtWorld(type, OstVector_cl(x, y, kFlatGround));
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  std::string SelectedEntry() const {
    const XListbox::Item* item = list->GetItem(list->GetSelected());
    return item != nullptr ? item->text.GetText() : "";
  }
  static std::vector<std::string> DropTexts(const XDropList* drop) {
    std::vector<std::string> texts;
    for (int row = 0; drop != nullptr && row < drop->GetItemCount(); ++row)
      texts.push_back(drop->GetItemTextAt(row));
    return texts;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  std::unique_ptr<mapmode_test::ScratchMod> mod;
  EBurningObjectsDialog* burning = nullptr;
  EFireObjectDialog* fireDialog = nullptr;
  XListbox* list = nullptr;
};

}  // namespace fire_tool_test
