// The street search's place in the route finder: the program registers it
// as the search of request kind 2 (FindStreetPath) where it wires the
// router.
#pragma once

namespace RouterStreetSearch {

// Installs the street search as the route finder's kind-2 factory, unless
// kind 2 has one already (a test's stand-in), which then stays.
void Register();

}  // namespace RouterStreetSearch
