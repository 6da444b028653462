#include "ostbase71/core/OstbaseMemory.h"

#include <dlfcn.h>

namespace {

void* g_instanceHandle = nullptr;

// Runs when the shared library is loaded into a process, in place of the
// attach entry point of other platforms. It only remembers where the library
// lives; nothing here may fail the load.
__attribute__((constructor)) void OnLibraryLoad() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&OnLibraryLoad), &info) != 0) {
    g_instanceHandle = info.dli_fbase;
  }
}

}  // namespace

extern "C" void* Ostbase_GetInstanceHandle() {
  return g_instanceHandle;
}
