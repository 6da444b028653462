// Laying out a paragraph of about 100 KB with markup (colours, links, key
// names, escaped line breaks) as one word-wrapped block of the text manager,
// beside a plain loop that writes the same number of glyph frame records
// without parsing, measuring or wrapping: the share of the time the layout
// itself costs over the bare frame writes.
//
// Compare BM_TextBlockLayout with BM_PlainFrameWrites: both report
// glyphs_per_ms, the glyphs of all iterations over the milliseconds they
// took on the steady clock. The layout row draws into the text manager's masks (no
// engine mask is made, so the commit hands nothing to the engine) and ends
// each iteration with the frame commit, which recycles the arrays; the
// reference writes into one reserved array it empties each iteration. The
// program stops when the layout emits no glyph, so the rows compare work.
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "gfx/text/TextManager.h"
#include "gfx/text/TextMaskSurface.h"
#include "BenchClock.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextUnits = 100u * 1024u;
constexpr float kBlockWidth = 640.0f;

void Quiet(const char*) {}

class NoSurfaces final : public TextMaskSource {
 public:
  TextMaskSurface* Acquire(const char*) override { return nullptr; }
  void Release(TextMaskSurface*) override {}
  void Precache(const char*) override {}
};

void Put16(std::string& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}

// A font of the printable ASCII codes and the Latin-1 letters, 16 x 32 texels
// each, written to a temporary folder and opened through the local device.
struct Setup {
  Setup() {
    BLLogFile::SetPathSource(nullptr);
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_text_bench_XXXXXX";
    folder = mkdtemp(pattern.data());
    std::string def;
    for (int c = 32; c <= 255; ++c) {
      const int x = 20 * ((c - 32) % 25), y = 40 * ((c - 32) / 25);
      for (int v : {c, x, y, x + (c == 32 ? 10 : 16), y + 32}) Put16(def, v);
    }
    FILE* out = std::fopen((folder + "/bench.def").c_str(), "wb");
    if (out) {
      std::fwrite(def.data(), 1, def.size(), out);
      std::fclose(out);
    }
    font = "local:" + folder + "/bench";

    const std::u16string sentence =
        u"Die \u00A7(3)Feuerwehr\u00A7(-1) f\u00E4hrt zum \u00A7{fire}Einsatz\u00A7{} am "
        u"Stadtrand; dr\u00FCcke \u00A7[Fire], um den Brand zu l\u00F6schen.\\n Danach kehren "
        u"die Fahrzeuge zur Wache zur\u00FCck, und die Mannschaft meldet sich ab. ";
    while (text.size() < kTextUnits) text += sentence;
    text.resize(kTextUnits);
  }
  ~Setup() {
    std::remove((folder + "/bench.def").c_str());
    std::remove(folder.c_str());
  }
  FSDeviceLocal* local;
  std::string folder, font;
  std::u16string text;
  NoSurfaces surfaces;
};

Setup& GetSetup() {
  static Setup setup;
  return setup;
}

// Glyphs per millisecond, as a plain value (a rate counter would print it
// per second).
benchmark::Counter GlyphsPerMs(size_t glyphs, int64_t iterations, double seconds) {
  return benchmark::Counter(seconds > 0 ? static_cast<double>(glyphs) *
                                              static_cast<double>(iterations) / (seconds * 1000.0)
                                        : 0.0);
}

size_t LaidGlyphs(const TextFont* font) {
  size_t n = 0;
  for (const TextMask* mask : font->GetActiveMasks()) n += mask->GetFrames().size();
  return n;
}

// The glyphs one layout of the paragraph emits. The paragraph is laid out
// twice here, so both frame arrays of the mask have grown to it (by 256
// frames at a time) before anything is timed: the rows measure a steady
// frame, not the first one.
size_t GlyphCount() {
  static const size_t count = [] {
    Setup& s = GetSetup();
    TextManager* tm = TextManager::GetInstance();
    tm->SetMaskSource(&s.surfaces);
    TextFont* font = tm->SetFont(s.font.c_str());
    size_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
      tm->DrawTextBlock(s.text.c_str(), 0, TextPoint{0, 0}, kBlockWidth, TextPoint{0, 0},
                        TextPoint{1e9f, 1e9f}, 0);
      n = font ? LaidGlyphs(font) : 0;
      tm->ClearAll();
    }
    if (n == 0) {
      std::fprintf(stderr, "text_bench: the layout emitted no glyph\n");
      std::exit(1);
    }
    return n;
  }();
  return count;
}

void BM_TextBlockLayout(benchmark::State& state) {
  Setup& s = GetSetup();
  const size_t glyphs = GlyphCount();
  TextManager* tm = TextManager::GetInstance();
  tm->SetMaskSource(&s.surfaces);
  tm->SetFont(s.font.c_str());
  const auto start = bench_clock::Clock::now();
  for (auto _ : state) {
    tm->DrawTextBlock(s.text.c_str(), 0, TextPoint{0, 0}, kBlockWidth, TextPoint{0, 0},
                      TextPoint{1e9f, 1e9f}, 0);
    tm->ClearAll();
  }
  state.counters["glyphs_per_ms"] = GlyphsPerMs(
      glyphs, state.iterations(), bench_clock::Seconds(start, bench_clock::Clock::now()));
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_TextBlockLayout)->Unit(benchmark::kMillisecond);

void BM_PlainFrameWrites(benchmark::State& state) {
  const size_t glyphs = GlyphCount();
  std::vector<OstMaskFrame_t> frames;
  frames.reserve(glyphs);
  const auto start = bench_clock::Clock::now();
  for (auto _ : state) {
    frames.clear();
    float x = 0;
    for (size_t i = 0; i < glyphs; ++i) {
      OstMaskFrame_t f;
      f.texX = static_cast<int>(i & 255) * 20;
      f.texY = 0;
      f.texW1 = 17;
      f.texH1 = 33;
      f.screenX = x;
      f.screenY = 0;
      f.screenW = 8;
      f.screenH = 16;
      f.argb = 0xFFFFFFFFu;
      f.flag0 = 1;
      f.flag1 = 1;
      f.rotation = 0;
      f.zero0 = 0;
      f.zero1 = 0;
      frames.push_back(f);
      x += 8;
    }
    benchmark::DoNotOptimize(frames.data());
    benchmark::ClobberMemory();
  }
  state.counters["glyphs_per_ms"] = GlyphsPerMs(
      glyphs, state.iterations(), bench_clock::Seconds(start, bench_clock::Clock::now()));
  state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_PlainFrameWrites)->Unit(benchmark::kMillisecond);

}  // namespace
