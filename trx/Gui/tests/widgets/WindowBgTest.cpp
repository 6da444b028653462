// The window background: its XML table, the edge layout of bones and flesh,
// the minimum size, the centre's offsets and the inner size.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Gui/widgets/UITrxWindowBG.h"
#include "gui_test/GuiFixture.h"

namespace {

// Each test writes a frame as XML, loads it, lays it out at a chosen size and compares the
// placements of the pieces with numbers worked out by hand. Along turns one edge into start and
// length pairs, so a whole row or column is checked in a single comparison.
class WindowBgs : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
  }
  UITrxWindowBG* Load(const std::string& xml) { return LoadKept<UITrxWindowBG>(xml); }
  // x, width of each piece of an edge (y, height for a column).
  static std::vector<std::pair<float, float>> Along(const UITrxWindowBG& bg, int edge) {
    std::vector<std::pair<float, float>> out;
    for (const UITrxWindowBgBitmap* piece : bg.GetEdge(edge)) {
      const UIPlacement& p = piece->GetPlacement();
      // An index below 2 is read as a row and anything else as a column, so this helper depends on
      // the row constants being 0 and 1.
      out.emplace_back(edge < 2 ? p.GetPivotX() : p.GetPivotY(),
                       edge < 2 ? p.GetWidth() : p.GetHeight());
    }
    return out;
  }
};

using Spans = std::vector<std::pair<float, float>>;

TEST_F(WindowBgs, FleshSharesWhatTheBonesLeaveByAmount) {
  struct Case {
    const char* name;
    const char* row;  // the top row's pieces
    float width;
    Spans spans;
    // Differs from the requested width when the bones alone need more room.
    float frameWidth;
  };
  // In the second row the three bones take 30 of 90; the 60 left are split 100 to 300, giving 15
  // and 45. In the third the bones need 32, so the flesh shrinks to 0 and the frame grows from 20
  // to 32. In the last, the flesh with the negative amount takes no share and keeps its written
  // width 7, while the other gets all 40 that the bone leaves, so the pieces end at 57 in a frame
  // of 50.
  const Case kCases[] = {
      {"bone flesh bone",
       "<bone id='p1' width='16' height='16'/><flesh id='p2' height='16'/><bone id='p3' width='16' "
       "height='16'/>",
       200,
       {{0, 16}, {16, 168}, {184, 16}},
       200},
      {"amounts 100 and 300",
       "<bone id='p4' width='10' height='8'/><flesh id='p5' amount='100' height='8'/>"
       "<bone id='p6' width='10' height='8'/><flesh id='p7' amount='300' height='8'/>"
       "<bone id='p8' width='10' height='8'/>",
       90,
       {{0, 10}, {10, 15}, {25, 10}, {35, 45}, {80, 10}},
       90},
      {"below the bones",
       "<bone id='p9' width='16' height='16'/><flesh id='p10' height='16'/><bone id='p11' "
       "width='16' height='16'/>",
       20,
       {{0, 16}, {16, 0}, {16, 16}},
       32},
      {"negative amount is none",
       "<bone id='p12' width='10' height='8'/><flesh id='p13' amount='-5' width='7' height='8'/>"
       "<flesh id='p14' height='8'/>",
       50,
       {{0, 10}, {10, 7}, {17, 40}},
       50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    UITrxWindowBG* bg =
        Load(std::string("<TrxWindowBG id='w'><topRow>") + c.row + "</topRow></TrxWindowBG>");
    // A failed load ends the whole test here, so the remaining rows of the table are not tried.
    ASSERT_NE(bg, nullptr);
    bg->Layout(c.width, 50);
    EXPECT_EQ(Along(*bg, UITrxWindowBG::kTopRow), c.spans);
    EXPECT_EQ(bg->GetWidth(), c.frameWidth);
  }
}

TEST_F(WindowBgs, TheAmountsOfTheIssueGiveTheirShares) {
  // 100/300 between bones of 10 in width 90: 70 left, 17.5 and 52.5.
  UITrxWindowBG* bg = Load(
      "<TrxWindowBG id='w'><topRow><bone id='p15' width='10' height='8'/><flesh id='p16' "
      "amount='100' height='8'/>"
      "<flesh id='p17' amount='300' height='8'/><bone id='p18' width='10' "
      "height='8'/></topRow></TrxWindowBG>");
  ASSERT_NE(bg, nullptr);
  bg->Layout(90, 20);
  // The pairs are compared without tolerance, which works because 17.5, 27.5 and 52.5 are exact in
  // binary floating point.
  EXPECT_EQ(Along(*bg, UITrxWindowBG::kTopRow),
            (Spans{{0, 10}, {10, 17.5f}, {27.5f, 52.5f}, {80, 10}}));
}

// A printf format: the one %s receives extra attributes for the background, and any other percent
// sign would have to be doubled. The bottom right bone is 25 wide against 20 above it, and the
// bottom row is 30 high against 20, so a mix-up of sides shows in the numbers.
const char* const kFrame =
    "<TrxWindowBG id='w'>"
    "<topRow><bone id='p19' width='20' height='20'/><flesh id='p20' height='20'/><bone id='p21' "
    "width='20' height='20'/>"
    "</topRow>"
    "<bottomRow><bone id='p22' width='20' height='30'/><flesh id='p23' height='30'/><bone id='p24' "
    "width='25' height='30'/>"
    "</bottomRow>"
    "<leftColumn><flesh id='p25' width='12'/><bone id='p26' width='12' height='40'/><flesh "
    "id='p27' width='12'/>"
    "</leftColumn>"
    "<rightColumn><flesh id='p28' width='14'/></rightColumn>"
    "<background id='bg'%s/>"
    "<contents id='in' topOffset='20' leftOffset='20' bottomOffset='20' rightOffset='20'/>"
    "</TrxWindowBG>";

TEST_F(WindowBgs, TheFarSidesHoldTheBottomRowAndTheRightColumn) {
  char xml[1024];
  // snprintf cuts silently at the buffer's size, so a longer frame needs a larger buffer or the
  // XML loses its end.
  std::snprintf(xml, sizeof xml, kFrame, "");
  UITrxWindowBG* bg = Load(xml);
  ASSERT_NE(bg, nullptr);
  bg->Layout(300, 200);
  const auto& bottom = bg->GetEdge(UITrxWindowBG::kBottomRow);
  ASSERT_EQ(bottom.size(), 3u);
  // The bottom row starts at 200 - 30 and its last bone at 300 - 25.
  EXPECT_EQ(bottom[2]->GetPlacement().GetPivotY(), 170);
  EXPECT_EQ(bottom[2]->GetPlacement().GetPivotX(), 275);
  EXPECT_EQ(Along(*bg, UITrxWindowBG::kBottomRow), (Spans{{0, 20}, {20, 255}, {275, 25}}));
  // Between the top row's first height and the bottom row's.
  EXPECT_EQ(Along(*bg, UITrxWindowBG::kLeftColumn), (Spans{{20, 55}, {75, 40}, {115, 55}}));
  const auto& right = bg->GetEdge(UITrxWindowBG::kRightColumn);
  // 300 less the column's width of 14; its single flesh fills the 150 between the rows.
  EXPECT_EQ(right[0]->GetPlacement().GetPivotX(), 286);
  EXPECT_EQ(Along(*bg, UITrxWindowBG::kRightColumn), (Spans{{20, 150}}));
  // Bones keep their size and flesh is full size; all round.
  EXPECT_FALSE(bg->GetEdge(UITrxWindowBG::kTopRow)[0]->IsFullSize());
  EXPECT_TRUE(bg->GetEdge(UITrxWindowBG::kTopRow)[1]->IsFullSize());
  float w = 0, h = 0;
  bg->GetMinimumSize(w, h);
  // The wider row decides: 20 + 25 at the bottom against 20 + 20 at the top, with flesh counting
  // as nothing.
  EXPECT_EQ(w, 45);            // the bottom row's bones
  EXPECT_EQ(h, 20 + 30 + 40);  // the left column's bone between the rows
}

TEST_F(WindowBgs, TheCentreTakesUnsetOffsetsFromTheCornersAndKeepsWrittenOnes) {
  struct Case {
    const char* name;
    const char* attributes;
    float left, top, width, height;
  };
  // Written offsets replace the corner sizes side by side: 300 - 5 - 7 is 288 and 200 - 4 - 6 is
  // 190. A written 0 counts as written, so the last row starts at 0 and is 300 - 25 wide, while
  // its other three sides still come from the corners.
  const Case kCases[] = {
      {"from the corners", "", 20, 20, 300 - 20 - 25, 200 - 20 - 30},
      {"written", " topOffset='4' leftOffset='5' bottomOffset='6' rightOffset='7'", 5, 4, 288, 190},
      {"some written", " leftOffset='0'", 0, 20, 275, 150},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    char xml[1024];
    std::snprintf(xml, sizeof xml, kFrame, c.attributes);
    UITrxWindowBG* bg = Load(xml);
    ASSERT_NE(bg, nullptr);
    bg->Layout(300, 200);
    const UIPlacement& p = bg->GetCenter()->GetPlacement();
    EXPECT_EQ(p.GetPivotX(), c.left);
    EXPECT_EQ(p.GetPivotY(), c.top);
    EXPECT_EQ(p.GetWidth(), c.width);
    EXPECT_EQ(p.GetHeight(), c.height);
  }
}

TEST_F(WindowBgs, TheInnerSizeAddsTheContentsOffsets) {
  char xml[1024];
  std::snprintf(xml, sizeof xml, kFrame, "");
  UITrxWindowBG* bg = Load(xml);
  ASSERT_NE(bg, nullptr);
  // The contents' offsets of 20 on each side are added to the inner size: 300 + 40 and 200 + 40.
  bg->SetInnerSize(300, 200);
  EXPECT_EQ(bg->GetWidth(), 340);
  EXPECT_EQ(bg->GetHeight(), 240);
  EXPECT_EQ(bg->GetInnerWidth(), 300);
  EXPECT_EQ(bg->GetInnerHeight(), 200);
  const UIPlacement& p = bg->GetContents()->GetPlacement();
  EXPECT_EQ(p.GetPivotX(), 20);
  EXPECT_EQ(p.GetWidth(), 300);
  EXPECT_EQ(p.GetHeight(), 200);
  // A frame without contents ignores it.
  UITrxWindowBG* bare = Load("<TrxWindowBG id='b' width='50' height='60'/>");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetWidth(), 50);
  bare->SetInnerSize(300, 200);
  EXPECT_EQ(bare->GetWidth(), 50);
  EXPECT_EQ(bare->GetHeight(), 60);
}

TEST_F(WindowBgs, ASizedFrameIsLaidOutWhenLoadedAndAnAdjustedOneFollowsItsParent) {
  UITrxWindowBG* bg = Load(
      "<TrxWindowBG id='w' width='100' height='40'><topRow><bone id='p29' width='10' height='8'/>"
      "<flesh id='p30' height='8'/></topRow></TrxWindowBG>");
  ASSERT_NE(bg, nullptr);
  // No Layout call comes before this: the written width of 100 is enough for loading to place the
  // pieces.
  EXPECT_EQ(Along(*bg, UITrxWindowBG::kTopRow), (Spans{{0, 10}, {10, 90}}));

  // The fixture's kept owns this tree, so the pointers taken from it below are valid only while it
  // stays there.
  kept = LoadLayout(
      "<TestContainer id='c' width='120' height='80'><TrxWindowBG id='w' adjustToParent='1'>"
      "<topRow><bone id='p31' width='10' height='8'/><flesh id='p32' "
      "height='8'/></topRow></TrxWindowBG>"
      "</TestContainer>");
  ASSERT_NE(kept, nullptr);
  auto* container = dynamic_cast<UIContainer*>(kept.get());
  auto* adjusted = dynamic_cast<UITrxWindowBG*>(kept->FindById("w"));
  ASSERT_NE(adjusted, nullptr);
  EXPECT_EQ(adjusted->GetWidth(), 120);
  EXPECT_EQ(Along(*adjusted, UITrxWindowBG::kTopRow), (Spans{{0, 10}, {10, 110}}));
  // Resizing the parent alone must reach the frame and its pieces: the flesh goes from 120 - 10 to
  // 200 - 10.
  container->SetSize(200, 90);
  EXPECT_EQ(adjusted->GetWidth(), 200);
  EXPECT_EQ(adjusted->GetHeight(), 90);
  EXPECT_EQ(Along(*adjusted, UITrxWindowBG::kTopRow), (Spans{{0, 10}, {10, 190}}));
}

}  // namespace
