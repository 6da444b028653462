// Writes the textures of the fire, lighting and environment into the base
// data: the time-of-day gradient, the lightmap and corona, the detail
// polygons' texture, the hose's, burn marks' and footprints' textures, and
// the terrain editor's brushes.
// Usage: make_environment_textures <base data folder> <stamp file>; the
// folder must exist, the folders below it are made; the stamp is written
// last, when everything was written.
#include "EnvironmentTextures.h"
#include "ToolFiles.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_environment_textures <base data folder> <stamp file>\n");
    return 2;
  }
  const std::filesystem::path base(argv[1]);
  const bool written = tools::WriteSkyTextures(base) && tools::WriteLightTextures(base) &&
                       tools::WriteSurfaceTextures(base) && tools::WriteDecalTextures(base) &&
                       tools::WriteBrushTextures(base);
  if (!written) {
    std::fprintf(stderr, "make_environment_textures: a texture could not be written\n");
    return 1;
  }
  const char stamp[] = "environment textures\n";
  return tools::WriteReplacing(argv[2], stamp, sizeof(stamp) - 1) ? 0 : 1;
}
