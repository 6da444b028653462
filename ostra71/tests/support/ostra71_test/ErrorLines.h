// Collects the engine's reports as text, for tests that look at what was
// reported: CollectErrorLines(lines) adds a callback to Ostra::Error that
// appends each report to lines. lines must outlive the callback, which
// Ostra::DeInit (or a reset of Ostra::Error) removes.
#pragma once

#include <string>
#include <vector>

#include "ostra71/system/OstError.h"

namespace ostra_test {

inline int AppendErrorLine(const char* text, int /*type*/, void* lines) {
  static_cast<std::vector<std::string>*>(lines)->push_back(text);
  return 0;
}

inline void CollectErrorLines(std::vector<std::string>& lines) {
  Ostra::Error.AddCallback(&AppendErrorLine, &lines);
}

}  // namespace ostra_test
