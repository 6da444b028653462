// One editor frame: the desktop's ProcessInput and Draw with 8 windows of 25
// controls each (buttons and check boxes) through GFX2D on an 800 x 600 GL
// window (llvmpipe under Xvfb), the mouse moving across them. The
// reference, in the same iteration, draws the same lines, fills, gradients
// and glyph quads (recorded once from a frame) in plain GL immediate mode
// with the same scissor boxes left out: the least the frame costs. "ratio"
// is the toolkit's time over the reference's; "allocs" the allocations per
// toolkit frame, which must stay 0.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchAllocations.h"
#include "BenchClock.h"
#include "BenchEditorWindow.h"
#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "platform/Window.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {

// Measures the toolkit by putting a recording renderer and a scripted input source behind its
// global setters, then building a desktop full of controls. One frame is drawn with recording on,
// which fills the list of primitives; the list then stays fixed and is replayed by the reference
// in each timed iteration. The step counter of the input source is the only thing the loop changes
// in the scene from outside, and mouse movement and tick count both derive from it. The setters
// keep pointers to locals, so they must be cleared before those locals go.
constexpr int kFrameW = 800, kFrameH = 600;

using bench_clock::Clock;
using bench_clock::Seconds;

// A still keyboard and a mouse that circles, on a counting clock.
class BenchInput : public XInputSource {
 public:
  // Right for 32 steps and left for 32, so the mouse ends where it began: 32 * 7 = 224 units out
  // and back. The vertical cycle is 48 steps, so the whole path repeats every 192.
  int GetScaledDeltaX() override { return (step % 64) < 32 ? 7 : -7; }
  int GetScaledDeltaY() override { return (step % 48) < 24 ? 5 : -5; }
  int GetLastWheel() override { return 0; }
  bool IsButtonPressed(int) override { return false; }
  int HasEvents() override { return 0; }
  bool IsCharacterNext() override { return false; }
  int PopCharacter() override { return 0; }
  uint32_t PopInputEvent() override { return 0; }
  bool IsKeyDown(int) override { return false; }
  // Each step advances the clock by 16: step 1 gives 1016, step 2 gives 1032.
  uint32_t GetTickCount() override { return 1000 + static_cast<uint32_t>(step) * 16; }
  int step = 0;
};

// The renderer drawing through GFX2D and, while recording, keeping each
// primitive for the reference.
struct Primitive {
  int kind;  // 0 line, 1 fill, 2 gradient, 3 textured quad
  // Opposite corners, then their texture coordinates, which stay 0 except for kind 3.
  float x0, y0, x1, y1, u0, v0, u1, v1;
  // Corner colours in the order DrawReference emits them: (x0,y0), (x0,y1), (x1,y1), (x1,y0). A
  // line uses only the first two, one for each end.
  uint32_t c[4];
};

class CapturingRenderer : public XRenderer {
 public:
  void DrawLine(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1) override {
    if (recording) prims.push_back({0, x0, y0, x1, y1, 0, 0, 0, 0, {c0, c1, 0, 0}});
    XRenderer::DrawLine(x0, y0, x1, y1, c0, c1);
  }
  void DrawLine(float x0, float y0, float x1, float y1, uint32_t c) override {
    // Goes through the two-colour override, not the base class, so the line is recorded there.
    DrawLine(x0, y0, x1, y1, c, c);
  }
  void FillRect(float x0, float y0, float x1, float y1, uint32_t c) override {
    // The colour is stored four times so that fills and gradients can share one loop in
    // DrawReference.
    if (recording) prims.push_back({1, x0, y0, x1, y1, 0, 0, 0, 0, {c, c, c, c}});
    XRenderer::FillRect(x0, y0, x1, y1, c);
  }
  void FillRectGradient(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1,
                        uint32_t c2, uint32_t c3) override {
    if (recording) prims.push_back({2, x0, y0, x1, y1, 0, 0, 0, 0, {c0, c1, c2, c3}});
    XRenderer::FillRectGradient(x0, y0, x1, y1, c0, c1, c2, c3);
  }
  void DrawTexturedRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, uint32_t c) override {
    if (recording) prims.push_back({3, x0, y0, x1, y1, u0, v0, u1, v1, {c, c, c, c}});
    XRenderer::DrawTexturedRect(x0, y0, x1, y1, u0, v0, u1, v1, c);
  }
  bool recording = false;
  std::vector<Primitive> prims;
};

// Unpacks alpha from the top byte, then red, green and blue: 0x80FF4000 gives red 255, green 64,
// blue 0, alpha 128.
void Colour(uint32_t c) {
  glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
             static_cast<GLubyte>(c >> 24));
}

// Draws one batch per group of kinds, since neither the primitive type nor the bound texture can
// change between glBegin and glEnd. Recorded order is therefore not kept across groups: this
// repeats the amount of drawing, not the overlaps.
void DrawReference(const std::vector<Primitive>& prims, GLuint fontTexture) {
  glBegin(GL_LINES);
  for (const Primitive& p : prims) {
    if (p.kind != 0) continue;
    Colour(p.c[0]);
    glVertex2f(p.x0, p.y0);
    Colour(p.c[1]);
    glVertex2f(p.x1, p.y1);
  }
  glEnd();
  glBegin(GL_QUADS);
  for (const Primitive& p : prims) {
    if (p.kind != 1 && p.kind != 2) continue;
    Colour(p.c[0]);
    glVertex2f(p.x0, p.y0);
    Colour(p.c[1]);
    glVertex2f(p.x0, p.y1);
    Colour(p.c[2]);
    glVertex2f(p.x1, p.y1);
    Colour(p.c[3]);
    glVertex2f(p.x1, p.y0);
  }
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glBegin(GL_QUADS);
  for (const Primitive& p : prims) {
    if (p.kind != 3) continue;
    Colour(p.c[0]);
    glTexCoord2f(p.u0, p.v0);
    glVertex2f(p.x0, p.y0);
    glTexCoord2f(p.u0, p.v1);
    glVertex2f(p.x0, p.y1);
    glTexCoord2f(p.u1, p.v1);
    glVertex2f(p.x1, p.y1);
    glTexCoord2f(p.u1, p.v0);
    glVertex2f(p.x1, p.y0);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}

void BM_EditorFrame(benchmark::State& state) {
  platform::Window* window = bench_window::OpenEditorWindow("xgui_frame_bench", kFrameW, kFrameH);
  if (window == nullptr) {
    state.SkipWithError("no OpenGL window (a display is needed)");
    return;
  }
  {
    BenchInput input;
    XSetInputSource(&input);
    CapturingRenderer renderer;
    XSetRenderer(&renderer);
    XSkin skin;
    XSetSkin(&skin);
    auto* desktop = new XDesktop;
    // The fonts from the build tree's data, as the program reads them.
    const std::string fonts = TARVEX_XGUI_FONT_DIR;
    // A failed load marks the run as skipped but does not leave the function: setup goes on, the
    // timing loop runs no iterations, and the teardown below still happens.
    auto load = [&](XFont& font, const char* name) {
      std::ifstream in(fonts + "/" + name, std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
      if (!font.LoadFromMemory(bytes.data(), bytes.size(), name)) {
        state.SkipWithError("the toolkit's fonts are missing (build tarvex_xgui_data)");
      }
    };
    load(desktop->GetNormalFont(), "ui 11.xff");
    load(desktop->GetBoldFont(), "ui 11 bold.xff");
    for (int w = 0; w < 8; ++w) {
      // Four columns by two rows: window 5 lands at (205, 305), and the last column ends at 780
      // and the last row at 590, inside the frame.
      const float x = 10.0f + 195.0f * static_cast<float>(w % 4);
      const float y = 10.0f + 295.0f * static_cast<float>(w / 4);
      auto* win = new XWindow(XRect(x, y, 185, 285), "Tool window", SDT_DEFAULT | SDT_HIDEBUTTON);
      desktop->AddChild(win);
      for (int c = 0; c < 25; ++c) {
        // Two columns, buttons left and check boxes right; control 24 sits alone in row 12 at y =
        // 244.
        const XRect r(4.0f + 88.0f * static_cast<float>(c % 2),
                      4.0f + 20.0f * static_cast<float>(c / 2), 84, 18);
        if (c % 2 == 0) {
          win->AddChild(new XButton(r, "&Apply"));
        } else {
          win->AddChild(new XCheckbox(r, "Show grid"));
        }
      }
    }
    GFX2D* gfx = GFX2D::GetInstance();
    renderer.recording = true;
    gfx->Begin(true);
    desktop->Render();
    gfx->End();
    // Must be off before the loop: further recording would grow the reference's list and add its
    // own allocations to the count.
    renderer.recording = false;
    const GLuint fontTexture = desktop->GetNormalFont().GetTexture();
    double ownSeconds = 0, refSeconds = 0;
    long allocations = 0;
    for (auto _ : state) {
      ++input.step;
      const Clock::time_point t0 = Clock::now();
      g_allocations = 0;
      // Counting covers only the toolkit's calls, so neither glFinish nor the reference adds to
      // it.
      g_counting = true;
      desktop->ProcessInput();
      gfx->Begin(true);
      desktop->Render();
      gfx->End();
      g_counting = false;
      allocations += g_allocations;
      // Waits for the drawing to complete, so that the toolkit's queued GL work is charged to its
      // own time and not to the reference's.
      glFinish();
      const Clock::time_point t1 = Clock::now();
      // The same Begin and End surround the reference, so their cost is on both sides of the
      // ratio.
      gfx->Begin(true);
      DrawReference(renderer.prims, fontTexture);
      gfx->End();
      glFinish();
      const Clock::time_point t2 = Clock::now();
      ownSeconds += Seconds(t0, t1);
      refSeconds += Seconds(t1, t2);
      state.SetIterationTime(Seconds(t0, t1));
    }
    bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, 1);
    state.counters["allocs"] = state.iterations() ? static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations())
                                                  : 0;
    state.counters["primitives"] = static_cast<double>(renderer.prims.size());
    double glyphQuads = 0;
    for (const Primitive& p : renderer.prims) glyphQuads += p.kind == 3 ? 1 : 0;
    state.counters["glyph_quads"] = glyphQuads;
    // The desktop goes first, while the skin, renderer and input source are still set; the
    // pointers are then cleared before the block ends and destroys what they point to.
    delete desktop;
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
    XSetInputSource(nullptr);
    ETextureCache::DestroyInstance();
  }
  // Runs after the block's locals are gone, with the window destroyed last.
  GFX2D::DestroyInstance();
  Ostra::Video.DeInit();
  Ostra::DeInit();
  platform::DestroyWindow(window);
}
BENCHMARK(BM_EditorFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
