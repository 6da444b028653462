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
  // The devices are taken for the program and given back (a map load
  // gives them back while it reads).
  virtual void AcquireDevices() {}
  virtual void UnacquireDevices() {}
  // Control kinds of the pressed-control query.
  static constexpr int kControlButton = 14;
  static constexpr int kControlKey = 15;
  // Whether a control of the kind is held down now.
  virtual bool IsControlOfKindPressed(int kind) const {
    (void)kind;
    return false;
  }
  // Binds the control to the action of a context ("ui.LeftClick"). A control
  // or action the manager does not know is reported by it and skipped.
  virtual void Bind(const char* control, const char* action) { (void)control, (void)action; }
  // Takes every control off the named action.
  virtual void UnBind(const char* action) { (void)action; }
  // Takes the control's hard binding off.
  virtual void HardUnbind(const char* control) { (void)control; }
  // True while a key of the modifier is held (either Shift, either Ctrl,
  // either Alt); false without devices.
  enum class Modifier { Shift, Ctrl, Alt };
  virtual bool IsModifierHeld(Modifier modifier) const {
    (void)modifier;
    return false;
  }
};

// The installed input manager; null while there is none.
ActionInput* GetActionInput();
// Installs the input manager (null: none). The caller keeps ownership and
// uninstalls it before destroying it.
void SetActionInput(ActionInput* input);
