// The debug text file, one per process.
#pragma once

#include "ostbase71/core/Ostbase.h"

extern "C" {

// The debug file: opened with "wb" (truncating); a null or empty path means
// "DebugFile.txt" in the current directory. Flag bit 0: flush after every print.
// Opening again closes the previous file first.
OSTBASE_API void SVDebugOpen(char* path, unsigned long flags);
OSTBASE_API void SVDebugClose();
OSTBASE_API void SVDebugFlush();
// printf-style print into the debug file; nothing without an open file. No
// newline is added.
OSTBASE_API void SVDebugPrint(char* format, ...) __attribute__((format(printf, 1, 2)));

}  // extern "C"
