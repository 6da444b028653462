// The local manoeuvre search's place in the route finder: the program
// registers it as the search of request kind 1 (FindPath, and the local
// searches the actions run at once for their path smoothing) where it wires
// the router.
#pragma once

namespace RouterLocalSearch {

// Installs the local search as the route finder's kind-1 factory, unless
// kind 1 has one already (a test's stand-in, installed before the program's
// wiring runs), which then stays.
void Register();

}  // namespace RouterLocalSearch
