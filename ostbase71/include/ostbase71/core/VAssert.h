// The assertion box and the V_ASSERT macro that callers use to reach it.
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

// V_ASSERT(cond): when cond is false, shows the assertion box with the file and
// line of the V_ASSERT itself and breaks into an attached debugger when the
// user asks for it. Active where V_ASSERTS_ACTIVE is 1 (the sanitized tree and
// every test binary) or NDEBUG is not defined; elsewhere cond is not
// evaluated, though it is still compiled so that it cannot rot. Whether it is
// active is decided where this header is first included.
#if (defined(V_ASSERTS_ACTIVE) && V_ASSERTS_ACTIVE) || !defined(NDEBUG)
#define V_ASSERT(cond)                                 \
  do {                                                 \
    if (!(cond) && VAssert(__FILE__, __LINE__) != 0) { \
      VDebugBreak();                                   \
    }                                                  \
  } while (0)
#else
#define V_ASSERT(cond) static_cast<void>(sizeof(!(cond)))
#endif
