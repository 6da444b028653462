// The scene builds the map actors of this area through creators registered
// with its factory, since it never includes them. The program's start-up
// calls this once, before the first map is read; calling it again
// registers the same creators again.
#pragma once

// Paths, spawn points, stopping points and waiting points; streets and
// ambient polygons.
void RegisterMapActorCreators();
