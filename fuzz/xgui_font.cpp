// Reads arbitrary bytes as an editor toolkit font (".xff"), without GL: the
// texture goes to a seam that checks its size and reads every pixel. A
// refused file must leave the font empty; an accepted one is measured and
// drawn (with no renderer) over every character code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "xgui/draw/XFont.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class CheckingTextures : public XFontTextures {
 public:
  uint32_t Create(int w, int h, const uint8_t* rgba) override {
    Check(w > 0 && h > 0);
    uint32_t sum = 0;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    for (size_t i = 0; i < n; ++i) sum += rgba[i];
    last = sum;
    return 1;
  }
  void Destroy(uint32_t) override {}
  void Begin(uint32_t) override {}
  void End() override {}
  uint32_t last = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool noLog = (BLLogFile::SetPathSource(nullptr), true);
  (void)noLog;
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  CheckingTextures textures;
  XFont font(&textures);
  if (!font.LoadFromMemory(data, size, "fuzz.xff")) {
    Check(font.GetLineHeight() == 13.0f && font.GetTexture() == 0);
    BLSetConsole(nullptr);
    return 0;
  }
  char text[257];
  for (int i = 0; i < 256; ++i) text[i] = static_cast<char>(i == 0 ? '&' : i);
  text[256] = '\0';
  for (int flags = 0; flags < 8; ++flags) {
    (void)font.GetTextWidth(text, flags);
    (void)font.GetTextHeight(text, flags);
    (void)font.DrawText(0.5f, 0.5f, text, flags);
  }
  BLSetConsole(nullptr);
  return 0;
}
