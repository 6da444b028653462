// What the traits editor tests share: the editor's headless desktop and
// scene, the three editors made from the build's layouts, two paths and
// events as the controls send them.
#pragma once

#include <memory>
#include <string>

#include "editor/traits/InstanceTraitsEditors.h"
#include "editor_test/EditorTest.h"
#include "world/mapactors/EPath.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/dialogs/XDialog.h"

namespace traits_test {

class TraitsTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    editors = std::make_unique<InstanceTraitsEditors>();
    // Added out of name order, so that sorting shows.
    for (const char* name : {"west road", "East road"}) {
      auto* path = new EPath();
      scene->AddActor(path, false);
      path->SetName(name);
    }
  }
  void TearDown() override {
    editors.reset();
    EditorTest::TearDown();
  }

  template <class T>
  T* Add(T* actor, const char* name) {
    scene->AddActor(actor, false);
    actor->SetName(name);
    return actor;
  }
  template <class T>
  static T* Get(const XDialog& dialog, const char* name) {
    return dialog.GetControlOf<T>(name);
  }
  static bool Send(XEventHandler& handler, const XDialog& dialog, int type, const char* name,
                   int32_t a = 0) {
    XControl* control = dialog.GetControl(name);
    EXPECT_NE(control, nullptr) << name;
    return handler.OnEvent(XEvent(type, control, a, 0));
  }
  static bool Click(XEventHandler& handler, const XDialog& dialog, const char* name) {
    return Send(handler, dialog, XN_CLICKED, name);
  }
  // A check box clicked: its state flips, then its handler hears it.
  static bool Toggle(XEventHandler& handler, const XDialog& dialog, const char* name) {
    auto* box = Get<XCheckbox>(dialog, name);
    EXPECT_NE(box, nullptr) << name;
    box->SetChecked(!box->IsChecked());
    return Click(handler, dialog, name);
  }
  // An entry chosen in a drop list by its text, as the user picks it.
  static bool Choose(XEventHandler& handler, const XDialog& dialog, const char* name,
                     const char* text) {
    auto* list = Get<XDropList>(dialog, name);
    EXPECT_NE(list, nullptr) << name;
    const int key = list->FindItem(text);
    EXPECT_GE(key, 0) << text;
    list->SetSelected(key);
    return Send(handler, dialog, XN_CHANGED, name);
  }
  static std::string Text(const XDialog& dialog, const char* name) {
    const XControl* control = dialog.GetControl(name);
    return control != nullptr ? control->GetCaption().GetText() : "(missing)";
  }
  static std::string Selected(const XDialog& dialog, const char* name) {
    auto* list = Get<XDropList>(dialog, name);
    if (list == nullptr || list->GetSelected() < 0) return "";
    return list->GetItemText(list->GetSelected());
  }

  std::unique_ptr<InstanceTraitsEditors> editors;
};

}  // namespace traits_test
