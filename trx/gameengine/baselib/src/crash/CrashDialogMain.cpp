// The dialog program the crash handler starts: shows the "Fatal error" box
// with the report (first argument) and the additional error information
// (second argument). Without a display there is nobody to show it to: the
// report is already in the log file and on stderr.
#include "baselib/crash/BLCrashHandler.h"

#include "platform/MessageBox.h"

int main(int argc, char** argv) {
  if (argc < 2 || !platform::HasDisplay()) return 0;
  return ShowCrashDialog(argv[1], argc > 2 ? argv[2] : "");
}
