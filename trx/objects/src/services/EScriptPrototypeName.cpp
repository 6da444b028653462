/*
 * Turns a prototype name given by a script into a path that names its device. A name without a
 * device gets "mod:"; one on a device other than mod or base, or with a ".." segment, is refused
 * and leaves path as it was.
 */
#include "objects/services/EScriptPrototypeName.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

bool HasParentSegment(const std::string& relative) {
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string::npos) end = relative.size();
    // Only a whole segment counts: "a/../b" is refused, "a..b" passes.
    if (relative.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool ResolveScriptPrototypeName(const char* name, BLString& path) {
  if (name == nullptr || *name == '\0') return false;
  const std::string text = name;
  std::string device = "mod:";
  std::string relative = text;
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    const std::string prefix = text.substr(0, colon);
    if (strcasecmp(prefix.c_str(), "mod") != 0 && strcasecmp(prefix.c_str(), "base") != 0) {
      return false;
    }
    device = text.substr(0, colon + 1);
    relative = text.substr(colon + 1);
  }
  // A leading separator is the device's own root ("mod:/Prototypes/...").
  if (relative.empty() || HasParentSegment(relative)) return false;
  path = (device + relative).c_str();
  return true;
}
