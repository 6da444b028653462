// One log of what the test actions and the recording mission were told, in
// order, so that a test can compare hooks and action calls as one sequence
// ("pre TestActionA", "update TestActionA", "finish TestActionA aborted"
// ...).
#pragma once

#include <string>
#include <vector>

namespace actions_test {

std::vector<std::string>& EventLog();
inline void ClearEventLog() {
  EventLog().clear();
}

}  // namespace actions_test
