// What the scripts and the game's screens reach of the editor toolkit while
// it runs: the scripts' dialogs are toolkit dialogs (XDialog) and their Input
// functions read the toolkit's mouse (XInputState); the screens hide the
// toolkit's desktop while they are shown (XGUIMainMenu). Installed after the
// toolkit started, taken out before it goes. The command point is the popup
// command menu's: the world point of the player's last command, which a
// command on the ground moves to. The floor point under the mouse belongs to
// the editor, which is not part of the program yet: none.
#include "GameToolkitSeams.h"

#include "Gui/screens/CTrxPopUpMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIToolkitServices.h"
#include "Scripting/system/SDialog.h"
#include "Scripting/system/ScriptInputSource.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XListbox.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/tools/XGUIMainMenu.h"

namespace {

// Hands the dialog's notifications to the script's handler.
class ScriptEventForwarder final : public XEventHandler {
 public:
  explicit ScriptEventForwarder(ScriptDialogEventHandler* handler) : m_handler(handler) {}
  bool OnEvent(const XEvent& e) override {
    if (m_handler == nullptr) return false;
    const bool fromDesktop = e.sender != nullptr && e.sender == XGetDesktop();
    return m_handler->OnEvent(e.type, e.sender, fromDesktop);
  }

 private:
  ScriptDialogEventHandler* m_handler;
};

// A script's dialog. Controls come back from scripts as the pointers
// FindControl gave them; one that is not this dialog's is ignored.
class ToolkitScriptDialog final : public ScriptToolkitDialog {
 public:
  explicit ToolkitScriptDialog(ScriptDialogEventHandler* handler) : m_forwarder(handler) {}
  bool Create(const char* file, const char* title, int flags, int x, int y) {
    return m_dialog.Create(file, title, &m_forwarder, flags, x, y);
  }

  void Show(bool show) override { m_dialog.Show(show); }
  XControl* FindControl(const char* name) override { return m_dialog.GetControl(name); }
  void SetVisible(XControl* control, bool visible) override {
    if (Owns(control)) control->SetVisible(visible);
  }
  void SetActive(XControl* control, bool active) override {
    if (Owns(control)) control->SetActive(active);
  }
  const char* GetCaption(XControl* control) override {
    return Owns(control) ? control->GetCaption().GetText() : nullptr;
  }
  void SetCaption(XControl* control, const char* text) override {
    if (Owns(control)) control->SetCaption(text != nullptr ? text : "");
  }
  bool IsChecked(XControl* control) override {
    if (!Owns(control)) return false;
    if (auto* box = dynamic_cast<XCheckbox*>(control)) return box->IsChecked();
    if (auto* toggle = dynamic_cast<XToggleButton*>(control)) return toggle->GetState() != 0;
    return false;
  }
  void SetChecked(XControl* control, bool checked) override {
    if (!Owns(control)) return;
    if (auto* box = dynamic_cast<XCheckbox*>(control)) box->SetChecked(checked);
    if (auto* toggle = dynamic_cast<XToggleButton*>(control)) toggle->SetState(checked ? 1 : 0);
  }
  int AddItem(XControl* list, const char* text) override {
    const BLString item(text != nullptr ? text : "");
    if (XListbox* box = ListOf(list)) return box->AddItem(item, 0);
    if (XDropList* drop = DropOf(list)) return drop->AddItem(item, 0);
    return -1;
  }
  void DeleteItem(XControl* list, int item) override {
    if (XListbox* box = ListOf(list)) box->RemoveItem(item);
    if (XDropList* drop = DropOf(list)) drop->RemoveItem(item);
  }
  void SelectItem(XControl* list, int item) override {
    if (XListbox* box = ListOf(list)) box->SetSelected(item);
    if (XDropList* drop = DropOf(list)) drop->SetSelected(item);
  }
  void ClearItems(XControl* list) override {
    if (XListbox* box = ListOf(list)) box->Clear();
    if (XDropList* drop = DropOf(list)) drop->Clear();
  }
  void SetListFlags(XControl* list, int flags) override {
    if (XListbox* box = ListOf(list)) box->SetScrollbarFlags(flags);
  }
  int GetSelectedItem(XControl* list) override {
    if (XListbox* box = ListOf(list)) return box->GetSelected();
    if (XDropList* drop = DropOf(list)) return drop->GetSelected();
    return -1;
  }
  const char* GetItemText(XControl* list, int item) override {
    if (XListbox* box = ListOf(list)) {
      const XListbox::Item* entry = box->GetItem(item);
      return entry != nullptr ? entry->text.GetText() : nullptr;
    }
    if (XDropList* drop = DropOf(list)) return drop->GetItemText(item);
    return nullptr;
  }

 private:
  bool Owns(const XControl* control) const {
    if (control == nullptr) return false;
    const auto& controls = m_dialog.GetControls();
    for (auto* n = controls.GetFirst(); n != nullptr; n = controls.GetNext(n)) {
      if (n->GetValue() == control) return true;
    }
    return false;
  }
  XListbox* ListOf(XControl* c) const { return Owns(c) ? dynamic_cast<XListbox*>(c) : nullptr; }
  XDropList* DropOf(XControl* c) const { return Owns(c) ? dynamic_cast<XDropList*>(c) : nullptr; }

  ScriptEventForwarder m_forwarder;
  XDialog m_dialog;
};

class ToolkitScriptDialogs final : public ScriptDialogToolkit {
 public:
  ScriptToolkitDialog* CreateDialog(const char* file, const char* title,
                                    ScriptDialogEventHandler* handler, int flags, int x,
                                    int y) override {
    auto* dialog = new ToolkitScriptDialog(handler);
    dialog->Create(file, title, flags, x, y);
    return dialog;
  }
};

class ToolkitScriptInput final : public ScriptInputSource {
 public:
  int GetMouseX() const override { return XGetInputState().GetMouseX(); }
  int GetMouseY() const override { return XGetInputState().GetMouseY(); }
  bool IsButtonDown(int button) const override {
    return XGetInputState().IsMouseButtonDown(button);
  }
  bool GetFloorPoint(float*, float*, float*) const override { return false; }
  // None without the in-game screens.
  bool GetCommandPoint(float* x, float* y, float* z) const override {
    const auto* menu = GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
    if (menu == nullptr) return false;
    const OstVector_cl& point = menu->GetTargetPosition();
    *x = point.x;
    *y = point.y;
    *z = point.z;
    return true;
  }
};

// The game's screens show and hide the toolkit's desktop through its front end.
class ToolkitForScreens final : public UIToolkitServices {
 public:
  void XGUIMainMenuSetActive(bool active) override {
    if (XGUIMainMenu* toolkit = XGUIMainMenu::Peek()) toolkit->SetActive(active);
  }
};

ToolkitScriptDialogs g_scriptDialogs;
ToolkitScriptInput g_scriptInput;
ToolkitForScreens g_screensToolkit;

}  // namespace

void InstallToolkitScriptSeams() {
  ScriptDialogToolkit::Set(&g_scriptDialogs);
  ScriptInputSource::Set(&g_scriptInput);
  UIToolkitServices::Set(&g_screensToolkit);
}

void RemoveToolkitScriptSeams() {
  if (ScriptDialogToolkit::Get() == &g_scriptDialogs) ScriptDialogToolkit::Set(nullptr);
  if (ScriptInputSource::Get() == &g_scriptInput) ScriptInputSource::Set(nullptr);
  if (UIToolkitServices::Get() == &g_screensToolkit) UIToolkitServices::Set(nullptr);
}
