// The one question the text manager's key markup ("§[action]") asks of the
// input manager: the display name of the first control bound to an action.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

class TextKeyNames {
 public:
  virtual ~TextKeyNames() = default;
  // action is an action name, optionally preceded by a binding context and
  // "." (split at the first "."; no dot is the empty context). True and the
  // control's display name in *name for the first control, in the input
  // manager's order, bound to it; false when none is.
  virtual bool GetBoundControlName(const BLString& action, BLWString* name) const = 0;
};

// Answers none for every action, so the markup shows the action's name. The
// text manager uses it until the input manager installs itself.
TextKeyNames& GetNoTextKeyNames();
