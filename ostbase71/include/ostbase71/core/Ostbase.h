// Common definitions of the engine base library: the export macro and the
// basic fixed-width types that stored formats rely on.
#pragma once

#include <cstddef>
#include <cstdint>

// Everything a client of libostbase71.so may call is marked OSTBASE_API; the
// library is built with hidden visibility, so unmarked symbols stay private.
#define OSTBASE_API __attribute__((visibility("default")))

// Largest path the engine's fixed path buffers hold, terminator included.
constexpr int V_MAX_PATH = 260;

struct VModule;

extern "C" {
// Counted start-up of what the file system and the shader-effect parser need:
// the first call (counter 0) builds the shader keyword tables and starts the
// virtual file system at "."; every call counts. Returns the library's module
// record. A file system started earlier with another root keeps that root.
OSTBASE_API VModule* OstbaseInit();
// Counts one client down. While clients remain it returns the module record;
// the call that brings the counter to 0 or below frees the keyword tables,
// makes no stream manager current (releasing the one that was) and shuts the
// file system down, then returns null. Main thread only, like OstbaseInit.
OSTBASE_API VModule* OstbaseDeInit();
}
