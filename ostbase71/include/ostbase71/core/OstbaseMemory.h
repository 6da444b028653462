// The library heap, the root class of heap objects that cross module
// boundaries and the library's instance handle; includes the assertion box
// and the debug text file, which callers reach through this header.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VAssert.h"
#include "ostbase71/core/VDebugFile.h"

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
