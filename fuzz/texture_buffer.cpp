// Fuzzes the two-call texture read: arbitrary bytes are sized and then read
// into a buffer of exactly the size the first call reported. The first byte
// picks the picture type. Nothing may crash or write past the buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "EngineFuzz.h"
#include "ostra71/game/Ostra.h"

namespace {

image_test::MemoryStreamManager* Files() {
  return engine_fuzz::Files();
}

constexpr const char* kNames[] = {"fuzz.tga", "fuzz.png", "fuzz.jpg", "fuzz.dds",
                                  "fuzz.bmp", "fuzz.tex", "fuzz.pcx", "fuzz.tif"};
constexpr size_t kMaxPixels = 4u * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  image_test::MemoryStreamManager* files = Files();
  const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  files->files[name] = std::vector<unsigned char>(data + 1, data + size);
  int w = 0, h = 0, bpp = data[0] & 0x80 ? 32 : 0;
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(name, w, h, bpp, nullptr)) return 0;
  if (w < 1 || h < 1 || static_cast<size_t>(w) * static_cast<size_t>(h) > kMaxPixels) return 0;
  // A different file between the calls must not change what is written.
  files->files[name].push_back(0);
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * static_cast<size_t>(h) *
                              static_cast<size_t>(bpp / 8));
  int w2 = 0, h2 = 0, bpp2 = bpp;
  Ostra::TextureManager.LoadTextureFileToBuffer(name, w2, h2, bpp2, buffer.data());
  if (w2 != w || h2 != h || bpp2 != bpp) __builtin_trap();
  files->files.erase(name);
  return 0;
}
