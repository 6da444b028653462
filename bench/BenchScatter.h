// The scattered scene the trace benchmarks share, drawn from the caller's
// generator: triangles whose centres lie at random over a square of the
// given half side between a low height and 1200, each corner within 40 units
// of its centre on each axis (9 floats a triangle), and segments from points
// of the same box, 200 to 4000 units long, in directions flatter than steep.
#pragma once

#include <random>
#include <vector>

#include "ostra71/math/OstVector.h"

namespace bench_scatter {

inline std::vector<float> Triangles(std::mt19937& rng, int count, float half, float zLow) {
  std::uniform_real_distribution<float> xy(-half, half), z(zLow, 1200.0f), off(-40.0f, 40.0f);
  std::vector<float> triangles;
  triangles.reserve(static_cast<size_t>(count) * 9);
  for (int i = 0; i < count; ++i) {
    const float c[3] = {xy(rng), xy(rng), z(rng)};
    for (int v = 0; v < 3; ++v)
      for (int k = 0; k < 3; ++k) triangles.push_back(c[k] + off(rng));
  }
  return triangles;
}

// Segment: an aggregate of two OstVector_cl, from and to.
template <class Segment>
std::vector<Segment> Segments(std::mt19937& rng, int count, float half, float zLow) {
  std::uniform_real_distribution<float> xy(-half, half), z(zLow, 1200.0f), length(200.0f, 4000.0f),
      dir(-1.0f, 1.0f);
  std::vector<Segment> segments;
  segments.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const OstVector_cl from(xy(rng), xy(rng), z(rng));
    OstVector_cl d(dir(rng), dir(rng), dir(rng) * 0.5f);
    d.Normalize();
    segments.push_back({from, from + d * length(rng)});
  }
  return segments;
}

}  // namespace bench_scatter
