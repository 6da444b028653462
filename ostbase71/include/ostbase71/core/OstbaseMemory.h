// The library heap, the root class of heap objects that cross module
// boundaries, the assertion box and the debug text file.
#pragma once

#include "ostbase71/core/Ostbase.h"

#include <climits>
#include <new>

extern "C" {

// Allocates size bytes from the C runtime heap; null when it is exhausted.
OSTBASE_API void* OstbaseAlloc(int size);
// Frees a block from OstbaseAlloc; null is accepted.
OSTBASE_API void OstbaseDealloc(void* block);
// Other names of OstbaseDealloc kept for callers that use them.
OSTBASE_API void SVFree(void* block);
OSTBASE_API void OGWFree(void* block);

// Shows the modal "Debug Assertion!" box for file and line; 1 when the user
// chose to debug (Yes), else 0. Tests answer it through the platform's
// message-box hook.
OSTBASE_API int VAssert(const char* file, int line);
// What a caller does when VAssert answers 1: stops in the debugger when one is
// attached, and does nothing otherwise (a headless run answers boxes with their
// default, which must not end the process).
OSTBASE_API void VDebugBreak();

// The debug file: opened with "wb" (truncating); a null or empty path means
// "DebugFile.txt" in the current directory. Flag bit 0: flush after every print.
// Opening again closes the previous file first.
OSTBASE_API void SVDebugOpen(char* path, unsigned long flags);
OSTBASE_API void SVDebugClose();
OSTBASE_API void SVDebugFlush();
// printf-style print into the debug file; nothing without an open file. No
// newline is added.
OSTBASE_API void SVDebugPrint(char* format, ...) __attribute__((format(printf, 1, 2)));

// The library's instance handle: on Linux the base address of the loaded
// shared object, remembered when the library is loaded.
OSTBASE_API void* Ostbase_GetInstanceHandle();

}  // extern "C"

// Root of the engine's heap objects. Blocks come from OstbaseAlloc and go back
// through OstbaseDealloc, so an object created in one module may be deleted in
// another. The array forms are deliberately not overridden.
class OSTBASE_API OstbaseObject {
 public:
  virtual ~OstbaseObject() {}

  // The library heap counts in int; a larger request fails instead of wrapping.
  static void* operator new(size_t size) {
    void* p = size <= static_cast<size_t>(INT_MAX) ? OstbaseAlloc(static_cast<int>(size)) : nullptr;
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= static_cast<size_t>(INT_MAX) ? OstbaseAlloc(static_cast<int>(size)) : nullptr;
  }
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void operator delete(void* p) noexcept { OstbaseDealloc(p); }
  static void operator delete(void* p, const std::nothrow_t&) noexcept { OstbaseDealloc(p); }
  static void operator delete(void*, void*) noexcept {}
};
