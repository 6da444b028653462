// SDialog: a script's dialog from an editor-toolkit XML file, its controls
// by name and its queue of click and change events. The toolkit is reached
// through ScriptDialogToolkit, which the toolkit installs while it exists;
// without it a dialog has no window and every control operation fails
// softly (null, -1, false).
//
// Every live dialog is in the SDialogRegistry, which deletes the dialogs of
// a script whose process ends. Not copyable.
//
// Main thread only.
#pragma once

#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/interp/ScriptApi.h"

#include <deque>

class XControl;

enum SDialogEventID { SDE_NONE = 0, SDE_CLICKED = 1, SDE_CHANGED = 2 };
enum SDialogType {
  SDT_NONE = 0,
  SDT_TITLE = 1,
  SDT_MOVE = 2,
  SDT_DEFAULT = 3,
  SDT_RESIZE = 4,
  SDT_HIDEBUTTON = 8
};

struct SDialogEvent {
  SDialogEventID id = SDE_NONE;
  XControl* sender = nullptr;
};

// What a toolkit dialog reports to its handler.
class ScriptDialogEventHandler {
 public:
  virtual ~ScriptDialogEventHandler() = default;
  // kind: the toolkit's event kind (5 a click, 10 a change); false: the
  // toolkit goes on handling it.
  virtual bool OnEvent(int kind, XControl* sender, bool fromDesktop) = 0;
};

// One dialog of the toolkit, its controls found by name.
class ScriptToolkitDialog {
 public:
  virtual ~ScriptToolkitDialog() = default;
  virtual void Show(bool show) = 0;
  virtual XControl* FindControl(const char* name) = 0;
  virtual void SetVisible(XControl* control, bool visible) = 0;
  virtual void SetActive(XControl* control, bool active) = 0;
  virtual const char* GetCaption(XControl* control) = 0;
  virtual void SetCaption(XControl* control, const char* text) = 0;
  // Check boxes and toggle buttons.
  virtual bool IsChecked(XControl* control) = 0;
  virtual void SetChecked(XControl* control, bool checked) = 0;
  // List boxes and drop-down lists.
  virtual int AddItem(XControl* list, const char* text) = 0;
  virtual void DeleteItem(XControl* list, int item) = 0;
  virtual void SelectItem(XControl* list, int item) = 0;
  virtual void ClearItems(XControl* list) = 0;
  virtual void SetListFlags(XControl* list, int flags) = 0;
  virtual int GetSelectedItem(XControl* list) = 0;
  // Null when the item does not exist.
  virtual const char* GetItemText(XControl* list, int item) = 0;
};

class ScriptDialogToolkit {
 public:
  virtual ~ScriptDialogToolkit() = default;
  // Null when the file gives no dialog. Position -1, -1: the toolkit
  // places it.
  virtual ScriptToolkitDialog* CreateDialog(const char* file, const char* title,
                                            ScriptDialogEventHandler* handler, int flags, int x,
                                            int y) = 0;

  // Not owned; null: none.
  static void Set(ScriptDialogToolkit* toolkit);
  static ScriptDialogToolkit* Get();
};

class TRXSCRIPT_API SDialog : public SDialogBase {
 public:
  explicit SDialog(const char* file_);
  SDialog(const char* file_, const char* title_, int flags_);
  ~SDialog() override;
  SDialog(const SDialog&) = delete;
  SDialog& operator=(const SDialog&) = delete;

  ScriptObject* GetScript() const override { return m_script; }

  XControl* GetControl(const char* element_);
  void Show(bool show_);
  void Show(const char* element_, bool show_);
  void Activate(const char* element_, bool active_);
  const char* GetCaption(const char* element_);
  void SetCaption(const char* element_, const char* text_);
  bool GetEvent(SDialogEvent& event_);
  bool CheckboxIsChecked(const char* checkbox_);
  void CheckboxSetChecked(const char* checkbox_, bool checked_);
  bool TogglebuttonIsDown(const char* toggleButton_);
  void TogglebuttonSetDown(const char* toggleButton_, bool down_);
  int ListboxAddItem(const char* listbox_, const char* itemText_);
  void ListboxDeleteItem(const char* listbox_, int item_);
  void ListboxSelect(const char* listbox_, int item_);
  void ListboxClear(const char* listbox_);
  void ListboxSetFlags(const char* listbox_, int flags_);
  int ListboxGetSelected(const char* listbox_);
  const char* ListboxGetItemText(const char* listbox_, int item_);
  int DropListAddItem(const char* droplist_, const char* itemText_);
  void DropListDeleteItem(const char* droplist_, int item_);
  int DropListGetSelected(const char* droplist_);
  void DropListSelect(const char* droplist_, int item_);
  const char* DropListGetItemText(const char* droplist_, int item_);
  void DropListClear(const char* droplist_);

 private:
  class EventQueue;
  void Create(const char* file, const char* title, int flags);

  ScriptObject* m_script = nullptr;
  EventQueue* m_queue = nullptr;
  ScriptToolkitDialog* m_dialog = nullptr;
};

TRXSCRIPT_API SDialog* LoadDialog(const char* file_);
TRXSCRIPT_API SDialog* LoadDialog(const char* file_, const char* title_, int flags_ = SDT_DEFAULT);
