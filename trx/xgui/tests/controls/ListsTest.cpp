// The tree view, headless on the recording renderer with a font of advance
// 6 and height 13 (rows of 14).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xgui/controls/XTreeView.h"
#include "xgui_test/ToolkitFixture.h"

namespace {

using xgui_test::Listener;

class ListsTest : public xgui_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    UseFonts(6, 13);
  }
  XEvent Press(float x, float y, int type = XE_LBUTTONDOWN) { return At(x, y, type); }
};

std::vector<std::string> Names(const XTreeNode& n) {
  std::vector<std::string> names;
  for (int i = 0; i < n.GetChildCount(); ++i)
    names.emplace_back(n.GetChild(i)->GetName().GetText());
  return names;
}

TEST_F(ListsTest, TreeNodesKeepTheirChildrenInOrderAndFindDepthFirst) {
  XTreeView view(XRect(0, 0, 222, 222));
  EXPECT_EQ(view.GetClientRect(), XRect(4, 4, 200, 200));
  EXPECT_EQ(view.GetVerticalBar().GetRect(), XRect(206, 5, 14, 200));
  XTreeNode* z = view.AddRoot("z", 1);
  XTreeNode* a = view.AddRoot("a", 2);
  EXPECT_EQ(view.GetRoot(0), z);
  EXPECT_EQ(view.GetRoot(1), a);
  z->AddChild("b", 10);
  XTreeNode* bigA = z->AddChild("A", 11);
  z->AddChild("c", 12);
  XTreeNode* secondA = z->AddChild("a", 13);
  EXPECT_EQ(Names(*z), (std::vector<std::string>{"A", "a", "b", "c"}));
  EXPECT_EQ(z->GetChild(1), secondA);  // after the equal name
  XTreeNode* deep = bigA->AddChild("deep", 20);
  EXPECT_EQ(view.FindByName("DEEP"), deep);
  EXPECT_EQ(view.FindById(13), secondA);
  EXPECT_EQ(view.FindByName("a"), bigA);  // a node before its children, roots in order
  EXPECT_EQ(view.FindNode(deep), deep);
  XTreeNode other;
  EXPECT_STREQ(other.GetName().GetText(), "unnamed");
  EXPECT_EQ(view.FindNode(&other), nullptr);
  // A grandchild by name comes back in place; a direct child comes out.
  EXPECT_EQ(z->DetachByName("deep"), deep);
  EXPECT_EQ(bigA->GetChildCount(), 1);
  XTreeNode* c = z->DetachByName("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(z->GetChildCount(), 3);
  delete c;
  EXPECT_EQ(z->DetachByName("none"), nullptr);
  XTreeNode* taken = z->Detach(deep);
  EXPECT_EQ(taken, deep);
  EXPECT_EQ(bigA->GetChildCount(), 0);
  delete taken;
}

TEST_F(ListsTest, TreeRowsScrollSelectAndToggle) {
  XTreeView view(XRect(0, 0, 222, 222));  // client 200 high
  Listener l;
  view.SetEventHandler(&l);
  XTreeNode* top = view.AddRoot("top", 0);
  top->SetExpanded(true);
  for (int i = 0; i < 38; ++i) top->AddChild(BLString("n%02d", i), i + 1);
  XTreeNode* leaf = view.AddRoot("leaf", 99);
  view.Draw();  // 40 rows of 14: 560 high
  EXPECT_EQ(view.GetVerticalBar().GetMax(), 360);
  view.GetVerticalBar().SetValue(360);
  renderer.ops.clear();
  view.Draw();
  // The last row, "leaf", ends at the client's bottom: 4 + 39 * 14 - 360 = 230 - 26 = 190.
  const std::vector<xgui_test::DrawOp> q = renderer.Of("quad");
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q.back().y0, 4 + 39 * 14 - 360.0f);
  EXPECT_EQ(q.back().y0 + 14, 4 + 200.0f);
  EXPECT_EQ(view.GetNodeAtRow(39), leaf);
  // A press on the sign of a node without children selects it.
  EXPECT_TRUE(view.HandleEvent(Press(4 + 3, 4 + 190)));
  EXPECT_EQ(view.GetSelected(), leaf);
  ASSERT_EQ(l.events.size(), 1u);
  EXPECT_EQ(l.events[0].type, XN_CHANGED);
  EXPECT_EQ(l.events[0].a.Pointer(), static_cast<const void*>(leaf));
  // Back to the top: the sign of "top" closes it, a child selected stays.
  view.GetVerticalBar().SetValue(0);
  view.HandleEvent(Press(4 + 30, 4 + 14 + 2));
  XTreeNode* child = view.GetSelected();
  EXPECT_EQ(child, top->GetChild(0));
  view.HandleEvent(Press(4 + 3, 4 + 2));
  EXPECT_FALSE(top->IsExpanded());
  EXPECT_EQ(view.GetSelected(), child);
  renderer.ops.clear();
  view.Draw();
  for (const xgui_test::DrawOp& f : renderer.Of("fill")) EXPECT_NE(f.c[0], 0xa0506070u);
  EXPECT_EQ(view.GetVerticalBar().GetMax(), 0);
  // A double click below the last row reports no node and clears the selection.
  EXPECT_TRUE(view.HandleEvent(Press(50, 150, XE_DBLCLICK)));
  EXPECT_EQ(view.GetSelected(), nullptr);
  EXPECT_EQ(l.events.back().type, XN_DBLCLICKED);
  EXPECT_EQ(l.events.back().a.Pointer(), nullptr);
  // Outside the client: not used.
  EXPECT_FALSE(view.HandleEvent(Press(1, 1)));
}

TEST_F(ListsTest, RemovingOrClearingTheSelectedBranchClearsTheSelection) {
  XTreeView view(XRect(0, 0, 222, 222));
  XTreeNode* root = view.AddRoot("root", 0);
  XTreeNode* mid = root->AddChild("mid", 1);
  XTreeNode* low = mid->AddChild("low", 2);
  XTreeNode* keep = root->AddChild("keep", 3);
  view.SetSelected(keep);
  view.RemoveNode(mid);
  EXPECT_EQ(view.GetSelected(), keep);
  EXPECT_EQ(view.FindById(2), nullptr);
  XTreeNode* again = root->AddChild("mid", 1);
  view.SetSelected(again->AddChild("low", 2));
  (void)low;
  view.RemoveNode(root);
  EXPECT_EQ(view.GetSelected(), nullptr);
  EXPECT_EQ(view.GetRootCount(), 0);
  XTreeNode* r = view.AddRoot("r", 0);
  view.SetSelected(r);
  view.GetVerticalBar().SetMax(50);
  view.GetVerticalBar().SetValue(20);
  view.Clear();
  EXPECT_EQ(view.GetSelected(), nullptr);
  EXPECT_EQ(view.GetVerticalBar().GetMax(), 0);
  EXPECT_EQ(view.GetVerticalBar().GetValue(), 0);
  view.Draw();
}

}  // namespace
