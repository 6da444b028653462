// BLLogFile: the writer of the program's log file.
//
// Every Printf formats one line with the runtime's printf rules (BLFormat.h),
// at most 1023 characters (longer text is cut), opens the log file for
// appending, writes the line and a newline and closes the file again, so the
// file is complete even after a crash. The file is the program folder
// followed by the log file name (the console variables fs_execdir and
// fs_logfile); the writer asks its path source for both at every write, so a
// changed name takes effect at the next line. Without a path source, or while
// the name is empty, nothing is written. A file that cannot be opened is
// skipped: the log never stops the program.
//
// Printf may be called from any thread; lines never interleave.
#pragma once

#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"

#include <cstdarg>

class BLLogFile {
 public:
  // Fills in the folder (empty, or ending in a separator) and the file name.
  using PathSource = void (*)(BLString* folder, BLString* fileName);

  // The writer, created on first use. Its construction deletes the file the
  // path source names, so each run starts a new log.
  static BLLogFile* GetInstance();
  // Destroys the writer (shut-down); the next GetInstance makes a new one.
  static void DestroyInstance();
  // Where the log goes from now on; null: nowhere. Answers the source it
  // replaces, so a caller that sends the log elsewhere for a while (a test)
  // can put the program's source back.
  static PathSource SetPathSource(PathSource source);

  template <class... Args>
  void Printf(const char* format, const Args&... args) {
    PrintfChecked(format, BLFormatArg(args)...);
  }
  void PrintfV(const char* format, va_list args);

  // The host path of the log file, empty while there is none.
  BLString GetPath() const;

  // The path of the last line written (or of the file a new writer started),
  // kept in a fixed buffer for the crash handler, which may not allocate or
  // take locks; empty before that or when the path was too long to keep.
  // Stays valid for the whole run.
  static const char* GetLastPath();

 private:
  BLLogFile();
  void PrintfChecked(const char* format, ...);
};
