// The entry and exit points' picture through a recording editor: colours,
// the four circles and the arrow.
#include "environment/points/EntryExitPointDraw.h"

#include "world/geometry/EditorServices.h"
#include "world/scene/ESceneRegistries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the shapes that DrawEntryExitPoint sends to the editor services. DrawingEditor installs
// itself as the current services when constructed, stores the draw calls in order and clears the
// registration when destroyed, so the drawing has to happen while one is alive. The test draws an
// entry and an exit point, selected and not, and compares what was recorded.
class DrawingEditor : public EEditorServices {
 public:
  DrawingEditor() { EEditorServices::Set(this); }
  ~DrawingEditor() override { EEditorServices::Set(nullptr); }
  bool IsEditorPresent() const override { return true; }
  void DrawLine3D(const OstVector_cl& from, const OstVector_cl& to, uint32_t argb,
                  float width) override {
    lines.push_back({from, to, argb, width});
  }
  void DrawCircle3D(const OstVector_cl& centre, float radius, uint32_t argb) override {
    circles.push_back({centre, radius, argb});
  }
  struct Line {
    OstVector_cl from, to;
    uint32_t argb;
    float width;
  };
  struct Circle {
    OstVector_cl centre;
    float radius;
    uint32_t argb;
  };
  std::vector<Line> lines;
  std::vector<Circle> circles;
};

TEST(EntryExitPointDraw, CirclesAndArrowInTheKindsColours) {
  EEntryExitPoint entry;
  entry.position = OstVector_cl(100.0f, 200.0f, 10.0f);
  entry.direction = OstVector_cl(1.0f, 0.0f, 0.0f);
  entry.length = 500.0f;
  // The copy keeps the length of 500, so only the kind can account for a different tip.
  EEntryExitPoint exit = entry;
  exit.kind = EEntryExitPoint::kExit;
  struct Case {
    const EEntryExitPoint* point;
    bool selected;
    uint32_t colour;
    float tipX;
  };
  // The entry's tip is 100 + 500 = 600; the exit's is 100 + 140 = 240, as far ahead of the
  // position as the shaft's start at -40 lies behind it.
  const Case cases[] = {
      {&entry, true, 0xFF80FF80u, 600.0f},
      {&entry, false, 0x8040FF40u, 600.0f},
      {&exit, false, 0x80FF4040u, 240.0f},  // an exit's tip ignores the length
      {&exit, true, 0xFFFF8080u, 240.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point->kind << " selected " << c.selected);
    // A new recorder per case starts with empty lists, so the counts below cover one draw.
    DrawingEditor editor;
    DrawEntryExitPoint(*c.point, c.selected);
    // Fatal because the loop indexes four circles; the early return still unregisters the editor.
    ASSERT_EQ(editor.circles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(editor.circles[i].centre.z, 10.0f + 100.0f * static_cast<float>(i));
      EXPECT_FLOAT_EQ(editor.circles[i].centre.x, 100.0f);
      EXPECT_FLOAT_EQ(editor.circles[i].radius, 150.0f);
      EXPECT_EQ(editor.circles[i].argb, c.colour);
    }
    ASSERT_EQ(editor.lines.size(), 3u);
    EXPECT_FLOAT_EQ(editor.lines[0].from.x, -40.0f);
    EXPECT_FLOAT_EQ(editor.lines[0].to.x, c.tipX);
    EXPECT_FLOAT_EQ(editor.lines[0].width, 2.0f);
    for (const auto& line : editor.lines) EXPECT_EQ(line.argb, c.colour);
    // The head's two strokes leave the tip backwards, one to each side.
    for (size_t i = 1; i < 3; ++i) {
      EXPECT_FLOAT_EQ(editor.lines[i].from.x, c.tipX);
      EXPECT_LT(editor.lines[i].to.x, c.tipX);
    }
    // With the direction along +x the sides are +y and -y, and the +y stroke has to come first.
    EXPECT_GT(editor.lines[1].to.y, 200.0f);
    EXPECT_LT(editor.lines[2].to.y, 200.0f);
  }
}

}  // namespace
