// Writes the buffer textures: black pictures that exist only so that the
// program can load them and then rewrite their pixels at run time (save-game
// thumbnails, the full-screen video, the scene lens, the editor's preview
// views and preview tiles, the editor's heightmap radar). Each is 24 bits a
// pixel, the depth the program writes into it, in the format its name says:
//   Textures/Buffer/savegame00.dds .. savegame19.dds   64 x 48
//   Textures/Buffer/videoplayer.dds                     1024 x 576
//   Textures/Buffer/SceneLens.dds                       256 x 256
//   Textures/black.dds (the Game's fade mask)           8 x 8
//   Textures/previews/<view>_512_RGB.tga (5 views)      512 x 512
//   Textures/previews/preview0_nos3tc.tga .. preview4   128 x 128
//   Textures/radar_nos3tc.jpg                           512 x 512
// and the editor's plain about logo, Textures/ferrowynlogo.dds (128 x 128:
// a dark blue square with a light ring), and the plain picture the map
// waypoint editor draws the overview map's points over,
// UI/Game/Map/map_editor_nos3tc.bmp (496 x 396, 24 bits, a grey green; a
// modification brings its real overview map).
// DDS and TGA files are uncompressed (B, G, R); the JPEG decodes to black.
// Usage: make_buffer_textures <base data folder>; the folder must exist, the
// folders below it are made.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// After <cstdio>: the header uses FILE and size_t without including them.
#include <jpeglib.h>

#include "ToolFiles.h"

namespace {

using tools::Bytes;
using tools::Put16;

// A black DDS surface of w x h pixels without mip levels, 24-bit RGB.
Bytes Dds(int w, int h) {
  return tools::DdsSurface(w, h, false);
}

// The about logo: dark blue, a light ring of radius 40 to 52 about the
// middle.
Bytes Logo() {
  constexpr int kSize = 128;
  Bytes b = tools::DdsSurface(kSize, kSize, false);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int dx = 2 * x + 1 - kSize;
      const int dy = 2 * y + 1 - kSize;
      const int r2 = dx * dx + dy * dy;
      const bool ring = r2 >= 80 * 80 && r2 <= 104 * 104;
      const size_t at = 128 + (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 3;
      b[at] = ring ? 0xf0 : 0x60;      // blue
      b[at + 1] = ring ? 0xe0 : 0x30;  // green
      b[at + 2] = ring ? 0xd0 : 0x18;  // red
    }
  }
  return b;
}

// An uncompressed true-colour TGA of w x h pixels, top row first.
Bytes Tga(int w, int h) {
  Bytes b(18 + static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
  b[2] = 2;
  Put16(b, 12, static_cast<unsigned>(w));
  Put16(b, 14, static_cast<unsigned>(h));
  b[16] = 24;
  b[17] = 0x20;
  return b;
}

// A baseline JPEG of w x h black RGB pixels; at full quality a black picture
// decodes back to exact zeros.
Bytes Jpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3, 0);
  JSAMPROW p = row.data();
  for (int y = 0; y < h; ++y) jpeg_write_scanlines(&c, &p, 1);
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) std::fprintf(stderr, "make_buffer_textures: cannot write %s\n", path.c_str());
  return ok;
}

// Makes folder below an existing parent; an existing folder is fine.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_buffer_textures: cannot write %s: %s\n", folder.c_str(),
                 ec.message().c_str());
    return false;
  }
  return true;
}

// An uncompressed 24-bit BMP of w x h pixels in one colour, rows bottom up,
// each padded to four bytes.
Bytes Bmp(int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
  const size_t row = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  const size_t pixels = row * static_cast<size_t>(h);
  Bytes b(54 + pixels, 0);
  b[0] = 'B';
  b[1] = 'M';
  tools::Put32(b, 2, static_cast<uint32_t>(b.size()));
  tools::Put32(b, 10, 54);
  tools::Put32(b, 14, 40);
  tools::Put32(b, 18, static_cast<uint32_t>(w));
  tools::Put32(b, 22, static_cast<uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  tools::Put32(b, 34, static_cast<uint32_t>(pixels));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = 54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3;
      b[at] = bl;
      b[at + 1] = g;
      b[at + 2] = r;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_buffer_textures <base data folder>\n");
    return 2;
  }
  const std::filesystem::path base = argv[1];
  const std::filesystem::path textures = base / "Textures";
  const std::filesystem::path buffer = textures / "Buffer";
  const std::filesystem::path previews = textures / "previews";
  const std::filesystem::path overview = base / "UI" / "Game" / "Map";
  if (!MakeFolder(textures) || !MakeFolder(buffer) || !MakeFolder(previews) ||
      !MakeFolder(overview))
    return 1;

  bool ok = true;
  const Bytes thumbnail = Dds(64, 48);
  for (int slot = 0; slot < 20 && ok; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "savegame%02d.dds", slot);
    ok = WriteFile(buffer / name, thumbnail);
  }
  ok = ok && WriteFile(buffer / "videoplayer.dds", Dds(1024, 576));
  ok = ok && WriteFile(buffer / "SceneLens.dds", Dds(256, 256));
  // The Game's fade-in and fade-out mask, stretched over the screen.
  ok = ok && WriteFile(textures / "black.dds", Dds(8, 8));
  const Bytes view = Tga(512, 512);
  for (const char* name : {"ChildActivatorView_512_RGB.tga", "ChildEditorView_512_RGB.tga",
                           "FireChildEditorView_512_RGB.tga", "HouseEditorView_512_RGB.tga",
                           "VehicleEditorView_512_RGB.tga"}) {
    ok = ok && WriteFile(previews / name, view);
  }
  const Bytes tile = Tga(128, 128);
  for (int i = 0; i < 5 && ok; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "preview%d_nos3tc.tga", i);
    ok = WriteFile(previews / name, tile);
  }
  ok = ok && WriteFile(textures / "radar_nos3tc.jpg", Jpeg(512, 512));
  ok = ok && WriteFile(textures / "ferrowynlogo.dds", Logo());
  ok = ok && WriteFile(overview / "map_editor_nos3tc.bmp", Bmp(496, 396, 96, 112, 88));
  return ok ? 0 : 1;
}
