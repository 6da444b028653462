/*
 * Keeps one process-wide debug text file that printf-style calls write to. Opening stores the
 * handle and the flags in two globals, which printing and flushing consult; while no file is open,
 * both do nothing.
 */
#include "ostbase71/core/VDebugFile.h"

#include "platform/Files.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

platform::FileHandle* g_debugFile = nullptr;
unsigned long g_debugFlags = 0;

}  // namespace

extern "C" {

void SVDebugOpen(char* path, unsigned long flags) {
  // g_debugFile holds the one handle kept here, so an earlier file is closed before it is
  // replaced.
  SVDebugClose();
  const char* name = (path && *path) ? path : "DebugFile.txt";
  g_debugFile = platform::FileOpen(name, "wb", nullptr);
  g_debugFlags = flags;
}

void SVDebugClose() {
  if (g_debugFile) {
    platform::FileClose(g_debugFile);
    g_debugFile = nullptr;
  }
}

void SVDebugFlush() {
  if (g_debugFile) platform::FileFlush(g_debugFile);
}

void SVDebugPrint(char* format, ...) {
  if (!g_debugFile || !format) return;
  // Most prints fit the stack buffer; a longer one is formatted again into a
  // buffer of its measured size, so nothing is cut.
  char small[1024];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof(small), format, args);
  va_end(args);
  // vsnprintf returns the length without the terminator: 1023 still fits, 1024 takes the branch
  // below. Zero or a negative error result writes nothing.
  if (length > 0 && static_cast<size_t>(length) < sizeof(small)) {
    platform::FileWrite(g_debugFile, small, static_cast<size_t>(length));
  } else if (length > 0) {
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    platform::FileWrite(g_debugFile, large.data(), static_cast<size_t>(length));
  }
  va_end(again);
  if (g_debugFlags & 1) platform::FileFlush(g_debugFile);
}

}  // extern "C"
