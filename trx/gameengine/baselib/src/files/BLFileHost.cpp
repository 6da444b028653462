#include "baselib/files/BLFileHost.h"

#include <cstdarg>
#include <cstdio>

namespace {

void PrintToStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

BLFilePrintFn g_print = PrintToStderr;

}  // namespace

BLFileSettings& BLGetFileSettings() {
  static BLFileSettings settings;
  return settings;
}

void BLResetFileSettings() { BLGetFileSettings() = BLFileSettings(); }

void BLSetFilePrint(BLFilePrintFn print) { g_print = print ? print : PrintToStderr; }

void BLFilePrintChecked(const char* format, ...) {
  char line[2048];
  va_list args;
  va_start(args, format);
  const int length = BLVsnprintf(line, sizeof(line) - 1, format, args);
  va_end(args);
  line[length < 0 ? sizeof(line) - 1 : static_cast<size_t>(length)] = '\0';
  g_print(line);
}
