// Text of the audio's XML files: attribute values are wide; the audio keeps
// narrow names and paths.
#pragma once

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

// The narrow text of an attribute value; empty for a missing one.
inline BLString ANarrow(const char16_t* text) {
  return text != nullptr ? BLWString(text).ToNarrow() : BLString();
}
