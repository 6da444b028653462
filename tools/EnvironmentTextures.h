// The textures of the fire, lighting and environment (and the terrain
// editor's brushes) that the program loads
// from the base data, one writer per area; each writes its files below the
// base data folder (which exists), through ToolFiles' replacing write, and
// answers false when a write failed.
#pragma once

#include <filesystem>

namespace tools {
bool WriteSkyTextures(const std::filesystem::path& base);
bool WriteLightTextures(const std::filesystem::path& base);
bool WriteSurfaceTextures(const std::filesystem::path& base);
bool WriteDecalTextures(const std::filesystem::path& base);
bool WriteBrushTextures(const std::filesystem::path& base);
}  // namespace tools
