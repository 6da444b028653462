#include "scene/ESceneAutosave.h"

#include "baselib/console/BLConsole.h"
#include "world/scene/ESceneUpdateServices.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kWritableDevices[] = {"save", "mod", "base"};

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Whether one component of path (between separators) is "..".
bool ClimbsUp(const char* path) {
  const char* start = path;
  for (const char* p = path;; ++p) {
    if (*p == '\0' || IsSeparator(*p)) {
      if (p - start == 2 && start[0] == '.' && start[1] == '.') return true;
      if (*p == '\0') return false;
      start = p + 1;
    }
  }
}

}  // namespace

bool IsWritableVirtualPath(const char* url) {
  if (url == nullptr) return false;
  const char* colon = std::strchr(url, ':');
  // The file system takes a colon before index 2 for a drive letter, which
  // belongs to the host's device.
  if (colon == nullptr || colon - url < 2) return false;
  const size_t deviceLength = static_cast<size_t>(colon - url);
  bool writable = false;
  for (const char* device : kWritableDevices) {
    if (std::strlen(device) == deviceLength && strncasecmp(url, device, deviceLength) == 0)
      writable = true;
  }
  if (!writable) return false;
  const char* path = colon + 1;
  // The devices drop one leading separator; a second would make the rest
  // absolute.
  if (IsSeparator(path[0])) ++path;
  if (path[0] == '\0' || IsSeparator(path[0])) return false;
  if (std::strchr(path, ':') != nullptr) return false;
  return !ClimbsUp(path);
}

bool SceneAutosave(const char* url, double timerSec) {
  if (!IsWritableVirtualPath(url)) {
    BLGetConsole()->PrintLog("?Autosave refused: %s is outside the writable folders", url);
    return false;
  }
  if (!ESceneEditorServices::Get()->SaveMap(url)) {
    BLGetConsole()->PrintLog("?Autosave map to %s failed", url);
    return false;
  }
  BLGetConsole()->PrintLog("Autosave map to %s done! (%.0f)", url, timerSec);
  return true;
}
