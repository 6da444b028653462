// What the action dispatcher and its contexts need of the input manager:
// named input actions with a handler that the manager calls when a bound
// control changes, and the active binding set. The input subsystem installs
// its manager here; until then there is none and nothing is registered.
// Main thread only.
#pragma once

#include <functional>

#include "baselib/text/BLString.h"

// Receives the action's input value.
using ActionHandler = std::function<void(float value)>;

class ActionInput {
 public:
  virtual ~ActionInput() = default;
  // Registers or replaces the named input action.
  virtual void RegisterAction(const BLString& name, const ActionHandler& handler) = 0;
  // Makes the binding set the one the controls are looked up in.
  virtual void SetActiveBindingSet(const BLString& name) = 0;
};

// The installed input manager; null while there is none.
ActionInput* GetActionInput();
// Installs the input manager (null: none). The caller keeps ownership and
// uninstalls it before destroying it.
void SetActionInput(ActionInput* input);
