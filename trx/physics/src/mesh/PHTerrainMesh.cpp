/*
 * Lets a mesh draw its triangles from a terrain source on demand, through one callback that
 * fetches a triangle's corners and another that lists the triangles for a region.
 */
#include "physics/mesh/PHTerrainMesh.h"

namespace {

void TerrainTriangle(void* user, int triangle, OstVector_cl corners[3]) {
  float values[9] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  auto* source = static_cast<PHTerrainSource*>(user);
  // A triangle the source cannot give is a point at the origin, which
  // touches nothing.
  if (!source || !source->GetTerrainTriangle(triangle, values))
    for (float& v : values) v = 0.0f;
  for (int k = 0; k < 3; ++k)
    corners[k] = OstVector_cl(values[k * 3], values[k * 3 + 1], values[k * 3 + 2]);
}

void TerrainQuery(void* user, const void* argument, const int*& list, int& count) {
  list = nullptr;
  count = 0;
  auto* source = static_cast<PHTerrainSource*>(user);
  if (!source || !argument) return;
  const float* region = static_cast<const float*>(argument);
  // The argument is read as six consecutive floats, handed on as two triples.
  source->QueryTerrainTriangles(region, region + 3, list, count);
}

}  // namespace

// The callbacks hold the raw source pointer, so the source must outlive its use by the mesh.
void PHBindTerrainSource(PHTriMesh& mesh, PHTerrainSource* source, int triangleCount) {
  mesh.SetTriangleCallback(TerrainTriangle, source, source ? triangleCount : 0);
  mesh.SetQueryCallback(TerrainQuery, source);
}
