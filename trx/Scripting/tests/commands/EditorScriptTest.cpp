// EditorScript's terrain and placement services against a recording
// editor with a small height map. Host code only: no script is compiled.
#include "Scripting/commands/EditorScript.h"
#include "Scripting/commands/ScriptEditorServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Takes the editor's place and keeps what reaches it: plain settings hold the last value, while
// undo steps and painted cells pile up in order. The tests drive the script and then compare these
// fields.
class RecordingEditor final : public ScriptEditorServices {
 public:
  // Four cells a side, so that a three by three block can easily hang over an edge.
  static constexpr int kSide = 4;

  bool IsEditorRunning() const override { return running; }
  void SetTerrainMode(ToolMode value) override { mode = value; }
  ToolMode GetTerrainMode() const override { return mode; }
  void SetBrushStrength(int value) override { strength = value; }
  void SetBrushSize(int value) override { size = value; }
  bool SetBrush(const char* name) override {
    brush = name;
    return true;
  }
  void BeginUndoStep(const char* name) override { undoSteps.emplace_back(name); }
  void EndUndoStep() override { ++closedSteps; }
  // Packs the cell into one number: (1, 2) is kept as 102.
  void Paint(int x, int y) override { painted.push_back(x * 100 + y); }
  int GetHeightMapWidth() const override { return kSide; }
  int GetHeightMapHeight() const override { return kSide; }
  // The array is indexed row first, [y][x], while the calls name x first.
  uint16_t GetHeight(int x, int y) const override { return heights[y][x]; }
  // Reports any write outside the map, so a block that is not cut at the edges fails here even if
  // the later height checks pass.
  void SetHeight(int x, int y, uint16_t height) override {
    EXPECT_TRUE(x >= 0 && x < kSide && y >= 0 && y < kSide) << x << " " << y;
    heights[y][x] = height;
  }
  // Ignores the rectangle and counts the calls, which is enough to tell a refused block from an
  // applied one.
  void ReplaceObjects(int, int, int, int) override { ++replaced; }
  void* GetPlacementPrototype() const override { return placement; }
  void SetPlacementPrototype(void* prototype) override { placement = prototype; }
  EActor* GetPreviewObject() const override { return nullptr; }
  void LoadMap(const char* map) override { loaded = map; }

  bool running = true;
  ToolMode mode = kLower;
  // The -1 here and in size shows that the setter was never called, as the bounded values start at
  // 0 and 1.
  int strength = -1;
  int size = -1;
  std::string brush;
  std::vector<std::string> undoSteps;
  int closedSteps = 0;
  std::vector<int> painted;
  uint16_t heights[kSide][kSide] = {};
  int replaced = 0;
  void* placement = nullptr;
  std::string loaded;
};

// Each test gets its own editor and script, with the editor installed as the services that the
// script calls.
class EditorScriptTest : public testing::Test {
 protected:
  void SetUp() override { ScriptEditorServices::Set(&editor); }
  // Whether painting is on is asked of the class and not of an object, so a step left open could
  // reach into the next test. It is closed while the editor is still installed to receive the
  // call; the pointer is cleared before the editor is destroyed.
  void TearDown() override {
    script.EndTerrainPaint();
    ScriptEditorServices::Set(nullptr);
  }

  RecordingEditor editor;
  EditorScript script{"CLASS_Tool", "Tool"};
};

// Size is held to 1..512 and strength to 0..65535. So 0 gives size 1 but strength 0, 70000 gives
// 512 and 65535, and 300 passes unchanged as both.
TEST_F(EditorScriptTest, BrushValuesAreClampedToTheirBounds) {
  struct Case {
    int given;
    int size;
    int strength;
  };
  for (const Case c : {Case{0, 1, 0}, Case{1000, 512, 1000}, Case{-5, 1, 0},
                       Case{70000, 512, 65535}, Case{300, 300, 300}}) {
    script.SetTerrainBrushSize(c.given);
    script.SetTerrainBrushStrength(c.given);
    EXPECT_EQ(editor.size, c.size) << c.given;
    EXPECT_EQ(editor.strength, c.strength) << c.given;
  }
}

TEST_F(EditorScriptTest, EachModeReachesTheToolsModeOfItsName) {
  struct Case {
    ETEditMode script;
    ScriptEditorServices::ToolMode tool;
    const char* undo;
  };
  const Case cases[] = {
      {TERRAIN_RAISE, ScriptEditorServices::kRaise, "Raise Terrain"},
      {TERRAIN_LOWER, ScriptEditorServices::kLower, "Lower Terrain"},
      {TERRAIN_SOFTEN, ScriptEditorServices::kSoften, "Soften Terrain"},
      {TERRAIN_SET, ScriptEditorServices::kSet, "Set Terrain"},
  };
  for (const Case& c : cases) {
    // Starts from a mode other than the expected one, so the check can pass only if
    // ChangeTerrainMode has acted.
    editor.mode = c.tool == ScriptEditorServices::kSet ? ScriptEditorServices::kLower
                                                       : ScriptEditorServices::kSet;
    script.ChangeTerrainMode(c.script);
    EXPECT_EQ(editor.mode, c.tool) << c.undo;
    // Emptied for each mode, so that the comparison below demands exactly one step, named after
    // the mode in force.
    editor.undoSteps.clear();
    script.BeginTerrainPaint();
    script.EndTerrainPaint();
    EXPECT_EQ(editor.undoSteps, std::vector<std::string>{c.undo});
  }
  // 7 is none of the four modes above and must leave the current one in place.
  editor.mode = ScriptEditorServices::kSoften;
  script.ChangeTerrainMode(static_cast<ETEditMode>(7));
  EXPECT_EQ(editor.mode, ScriptEditorServices::kSoften);
}

TEST_F(EditorScriptTest, PaintingHappensOnlyInsideOneOpenStep) {
  script.TerrainPaint(1, 2);
  EXPECT_TRUE(editor.painted.empty());
  script.BeginTerrainPaint();
  // A second begin while a step is open must not start another undo step.
  script.BeginTerrainPaint();
  EXPECT_EQ(editor.undoSteps.size(), 1u);
  EXPECT_TRUE(EditorScript::IsPainting());
  script.TerrainPaint(1, 2);
  script.EndTerrainPaint();
  // The second end finds no open step, so the count of closed steps stays at 1.
  script.EndTerrainPaint();
  EXPECT_EQ(editor.closedSteps, 1);
  EXPECT_FALSE(EditorScript::IsPainting());
  script.TerrainPaint(3, 3);
  // Only (1, 2) inside the step was painted, as 1 * 100 + 2 = 102; the calls before the begin and
  // after the end left nothing.
  EXPECT_EQ(editor.painted, std::vector<int>{102});
}

TEST_F(EditorScriptTest, ABlockChangesOnlyTheCellsInsideTheMap) {
  const unsigned short block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  script.CopyTerrainBitmap(0, 0, 3, 3, block);  // not painting
  EXPECT_EQ(editor.heights[0][0], 0);

  script.BeginTerrainPaint();
  // Three by three at (2, 2): only the cells (2..3, 2..3) lie inside.
  script.CopyTerrainBitmap(2, 2, 3, 3, block);
  // The block is read row by row, three values to a row. Its second row starts at index 3, so the
  // cell below the corner gets 4 and the one diagonal to it gets 5.
  EXPECT_EQ(editor.heights[2][2], 1);
  EXPECT_EQ(editor.heights[2][3], 2);
  EXPECT_EQ(editor.heights[3][2], 4);
  EXPECT_EQ(editor.heights[3][3], 5);
  // Partly left of and above the map.
  script.CopyTerrainBitmap(-2, -2, 3, 3, block);
  // From (-2, -2) only the block's last cell, index 8, falls on the map, so (0, 0) receives 9.
  EXPECT_EQ(editor.heights[0][0], 9);
  // Sums stay within 16 bits.
  const unsigned short big[1] = {65535};
  // The cell holds 9, and 9 + 65535 must stop at 65535; wrapped to 16 bits it would be 8.
  script.AddTerrainBitmap(0, 0, 1, 1, big);
  EXPECT_EQ(editor.heights[0][0], 65535);
  script.SubtractTerrainBitmap(0, 0, 1, 1, big);
  // The first subtraction reaches 0, and this one must stay there; wrapping would give 1.
  script.SubtractTerrainBitmap(0, 0, 1, 1, big);
  EXPECT_EQ(editor.heights[0][0], 0);

  // Refused: a null block, a side below 1, a count that does not fit.
  const int replacedBefore = editor.replaced;
  script.CopyTerrainBitmap(0, 0, 1, 1, nullptr);
  script.CopyTerrainBitmap(0, 0, -3, 3, block);
  script.CopyTerrainBitmap(0, 0, 3, 0, block);
  // INT_MAX * 3 does not fit an int, so the cell count itself has to be checked before use.
  script.CopyTerrainBitmap(0, 0, INT_MAX, 3, block);
  // Here the sides are fine but the start plus the side passes INT_MAX; the block must be turned
  // away without a ReplaceObjects call.
  script.AddTerrainBitmap(INT_MAX, INT_MAX, 2, 2, block);
  EXPECT_EQ(editor.replaced, replacedBefore);
  // No accepted block covered (1, 1), so a value other than 0 would come from one of the refused
  // calls.
  EXPECT_EQ(editor.heights[1][1], 0);
}

TEST_F(EditorScriptTest, WithoutARunningEditorNothingHappens) {
  editor.running = false;
  script.SetTerrainBrushSize(5);
  script.BeginTerrainPaint();
  script.ChangeTerrainMode(TERRAIN_SET);
  // The recorder's starting values are still there, which shows that none of the three calls
  // reached it.
  EXPECT_EQ(editor.size, -1);
  EXPECT_TRUE(editor.undoSteps.empty());
  EXPECT_EQ(editor.mode, ScriptEditorServices::kLower);
  int prototype = 0;
  script.SetMousePrototype(&prototype);
  // The recorder would hand back the address if the prototype had been both stored and read
  // through it.
  EXPECT_EQ(script.GetMousePrototype(), nullptr);
  EXPECT_FALSE(script.GetMouseObject().IsValid());
  EXPECT_FALSE(script.PlaceObject(nullptr, 0, 0, 0).IsValid());
  EXPECT_FALSE(script.IsObjectInRadius(0, 0, 0, 100));
  // Loading a map needs no running editor.
  script.LoadMap("maps/test.map");
  EXPECT_EQ(editor.loaded, "maps/test.map");
  editor.running = true;
  // With the editor running again, the null first argument alone is enough to give an invalid
  // object.
  EXPECT_FALSE(script.PlaceObject(nullptr, 0, 0, 0).IsValid());
  EXPECT_EQ(script.GetPrototype("crate"), nullptr);
}

}  // namespace
