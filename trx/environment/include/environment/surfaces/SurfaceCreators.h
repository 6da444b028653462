// The scene builds liquids and detail polygons through creators registered
// with its factory, since it never includes them. The program's start-up
// registers them once, before the first map is read; registering again
// replaces them with the same.
#pragma once

// ACTOR_LIQUID makes an ELiquid, ACTOR_DETAILPOLYGON an EDetailPolygon.
void RegisterSurfaceActorCreators();
