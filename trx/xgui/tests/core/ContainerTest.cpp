// The container: its child array, hit testing, focus order, handlers passed
// on, clipped drawing and the children it deletes.
#include <gtest/gtest.h>

#include "core/XTestControls.h"
#include "xgui_test/RecordingRenderer.h"

namespace {

using xgui_core_test::RecordingHandler;
using xgui_core_test::TestContainer;
using xgui_core_test::TestControl;

// Checks XContainer through two small test classes, a container with a 2 pixel frame and a control
// that counts its draws and can report its own destruction. Children are made on the heap and
// handed to a container, which deletes those it still holds when it goes; a removed child belongs
// to the test again. The tests follow that child array through growth, hit testing, focus search,
// handler changes and drawing, where its order decides who lies on top and who is drawn first.
TEST(Container, TheChildArrayGrowsBy32AndReusesHoles) {
  TestContainer box(XRect(0, 0, 10, 10), "box");
  EXPECT_EQ(box.GetChildCount(), 32);
  // One more than the first block of 32, so the last child forces the array to grow.
  TestControl* children[33];
  for (auto*& c : children) c = static_cast<TestControl*>(box.AddChild(new TestControl));
  EXPECT_EQ(box.GetChildCount(), 64);
  EXPECT_EQ(box.GetChild(32), children[32]);
  EXPECT_EQ(box.AddChild(nullptr), nullptr);
  box.RemoveChild(children[5]);
  EXPECT_EQ(box.GetChild(5), nullptr);
  EXPECT_EQ(children[5]->GetParent(), nullptr);
  // Slot 5 was emptied just above, and a new child takes the first hole instead of going to the
  // end.
  auto* next = box.AddChild(new TestControl);
  EXPECT_EQ(box.GetChild(5), next);
  EXPECT_EQ(box.GetChildCount(), 64);  // never shrinks
  // Removing it ended the box's ownership, so the test has to delete it.
  delete children[5];
}

TEST(Container, ItDeletesItsChildrenWithTheirChildren) {
  bool gone = false;
  auto* box = new TestContainer(XRect(0, 0, 10, 10), "box");
  auto* inner = new TestContainer(XRect(0, 0, 10, 10), "inner");
  auto* leaf = new TestControl;
  leaf->destroyed = &gone;
  box->AddChild(inner);
  inner->AddChild(leaf);
  // Only the outer box is deleted; the flag can be set only if the deletion runs through inner
  // down to the leaf.
  delete box;
  EXPECT_TRUE(gone);
}

TEST(Container, HandlersPassToTheChildrenSharingTheOldOne) {
  RecordingHandler first, second, own;
  TestContainer box(XRect(0, 0, 10, 10), "box");
  box.SetEventHandler(&first);
  auto* shares = box.AddChild(new TestControl);
  auto* keeps = new TestControl;
  keeps->SetEventHandler(&own);
  box.AddChild(keeps);
  EXPECT_EQ(shares->GetEventHandler(), &first);
  // Only children whose handler is still the box's old one follow the change. The child with a
  // handler of its own must not be overwritten.
  box.SetEventHandler(&second);
  EXPECT_EQ(shares->GetEventHandler(), &second);
  EXPECT_EQ(keeps->GetEventHandler(), &own);
}

TEST(Container, HitTestsGiveTheFrameToTheContainerAndTheTopChildInside) {
  TestContainer box(XRect(0, 0, 100, 100), "box");  // client (2, 2, 96, 96)
  auto* below = box.AddChild(new TestControl(XRect(0, 0, 50, 50), "below"));
  auto* above = box.AddChild(new TestControl(XRect(20, 20, 50, 50), "above"));
  EXPECT_EQ(box.HitTest(-1, 5), nullptr);
  EXPECT_EQ(box.HitTest(1, 1), &box);  // the frame
  // The children sit at client coordinates, so below covers 2 to 52 and above covers 22 to 72.
  // Both hold (30, 30), and the one added later wins.
  EXPECT_EQ(box.HitTest(30, 30), above);
  EXPECT_EQ(box.HitTest(10, 10), below);
  // An inactive child is passed over as a hidden one is, so the point falls through to what lies
  // beneath it.
  above->SetActive(false);
  EXPECT_EQ(box.HitTest(30, 30), below);
  below->SetVisible(false);
  EXPECT_EQ(box.HitTest(30, 30), &box);
  EXPECT_EQ(box.HitTest(90, 90), &box);
}

TEST(Container, FocusOrderRunsForwardWithChecksAndBackWithout) {
  TestContainer box(XRect(0, 0, 100, 100), "box");
  auto* only = static_cast<TestControl*>(box.AddChild(new TestControl));
  only->focusable = true;
  EXPECT_EQ(box.GetNextFocusable(only), nullptr);  // only the start can take it
  // The two directions differ when nothing else qualifies: forward gives null, backward comes
  // round to the start itself.
  EXPECT_EQ(box.GetPrevFocusable(only), only);
  auto* b = static_cast<TestControl*>(box.AddChild(new TestControl));
  auto* c = static_cast<TestControl*>(box.AddChild(new TestControl));
  c->focusable = true;
  EXPECT_EQ(box.GetNextFocusable(only), c);
  EXPECT_EQ(box.GetNextFocusable(c), only);  // cyclic
  c->SetActive(false);
  EXPECT_EQ(box.GetNextFocusable(only), nullptr);
  EXPECT_EQ(box.GetPrevFocusable(only), c);  // backwards checks neither
  c->SetVisible(false);
  EXPECT_EQ(box.GetPrevFocusable(only), c);
  // For a control that is no child of the box, forward gives null and backward hands the same
  // control back.
  TestControl stranger;
  EXPECT_EQ(box.GetNextFocusable(&stranger), nullptr);
  EXPECT_EQ(box.GetPrevFocusable(&stranger), &stranger);
  (void)b;
}

TEST(Container, ChildrenDrawInOrderInsideTheirClips) {
  xgui_test::RecordingRenderer renderer;
  XSetRenderer(&renderer);
  TestContainer box(XRect(10, 10, 100, 100), "box");  // client (12, 12, 96, 96)
  auto* a = static_cast<TestControl*>(box.AddChild(new TestControl(XRect(0, 0, 20, 20), "a")));
  auto* hidden = static_cast<TestControl*>(box.AddChild(new TestControl(XRect(0, 0, 5, 5), "h")));
  hidden->SetVisible(false);
  a->SetDropShadow(true);
  box.Draw();
  // The recorder lives on this stack, so the global pointer is cleared before the checks, one of
  // which can leave the test early.
  XSetRenderer(nullptr);
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(hidden->draws, 0);
  // Scissors: the client clip, the child's, back to the client, the screen.
  const std::vector<xgui_test::DrawOp> scissors = renderer.Of("scissor");
  ASSERT_EQ(scissors.size(), 4u);
  EXPECT_FLOAT_EQ(scissors[0].x0, 12);
  // The clip's far edge lies one past the client's width: 96 gives 97 here, and the child's 20
  // gives 21 below.
  EXPECT_FLOAT_EQ(scissors[0].x1, 12 + 97);
  EXPECT_FLOAT_EQ(scissors[1].x0, 12);
  EXPECT_FLOAT_EQ(scissors[1].x1, 12 + 21);
  EXPECT_FLOAT_EQ(scissors[2].x1, 12 + 97);
  EXPECT_FLOAT_EQ(scissors[3].x0, 0);
  // The shadow request draws nothing.
  EXPECT_EQ(renderer.ops.size(), 4u);
}

}  // namespace
