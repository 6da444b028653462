// The assertion box and the break into an attached debugger.
#pragma once

#include "ostbase71/core/Ostbase.h"

extern "C" {

// Shows the modal "Debug Assertion!" box for file and line; 1 when the user
// chose to debug (Yes), else 0. Tests answer it through the platform's
// message-box hook.
OSTBASE_API int VAssert(const char* file, int line);
// What a caller does when VAssert answers 1: stops in the debugger when one is
// attached, and does nothing otherwise (a headless run answers boxes with their
// default, which must not end the process).
OSTBASE_API void VDebugBreak();

}  // extern "C"
