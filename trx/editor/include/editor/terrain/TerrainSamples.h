// The heightmap's samples and the world: W x H samples span the square
// -16384 .. +16384 in x and y; sample columns run with world x, sample rows
// against world y (row 0 lies at y = +16384).
#pragma once

#include "ostra71/math/OstVector.h"

namespace terrain_samples {

constexpr float kMapSize = 32768.0f;
constexpr float kHalfMap = 16384.0f;

// The sample under the world point, held to 0 .. W - 1 and 0 .. H - 1 (a
// point on the map's far edge gives the last sample, not W or H). False
// for an empty heightmap or a point that is no number.
bool WorldToSample(float wx, float wy, int width, int height, int& x, int& y);
// The world centre of the sample rectangle (z 0).
OstVector_cl SampleRectCentre(int x, int y, int w, int h, int width, int height);
// A world point in fractional sample coordinates (z kept).
OstVector_cl WorldToSampleSpace(const OstVector_cl& p, int width, int height);
// The scene camera (the game camera) moved to the world x and y, its
// stored height kept. Nothing without a scene or camera.
void MoveSceneCameraTo(float wx, float wy);

}  // namespace terrain_samples
