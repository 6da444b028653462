// The installer's dialog, as the program starts it.
#pragma once

#include <string>

namespace addonpack {

// Runs the dialog until it is closed. With a package path, first asks
// whether to install it. With quitAfterStart the dialog closes as soon as it
// is up. Shows "Could not create the application window" and returns -1 when
// there is no display; else 0.
int RunMainDialog(const std::string& installDir, const std::string& packagePath,
                  bool quitAfterStart);

}  // namespace addonpack
