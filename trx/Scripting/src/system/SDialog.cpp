/*
 * Gives scripts dialogs whose real work is done by a toolkit that the host installs. Creating an
 * SDialog makes an event queue, hands it to the toolkit's new dialog as its handler, ties the
 * dialog to the running script and enters it in the registry. From then on control events collect
 * in the queue until the script polls them with GetEvent, while the other methods look up a
 * control by name and pass the call on. Without a toolkit, or with an unknown control, setters do
 * nothing and getters return null, false or -1.
 */
#include "Scripting/system/SDialog.h"

#include "Scripting/host/ScriptManager.h"

namespace {

// Not owned: Set just stores the pointer, and nothing here deletes it.
ScriptDialogToolkit* g_dialogToolkit = nullptr;

// Goes from manager to process to script; a missing link at any step gives null, and the dialog is
// then tied to no script.
ScriptObject* CurrentDialogScript() {
  ScriptManager* manager = ScriptManager::Existing();
  ScriptProcess* process = manager != nullptr ? manager->GetCurrentProcess() : nullptr;
  return process != nullptr ? process->script : nullptr;
}

}  // namespace

// Clicks and changes of the dialog's controls, oldest first.
class SDialog::EventQueue final : public ScriptDialogEventHandler {
 public:
  // Kind 5 is queued as a click and kind 10 as a change; other kinds, and events from the desktop,
  // leave no entry. The answer is false on every path, queued or not.
  bool OnEvent(int kind, XControl* sender, bool fromDesktop) override {
    if (fromDesktop) return false;
    if (kind == 5) m_events.push_back(SDialogEvent{SDE_CLICKED, sender});
    if (kind == 10) m_events.push_back(SDialogEvent{SDE_CHANGED, sender});
    return false;
  }
  // Removes one event per call. On an empty queue it returns false and leaves *event untouched, so
  // a script can loop until false to drain it.
  bool Take(SDialogEvent* event) {
    if (m_events.empty()) return false;
    *event = m_events.front();
    m_events.pop_front();
    return true;
  }

 private:
  std::deque<SDialogEvent> m_events;
};

void ScriptDialogToolkit::Set(ScriptDialogToolkit* toolkit) {
  g_dialogToolkit = toolkit;
}

ScriptDialogToolkit* ScriptDialogToolkit::Get() {
  return g_dialogToolkit;
}

// The file name serves as the title too.
SDialog::SDialog(const char* file_) {
  Create(file_, file_, SDT_DEFAULT);
}

SDialog::SDialog(const char* file_, const char* title_, int flags_) {
  Create(file_, title_, flags_);
}

// The queue has to be made first, since the toolkit's dialog receives it as its event handler.
// Null texts are passed on as empty ones.
void SDialog::Create(const char* file, const char* title, int flags) {
  m_queue = new EventQueue();
  if (ScriptDialogToolkit* toolkit = ScriptDialogToolkit::Get(); toolkit != nullptr) {
    m_dialog = toolkit->CreateDialog(file != nullptr ? file : "", title != nullptr ? title : "",
                                     m_queue, flags, -1, -1);
  }
  m_script = CurrentDialogScript();
  // The registry hears of the script's end (unless another listener came
  // first) and deletes its dialogs then.
  if (m_script != nullptr) m_script->SetListener(EScriptCallbackRegistry::GetInstance());
  SDialogRegistry::GetInstance()->Add(this);
}

// Leaves the registry first, so that it keeps no pointer to a dialog that is going away. The
// toolkit's dialog is deleted before the queue because it was given the queue as its handler.
SDialog::~SDialog() {
  SDialogRegistry::GetInstance()->Remove(this);
  delete m_dialog;
  delete m_queue;
}

// The gate for the methods that take an element name: a control is found only when m_dialog
// exists, which is why they use m_dialog without testing it again.
XControl* SDialog::GetControl(const char* element_) {
  return m_dialog != nullptr && element_ != nullptr ? m_dialog->FindControl(element_) : nullptr;
}

void SDialog::Show(bool show_) {
  if (m_dialog != nullptr) m_dialog->Show(show_);
}

void SDialog::Show(const char* element_, bool show_) {
  if (XControl* control = GetControl(element_)) m_dialog->SetVisible(control, show_);
}

void SDialog::Activate(const char* element_, bool active_) {
  if (XControl* control = GetControl(element_)) m_dialog->SetActive(control, active_);
}

const char* SDialog::GetCaption(const char* element_) {
  XControl* control = GetControl(element_);
  return control != nullptr ? m_dialog->GetCaption(control) : nullptr;
}

void SDialog::SetCaption(const char* element_, const char* text_) {
  if (XControl* control = GetControl(element_)) m_dialog->SetCaption(control, text_ ? text_ : "");
}

// Events are taken oldest first; event_ is filled only when the result is true.
bool SDialog::GetEvent(SDialogEvent& event_) {
  return m_queue->Take(&event_);
}

bool SDialog::CheckboxIsChecked(const char* checkbox_) {
  XControl* control = GetControl(checkbox_);
  return control != nullptr && m_dialog->IsChecked(control);
}

void SDialog::CheckboxSetChecked(const char* checkbox_, bool checked_) {
  if (XControl* control = GetControl(checkbox_)) m_dialog->SetChecked(control, checked_);
}

// Toggle buttons share the checkbox calls: down is the same state as checked.
bool SDialog::TogglebuttonIsDown(const char* toggleButton_) {
  return CheckboxIsChecked(toggleButton_);
}

void SDialog::TogglebuttonSetDown(const char* toggleButton_, bool down_) {
  CheckboxSetChecked(toggleButton_, down_);
}

// Returns -1 when the control is not found, otherwise whatever the dialog answers.
int SDialog::ListboxAddItem(const char* listbox_, const char* itemText_) {
  XControl* control = GetControl(listbox_);
  return control != nullptr ? m_dialog->AddItem(control, itemText_ ? itemText_ : "") : -1;
}

void SDialog::ListboxDeleteItem(const char* listbox_, int item_) {
  if (XControl* control = GetControl(listbox_)) m_dialog->DeleteItem(control, item_);
}

void SDialog::ListboxSelect(const char* listbox_, int item_) {
  if (XControl* control = GetControl(listbox_)) m_dialog->SelectItem(control, item_);
}

void SDialog::ListboxClear(const char* listbox_) {
  if (XControl* control = GetControl(listbox_)) m_dialog->ClearItems(control);
}

void SDialog::ListboxSetFlags(const char* listbox_, int flags_) {
  if (XControl* control = GetControl(listbox_)) m_dialog->SetListFlags(control, flags_);
}

int SDialog::ListboxGetSelected(const char* listbox_) {
  XControl* control = GetControl(listbox_);
  return control != nullptr ? m_dialog->GetSelectedItem(control) : -1;
}

const char* SDialog::ListboxGetItemText(const char* listbox_, int item_) {
  XControl* control = GetControl(listbox_);
  return control != nullptr ? m_dialog->GetItemText(control, item_) : nullptr;
}

// Drop lists go through the listbox methods, so the same results hold for missing controls and
// null texts.
int SDialog::DropListAddItem(const char* droplist_, const char* itemText_) {
  return ListboxAddItem(droplist_, itemText_);
}

void SDialog::DropListDeleteItem(const char* droplist_, int item_) {
  ListboxDeleteItem(droplist_, item_);
}

int SDialog::DropListGetSelected(const char* droplist_) {
  return ListboxGetSelected(droplist_);
}

void SDialog::DropListSelect(const char* droplist_, int item_) {
  ListboxSelect(droplist_, item_);
}

const char* SDialog::DropListGetItemText(const char* droplist_, int item_) {
  return ListboxGetItemText(droplist_, item_);
}

void SDialog::DropListClear(const char* droplist_) {
  ListboxClear(droplist_);
}

// The new dialog is in the registry as well, and deleting it takes it out again.
SDialog* LoadDialog(const char* file_) {
  return new SDialog(file_);
}

SDialog* LoadDialog(const char* file_, const char* title_, int flags_) {
  return new SDialog(file_, title_, flags_);
}
