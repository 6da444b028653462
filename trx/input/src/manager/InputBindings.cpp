// The input manager's actions and bindings.
#include "baselib/console/BLConsole.h"
#include "input/devices/InputControl.h"
#include "input/manager/InputManager.h"

// Without a dot the whole text is the action and the context is empty, so "Forward" gives "" and
// "Forward", while "menu.Up" gives "menu" and "Up". The empty context is an ordinary key in the
// binding maps, not a wildcard.
void SplitActionSpec(const BLString& spec, BLString* context, BLString* action) {
  const int dot = spec.Find('.');
  if (dot < 0) {
    *context = "";
    *action = spec;
    return;
  }
  *context = spec.Left(dot);
  *action = spec.Mid(dot + 1, spec.Length());
}

// Registering a name again replaces its handler here, but controls already bound keep the handler
// that Bind gave them earlier.
void InputManager::RegisterAction(const BLString& name, const ActionHandler& handler) {
  m_actions[name] = handler;
}

// Connects one control to one action in one context. Both names are checked before m_bindings is
// touched, so a failed call leaves no empty entry behind.
bool InputManager::Bind(const BLString& controlName, const BLString& spec) {
  InputControl* control = FindControl(controlName);
  if (control == nullptr) {
    BLGetConsole()->PrintLog("?InputManager::Bind(): unknown control \"%s\"\n", controlName);
    return false;
  }
  BLString context, action;
  SplitActionSpec(spec, &context, &action);
  const auto handler = m_actions.find(action);
  if (handler == m_actions.end()) {
    BLGetConsole()->PrintLog("?InputManager::Bind(): unknown action \"%s\"\n", action);
    return false;
  }
  // The entry is made on the control's first binding and keyed by serial, the same key IsInverted
  // uses during dispatch.
  ControlBindings& entry = m_bindings[control->serial];
  entry.control = control;
  auto record = std::make_unique<Binding>();
  record->action = action;
  // The new binding takes the action's inversion (the last binding found).
  for (const auto& [serial, bound] : m_bindings) {
    // All contexts are searched, not just the one being bound: if "Up" is inverted in one context,
    // a new "menu.Up" starts inverted too.
    for (const auto& [boundContext, binding] : bound.contexts) {
      if (BLStrICmp(binding->action, action) == 0) record->inverted = binding->inverted;
    }
  }
  // A binding in the context already stays; the new record is dropped.
  entry.contexts.emplace(context, std::move(record));
  // Like the record above, this leaves an existing entry alone, so the handler and the record for
  // a context keep describing the same action.
  control->handlers.emplace(context, handler->second);
  return true;
}

// Removes the action from every control that holds it in the given context; "menu.Up" leaves a
// plain "Up" binding in place. The result tells whether the action is registered, not whether a
// binding was found.
bool InputManager::UnBind(const BLString& spec) {
  BLString context, action;
  SplitActionSpec(spec, &context, &action);
  if (m_actions.find(action) == m_actions.end()) {
    BLGetConsole()->PrintLog("?InputManager::UnBind(): unknown action \"%s\"\n", action);
    return false;
  }
  for (auto it = m_bindings.begin(); it != m_bindings.end();) {
    ControlBindings& entry = it->second;
    const auto binding = entry.contexts.find(context);
    // A control holds one action per context, and that may be a different one, which has to stay.
    if (binding != entry.contexts.end() && BLStrICmp(binding->second->action, action) == 0) {
      // Both halves of the binding must go: Dispatch calls what is in handlers, while the lookups
      // and the listing read m_bindings.
      entry.control->handlers.erase(context);
      entry.contexts.erase(binding);
    }
    // An entry without contexts is dropped. Taking the iterator from erase keeps the loop off the
    // element just destroyed.
    it = entry.contexts.empty() ? m_bindings.erase(it) : std::next(it);
  }
  return true;
}

// Sets the control's single direct callback, replacing an earlier one. It needs no registered
// action or context and is not recorded in m_bindings, so UnBind and ListBindings do not see it.
bool InputManager::HardBind(const char* controlName, const ActionHandler& callback) {
  InputControl* control = FindControl(controlName);
  if (control == nullptr) {
    BLGetConsole()->PrintLog("?InputManager::HardBind(): unknown control \"%s\"\n", controlName);
    return false;
  }
  control->hardBind = callback;
  return true;
}

void InputManager::HardUnbind(const char* controlName) {
  InputControl* control = FindControl(controlName);
  if (control == nullptr) {
    BLGetConsole()->PrintLog("?InputManager::HardUnbind(): unknown control \"%s\"\n", controlName);
    return;
  }
  control->hardBind = ActionHandler();
}

// Answers false for a control or context without a binding. It uses find so that asking never
// creates an entry.
bool InputManager::IsInverted(const InputControl* control, const BLString& context) const {
  const auto it = m_bindings.find(control->serial);
  if (it == m_bindings.end()) return false;
  const auto binding = it->second.contexts.find(context);
  return binding != it->second.contexts.end() && binding->second->inverted;
}

// Changes this one binding only; other controls bound to the same action keep their setting.
// Without a binding nothing is stored for later.
void InputManager::SetControlInverted(const InputControl* control, const BLString& context,
                                      bool inverted) {
  const auto it = m_bindings.find(control->serial);
  if (it == m_bindings.end()) return;
  const auto binding = it->second.contexts.find(context);
  if (binding != it->second.contexts.end()) binding->second->inverted = inverted;
}

// Sets the flag on every control that holds the action in exactly this context. An empty context
// reaches only bindings made without one.
void InputManager::SetActionInverted(const BLString& context, const BLString& action,
                                     bool inverted) {
  for (auto& [serial, entry] : m_bindings) {
    const auto binding = entry.contexts.find(context);
    if (binding != entry.contexts.end() && BLStrICmp(binding->second->action, action) == 0) {
      binding->second->inverted = inverted;
    }
  }
}

// Several controls may hold the action; the first one met in m_bindings is returned, and null when
// there is none.
InputControl* InputManager::FindControlForAction(const BLString& spec) const {
  BLString context, action;
  SplitActionSpec(spec, &context, &action);
  for (const auto& [serial, entry] : m_bindings) {
    const auto binding = entry.contexts.find(context);
    if (binding != entry.contexts.end() && BLStrICmp(binding->second->action, action) == 0) {
      return entry.control;
    }
  }
  return nullptr;
}

// The action may carry a context, as in "menu.Up", because the lookup splits it. On false, name is
// left as it was.
bool InputManager::GetBoundControlName(const BLString& action, BLWString* name) const {
  const InputControl* control = FindControlForAction(action);
  if (control == nullptr) return false;
  *name = control->displayName;
  return true;
}

void InputManager::ListBindings() const {
  BLConsole* console = BLGetConsole();
  console->Print("!Actions bound:\n");
  for (const auto& [serial, entry] : m_bindings) {
    for (const auto& [context, binding] : entry.contexts) {
      if (context.Length() == 0) {
        console->Print("%s: %s", binding->action, entry.control->controlName);
      } else {
        console->Print("%s.%s: %s", context, binding->action, entry.control->controlName);
      }
    }
  }
  console->Print("--------");
  console->Print("!Actions unbound:\n");
  for (const auto& [name, handler] : m_actions) {
    // An action counts as bound when any control holds it in any context, so the whole of
    // m_bindings is searched for each name.
    bool bound = false;
    for (const auto& [serial, entry] : m_bindings) {
      for (const auto& [context, binding] : entry.contexts) {
        if (BLStrICmp(binding->action, name) == 0) bound = true;
      }
    }
    if (!bound) console->Print("%s", name);
  }
  console->Print("--------");
}
