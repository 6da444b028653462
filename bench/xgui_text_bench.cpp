// An 80 x 30 console page of the editor toolkit's fixed font drawn through
// XFont::DrawText on a 640 x 480 GL window (llvmpipe under Xvfb), each
// iteration one page and a glFinish. The reference, in the same iteration,
// draws the same 2400 glyph quads with the same texture in one plain
// glBegin(GL_QUADS) batch: the least the page costs. "ratio" is the
// toolkit's time over the reference's.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchEditorWindow.h"
#include "gfx/draw/GFX2D.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "platform/Window.h"
#include "xgui/draw/XFont.h"
#include "xgui/draw/XRenderer.h"

namespace {

constexpr int kPageW = 640, kPageH = 480;
constexpr int kColumns = 80, kRows = 30;

using bench_clock::Clock;
using bench_clock::Seconds;

struct Quad {
  float x0, y0, x1, y1, u0, v0, u1, v1;
};

void BM_ConsolePage(benchmark::State& state) {
  platform::Window* window = bench_window::OpenEditorWindow("xgui_text_bench", kPageW, kPageH);
  if (window == nullptr) {
    state.SkipWithError("no OpenGL window (a display is needed)");
    return;
  }
  {
    std::ifstream in(std::string(TARVEX_XGUI_FONT_DIR) + "/mono 11.xff", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    XFont font;
    XRenderer renderer;
    XSetRenderer(&renderer);
    if (!font.LoadFromMemory(bytes.data(), bytes.size(), "mono 11.xff")) {
      state.SkipWithError("the fixed font is missing (build tarvex_xgui_data)");
    }
    std::vector<std::string> lines(kRows);
    // Printable codes; no "&", which would mark a mnemonic.
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        char ch = static_cast<char>(33 + (r * 7 + c) % 94);
        if (ch == '&') ch = '%';
        lines[static_cast<size_t>(r)] += ch;
      }
    }
    // The reference's quads: what DrawText places for the same page.
    std::vector<Quad> quads;
    const float lh = font.GetLineHeight();
    for (int r = 0; r < kRows; ++r) {
      float x = 2.0f;
      const float y = 2.0f + lh * static_cast<float>(r);
      for (char ch : lines[static_cast<size_t>(r)]) {
        const XFont::Glyph& g = font.GetGlyph(static_cast<unsigned char>(ch));
        quads.push_back({x, y, x + g.advance, y + lh, g.u0, g.v0, g.u1, g.v1});
        x += g.advance;
      }
    }
    double ownSeconds = 0, refSeconds = 0;
    int glyphs = 0;
    for (auto _ : state) {
      GFX2D* gfx = GFX2D::GetInstance();
      const Clock::time_point t0 = Clock::now();
      gfx->Begin(true);
      glyphs = 0;
      for (int r = 0; r < kRows; ++r) {
        glyphs += font.DrawText(2.0f, 2.0f + lh * static_cast<float>(r),
                                lines[static_cast<size_t>(r)].c_str(), 0);
      }
      gfx->End();
      glFinish();
      const Clock::time_point t1 = Clock::now();
      gfx->Begin(true);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, font.GetTexture());
      glColor4ub(255, 255, 255, 255);
      glBegin(GL_QUADS);
      for (const Quad& q : quads) {
        glTexCoord2f(q.u0, q.v0);
        glVertex2f(q.x0, q.y0);
        glTexCoord2f(q.u0, q.v1);
        glVertex2f(q.x0, q.y1);
        glTexCoord2f(q.u1, q.v1);
        glVertex2f(q.x1, q.y1);
        glTexCoord2f(q.u1, q.v0);
        glVertex2f(q.x1, q.y0);
      }
      glEnd();
      glDisable(GL_TEXTURE_2D);
      gfx->End();
      glFinish();
      const Clock::time_point t2 = Clock::now();
      ownSeconds += Seconds(t0, t1);
      refSeconds += Seconds(t1, t2);
      state.SetIterationTime(Seconds(t0, t1));
    }
    bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kColumns * kRows);
    state.counters["glyphs"] = glyphs;
    XSetRenderer(nullptr);
  }
  GFX2D::DestroyInstance();
  Ostra::Video.DeInit();
  Ostra::DeInit();
  platform::DestroyWindow(window);
}
BENCHMARK(BM_ConsolePage)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
