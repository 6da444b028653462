// The debug text file, one per process.
#pragma once

#include "ostbase71/core/Ostbase.h"

extern "C" {

// Opens the debug file with "wb" (truncating); a null or empty path means
// "DebugFile.txt" in the working folder. The path resolves as every path of
// the library does (either separator, names looked up without regard to case,
// "C:" the host's root). Flag bit 0: flush after every print. Opening again
// closes the previous file first; a file that cannot be opened leaves prints
// ignored.
OSTBASE_API void SVDebugOpen(char* path, unsigned long flags);
OSTBASE_API void SVDebugClose();
OSTBASE_API void SVDebugFlush();
// printf-style print into the debug file; nothing without an open file. No
// newline is added.
OSTBASE_API void SVDebugPrint(char* format, ...) __attribute__((format(printf, 1, 2)));

}  // extern "C"
