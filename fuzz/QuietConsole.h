// A console for fuzz targets: what the code under test prints about an input
// is formatted as usual and then dropped.
#pragma once

#include "baselib/console/BLConsole.h"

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

}  // namespace fuzz_files
