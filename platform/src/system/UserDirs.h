// Internal to the platform library: the per-user folders that settings,
// stores and sockets live in.
#pragma once

#include <string>

namespace platform::detail {

// "$XDG_CONFIG_HOME/tarvex", else "<home>/.config/tarvex" (home from HOME,
// else the user database). Read each time, so a test can point it elsewhere.
std::string ConfigDir();

// $XDG_RUNTIME_DIR, or "" when it is not set: the per-user runtime folder
// has no safe stand-in (a shared folder such as /tmp would let other users
// in).
std::string RuntimeDir();

}  // namespace platform::detail
