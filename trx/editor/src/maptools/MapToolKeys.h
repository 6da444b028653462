// The modifier keys the map tools read at a 3D-view event: either key of a
// pair (or the input source's shared code for it) counts.
#pragma once

#include "editor/dialogs/EDialogHelpers.h"

inline bool IsShiftHeldAtEvent() {
  return IsModifierHeld(kModifierShift) || IsModifierHeld(kModifierLeftShift) ||
         IsModifierHeld(kModifierRightShift);
}

inline bool IsCtrlHeldAtEvent() {
  return IsModifierHeld(kModifierCtrl) || IsModifierHeld(kModifierLeftCtrl) ||
         IsModifierHeld(kModifierRightCtrl);
}

inline bool IsAltHeldAtEvent() {
  return IsModifierHeld(kModifierAlt) || IsModifierHeld(kModifierLeftAlt) ||
         IsModifierHeld(kModifierRightAlt);
}
