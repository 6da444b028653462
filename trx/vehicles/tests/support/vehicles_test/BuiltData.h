// Files make_role_models writes into the build tree's base data (the role
// vehicles' models, the stretchers, the rope texture), read by their "mod:"
// name for the tests' in-memory file system. The test binary names the
// tree's data folder in TARVEX_BUILD_DATA_DIR.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform_test/ReadFile.h"

namespace vehicles_test {

// The file's bytes; empty when it is missing.
inline std::vector<unsigned char> ReadBuiltData(const std::string& modPath) {
  std::string relative = modPath.rfind("mod:", 0) == 0 ? modPath.substr(4) : modPath;
  if (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
  return test_support::ReadFile<std::vector<unsigned char>>(std::string(TARVEX_BUILD_DATA_DIR) +
                                                            "/base/" + relative);
}

}  // namespace vehicles_test
