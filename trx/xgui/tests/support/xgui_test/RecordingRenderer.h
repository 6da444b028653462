// A renderer that records every drawing operation instead of drawing, and
// the font texture seam that records uploads; for headless tests. Install
// with XSetRenderer for the test's lifetime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xgui/draw/XFont.h"
#include "xgui/draw/XRenderer.h"

namespace xgui_test {

// Every call made on the renderer becomes one DrawOp at the end of a single list, so a test can
// check what was asked for, and in which order, without drawing. The overrides all go through Add,
// and Of picks out the records whose text matches exactly. Nothing here empties the list, so a
// test that cares about one step clears ops before it. The font textures keep a separate record:
// the pixels of the latest upload, plus counts and names for the other calls.
struct DrawOp {
  std::string what;  // "line", "rect", "fill", "gradient", "quad", "scissor", "texture ..."
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  uint32_t c[4] = {0, 0, 0, 0};
};

class RecordingRenderer : public XRenderer {
 public:
  RecordingRenderer() : XRenderer(NoTexture{}) {}

  void DrawLine(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1) override {
    Add("line", x0, y0, x1, y1, c0, c1);
  }
  // One colour is stored for both ends, so this records the same as the two-colour call with equal
  // colours.
  void DrawLine(float x0, float y0, float x1, float y1, uint32_t c) override {
    Add("line", x0, y0, x1, y1, c, c);
  }
  void FillRect(float x0, float y0, float x1, float y1, uint32_t c) override {
    Add("fill", x0, y0, x1, y1, c, c, c, c);
  }
  void FillRectGradient(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1,
                        uint32_t c2, uint32_t c3) override {
    Add("gradient", x0, y0, x1, y1, c0, c1, c2, c3);
  }
  // Only c[0] holds the colour; the other three stay 0, unlike in a fill.
  void DrawTexturedRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, uint32_t c) override {
    DrawOp& op = Add("quad", x0, y0, x1, y1, c);
    op.u0 = u0;
    op.v0 = v0;
    op.u1 = u1;
    op.v1 = v1;
  }
  // Unit and state are part of the text, so a test looks for "enable 0 on", for example.
  void Enable2DTexturing(int unit, bool on) override {
    Add("enable " + std::to_string(unit) + (on ? " on" : " off"));
  }
  void SetActiveTextureUnit(int unit) override { Add("active " + std::to_string(unit)); }
  void BindTextureObject(const OstTextureObject_cl*, int unit) override {
    Add("bind " + std::to_string(unit));
  }
  void SetTexturing(bool on) override { Add(on ? "texturing on" : "texturing off"); }

  // The operations of that kind, in order.
  std::vector<DrawOp> Of(const std::string& what) const {
    std::vector<DrawOp> found;
    for (const DrawOp& op : ops) {
      if (op.what == what) found.push_back(op);
    }
    return found;
  }

  std::vector<DrawOp> ops;

 protected:
  void SetScissor(int left, int top, int right, int bottom) override {
    Add("scissor", static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
        static_cast<float>(bottom));
  }

 private:
  // The reference points into ops and holds only until the next Add, which may move the records.
  DrawOp& Add(const std::string& what, float x0 = 0, float y0 = 0, float x1 = 0, float y1 = 0,
              uint32_t c0 = 0, uint32_t c1 = 0, uint32_t c2 = 0, uint32_t c3 = 0) {
    DrawOp op;
    op.what = what;
    op.x0 = x0;
    op.y0 = y0;
    op.x1 = x1;
    op.y1 = y1;
    op.c[0] = c0;
    op.c[1] = c1;
    op.c[2] = c2;
    op.c[3] = c3;
    ops.push_back(op);
    return ops.back();
  }
};

// Font textures that keep what was uploaded.
class RecordingFontTextures : public XFontTextures {
 public:
  // Four bytes per pixel: an 8 x 16 texture keeps 512 bytes. Names count up from 1, so the first
  // is not 0.
  uint32_t Create(int w, int h, const uint8_t* rgba) override {
    width = w;
    height = h;
    pixels.assign(rgba, rgba + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return ++created;
  }
  void Destroy(uint32_t) override { ++destroyed; }
  void Begin(uint32_t name) override { begun.push_back(name); }
  void End() override { ++ended; }

  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint32_t created = 0;
  int destroyed = 0;
  std::vector<uint32_t> begun;
  int ended = 0;
};

}  // namespace xgui_test
