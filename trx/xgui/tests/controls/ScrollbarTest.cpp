// Scroll bars and the scroll pair: the thumb, values and notifications,
// arrows, pages, the wheel, dragging, auto-repeat and the pair's bars.
#include <gtest/gtest.h>

#include <vector>

#include "xgui/controls/XScrollbar.h"
#include "xgui/desktop/XInputState.h"
#include "xgui_test/RecordingRenderer.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

struct Changes : XEventHandler {
  bool OnEvent(const XEvent& e) override {
    if (e.type == XN_CHANGED) seen.push_back({e.a.Int(), e.b.Int()});
    return true;
  }
  std::vector<std::pair<int, int>> seen;
};

// A vertical bar whose track is 100 pixels long: rect height 120.
XScrollbar* VerticalBar(int minimum, int maximum, Changes& changes) {
  auto* bar = new XScrollbar(XRect(10, 10, 14, 120), 1, minimum, maximum);
  bar->SetEventHandler(&changes);
  return bar;
}

XEvent At(int type, float x, float y) {
  return XEvent(type, nullptr, x, y);
}

TEST(Scrollbar, TheThumbFollowsTheRange) {
  Changes changes;
  XScrollbar* bar = VerticalBar(0, 100, changes);
  EXPECT_EQ(bar->GetTrack(), XRect(12, 20, 10, 100));
  EXPECT_EQ(bar->GetPageStep(), 50);
  EXPECT_FLOAT_EQ(bar->GetPixelsPerUnit(), 0.5f);
  EXPECT_EQ(bar->GetThumb(), XRect(13, 20, 8, 50));
  bar->SetValue(40);
  EXPECT_EQ(bar->GetThumb().y, 40.0f);
  EXPECT_EQ(changes.seen, (std::vector<std::pair<int, int>>{{40, 40}}));
  bar->SetValue(500);  // clamped
  EXPECT_EQ(bar->GetValue(), 100);
  bar->SetValueF(20.7f);
  EXPECT_EQ(bar->GetValue(), 20);
  EXPECT_FLOAT_EQ(bar->GetThumb().y, 20 + 20.7f * 0.5f);
  // A long range gives a short thumb, drawn 10 long.
  bar->SetMax(10000);
  EXPECT_EQ(bar->GetPageStep(), 0);
  EXPECT_EQ(bar->GetThumb().h, 10.0f);
  delete bar;
  // The default bar, turned vertical, swaps its size.
  XScrollbar plain;
  EXPECT_EQ(plain.GetMax(), 100);
  EXPECT_EQ(plain.GetColor(), 0xFFC0C8D0u);
  EXPECT_EQ(plain.GetTextColor(), 0xFFB0D0F0u);
  XScrollbar horizontal(XRect(0, 0, 200, 14), 0, 0, 10);
  horizontal.SetVertical(1);
  EXPECT_EQ(horizontal.GetRect(), XRect(0, 0, 14, 200));
}

TEST(Scrollbar, ArrowsPagesTheTrackAndTheWheel) {
  Changes changes;
  XScrollbar* bar = VerticalBar(0, 100, changes);
  bar->HandleEvent(At(XE_LBUTTONDOWN, 15, 125));  // the increase arrow
  EXPECT_EQ(bar->GetValue(), 1);
  bar->SetValue(100);
  changes.seen.clear();
  bar->HandleEvent(At(XE_LBUTTONDOWN, 15, 125));
  EXPECT_EQ(changes.seen, (std::vector<std::pair<int, int>>{{100, 0}}));  // still told
  bar->HandleEvent(At(XE_LBUTTONDOWN, 15, 25));                           // above the thumb: a page
  EXPECT_EQ(bar->GetValue(), 50);
  changes.seen.clear();
  const struct {
    int wheel;
    int expected;
  } wheels[] = {{120, 35}, {-120, 50}, {7, 50}, {-9, 51}};
  for (const auto& w : wheels) {
    EXPECT_TRUE(bar->HandleEvent(XEvent(XE_WHEEL, nullptr, 0, w.wheel)));
    EXPECT_EQ(bar->GetValue(), w.expected) << w.wheel;
  }
  delete bar;
  // A range of nothing: the thumb fills the track, a press beside it is told.
  Changes flat;
  XScrollbar* full = VerticalBar(5, 5, flat);
  EXPECT_EQ(full->GetThumb().h, 100.0f);
  full->HandleEvent(At(XE_LBUTTONDOWN, 12.5f, 60));  // the track's edge, beside the thumb
  EXPECT_EQ(flat.seen, (std::vector<std::pair<int, int>>{{5, 0}}));
  delete full;
}

TEST(Scrollbar, DraggingTheThumbConfinesThePointer) {
  xgui_test::ScriptedInputSource input;
  Changes changes;
  XScrollbar* bar = VerticalBar(0, 100, changes);
  bar->HandleEvent(At(XE_LBUTTONDOWN, 15, 30));
  EXPECT_TRUE(XScrollbar::IsDragging());
  EXPECT_EQ(XGetInputState().GetBounds(), bar->GetRect());
  bar->HandleEvent(At(XE_MOUSEMOVE, 15, 55));  // 25 pixels: 50 units
  EXPECT_EQ(bar->GetValue(), 50);
  bar->HandleEvent(At(XE_MOUSEMOVE, 15, 500));
  EXPECT_EQ(bar->GetValue(), 100);
  EXPECT_TRUE(bar->HandleEvent(At(XE_LBUTTONUP, 15, 500)));
  EXPECT_FALSE(XScrollbar::IsDragging());
  EXPECT_FALSE(bar->HandleEvent(At(XE_LBUTTONUP, 15, 500)));
  delete bar;
  // A track of no length and a range through 0: no division, no move.
  Changes none;
  auto* odd = new XScrollbar(XRect(0, 0, 14, 20), 1, -100, 100);
  odd->SetEventHandler(&none);
  odd->HandleEvent(At(XE_LBUTTONDOWN, 5, 12));
  odd->HandleEvent(At(XE_MOUSEMOVE, 5, 50));
  EXPECT_EQ(odd->GetValue(), -100);
  odd->HandleEvent(At(XE_LBUTTONUP, 5, 50));
  delete odd;
  XGetInputState().Reset();
}

TEST(Scrollbar, HeldArrowsRepeatFrom40Ms) {
  xgui_test::ScriptedInputSource input;
  xgui_test::RecordingRenderer renderer;
  XSetRenderer(&renderer);
  Changes changes;
  XScrollbar* bar = VerticalBar(0, 100, changes);
  input.now = 1000;
  input.buttons[0] = true;
  bar->HandleEvent(At(XE_LBUTTONDOWN, 15, 125));
  std::vector<std::pair<uint32_t, int>> steps;
  int last = bar->GetValue();
  for (uint32_t t = 1; t <= 120; ++t) {
    input.now = 1000 + t;
    bar->Draw();
    if (bar->GetValue() != last) steps.push_back({t, bar->GetValue() - last});
    last = bar->GetValue();
  }
  EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, int>>{{40, 2}, {80, 2}, {120, 2}}));
  input.buttons[0] = false;
  input.now += 100;
  bar->Draw();  // the button found up stops it
  input.buttons[0] = true;
  input.now += 100;
  const int stopped = bar->GetValue();
  bar->Draw();
  EXPECT_EQ(bar->GetValue(), stopped);
  delete bar;
  XSetRenderer(nullptr);
}

TEST(ScrollPair, BarsComeAndGoWithTheirSides) {
  XScrollPair onlyHorizontal(true, false);
  onlyHorizontal.EnsureVertical(50);
  onlyHorizontal.SetVerticalRange(50);
  EXPECT_FALSE(onlyHorizontal.HasVertical());
  onlyHorizontal.EnsureHorizontal(30);
  ASSERT_TRUE(onlyHorizontal.HasHorizontal());
  onlyHorizontal.SetHorizontalValue(40);
  EXPECT_EQ(onlyHorizontal.GetHorizontalValue(), 30);
  onlyHorizontal.SetHorizontalRange(10);  // the value is cut
  EXPECT_EQ(onlyHorizontal.GetHorizontalValue(), 10);
  onlyHorizontal.DropHorizontal();
  EXPECT_FALSE(onlyHorizontal.HasHorizontal());

  XScrollPair both(true, true);
  both.SetVerticalAlways(true);
  ASSERT_TRUE(both.HasVertical());
  both.SetVerticalRange(20);
  both.SetVerticalValue(5);
  both.DropVertical();  // kept, reset
  ASSERT_TRUE(both.HasVertical());
  EXPECT_EQ(both.GetVerticalValue(), 0);
  EXPECT_EQ(both.GetVertical()->GetMax(), 0);
  both.EnsureHorizontal(100);
  both.EnsureVertical(100);
  XRect content(0, 0, 200, 100);
  both.Layout(content);
  EXPECT_EQ(content, XRect(0, 0, 186, 86));
  EXPECT_EQ(both.GetVertical()->GetRect(), XRect(186, 0, 14, 86));
  EXPECT_EQ(both.GetVertical()->GetPageStep(), 86);
  EXPECT_EQ(both.GetHorizontal()->GetRect(), XRect(0, 86, 186, 14));
  EXPECT_EQ(both.GetHorizontal()->GetPageStep(), 186);
  // The wheel goes to the vertical bar; a point in the horizontal one there.
  EXPECT_TRUE(both.Wants(XEvent(XE_WHEEL, nullptr, 0, 120)));
  EXPECT_TRUE(both.Wants(At(XE_LBUTTONDOWN, 50, 90)));
  EXPECT_FALSE(both.Wants(At(XE_LBUTTONDOWN, 50, 50)));
  // On the left the vertical bar takes the mirrored edge.
  XScrollPair left(false, true);
  left.SetVerticalSide(false);
  left.EnsureVertical(10);
  XRect area(10, 0, 100, 50);
  left.Layout(area);
  EXPECT_EQ(left.GetVertical()->GetRect().x, 10.0f);
  EXPECT_EQ(area, XRect(24, 0, 86, 50));
}

}  // namespace
