/*
 * Keeps the settings of the file system and passes its formatted messages to a replaceable print
 * function, at first the console's log.
 */
#include "baselib/files/BLFileHost.h"

#include "baselib/console/BLConsole.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Messages of the file system are console lines that also go to the log.
void PrintToConsole(const char* line) {
  BLGetConsole()->PrintLog("%s", line);
}

BLFilePrintFn g_print = PrintToConsole;

}  // namespace

BLFileSettings& BLGetFileSettings() {
  static BLFileSettings settings;
  return settings;
}

void BLResetFileSettings() {
  BLGetFileSettings() = BLFileSettings();
}

// Null restores the console output, so g_print is never null and can be called unchecked.
void BLSetFilePrint(BLFilePrintFn print) {
  g_print = print ? print : PrintToConsole;
}

void BLFilePrintChecked(const char* format, ...) {
  char line[2048];
  va_list args;
  va_start(args, format);
  const int length = BLVsnprintf(line, sizeof(line) - 1, format, args);
  va_end(args);
  line[length < 0 ? sizeof(line) - 1 : static_cast<size_t>(length)] = '\0';
  g_print(line);
}
