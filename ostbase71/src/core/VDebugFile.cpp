#include "ostbase71/core/VDebugFile.h"

#include <cstdarg>
#include <cstdio>

namespace {

FILE* g_debugFile = nullptr;
unsigned long g_debugFlags = 0;

}  // namespace

extern "C" {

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

}  // extern "C"
