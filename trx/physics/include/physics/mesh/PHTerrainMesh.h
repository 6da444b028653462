// The terrain's callback mesh: a PHTriMesh that reads its triangles from the
// scene's terrain source, and asks the source for the triangles under a
// region (six floats: minimum corner, maximum corner) when it is queried.
#pragma once

#include "physics/PHWorld.h"
#include "physics/mesh/PHTriMesh.h"

// Makes the mesh a callback mesh over the source (not owned; it must
// outlive the mesh's use) with the source's triangle count; null source
// leaves a callback mesh without triangles.
void PHBindTerrainSource(PHTriMesh& mesh, PHTerrainSource* source, int triangleCount);
