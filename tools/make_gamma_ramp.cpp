// Writes the base data's gamma image, Textures/gamma.tga: the colour ramps
// the program hands the display, 256 x 1 pixels at 24 bits, pixel i being
// grey i, so that the ramps are straight (i / 255) until a mod brings its
// own. An uncompressed TGA: the 18-byte header, then 768 bytes B, G, R.
// Usage: make_gamma_ramp <base data folder>; the folder must exist, the
// Textures folder below it is made.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::vector<uint8_t> GammaTga() {
  std::vector<uint8_t> b(18, 0);
  b[2] = 2;      // uncompressed true colour
  b[12] = 0;     // width 256, low byte
  b[13] = 1;     // width 256, high byte
  b[14] = 1;     // height 1
  b[16] = 24;    // bits per pixel
  b[17] = 0x20;  // top row first
  for (int i = 0; i < 256; ++i) {
    const auto grey = static_cast<uint8_t>(i);
    b.insert(b.end(), {grey, grey, grey});
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gamma_ramp <base data folder>\n");
    return 2;
  }
  const std::filesystem::path textures = std::filesystem::path(argv[1]) / "Textures";
  std::error_code ec;
  std::filesystem::create_directory(textures, ec);
  if (ec) {
    std::fprintf(stderr, "make_gamma_ramp: cannot write %s: %s\n", textures.c_str(),
                 ec.message().c_str());
    return 1;
  }
  const std::filesystem::path path = textures / "gamma.tga";
  const std::vector<uint8_t> bytes = GammaTga();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) std::fprintf(stderr, "make_gamma_ramp: cannot write %s\n", path.c_str());
  return ok ? 0 : 1;
}
