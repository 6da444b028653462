// The terrain tool's painting in a running editor on the 33 x 33 fixture
// heightmap: one table of dab cases (where a dab lands, what each mode
// writes, what the masks keep), then the strokes' undo groups and steps,
// the sample blocks and the injected 3D-view events.
#include "editor/terrain/ETerrainTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/ETerrainMask.h"
#include "editor/undo/EUndoGroup.h"
#include "editor/undo/EUndoManager.h"
#include "editor_test/TerrainEditor.h"
#include "world/geometry/EPolygon.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"

namespace {

using editor_test::kConstBrush;
using editor_test::kGradientBrush;
using editor_test::kUnreadableBrush;
using Samples = std::set<std::pair<int, int>>;

constexpr int kPaintSide = 33;
// Far enough from both ends of the 16-bit range that a dab of strength 100 is not cut off, while
// one of 65535 reaches the end in either direction.
constexpr uint16_t kFlat = 20000;

// The table's cases prepare the map and the masks through it.
class TerrainPaint : public editor_test::TerrainEditorTest {
 public:
  TerrainPaint() : TerrainEditorTest(kPaintSide, kFlat) {}
  using TerrainEditorTest::dialog;
  using TerrainEditorTest::Put;

  // The samples whose value differs from before.
  Samples Changed(const std::vector<uint16_t>& before) {
    // Only a net difference counts. A dab that writes a sample's old value back leaves no trace
    // here, though it may still record a step.
    Samples changed;
    for (int y = 0; y < kPaintSide; ++y) {
      for (int x = 0; x < kPaintSide; ++x) {
        // The map is stored row by row: sample (10, 10) is element 10 * 33 + 10 = 340.
        if (Map()[static_cast<size_t>(y) * kPaintSide + x] !=
            before[static_cast<size_t>(y) * kPaintSide + x])
          changed.insert({x, y});
      }
    }
    return changed;
  }
  // Both ends are included, so Rect(9, 9, 11, 11) holds nine samples.
  static Samples Rect(int x0, int y0, int x1, int y1) {
    Samples s;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) s.insert({x, y});
    }
    return s;
  }
  // The first set is taken by value, so erasing leaves the caller's set as it was. Samples of b
  // that are not in a are passed over.
  static Samples Minus(Samples a, const Samples& b) {
    for (const auto& s : b) a.erase(s);
    return a;
  }
  // A mask, listed and selected as "New" makes it, whose outline is the
  // sample rectangle's corners (x0, y0) .. (x1, y1) in sample coordinates;
  // notice tells the dialog of the outline as the polygon editor does.
  ETerrainMask* Mask(float x0, float y0, float x1, float y1, bool exclude, bool notice = true) {
    EXPECT_TRUE(ClickMasks("New"));
    // Takes the new mask to be the one with the highest key, which holds as long as later entries
    // get higher numbers.
    ETerrainMask* mask = dialog->GetMasks().rbegin()->second;
    // The corners go round the rectangle in order, so the outline does not cross itself. Callers
    // that need an exact inside use half samples: 9.5 to 10.5 holds sample 10 alone and no sample
    // lies on an edge. 9.5 becomes world x -6950.8 and, with y flipped, world y 6950.8.
    for (const auto& c : {std::pair<float, float>{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
      // The sample point's world position: x / W * 32768 - 16384.
      mask->outline->AddPoint(c.first / kPaintSide * 32768.0f - 16384.0f,
                              16384.0f - c.second / kPaintSide * 32768.0f, 0.0f);
    }
    // The flag is set through the control, as a user would do it. It applies to the new mask
    // because "New" leaves that one selected.
    if (exclude) {
      dialog->GetMasksDialog().GetControlOf<XCheckbox>("Exclude")->SetChecked(true);
      EXPECT_TRUE(ClickMasks("Exclude"));
    }
    // Without the notice the sample outline does not follow the points just added, so the mask
    // protects nothing yet.
    if (notice) {
      EXPECT_TRUE(
          dialog->OnEvent(XEvent(editor_event::kChanged, nullptr,
                                 static_cast<const void*>(mask->outline.get()), XEventArg(0))));
    }
    return mask;
  }
  bool ClickMasks(const char* control) {
    return dialog->OnEvent(
        XEvent(editor_event::kClicked, dialog->GetMasksDialog().GetControl(control), 0, 0));
  }
  // Every step of the undo list, a group's counted one by one.
  int StepCount() const {
    // A group adds the number of its steps and not itself, so an empty group adds nothing.
    int n = 0;
    for (const EUndoCommand* step : main->GetUndoManager()->GetUndoList()) {
      const auto* group = dynamic_cast<const EUndoGroup*>(step);
      n += group != nullptr ? group->GetCount() : 1;
    }
    return n;
  }
  // The newest entry of the undo list as a group; null when it is none.
  const EUndoGroup* LastGroup() const { return dynamic_cast<const EUndoGroup*>(LastStep()); }
};

// One row of the table: the brush and its settings, what is done before
// the dab, the dab's centre and the expected result.
struct DabCase {
  // Becomes part of the test's name, so each row needs its own, made of letters, digits and
  // underscores only.
  const char* name;
  const char* brush;
  // One of the ETerrainBrushState modes; it also decides what the strength means.
  int mode;
  // The amount for Raise and Lower, the target height for Set. The constant brush reaches one less
  // than the strength: 100 raises by 99 and Set at 20000 writes 19999.
  int strength;
  // The side of the square dab in samples. It starts size / 2, rounded down, before the centre: at
  // 10, size 2 covers 9 to 10, size 3 covers 9 to 11 and size 5 covers 8 to 12.
  int size;
  std::pair<int, int> at;
  // Before the dab (samples, masks); may be empty.
  std::function<void(TerrainPaint&)> prepare;
  // The samples the dab changes.
  std::function<Samples()> changed;
  // The value every changed sample has (-1: not checked).
  int value;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// testing::TestWithParam would bring in that base a second time.
class TerrainDabTable : public TerrainPaint, public testing::WithParamInterface<DabCase> {};

TEST_P(TerrainDabTable, PaintsExactlyWhereAndWhatTheCaseSays) {
  const DabCase& c = GetParam();
  Brush(c.brush, c.mode, c.strength, c.size);
  // Calling an empty std::function throws, so rows without preparation are skipped here.
  if (c.prepare) c.prepare(*this);
  // Taken after the preparation, so that heights it puts into the map do not count as changed by
  // the dab.
  const std::vector<uint16_t> before = Map();
  Stroke({c.at});
  const Samples changed = Changed(before);
  // Compares the whole sets, so a sample painted outside the expected area fails the case just as
  // a missing one does.
  EXPECT_EQ(changed, c.changed());
  if (c.value >= 0) {
    for (const auto& s : changed)
      EXPECT_EQ(At(s.first, s.second), c.value) << s.first << "," << s.second;
  }
}

Samples Cross(int x, int y) {
  return {{x, y}};
}

// A noisy patch round the corner for Soften to work on.
void Noise(TerrainPaint& t) {
  // Direct neighbours differ everywhere in the patch: a step in x moves the remainder by 2 and a
  // step in y by 3, modulo 5. Samples (1, 1), (2, 1) and (1, 2) get 0, 18000 and 27000. On flat
  // ground Soften would have nothing to even out and no change would show.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) t.Put(x, y, static_cast<uint16_t>(((x * 7 + y * 13) % 5) * 9000));
  }
}

// Each row runs as a test of its own on a fresh editor, so rows do not depend on each other's
// order. Where heights differ from sample to sample or nothing is painted, the value is -1 and
// only the area is compared.
const DabCase kDabCases[] = {
    {"SizeOnePaintsOneSample",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     1,
     {10, 10},
     {},
     [] { return Cross(10, 10); },
     kFlat + 99},
    {"SizeTwoPaintsTheColumnAndRowBefore",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     2,
     {10, 10},
     {},
     [] { return TerrainPaint::Rect(9, 9, 10, 10); },
     kFlat + 99},
    {"SizeThreePaintsOneEachSide",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     3,
     {10, 10},
     {},
     [] { return TerrainPaint::Rect(9, 9, 11, 11); },
     kFlat + 99},
    {"TheLastColumnAndRowStay",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     5,
     {kPaintSide - 1, kPaintSide - 1},
     {},
     [] {
       // Size 5 at 32 would cover 30 to 34. Column and row 32 are the last and are not painted,
       // which leaves 30 and 31.
       return TerrainPaint::Rect(kPaintSide - 3, kPaintSide - 3, kPaintSide - 2, kPaintSide - 2);
     },
     kFlat + 99},
    {"TheFirstColumnAndRowArePainted",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     3,
     {0, 0},
     {},
     [] { return TerrainPaint::Rect(0, 0, 1, 1); },
     kFlat + 99},
    {"RaiseAtStrengthZeroChangesNothing",
     kConstBrush,
     ETerrainBrushState::kRaise,
     0,
     9,
     {10, 10},
     {},
     [] { return Samples(); },
     -1},
    {"SetWithTheConstantBrushGivesOneBelow",
     kConstBrush,
     ETerrainBrushState::kSet,
     20000,
     3,
     {10, 10},
     [](TerrainPaint& t) { t.Put(10, 10, 5); },
     [] { return TerrainPaint::Rect(9, 9, 11, 11); },
     19999},
    {"LowerStopsAtZero",
     kConstBrush,
     ETerrainBrushState::kLower,
     65535,
     2,
     {10, 10},
     {},
     [] { return TerrainPaint::Rect(9, 9, 10, 10); },
     0},
    {"RaiseStopsAtTheTop",
     kConstBrush,
     ETerrainBrushState::kRaise,
     65535,
     2,
     {10, 10},
     {},
     [] { return TerrainPaint::Rect(9, 9, 10, 10); },
     65535},
    {"SoftenNeverTouchesRowOrColumnZero",
     kConstBrush,
     ETerrainBrushState::kSoften,
     65535,
     4,
     {1, 1},
     Noise,
     [] {
       // The 4 x 4 dab round (1, 1) starts at (-1, -1); Soften starts at 1.
       Samples s = TerrainPaint::Rect(1, 1, 2, 2);
       // The dab covers -1 to 2 on each axis; from 1 on, that leaves four samples.
       return s;
     },
     -1},
    {"TheUnreadableBrushPaintsNothing",
     kUnreadableBrush,
     ETerrainBrushState::kRaise,
     1000,
     9,
     {10, 10},
     {},
     [] { return Samples(); },
     -1},
    {"TheGradientBrushRisesAlongX",
     kGradientBrush,
     ETerrainBrushState::kSet,
     16000,
     3,
     {10, 10},
     {},
     [] { return TerrainPaint::Rect(9, 9, 11, 11); },
     -1},
    {"AnExcludeMaskKeepsItsInside",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     5,
     {10, 10},
     [](TerrainPaint& t) { t.Mask(9.5f, 9.5f, 10.5f, 10.5f, true); },
     [] { return TerrainPaint::Minus(TerrainPaint::Rect(8, 8, 12, 12), Cross(10, 10)); },
     kFlat + 99},
    {"UncheckingActiveFreesTheInside",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     5,
     {10, 10},
     [](TerrainPaint& t) {
       t.Mask(9.5f, 9.5f, 10.5f, 10.5f, true);
       // The mask just made is still selected, so the box and the click act on it.
       t.dialog->GetMasksDialog().GetControlOf<XCheckbox>("Active")->SetChecked(false);
       EXPECT_TRUE(t.ClickMasks("Active"));
     },
     [] { return TerrainPaint::Rect(8, 8, 12, 12); },
     kFlat + 99},
    {"ANestedMaskThatDoesNotExcludeFreesItsInside",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     5,
     {10, 10},
     [](TerrainPaint& t) {
       // The outer mask covers the whole 8 to 12 dab and the inner one sample 10 alone, so that
       // sample is all that can change.
       t.Mask(7.5f, 7.5f, 12.5f, 12.5f, true);
       t.Mask(9.5f, 9.5f, 10.5f, 10.5f, false);
     },
     [] { return Cross(10, 10); },
     kFlat + 99},
    {"AMaskThatDoesNotExcludeRestrictsNothing",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     3,
     {10, 10},
     [](TerrainPaint& t) { t.Mask(9.5f, 9.5f, 10.5f, 10.5f, false); },
     [] { return TerrainPaint::Rect(9, 9, 11, 11); },
     kFlat + 99},
    {"ANewMaskProtectsNothingUntilItsOutlineChanges",
     kConstBrush,
     ETerrainBrushState::kRaise,
     100,
     3,
     {10, 10},
     [](TerrainPaint& t) { t.Mask(0.0f, 0.0f, 32.0f, 32.0f, true, false); },
     [] { return TerrainPaint::Rect(9, 9, 11, 11); },
     kFlat + 99},
};

INSTANTIATE_TEST_SUITE_P(Cases, TerrainDabTable, testing::ValuesIn(kDabCases),
                         [](const testing::TestParamInfo<DabCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(TerrainPaint, AMaskProtectsOnceItsOutlineChanged) {
  Brush(kConstBrush, ETerrainBrushState::kRaise, 100, 3);
  // The outline surrounds the dab and excludes, but its notice is held back, so the first stroke
  // still paints all nine samples.
  ETerrainMask* mask = Mask(0.0f, 0.0f, 32.0f, 32.0f, true, false);
  std::vector<uint16_t> before = Map();
  Stroke({{10, 10}});
  EXPECT_EQ(Changed(before).size(), 9u);
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kChanged, nullptr,
                                     static_cast<const void*>(mask->outline.get()), XEventArg(0))));
  // The first stroke has changed the map, so the comparison needs a new starting point.
  before = Map();
  Stroke({{10, 10}});
  EXPECT_TRUE(Changed(before).empty());
}

TEST_F(TerrainPaint, RaiseAtStrengthZeroRecordsAStepPerDab) {
  Brush(kConstBrush, ETerrainBrushState::kRaise, 0, 4);
  // Nothing in the map changes, yet each of the three dabs records a step: steps follow the dabs,
  // not the differences.
  Stroke({{5, 5}, {6, 6}, {7, 7}});
  const EUndoGroup* group = LastGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetText(), "Raise Terrain");
  EXPECT_EQ(group->GetCount(), 3);
}

TEST_F(TerrainPaint, TheUnreadableBrushRecordsNoStep) {
  Brush(kUnreadableBrush, ETerrainBrushState::kRaise, 1000, 4);
  EXPECT_FALSE(dialog->GetBrush()->IsUsable());
  Stroke({{5, 5}});
  const EUndoGroup* group = LastGroup();
  // Either outcome passes: no group at the end of the list, or a group left empty.
  EXPECT_TRUE(group == nullptr || group->GetCount() == 0);
}

TEST_F(TerrainPaint, EachStrokeIsAGroupNamedByTheModeAndEachDabAStepOfItsSamples) {
  // Indexed by the mode, so the order has to match the values of the ETerrainBrushState modes from
  // 0 to 3.
  const char* names[4] = {"Lower Terrain", "Raise Terrain", "Set Terrain", "Soften Terrain"};
  for (int mode = 0; mode < 4; ++mode) {
    Brush(kConstBrush, mode, 100, 3);
    Stroke({{10, 10}, {11, 10}});
    const EUndoGroup* group = LastGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetName().GetText(), names[mode]);
    ASSERT_EQ(group->GetCount(), 2);
    const EUndoCommand* step = group->GetStep(0);
    ASSERT_NE(step, nullptr);
    // The numbers are the dab's left column, top row, width and height: size 3 at (10, 10) starts
    // at 9.
    EXPECT_STREQ(step->GetName().GetText(), "Edit terrain: 9 9 3 3");
    // Two bytes for each 16-bit sample plus a fixed 56: 18 + 56 = 74 for nine samples.
    EXPECT_EQ(step->GetMemorySize(), 2 * 3 * 3 + 56);
  }
}

TEST_F(TerrainPaint, UndoingATwentyDabStrokeRestoresEverySampleAndUploadsOnce) {
  // No two samples share a height, because the y part stays at or below 544 and x moves in
  // thousands. A value restored to the wrong place therefore shows. The highest is 32544, so
  // raising by at most 3000 does not reach the top.
  for (int y = 0; y < kPaintSide; ++y) {
    for (int x = 0; x < kPaintSide; ++x) Put(x, y, static_cast<uint16_t>(x * 1000 + y * 17));
  }
  const std::vector<uint16_t> start = Map();
  Brush(kGradientBrush, ETerrainBrushState::kRaise, 3000, 6);
  std::vector<std::pair<int, int>> dabs;
  // x runs from 3 to 22 and y jumps by 7 within 5 to 24, so no dab of size 6 is clipped. Dabs
  // three apart overlap, such as (3, 5) and (6, 6), so some samples are changed by more than one
  // step.
  for (int i = 0; i < 20; ++i) dabs.push_back({3 + i, 5 + (i * 7) % 20});
  Stroke(dabs);
  EXPECT_NE(Map(), start);
  // The stroke has uploads of its own, so the undo and the redo are measured from here. Each adds
  // one upload for all twenty steps together.
  const int uploads = tool->GetUploadCount();
  Undo();
  EXPECT_EQ(Map(), start);
  EXPECT_EQ(tool->GetUploadCount(), uploads + 1);
  // The batch must be closed again once the undo is done, not left open for later edits.
  EXPECT_FALSE(tool->IsBatchUpdate());
  Redo();
  EXPECT_NE(Map(), start);
  EXPECT_EQ(tool->GetUploadCount(), uploads + 2);
}

TEST_F(TerrainPaint, BlocksCopyAddAndSubtractModuloTheSampleRange) {
  const std::vector<uint16_t> block = {1, 2, 3, 4, 5, 6};
  // The block is read row by row: 1, 2, 3 go to row 5 and 4, 5, 6 to row 6, both from column 4.
  ASSERT_TRUE(tool->ApplyHeightBlock(4, 5, 3, 2, block.data(), block.size(), ETerrainTool::kCopy));
  EXPECT_EQ(At(4, 5), 1);
  EXPECT_EQ(At(6, 5), 3);
  EXPECT_EQ(At(4, 6), 4);
  EXPECT_EQ(At(6, 6), 6);
  EXPECT_EQ(At(7, 5), kFlat);
  Put(4, 5, 65500);
  const std::vector<uint16_t> add = {100};
  // 65500 + 100 is 65600, less 65536 is 64. The subtraction below wraps back the same way: 64 -
  // 100 gives 65500.
  ASSERT_TRUE(tool->ApplyHeightBlock(4, 5, 1, 1, add.data(), 1, ETerrainTool::kAdd));
  EXPECT_EQ(At(4, 5), 64);  // wraps, unlike Raise
  ASSERT_TRUE(tool->ApplyHeightBlock(4, 5, 1, 1, add.data(), 1, ETerrainTool::kSubtract));
  EXPECT_EQ(At(4, 5), 65500);
  // No undo step.
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(TerrainPaint, BlocksAreClippedAsADabIsAndRefuseShortBuffers) {
  const std::vector<uint16_t> block(25, 7);
  // Half off the upper left: the rest lands where it belongs.
  ASSERT_TRUE(
      tool->ApplyHeightBlock(-2, -2, 5, 5, block.data(), block.size(), ETerrainTool::kCopy));
  // A block of five starting at -2 covers -2 to 2, so 0 to 2 are written and 3 keeps its height.
  EXPECT_EQ(At(0, 0), 7);
  EXPECT_EQ(At(2, 2), 7);
  EXPECT_EQ(At(3, 3), kFlat);
  // Over the far edge: never the last column or row.
  ASSERT_TRUE(tool->ApplyHeightBlock(kPaintSide - 3, kPaintSide - 3, 5, 5, block.data(),
                                     block.size(), ETerrainTool::kCopy));
  // Starting at 30 the block would reach 34, but only 30 and 31 are written.
  EXPECT_EQ(At(kPaintSide - 2, kPaintSide - 2), 7);
  EXPECT_EQ(At(kPaintSide - 1, kPaintSide - 2), kFlat);
  EXPECT_EQ(At(kPaintSide - 2, kPaintSide - 1), kFlat);
  // Every call below must be refused and leave the map as it is here.
  const std::vector<uint16_t> before = Map();
  // 5 x 5 needs 25 samples and only 24 are offered; the block is refused as a whole, not written
  // in part.
  EXPECT_FALSE(tool->ApplyHeightBlock(1, 1, 5, 5, block.data(), 24, ETerrainTool::kCopy));
  EXPECT_FALSE(tool->ApplyHeightBlock(1, 1, 5, 5, block.data(), block.size(), 3));
  EXPECT_FALSE(tool->ApplyHeightBlock(1, 1, 0, 5, block.data(), block.size(), ETerrainTool::kCopy));
  EXPECT_FALSE(
      tool->ApplyHeightBlock(kPaintSide, 1, 5, 5, block.data(), block.size(), ETerrainTool::kCopy));
  // The length is sufficient here, so it is the null pointer alone that must cause the refusal.
  EXPECT_FALSE(tool->ApplyHeightBlock(1, 1, 5, 5, nullptr, block.size(), ETerrainTool::kCopy));
  // A size whose product does not fit, and one far past the map.
  EXPECT_FALSE(tool->ApplyHeightBlock(0, 0, 0x7fffffff, 0x7fffffff, block.data(), block.size(),
                                      ETerrainTool::kCopy));
  // The block spans columns -2147483647 to -1 and so misses the map. The claimed length is as
  // large as it can be, so the refusal has to come from the position and not from a short buffer.
  EXPECT_FALSE(tool->ApplyHeightBlock(-0x7fffffff, 0, 0x7fffffff, 1, block.data(), SIZE_MAX,
                                      ETerrainTool::kCopy));
  EXPECT_EQ(Map(), before);
}

// --- The 3D view's events ---

TEST_F(TerrainPaint, ALeftPressAndDragPaintAStrokeTheReleaseEnds) {
  main->SetMode(EDITOR_MODE_TERRAIN);
  // With size 1 each event that paints marks exactly one sample, so the changed set shows which
  // events painted.
  Brush(kConstBrush, ETerrainBrushState::kRaise, 100, 1);
  const std::vector<uint16_t> before = Map();
  // Sample (16, 16) lies round the world's origin.
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, WorldOf(16, 16)));
  EXPECT_TRUE(tool->IsStrokeActive());
  EXPECT_TRUE(AtGround(editor_event::kLeftDrag, WorldOf(17, 16)));
  EXPECT_TRUE(AtGround(editor_event::kLeftRelease, WorldOf(17, 16)));
  EXPECT_FALSE(tool->IsStrokeActive());
  EXPECT_EQ(Changed(before), (Samples{{16, 16}, {17, 16}}));
  const EUndoGroup* group = LastGroup();
  ASSERT_NE(group, nullptr);
  // Two steps for press, drag and release: the release ends the stroke without a dab of its own.
  EXPECT_EQ(group->GetCount(), 2);
}

TEST_F(TerrainPaint, ARightPressPicksTheHeightAndOtherSendersPassThrough) {
  main->SetMode(EDITOR_MODE_TERRAIN);
  dialog->SetMode(ETerrainBrushState::kSet);
  // A height unlike the flat map's, so the strength below can only have come from this sample.
  Put(16, 16, 12345);
  EXPECT_TRUE(AtGround(editor_event::kRightPress, WorldOf(16, 16)));
  EXPECT_EQ(dialog->GetStrength(), 12345);
  EXPECT_TRUE(AtGround(editor_event::kRightDrag, WorldOf(16, 16)));
  // The sender is null and not the desktop, so the event is not taken as one from the 3D view.
  EXPECT_FALSE(tool->OnEvent(XEvent(editor_event::kLeftPress, nullptr, 10.0f, 10.0f)));
  // The tool leaves the middle button to the editor (its camera).
  float sx = 0, sy = 0;
  // The middle press comes from the desktop over ground the tool answers to for the other buttons,
  // so it is the button alone that makes it refuse.
  camera->ScreenOf(WorldOf(16, 16), sx, sy);
  EXPECT_FALSE(tool->OnEvent(XEvent(editor_event::kMiddlePress, XGetDesktop(), sx, sy)));
}

TEST_F(TerrainPaint, InMaskModeTheEventsGoToThePolygonEditorWhichDrawsTheMask) {
  // Higher, to see the whole outline.
  camera = std::make_unique<editor_test::TopDownCamera>(0.0f, 0.0f, 8000.0f);
  main->SetMode(EDITOR_MODE_TERRAIN);
  XToggleButton* masks = dialog->GetDialog().GetControlOf<XToggleButton>("Masks");
  ASSERT_NE(masks, nullptr);
  // The toggle's state is set before the click is delivered, because the event does not press the
  // button by itself.
  masks->SetState(1);
  ASSERT_TRUE(dialog->OnEvent(XEvent(editor_event::kClicked, masks, 0, 0)));
  EXPECT_TRUE(dialog->IsInMaskMode());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());
  // As listener the dialog hears of each outline change, so here the test sends no notice itself
  // and the drawn points still reach the sample outline.
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), dialog);
  ASSERT_TRUE(ClickMasks("New"));
  dialog->GetMasksDialog().GetControlOf<XCheckbox>("Exclude")->SetChecked(true);
  ASSERT_TRUE(ClickMasks("Exclude"));
  ETerrainMask* mask = dialog->GetMasks().begin()->second;
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), mask->outline.get());
  // A triangle round sample (16, 16), drawn in the 3D view (the cells of
  // the 33 map are about 993 units wide).
  for (const OstVector_cl& p :
       {OstVector_cl(-3000, -3000, 0), OstVector_cl(3000, -3000, 0), OstVector_cl(0, 3000, 0)}) {
    // Each press and release on the ground adds one point to the outline.
    EXPECT_TRUE(AtGround(editor_event::kLeftPress, p));
    EXPECT_TRUE(AtGround(editor_event::kLeftRelease, p));
  }
  EXPECT_EQ(mask->outline->GetNumPoints(), 3);
  EXPECT_EQ(mask->sampleOutline->GetNumPoints(), 3);
  // Sample (16, 16) lies at about (-497, 497), inside the triangle, which is about 1250 wide to
  // either side at that height. Sample (10, 10) lies near (-6454, 6454), well outside.
  EXPECT_FALSE(tool->IsEditable(16, 16));
  EXPECT_TRUE(tool->IsEditable(10, 10));
  // Painting is the polygon editor's while the toggle is pressed.
  EXPECT_FALSE(tool->IsStrokeActive());
  // The frame's event draws the masks and is the tool's.
  EXPECT_TRUE(SendFromDesktop(editor_event::kPreDraw));
  // Leaving the mode leaves mask mode.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(dialog->IsInMaskMode());
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  // The dialog stops listening when mask mode ends, so later polygon edits are not reported to it.
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), nullptr);
  EXPECT_EQ(mask->outline->GetColor()[0], 255);
  EXPECT_EQ(mask->outline->GetColor()[2], 255);
  main->SetMode(EDITOR_MODE_TERRAIN);
  // The toggle stayed pressed while the editor was in another mode, so coming back enters mask
  // mode again without a click.
  EXPECT_TRUE(dialog->IsInMaskMode());
  // Blue is 128 here and not the 0 of a mask being edited, so coming back shows the outline
  // without taking up its editing again.
  EXPECT_EQ(mask->outline->GetColor()[2], 128);
}

}  // namespace
