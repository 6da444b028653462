// GameDialog: a script's dialog of the game's XML interface. It loads one
// layout (asleep until shown), shows and hides it or its elements, and
// reads and writes its static texts, text edits and toggle buttons by
// element id. Clicks and finished edits go to the current mission script's
// OnClickedElement(dialogId, elementId) and OnTextEditFinished through
// EMission, with the ids as arguments (the interface's dialog calls them).
//
// The dialogs belong to the game's user interface, reached through
// ScriptDialogServices (installed by the interface; the default makes no
// dialog). The layout file comes from script text: it is taken only as a
// virtual path of the game's data.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

#include <memory>

class BLWString;

// An element of a script dialog as the services show it.
class ScriptDialogElement {
 public:
  virtual ~ScriptDialogElement() = default;
  // The interface class: "UIStaticText", "UITextEdit", "UIToggleButton", ...
  virtual const char* GetClassName() const = 0;
  // Whether it is an interface element that sleeps and wakes.
  virtual bool IsUIElement() const = 0;
  virtual void Sleep() = 0;
  virtual void WakeUp() = 0;
  // The text of a static text or text edit; a static text shows the
  // localised form of what it is given.
  virtual BLWString GetText() const = 0;
  virtual void SetText(const BLWString& text) = 0;
  // A toggle button's state.
  virtual bool IsDown() const = 0;
  virtual void SetDown(bool down) = 0;
};

// A loaded script dialog (the interface's UIScriptDialog).
class ScriptDialogWindow {
 public:
  virtual ~ScriptDialogWindow() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Sleep() = 0;
  virtual void WakeUp() = 0;
  // The element of that id; null when there is none. Owned by the dialog.
  virtual ScriptDialogElement* FindById(const char* id) = 0;
};

class ScriptDialogServices {
 public:
  virtual ~ScriptDialogServices() = default;
  // The dialog built from the layout file (a virtual path that exists);
  // null when none could be made.
  virtual std::unique_ptr<ScriptDialogWindow> CreateDialog(const char* file) {
    (void)file;
    return nullptr;
  }

  // Never null; Set(nullptr) installs the default again.
  static ScriptDialogServices* Get();
  static void Set(ScriptDialogServices* services);
};

class TRXSCRIPT_API GameDialog {
 public:
  GameDialog();
  // Closes and deletes a loaded dialog.
  ~GameDialog();

  // The dialog there before goes first. False for a null name, and with
  // "Dialog not found: %s" for a file that is not a file of the game's data.
  bool Load(const char* file_);
  // Wakes or puts to sleep the dialog, or one of its elements.
  void Show(bool show_);
  void Show(const char* element_, bool show_);
  // The element's text; "" without a dialog, for a missing element or one
  // of another kind (with the line). Valid until the next call of the same
  // function.
  const char* StaticText_GetText(const char* element_);
  bool StaticText_SetText(const char* element_, const char* text_);
  const char* TextEdit_GetText(const char* element_);
  bool TextEdit_SetText(const char* element_, const char* text_);
  bool Togglebutton_GetValue(const char* toggleButton_);
  bool Togglebutton_SetValue(const char* toggleButton_, bool down_);

 private:
  // Not copied: a dialog has one owner. The bodies only log.
  GameDialog(const GameDialog& other);
  GameDialog& operator=(const GameDialog& other);

  ScriptDialogWindow* m_dialog;
};
