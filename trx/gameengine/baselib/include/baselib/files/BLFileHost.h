// What the files area takes from the program around it: the folders, the
// language and the flags that console variables hold once the console is
// up, and the line printer through which its messages reach the console and
// the log. The application's start-up fills the settings and installs the
// printer; until then the defaults below hold and lines go to the console.
//
// Every device reads these values anew at each call, so a change takes
// effect at the next operation.
#pragma once

#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"

struct BLFileSettings {
  // The program's folder, ending in a separator (empty: the working folder).
  BLString execDir;
  BLString basePath{"base/"};
  BLString langPath{"lang/"};
  BLString language{"de"};
  BLString savePath{"save/"};
  BLString modPath{"mods/"};
  // The active modification; empty: none.
  BLString mod;
  // Tokens (separated by spaces or commas); a failed read of a URL that
  // contains one of them is not reported.
  BLString noMissingMsg{".o3s"};
  // Lines printed only in debug mode are printed.
  bool debug = false;
};

BLFileSettings& BLGetFileSettings();
// Back to the defaults (tests).
void BLResetFileSettings();

// Receives each finished line (without a line break of its own).
using BLFilePrintFn = void (*)(const char* line);
// Null restores the default printer (the console, printed and logged).
void BLSetFilePrint(BLFilePrintFn print);

void BLFilePrintChecked(const char* format, ...);
// Formats with the runtime's printf rules and hands the line to the printer.
template <class... Args>
void BLFilePrint(const char* format, const Args&... args) {
  BLFilePrintChecked(format, BLFormatArg(args)...);
}
// The same, only while BLFileSettings::debug is on.
template <class... Args>
void BLFileDebugPrint(const char* format, const Args&... args) {
  if (BLGetFileSettings().debug) BLFilePrint(format, args...);
}
