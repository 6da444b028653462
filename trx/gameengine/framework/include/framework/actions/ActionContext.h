// ActionContext: a receiver of dispatched actions (the user interface's, for
// example). A context registers itself with the action dispatcher when it is
// made and unregisters itself when it goes; while it is the active context
// the dispatcher hands it every action executed. Main thread only.
#pragma once

#include "baselib/text/BLString.h"

class ActionContext {
 public:
  // Not active; registered with the dispatcher under name.
  ActionContext(const char* name, const char* bindingSet);
  virtual ~ActionContext();
  ActionContext(const ActionContext&) = delete;
  ActionContext& operator=(const ActionContext&) = delete;

  // Handles an action with its input value.
  virtual void OnAction(int id, float value) = 0;
  // Makes the context's binding set the input manager's active one.
  virtual void OnActivate();
  virtual void OnDeactivate() {}

  const BLString& GetName() const { return m_name; }
  const BLString& GetBindingSet() const { return m_bindingSet; }
  bool IsActive() const { return m_active; }

 private:
  friend class ActionDispatcher;

  BLString m_name;
  BLString m_bindingSet;
  bool m_active = false;
};
