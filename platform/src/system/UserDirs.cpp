/*
 * Builds per-user folder paths from the environment, treating an empty variable like an unset one;
 * it only forms strings and creates no folder.
 */
#include "system/UserDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::detail {

std::string ConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/tarvex";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/tarvex";
  // getpwuid returns storage that a later call may overwrite, so the path is copied out at once.
  const passwd* pw = getpwuid(getuid());
  if (pw && pw->pw_dir && *pw->pw_dir) return std::string(pw->pw_dir) + "/.config/tarvex";
  return "/.config/tarvex";
}

std::string RuntimeDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? std::string(runtime) : std::string();
}

}  // namespace platform::detail
