// A console for fuzz targets: what the code under test prints about an input
// is formatted as usual and then dropped. StartQuietly, called first in a
// target's LLVMFuzzerInitialize, sets it and turns the log file off.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"

namespace fuzz_files {

class QuietConsole : public BLConsole {
 public:
  void AddLine(const BLString&) override {}
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}
};

inline void StartQuietly() {
  BLLogFile::SetPathSource(nullptr);
  static QuietConsole console;
  BLSetConsole(&console);
}

}  // namespace fuzz_files
