// The helicopter search's place in the route finder: the program registers
// it as the search of request kind 3 (FindHeliPath) where it wires the
// router.
#pragma once

namespace RouterHeliSearch {

// Installs the helicopter search as the route finder's kind-3 factory,
// unless kind 3 has one already (a test's stand-in), which then stays.
void Register();

}  // namespace RouterHeliSearch
