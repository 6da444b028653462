// InputManager: owns the input devices, lists their controls and connects
// them to the program's named actions. An action is bound to a control per
// binding context ("ui.LeftClick" on "Mouse0.Button0"); a change of the
// control reaches the action bound in the current context, negated when that
// binding is inverted. A control may also carry one hard binding, which gets
// every change in every mode and context.
//
// A singleton: made on first use (or by Input::Initialize), destroyed by
// Input::Shutdown or at program exit; the getter makes it again after that.
// While it exists it is the framework's ActionInput, the text manager's key
// names and the prototype tools' devices.
//
// Main thread only; the window callbacks run inside the message pump.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "framework/actions/ActionInput.h"
#include "gfx/text/TextKeyNames.h"
#include "input/devices/InputDevice.h"
#include "world/prototypes/EPrototypeManagerServices.h"

class BLConsoleVar;
class DeviceKeyboard;
class DeviceMouse;

// The mouse speed, 1..100 (default 60), saved with the configuration.
extern BLConsoleVar s_mousespeed;

class InputManager final : public BLSingleton,
                           public ActionInput,
                           public TextKeyNames,
                           public EPrototypeInputDevices {
 public:
  // One binding of a control in a context.
  struct Binding {
    BLString action;
    bool inverted = false;
  };
  using ContextBindings = std::map<BLString, std::unique_ptr<Binding>, BLNameLess>;
  struct ControlBindings {
    InputControl* control = nullptr;
    ContextBindings contexts;
  };

  static InputManager* GetInstance();
  // The manager when it exists; never makes one.
  static InputManager* Peek();
  static void DestroyInstance();

  // --- actions and bindings ---
  // Adds the action, or replaces the handler of an action of that name
  // (controls bound before keep the handler they were bound with).
  void RegisterAction(const BLString& name, const ActionHandler& handler) override;
  // Binds the control to the action named by "[context.]action".
  // False, with a "?" line, for an unknown control or action. A control
  // bound in the context already keeps that binding, and the call still
  // succeeds. A new binding starts inverted when a binding of the action is.
  bool Bind(const BLString& control, const BLString& action);
  void Bind(const char* control, const char* action) override {
    Bind(BLString(control), BLString(action));
  }
  // Takes the action named by "context.action" (or a bare action) off every
  // control; false, with a "?" line, for an unknown action.
  bool UnBind(const BLString& action);
  void UnBind(const char* action) override { UnBind(BLString(action)); }
  // False, with a "?" line, for an unknown control.
  bool HardBind(const char* control, const ActionHandler& callback);
  void HardUnbind(const char* control) override;
  bool IsInverted(const InputControl* control, const BLString& context) const;
  // Nothing when the control has no binding in the context.
  void SetControlInverted(const InputControl* control, const BLString& context, bool inverted);
  // Every binding of the action in the context, on every control.
  void SetActionInverted(const BLString& context, const BLString& action, bool inverted);
  // The first control, in creation order, bound to the action named by
  // "context.action" in that context; null when none is.
  InputControl* FindControlForAction(const BLString& action) const;
  // The console listing of "bind" without arguments.
  void ListBindings() const;
  const std::map<BLString, ActionHandler, BLNameLess>& GetActions() const { return m_actions; }
  // Bindings by control creation order.
  const std::map<int, ControlBindings>& GetBindings() const { return m_bindings; }

  // --- the context and the mode ---
  void SetActiveBindingSet(const BLString& name) override { m_context = name; }
  const BLString& GetCurrentContext() const { return m_context; }
  // Sets the mode of every device when it differs from the last one set.
  void SetMode(int mode);
  int GetMode() const { return m_mode; }

  // --- devices ---
  void AcquireDevices() override;
  void UnacquireDevices() override;
  // Gives the manager a device that initialised: its id, the system mouse
  // and keyboard, "Device %i (\"%s\") registered%s".
  void RegisterDevice(std::unique_ptr<InputDevice> device);
  InputDevice* FindDevice(int id) const;
  InputControl* FindControl(const char* name) const;
  const std::map<int, std::unique_ptr<InputDevice>>& GetDevices() const { return m_devices; }
  const std::vector<InputControl*>& GetControls() const { return m_controls; }
  DeviceMouse* GetSystemMouse() const { return m_systemMouse; }
  DeviceKeyboard* GetSystemKeyboard() const { return m_systemKeyboard; }
  // Devices of the type registered so far (InputDevice::Type).
  int GetDeviceCounter(int type) const;
  // Called by the devices as they make and destroy their controls.
  void AddControl(InputControl* control);
  void ForgetControls(const InputDevice* device);

  // --- state queries ---
  // The first device's held control, in id order; null when none is.
  InputControl* GetActiveControl() const;
  bool NoControlActive() const { return GetActiveControl() == nullptr; }
  bool IsControlOfKindPressed(int kind) const override;
  bool IsModifierHeld(Modifier modifier) const override;
  // Whether the system keyboard holds the key of the scan code.
  bool IsKeyDown(int scanCode) const;

  // --- text keys ---
  bool GetBoundControlName(const BLString& action, BLWString* name) const override;

  // --- the main window's messages ---
  static void OnWindowCharacter(int character);
  static void OnWindowKey(int virtualKey, int pressed);
  static void OnWindowActivate(bool active);

 private:
  template <class T>
  friend class BLSingletonOf;
  InputManager();
  ~InputManager() override;

  static int UpdateDevices();
  static int OnCrash();

  int m_mouseCounter = 0;
  int m_keyboardCounter = 0;
  int m_gameCounter = 0;
  int m_unidentifiedCounter = 0;
  int m_genericCounter = 0;
  int m_nextId = 0;
  std::map<int, std::unique_ptr<InputDevice>> m_devices;
  std::vector<InputControl*> m_controls;
  std::map<BLString, ActionHandler, BLNameLess> m_actions;
  std::map<int, ControlBindings> m_bindings;
  int m_mode = kInputModeActions;
  BLString m_context;
  DeviceMouse* m_systemMouse = nullptr;
  DeviceKeyboard* m_systemKeyboard = nullptr;
  int m_nextSerial = 0;
};

// Splits an action name "[context.]action" at its first ".": the context before it,
// the action after it; without one the context is empty.
void SplitActionSpec(const BLString& spec, BLString* context, BLString* action);
