// The editor view's picture of a map's vehicle entry and exit points: four
// stacked circles around the point and an arrow along its direction, green
// for an entry and red for an exit, brighter and opaque when selected.
// Drawn through the editor's 3D drawing (world/geometry/EditorServices.h).
// Main thread only.
#pragma once

#include <cstdint>

struct EEntryExitPoint;

// Colours as 0xAARRGGBB.
constexpr uint32_t kEntryPointColour = 0x8040FF40u;
constexpr uint32_t kEntryPointSelectedColour = 0xFF80FF80u;
constexpr uint32_t kExitPointColour = 0x80FF4040u;
constexpr uint32_t kExitPointSelectedColour = 0xFFFF8080u;

// Circles of radius 150 at the point's height and 100, 200 and 300 above;
// a line 2 pixels wide from 140 behind the point to its tip (an entry's
// position + direction x length, an exit's position + direction x 140),
// and two arrow-head lines of 20 at the tip.
void DrawEntryExitPoint(const EEntryExitPoint& point, bool selected);
