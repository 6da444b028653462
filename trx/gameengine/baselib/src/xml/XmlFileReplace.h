// The last step of every save: the finished temporary file beside the target
// takes the target's place. Shared by the host access and the file system
// access, which both end on host files.
#pragma once

#include <cstddef>

namespace xml_files {

// A save of a path writes path + this first.
constexpr char kTempSuffix[] = ".tmp";
constexpr size_t kTempSuffixLength = sizeof(kTempSuffix) - 1;

// Moves the host file temp to the host path path, replacing a file there.
// False when that fails; path then stays as it was and temp is left for the
// caller to remove.
bool ReplaceWithTemp(const char* temp, const char* path);

}  // namespace xml_files
