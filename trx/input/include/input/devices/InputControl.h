// One bindable control of an input device: an axis half, a button, a key or
// a hat half, named for bindings ("Keyboard0.W", "Mouse0.X0-",
// "Mouse0.Button1"). The device that creates it owns it; the input manager
// lists it and binds actions to it.
//
// Main thread only.
#pragma once

#include <map>

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "framework/actions/ActionInput.h"
#include "input/backend/InputBackend.h"

// What a control is; an axis's two halves are two controls.
enum ControlKind {
  kControlUnknownNeg = 0,
  kControlUnknownPos = 1,
  kControlXPos = 2,
  kControlXNeg = 3,
  kControlYPos = 4,
  kControlYNeg = 5,
  kControlZPos = 6,
  kControlZNeg = 7,
  kControlRxPos = 8,
  kControlRxNeg = 9,
  kControlRyPos = 10,
  kControlRyNeg = 11,
  kControlRzPos = 12,
  kControlRzNeg = 13,
  kControlButton = 14,
  kControlKey = 15,
  kControlPovPos = 16,
  kControlPovNeg = 17,
  kControlSliderPos = 18,
  kControlSliderNeg = 19,
};

class InputControl {
 public:
  // The action handlers bound to the control, by binding context.
  std::map<BLString, ActionHandler, BLNameLess> handlers;
  // The short name shown in texts ("X-", "BUTTON1", "W").
  BLWString displayName;
  // The device's own name of the object.
  BLString objectName;
  // The full name bindings use.
  BLString controlName;
  inputbackend::ObjectKind objectType = inputbackend::ObjectKind::Other;
  int kind = kControlUnknownNeg;
  // An axis half: the part of the axis range it covers; a key: low is the
  // scan code.
  int low = 0;
  int high = 0;
  // Receives every reported change, in every mode; empty by default.
  ActionHandler hardBind;
  // The control's place in the creation order of all controls; bindings are
  // visited in this order.
  int serial = 0;

  // Calls the handler bound for the input manager's current context, with
  // the value negated when that binding is inverted.
  void Dispatch(float value);
};
