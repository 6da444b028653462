/*
 * Shows a dialog whose layout comes from the file named at construction, and reports clicks and
 * finished text edits on its elements to the mission by dialog and element id. Every event,
 * reported or not, then goes on to the normal dialog handling.
 */
#include "Gui/screens/UIScriptDialog.h"

#include "Gui/services/UIGameServices.h"

UIScriptDialog::UIScriptDialog(const char* file) : m_file(file) {}

const char* UIScriptDialog::GetClassName() const {
  return "UIScriptDialog";
}

bool UIScriptDialog::LoadLayout() {
  return LoadFile(m_file);
}

bool UIScriptDialog::HandleEvent(const UIEvent& event) {
  const int type = event.GetType();
  UIElement* sender = event.GetSender();
  // Events come down the whole tree: only this dialog's own elements are
  // reported as its elements.
  bool own = false;
  // A null sender leaves own false, so the sender can be used without a further test below.
  for (const UIElement* e = sender; e != nullptr && !own; e = e->GetParent()) own = e == this;
  if (own && sender != this && (type == 0 || type == 9)) {
    UIGameServices* game = UIGameServices::Get();
    BLString dialogId = GetId(), elementId = sender->GetId();
    if (type == 0)
      game->EMissionOnClickedElement(dialogId, elementId);
    else
      game->EMissionOnTextEditFinished(dialogId, elementId);
  }
  return UIDialog::HandleEvent(event);
}
