// The notifications a dialog owner's controls send it, as the tests of the
// map tools make them: a click, a typed text, a drop list's pick, a radio
// button pressed in its group, and a 3D-view event at the screen position
// of a world point under the top-down camera.
#pragma once

#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/TopDownView.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XListbox.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XDialog.h"

namespace editor_test {

class DialogEvents {
 public:
  DialogEvents(XEventHandler& owner, const XDialog& dialog) : m_owner(owner), m_dialog(dialog) {}

  template <class T>
  T* Control(const char* name) const {
    return m_dialog.GetControlOf<T>(name);
  }
  std::string Text(const char* name) const {
    XControl* control = m_dialog.GetControl(name);
    return control != nullptr ? control->GetCaption().GetText() : "?";
  }
  bool Click(const char* name) { return Send(XN_CLICKED, m_dialog.GetControl(name)); }
  bool Send(int type, XControl* sender, XEventArg a = XEventArg(), XEventArg b = XEventArg()) {
    return m_owner.OnEvent(XEvent(type, sender, a, b));
  }
  // The box's text set, then its change reported.
  bool Type(const char* name, const char* text) {
    XControl* box = m_dialog.GetControl(name);
    if (box == nullptr) return false;
    box->SetCaption(text);
    return Send(XN_CHANGED, box);
  }
  // The drop list's item of the text selected and reported.
  bool Pick(const char* name, const char* text) {
    auto* list = Control<XDropList>(name);
    const int key = list != nullptr ? list->FindItem(text) : -1;
    if (key == -1) return false;
    list->SetSelected(key);
    return Send(XN_CHANGED, list, key);
  }
  // The list box's row selected and reported.
  bool SelectRow(const char* name, int row) {
    auto* list = Control<XListbox>(name);
    if (list == nullptr || !list->SetSelectedRow(row)) return false;
    return Send(XN_CHANGED, list, list->GetSelected());
  }
  // A press on the button inside its group, which reports the click.
  bool Press(const char* group, XRadiobutton* button) {
    auto* g = Control<XRadioGroup>(group);
    XDesktop* desktop = XGetDesktop();
    if (g == nullptr || button == nullptr || desktop == nullptr) return false;
    const XRect r = button->GetRect();
    return g->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, r.x + 4.0f, r.y + r.h / 2.0f));
  }
  std::vector<std::string> ListTexts(const char* name) const {
    std::vector<std::string> texts;
    auto* list = Control<XListbox>(name);
    for (int row = 0; list != nullptr && row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }
  std::vector<std::string> DropTexts(const char* name) const {
    std::vector<std::string> texts;
    auto* list = Control<XDropList>(name);
    for (int row = 0; list != nullptr && row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemTextAt(row));
    return texts;
  }
  std::string Chosen(const char* name) const {
    auto* list = Control<XDropList>(name);
    const int key = list != nullptr ? list->GetSelected() : -1;
    return key != -1 ? list->GetItemText(key) : "";
  }
  std::string SelectedText(const char* name) const {
    auto* list = Control<XListbox>(name);
    const XListbox::Item* item = list != nullptr ? list->GetItem(list->GetSelected()) : nullptr;
    return item != nullptr ? item->text.GetText() : "";
  }

 private:
  XEventHandler& m_owner;
  const XDialog& m_dialog;
};

// A 3D-view event at the screen position of the world point, handed to the
// editor as the desktop hands it over.
inline bool AtWorld(EEditor& editor, const TopDownCamera& camera, int type, float x, float y,
                    float z = kFlatGround) {
  float sx = 0.0f;
  float sy = 0.0f;
  camera.ScreenOf(OstVector_cl(x, y, z), sx, sy);
  return editor.OnEvent(XEvent(type, XGetDesktop(), sx, sy));
}

// The names of the history's undo steps, oldest first.
inline std::vector<std::string> StepNames(const EEditor& editor) {
  std::vector<std::string> names;
  for (const EUndoCommand* step : editor.GetUndoManager()->GetUndoList())
    names.push_back(step->GetName().GetText());
  return names;
}

}  // namespace editor_test
