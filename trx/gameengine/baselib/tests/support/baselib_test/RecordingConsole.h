// A console for tests that keeps every line it is given, for the tests to
// compare; it has no display. Install it with BLSetConsole for the test's
// lifetime.
#pragma once

#include "baselib/console/BLConsole.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test_support {

class RecordingConsole : public BLConsole {
 public:
  void AddLine(const BLString& text) override { lines.emplace_back(text.GetText()); }
  void Refresh() override {}
  void SetInputText(const BLString&) override {}
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int) override {}
  void ScrollDown(int) override {}
  void Enable(bool) override {}
  void Activate() override {}

  // How often the line was printed.
  int Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  std::vector<std::string> lines;
};

}  // namespace test_support
