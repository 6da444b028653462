// The route finder's maintenance, debugging and benchmark console commands.
// They live in a static library, so the program brings them in with an
// explicit call where it wires the router.
#pragma once

namespace RouterCommands {

// Makes sure the commands are registered with the console (once).
void Register();

}  // namespace RouterCommands
