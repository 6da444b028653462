/*
 * Lets scripts load a dialog window, show or hide it, and read or change its texts and toggle
 * buttons. A GameDialog owns at most one window, made by whichever ScriptDialogServices is
 * installed; Load replaces it and the destructor closes it. Typed element access runs through
 * FindOfClass, which logs a wrong id or class. Without a loaded window, setters and Show do
 * nothing and getters return an empty text or false.
 */
#include "Scripting/services/GameDialog.h"

#include "baselib/console/BLConsole.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "services/ScriptFiles.h"

#include <cstring>

namespace {

ScriptDialogServices g_noDialogs;
// Not owned: whoever installs a service must keep it alive until it is replaced or reset.
ScriptDialogServices* g_dialogs = nullptr;

constexpr const char* kStaticText = "UIStaticText";
constexpr const char* kTextEdit = "UITextEdit";
constexpr const char* kToggleButton = "UIToggleButton";

// The element of that id and interface class, or null with the line the
// function names ("did not find element", "is not a <kind>").
ScriptDialogElement* FindOfClass(ScriptDialogWindow* dialog, const char* function, const char* id,
                                 const char* className, const char* kind) {
  // No dialog or no id fails silently; only a failed lookup in an existing window is logged.
  if (dialog == nullptr || id == nullptr) return nullptr;
  ScriptDialogElement* element = dialog->FindById(id);
  if (element == nullptr) {
    BLGetConsole()->PrintLog("%s: did not find element %s", function, id);
    return nullptr;
  }
  // Class names are compared exactly, so an element reporting a more specific class name is
  // rejected too.
  if (std::strcmp(element->GetClassName(), className) != 0) {
    BLGetConsole()->PrintLog("%s: %s is not a <%s>", function, id, kind);
    return nullptr;
  }
  return element;
}

// Null text becomes an empty string, so a setter given null clears the element.
BLWString Wide(const char* text) {
  BLString narrow(text != nullptr ? text : "");
  return BLWString(narrow.ToWide());
}

}  // namespace

// Falls back to the built-in object, so callers need no null test; Set(nullptr) restores that
// fallback.
ScriptDialogServices* ScriptDialogServices::Get() {
  return g_dialogs != nullptr ? g_dialogs : &g_noDialogs;
}

void ScriptDialogServices::Set(ScriptDialogServices* services) {
  g_dialogs = services;
}

GameDialog::GameDialog() : m_dialog(nullptr) {}

GameDialog::~GameDialog() {
  if (m_dialog == nullptr) return;
  m_dialog->Close();
  delete m_dialog;
}

// The copy starts without a window. Sharing the pointer would make both destructors delete it.
GameDialog::GameDialog(const GameDialog& other) : m_dialog(nullptr) {
  (void)other;
  BLGetConsole()->PrintLog("GameDialog copy constructor not supported");
}

GameDialog& GameDialog::operator=(const GameDialog& other) {
  (void)other;
  BLGetConsole()->PrintLog("GameDialog = operator not supported");
  // The left side keeps the window it had.
  return *this;
}

bool GameDialog::Load(const char* file_) {
  // The old window goes first, so a failed load leaves no dialog at all, not the previous one.
  if (m_dialog != nullptr) {
    m_dialog->Close();
    delete m_dialog;
    m_dialog = nullptr;
  }
  if (file_ == nullptr) return false;
  BLString path;
  if (!ResolveScriptDataFile(file_, path)) {
    BLGetConsole()->PrintLog("Dialog not found: %s", file_);
    return false;
  }
  std::unique_ptr<ScriptDialogWindow> dialog =
      ScriptDialogServices::Get()->CreateDialog(path.GetText());
  if (dialog == nullptr) {
    BLGetConsole()->PrintLog("Dialog not found: %s", file_);
    return false;
  }
  // Ownership passes to the raw member here; Load and the destructor delete it.
  m_dialog = dialog.release();
  m_dialog->Open();
  // A fresh dialog is put to sleep at once and needs Show(true) to wake.
  m_dialog->Sleep();
  return true;
}

void GameDialog::Show(bool show_) {
  if (m_dialog == nullptr) return;
  if (show_) {
    m_dialog->WakeUp();
  } else {
    m_dialog->Sleep();
  }
}

void GameDialog::Show(const char* element_, bool show_) {
  if (m_dialog == nullptr || element_ == nullptr) return;
  ScriptDialogElement* element = m_dialog->FindById(element_);
  if (element == nullptr || !element->IsUIElement()) return;
  if (show_) {
    element->WakeUp();
  } else {
    element->Sleep();
  }
}

const char* GameDialog::StaticText_GetText(const char* element_) {
  // The returned pointer refers to this shared buffer, so the next call, on any dialog, overwrites
  // the text. Callers must copy what they keep.
  static BLString s_text;
  ScriptDialogElement* element =
      FindOfClass(m_dialog, "StaticText_GetText", element_, kStaticText, "statictext");
  s_text = element != nullptr ? element->GetText().ToNarrow() : BLString("");
  return s_text.GetText();
}

bool GameDialog::StaticText_SetText(const char* element_, const char* text_) {
  ScriptDialogElement* element =
      FindOfClass(m_dialog, "StaticText_SetText", element_, kStaticText, "statictext");
  if (element == nullptr) return false;
  element->SetText(Wide(text_));
  return true;
}

const char* GameDialog::TextEdit_GetText(const char* element_) {
  // A separate buffer, so reading a text edit leaves an earlier static text result intact.
  static BLString s_text;
  ScriptDialogElement* element =
      FindOfClass(m_dialog, "TextEdit_GetText", element_, kTextEdit, "textedit");
  s_text = element != nullptr ? element->GetText().ToNarrow() : BLString("");
  return s_text.GetText();
}

bool GameDialog::TextEdit_SetText(const char* element_, const char* text_) {
  ScriptDialogElement* element =
      FindOfClass(m_dialog, "TextEdit_SetText", element_, kTextEdit, "textedit");
  if (element == nullptr) return false;
  element->SetText(Wide(text_));
  return true;
}

bool GameDialog::Togglebutton_GetValue(const char* toggleButton_) {
  ScriptDialogElement* element =
      FindOfClass(m_dialog, "Togglebutton_GetValue", toggleButton_, kToggleButton, "togglebutton");
  // False means either not pressed or not found; only the log tells them apart.
  return element != nullptr && element->IsDown();
}

bool GameDialog::Togglebutton_SetValue(const char* toggleButton_, bool down_) {
  ScriptDialogElement* element =
      FindOfClass(m_dialog, "Togglebutton_SetValue", toggleButton_, kToggleButton, "togglebutton");
  if (element == nullptr) return false;
  element->SetDown(down_);
  return true;
}
