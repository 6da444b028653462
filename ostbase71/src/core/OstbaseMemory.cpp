#include "ostbase71/core/OstbaseMemory.h"

#include "platform/MessageBox.h"

#include <dlfcn.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void* g_instanceHandle = nullptr;
FILE* g_debugFile = nullptr;
unsigned long g_debugFlags = 0;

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

extern "C" {

void* OstbaseAlloc(int size) {
  // The size is an int; a negative request is as impossible as an exhausted heap.
  if (size < 0) return nullptr;
  return std::malloc(static_cast<size_t>(size));
}

void OstbaseDealloc(void* block) { std::free(block); }
void SVFree(void* block) { OstbaseDealloc(block); }
void OGWFree(void* block) { OstbaseDealloc(block); }

int VAssert(const char* file, int line) {
  char text[1024];
  std::snprintf(text, sizeof(text),
                "Debug Assertion occurred!\n\nFile: %s\nLine %i\n\n(Press yes to debug the application)",
                file ? file : "", line);
  platform::MessageBoxRequest request{text, "Debug Assertion!", platform::MessageBoxButtons::YesNo,
                                      platform::MessageBoxIcon::Error};
  return platform::ShowMessageBox(request) == platform::MessageBoxResult::Yes ? 1 : 0;
}

void VDebugBreak() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  if (attached) std::raise(SIGTRAP);
}

void SVDebugOpen(char* path, unsigned long flags) {
  SVDebugClose();
  const char* name = (path && *path) ? path : "DebugFile.txt";
  g_debugFile = std::fopen(name, "wb");
  g_debugFlags = flags;
}

void SVDebugClose() {
  if (g_debugFile) {
    std::fclose(g_debugFile);
    g_debugFile = nullptr;
  }
}

void SVDebugFlush() {
  if (g_debugFile) std::fflush(g_debugFile);
}

void SVDebugPrint(char* format, ...) {
  if (!g_debugFile || !format) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(g_debugFile, format, args);
  va_end(args);
  if (g_debugFlags & 1) std::fflush(g_debugFile);
}

void* Ostbase_GetInstanceHandle() { return g_instanceHandle; }

}  // extern "C"
