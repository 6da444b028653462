// Imports arbitrary bytes as the picture of the terrain tool's heightmap
// import into a 65 x 65 heightmap, under the extension the first byte picks
// (TGA, JPEG, PNG, BMP, DDS). A refused picture changes no sample; an
// imported one changes only the rectangle of its size centred on the map,
// every sample there a grey times 257.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditorTerrainFuzz.h"
#include "ostra71/texture/OstTextureManager.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kSide = 65;
constexpr const char* kExtensions[5] = {".tga", ".jpg", ".png", ".bmp", ".dds"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  terrain_fuzz::Fixture& f = terrain_fuzz::Get();
  if (size == 0) return 0;
  const std::string name = std::string("import") + kExtensions[data[0] % 5];
  image_test::MemoryStreamManager* files = engine_fuzz::Files();
  files->files.clear();
  files->files[name].assign(data + 1, data + size);
  terrain_fuzz::SetMap(f, kSide, data[0]);
  const std::vector<uint16_t> before = f.scene->GetHeightmap();
  const bool imported = f.tool->ImportHeightmap(name.c_str());
  const std::vector<uint16_t>& after = f.scene->GetHeightmap();
  Check(after.size() == before.size());
  if (!imported) {
    Check(after == before);
    return 0;
  }
  int w = 0, h = 0, bpp = 24;
  Check(Ostra::TextureManager.LoadTextureFileToBuffer(name.c_str(), w, h, bpp, nullptr));
  Check(w >= 1 && h >= 1 && w <= kSide && h <= kSide);
  const int left = kSide / 2 - w / 2;
  const int top = kSide / 2 - h / 2;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const size_t i = static_cast<size_t>(y) * kSide + x;
      const bool inside = x >= left && x < left + w && y >= top && y < top + h;
      if (inside) {
        Check(after[i] % 257 == 0);
      } else {
        Check(after[i] == before[i]);
      }
    }
  }
  return 0;
}
