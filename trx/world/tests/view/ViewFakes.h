// Stand-ins for what the camera and the lens ask of the systems around them:
// a flat scene ground, a cursor, and a canvas that records what it is asked
// to capture and draw.
#pragma once

#include "ostra71/texture/OstTextureManager.h"
#include "world/view/EViewServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace view_test {

// Flat ground at one height, installed as the scene's for its lifetime.
class FakeGround : public ECameraGround {
 public:
  explicit FakeGround(float h) : height(h) { ECameraGround::Set(this); }
  ~FakeGround() override { ECameraGround::Set(nullptr); }
  float GetTopHeight(const OstVector_cl& point) override {
    asked.push_back(point);
    return height;
  }
  float height;
  std::vector<OstVector_cl> asked;
};

// Its show and hide calls go into a log shared with the canvas.
class FakeCursor : public EUICursor {
 public:
  explicit FakeCursor(std::vector<std::string>& log) : events(log) { EUICursor::Set(this); }
  ~FakeCursor() override { EUICursor::Set(nullptr); }
  void GetPosition(float& px, float& py) const override {
    px = x;
    py = y;
  }
  void Show() override { events.push_back("show"); }
  void Hide() override { events.push_back("hide"); }
  float x = 0.0f;
  float y = 0.0f;
  std::vector<std::string>& events;
};

struct Primitive {
  std::string kind;  // "fan", "strip" or "rect"
  std::vector<ELensVertex> vertices;
  float rect[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  uint32_t colour = 0;
};

struct Copy {
  int x, y, w, h;
};

class RecordingCanvas : public ELensCanvas {
 public:
  explicit RecordingCanvas(std::vector<std::string>& log) : events(log) { ELensCanvas::Set(this); }
  ~RecordingCanvas() override { ELensCanvas::Set(nullptr); }

  int GetScreenHeight() const override { return screenHeight; }
  bool GetTextureDescription(const char* name, OstTextureManipulationData_t& record) override {
    described.emplace_back(name);
    if (engineDescriptions) return ELensCanvas::GetTextureDescription(name, record);
    if (textureSize <= 0) return false;
    record.width = static_cast<uint16_t>(textureSize);
    record.height = static_cast<uint16_t>(textureSize);
    return true;
  }
  void RenderScene() override { events.push_back("render"); }
  void CopyToTexture(OstTextureManipulationData_t& record, int x, int y) override {
    events.push_back("copy");
    copies.push_back({x, y, record.width, record.height});
  }
  void BeginTextured(VTexture* texture, uint32_t c) override {
    events.push_back("begin");
    textures.push_back(texture);
    colour = c;
  }
  void DrawTriangleFan(const ELensVertex* v, int count) override { Add("fan", v, count); }
  void DrawTriangleStrip(const ELensVertex* v, int count) override { Add("strip", v, count); }
  void DrawTexturedRect(float x1, float y1, float x2, float y2, float tu1, float tv1, float tu2,
                        float tv2, uint32_t c) override {
    Primitive p;
    p.kind = "rect";
    const float values[8] = {x1, y1, x2, y2, tu1, tv1, tu2, tv2};
    for (int i = 0; i < 8; ++i) p.rect[i] = values[i];
    p.colour = c;
    primitives.push_back(p);
  }
  void EndTextured() override { events.push_back("end"); }

  int screenHeight = 600;
  int textureSize = 256;  // 0: the lens texture is not loaded
  // Descriptions from the engine's loaded textures instead of textureSize.
  bool engineDescriptions = false;
  std::vector<std::string> described;
  std::vector<std::string>& events;
  std::vector<Copy> copies;
  std::vector<VTexture*> textures;
  std::vector<Primitive> primitives;
  uint32_t colour = 0;

 private:
  void Add(const char* kind, const ELensVertex* v, int count) {
    Primitive p;
    p.kind = kind;
    p.vertices.assign(v, v + count);
    p.colour = colour;
    primitives.push_back(p);
  }
};

}  // namespace view_test
