// The input manager's console commands and its variable.
#include <cstdlib>

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/text/BLArgList.h"
#include "input/manager/InputManager.h"

namespace {

// Only the phase before the change is checked; other phases pass. Text that is not a number reads
// as 0 and falls below the lower limit, so "abc" is refused just as "0" is.
bool CheckMouseSpeed(BLConsoleVar*, int phase, const char* valueText) {
  if (phase != BLConsoleVar::kBeforeChange) return true;
  const int speed = std::atoi(valueText);
  if (speed >= 1 && speed <= 100) return true;
  BLGetConsole()->Print("?s_mousespeed: valid range 1..100\n");
  return false;
}

// Only "on", in any case, means on; every other word, "1" and "yes" included, means off.
bool IsOn(const BLString& word) {
  return BLStrICmp(word, "on") == 0;
}

// Takes the action first and then its controls, so "bind Forward Keyboard0.W Keyboard0.Up" makes
// two bindings. Without arguments it lists the bindings.
bool BindCommand(const BLString& line) {
  InputManager* manager = InputManager::GetInstance();
  const BLArgList args(line);
  if (args.GetCount() == 0) {
    manager->ListBindings();
    return true;
  }
  if (args.GetCount() == 1) {
    BLGetConsole()->Print("Usage: bind <action> <control> [more controls]\n");
    return true;
  }
  const BLString& action = args.GetArg(0);
  for (int i = 1; i < args.GetCount(); ++i) {
    const BLString& control = args.GetArg(i);
    // Bind expects the control first, the reverse of the command's order. A control that fails is
    // reported and the loop goes on with the next.
    if (manager->Bind(control, action)) {
      BLGetConsole()->DebugLog("Action %s bound to %s\n", action, control);
    } else {
      BLGetConsole()->Print("?Could not bind action %s to %s\n", action, control);
    }
  }
  return true;
}

bool UnbindCommand(const BLString& line) {
  InputManager* manager = InputManager::GetInstance();
  const BLArgList args(line);
  if (args.GetCount() == 0) {
    manager->ListBindings();
    return true;
  }
  for (int i = 0; i < args.GetCount(); ++i) {
    // Each argument is an action of its own, optionally with a context. UnBind prints its own
    // message for an unknown action, so a failure needs no output here.
    if (manager->UnBind(args.GetArg(i))) BLGetConsole()->Print("%s unbound\n", args.GetArg(i));
  }
  return true;
}

bool InvertControlCommand(const BLString& line) {
  const BLArgList args(line);
  if (args.GetCount() != 2 && args.GetCount() != 3) {
    BLGetConsole()->Print("?Usage: invertcontrol [context] <control> <on|off>");
    return false;
  }
  // With three words the first is the context and the name moves from index 0 to 1; the on/off
  // word is the last in both forms.
  const bool withContext = args.GetCount() == 3;
  const BLString context = withContext ? args.GetArg(0) : BLString();
  const BLString& name = args.GetArg(withContext ? 1 : 0);
  InputManager* manager = InputManager::GetInstance();
  for (const auto& [id, device] : manager->GetDevices()) {
    // The search ends at the first device that knows the name, so one control at most is changed.
    if (const InputControl* control = device->FindControlByName(name)) {
      manager->SetControlInverted(control, context, IsOn(args.GetArg(args.GetCount() - 1)));
      break;
    }
  }
  return true;
}

// The context is a separate word here: "invertaction menu Up on". SetActionInverted compares the
// action as given and does not split a dotted name as bind does.
bool InvertActionCommand(const BLString& line) {
  const BLArgList args(line);
  if (args.GetCount() != 2 && args.GetCount() != 3) {
    BLGetConsole()->Print("?Usage: invertaction [context] <action> <on|off>");
    return false;
  }
  const bool withContext = args.GetCount() == 3;
  const BLString context = withContext ? args.GetArg(0) : BLString();
  InputManager::GetInstance()->SetActionInverted(context, args.GetArg(withContext ? 1 : 0),
                                                 IsOn(args.GetArg(args.GetCount() - 1)));
  return true;
}

bool DevicesCommand(const BLString&) {
  BLConsole* console = BLGetConsole();
  console->Print("Input devices:\n");
  for (const auto& [id, device] : InputManager::GetInstance()->GetDevices()) {
    // The number printed is the id that the controls command takes as its argument.
    console->Print("%i: %s (%i controls)\n", id, device->GetInstanceName(),
                   device->GetControlCount());
  }
  return true;
}

bool ControlsCommand(const BLString& line) {
  BLConsole* console = BLGetConsole();
  const BLArgList args(line);
  if (args.GetCount() == 0) {
    console->Print("Usage: controls <device>\n");
    return false;
  }
  const int id = std::atoi(args.GetArg(0));
  const InputDevice* device = InputManager::GetInstance()->FindDevice(id);
  if (device == nullptr) {
    console->Print("?Unknown device %i\n", id);
    return false;
  }
  console->Print("Controls available on device \"%s\":\n", device->GetInstanceName());
  for (int i = 0; i < device->GetControlCount(); ++i) {
    const InputControl* control = device->GetControl(i);
    // The first name is the one that bind accepts; the second is the name stored for the device's
    // object.
    console->Print("%s:\t\"%s\"\n", control->controlName, control->objectName);
  }
  return true;
}

// These objects exist independently of the input manager; the handlers that need it ask for the
// instance only when they run.
BLCommand g_bindCommand("bind", BindCommand);
BLCommand g_unbindCommand("unbind", UnbindCommand);
BLCommand g_invertControlCommand("invertcontrol", InvertControlCommand);
BLCommand g_invertActionCommand("invertaction", InvertActionCommand);
BLCommand g_devicesCommand("devices", DevicesCommand);
BLCommand g_controlsCommand("controls", ControlsCommand);

}  // namespace

// The default of 60 lies within the range that CheckMouseSpeed accepts. The variable stands
// outside the unnamed namespace, so other source files can refer to it.
BLConsoleVar s_mousespeed("s_mousespeed", 60, BLConsoleVar::kPersistent, CheckMouseSpeed);
