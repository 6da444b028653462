// Loads arbitrary bytes as a font's ".def" glyph table and lays arbitrary
// UTF-16 text out with it, as a word-wrapped block (measured and drawn) and
// as a single line, then hit-tests its links and commits the frame. Input:
// one byte of settings, two bytes (little-endian) of ".def" length, the
// ".def" bytes, then the text's 16-bit units. Nothing may read past its
// buffers, divide a glyph by a zero height into the frames, or convert an
// out-of-range float.
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "gfx/text/TextManager.h"
#include "gfx/text/TextMaskSurface.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Quiet(const char*) {}

// Frames stay with the text manager's masks; no engine mask is made.
class NoSurfaces final : public TextMaskSource {
 public:
  TextMaskSurface* Acquire(const char*) override { return nullptr; }
  void Release(TextMaskSurface*) override {}
  void Precache(const char*) override {}
};

struct Tree {
  Tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_text_fuzz_XXXXXX";
    folder = mkdtemp(pattern.data());
    font = "local:" + folder + "/fuzz";
    path = folder + "/fuzz.def";
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
  }
  std::string folder, font, path;
  FSDeviceLocal* local;
  NoSurfaces surfaces;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  if (size < 3) return 0;
  const uint8_t settings = data[0];
  size_t defBytes = static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8);
  data += 3, size -= 3;
  if (defBytes > size) defBytes = size;
  FILE* out = std::fopen(tree.path.c_str(), "wb");
  if (!out) return 0;
  if (defBytes) std::fwrite(data, 1, defBytes, out);
  std::fclose(out);
  std::vector<char16_t> text((size - defBytes) / 2 + 1, 0);
  std::memcpy(text.data(), data + defBytes, (size - defBytes) / 2 * 2);

  TextManager* tm = TextManager::GetInstance();
  tm->SetMaskSource(&tree.surfaces);
  tm->DeleteAllFonts();
  if (!tm->SetFont(tree.font.c_str())) return 0;
  // The settings byte picks the height rule, the spacings and the angle.
  if (settings & 1)
    tm->SetTextHeight((settings & 2) ? 0.5f : -1.0f);
  else
    tm->SetTextPixelHeight((settings & 2) ? 16.0f : 0.0f);
  tm->SetCharSpacing((settings & 4) ? -40.0f : 25.0f);
  tm->SetLineSpacing((settings & 8) ? 50.0f : 0.0f);
  tm->SetRounding((settings & 16) != 0);
  tm->SetLinkRecording(true);
  const float angle = (settings & 32) ? 45.0f : 0.0f;
  const float width = (settings & 64) ? 37.0f : 300.0f;

  int lines = 0;
  float height = 0;
  tm->MeasureTextBlock(text.data(), width, &lines, &height);
  tm->DrawTextBlock(text.data(), 1, TextPoint{10, 10}, width, TextPoint{0, 0},
                    TextPoint{-2e11f, -2e11f}, angle);
  tm->DrawTextEx(TextPoint{5, 300}, 2, angle, TextPoint{0, 0}, TextPoint{800, 600}, text.data());
  (void)tm->GetTextWidth(text.data());
  (void)tm->HitTestLink(TextPoint{20, 20});
  tm->ClearAll();
  return 0;
}
