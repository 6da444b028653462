// The tree view, the list box, the drop list and the column list, headless on the recording
// renderer with a font of advance 6 and height 13 (rows of 14).
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/desktop/XInputState.h"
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

TEST_F(ListsTest, ListBoxesShowBarsOnlyWhenTheItemsDoNotFit) {
  struct BarCase {
    int items;
    const char* extra;  // one more item's text, or null
    bool vertical, horizontal;
  };
  // Client 92 x 70: four rows of 14 fit above the 14 of a bar; 16 bold
  // glyphs of 6 are wider than 92.
  const BarCase cases[] = {{4, nullptr, false, false},
                           {5, nullptr, true, false},
                           {3, "a text far too long", false, true}};
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.items);
    XListbox box(XRect(0, 0, 100, 76));
    for (int i = 0; i < c.items; ++i) box.AddItem(BLString("item %d", i), i);
    if (c.extra != nullptr) box.AddItem(c.extra, 0);
    EXPECT_EQ(box.GetScrollPair().HasVertical(), c.vertical);
    EXPECT_EQ(box.GetScrollPair().HasHorizontal(), c.horizontal);
  }
  XListbox none(XRect(0, 0, 100, 76), XListbox::kNoBars);
  for (int i = 0; i < 9; ++i) none.AddItem("a text far too long", i);
  EXPECT_FALSE(none.GetScrollPair().HasVertical());
  EXPECT_FALSE(none.GetScrollPair().HasHorizontal());
}

TEST_F(ListsTest, ListBoxSelectionRowsSeparatorsAndSorting) {
  XListbox box(XRect(0, 0, 100, 200));
  Listener l;
  box.SetEventHandler(&l);
  // An empty list has no last item to rename.
  box.SetItemTextAt(0, "x");
  EXPECT_EQ(box.GetItemCount(), 0);
  EXPECT_EQ(box.GetItemAt(0), nullptr);
  EXPECT_EQ(box.AddItem("beta", 10), 0);
  EXPECT_EQ(box.AddItem("--", 11), 1);
  EXPECT_EQ(box.AddItem("Alpha", 12), 2);
  EXPECT_EQ(box.AddItem("gamma", 13), 3);
  EXPECT_EQ(box.GetSelectedRow(), 4);  // none: the count
  EXPECT_TRUE(box.SetSelectedRow(4));  // the count: the last
  EXPECT_EQ(box.GetSelected(), 3);
  EXPECT_FALSE(box.SetSelectedRow(5));
  EXPECT_EQ(box.GetSelected(), -1);
  EXPECT_EQ(box.FindItem("ALPHA"), 2);
  EXPECT_TRUE(box.SelectByData(12));
  EXPECT_EQ(box.GetSelected(), 2);
  // The separator is a line in the selection colour and can be selected.
  renderer.ops.clear();
  box.Draw();
  bool separator = false;
  for (const xgui_test::DrawOp& op : renderer.Of("line")) {
    separator = separator || (op.c[0] == 0xff506070u && op.y0 == 2 + 14 + 6.5f);
  }
  EXPECT_TRUE(separator);
  EXPECT_TRUE(box.HandleEvent(At(10, 2 + 14 + 3)));
  EXPECT_EQ(box.GetSelected(), 1);
  ASSERT_EQ(l.events.size(), 1u);
  EXPECT_EQ(l.events[0].type, XN_CHANGED);
  EXPECT_EQ(l.events[0].a.Int(), 1);
  // A double click on the selected item reports it; on another it selects.
  box.HandleEvent(At(10, 2 + 14 + 3, XE_DBLCLICK));
  EXPECT_EQ(l.events.back().type, XN_DBLCLICKED);
  box.HandleEvent(At(10, 2 + 3, XE_DBLCLICK));
  EXPECT_EQ(l.events.back().type, XN_CHANGED);
  EXPECT_EQ(box.GetSelected(), 0);
  // Below the last row: used, nothing selected anew.
  EXPECT_TRUE(box.HandleEvent(At(10, 150)));
  EXPECT_EQ(box.GetSelected(), 0);
  // Sorting keeps keys on their rows; the selection stays on row 0.
  box.Sort(0);
  std::vector<std::string> texts;
  for (int row = 0; row < 4; ++row) texts.emplace_back(box.GetItemAt(row)->text.GetText());
  EXPECT_EQ(texts, (std::vector<std::string>{"gamma", "beta", "Alpha", "--"}));
  EXPECT_EQ(box.GetKeyAt(0), 0);
  EXPECT_EQ(box.GetItemData(0), 13);
  EXPECT_EQ(box.GetSelectedRow(), 0);
  box.Sort(1);
  EXPECT_STREQ(box.GetItemAt(0)->text.GetText(), "--");
  EXPECT_STREQ(box.GetItemAt(3)->text.GetText(), "gamma");
  // Any removal clears the selection; Clear restarts the keys.
  box.SetSelected(3);
  box.RemoveItem(0);
  EXPECT_EQ(box.GetSelected(), -1);
  box.RemoveItem(0);
  EXPECT_EQ(box.GetItemCount(), 3);
  box.Clear();
  EXPECT_EQ(box.AddItem("again", 0), 0);
}

TEST_F(ListsTest, TheSortIsStableLikeTheStandardOne) {
  // Random texts with many equal ones (in any case): the list's order is
  // std::stable_sort's on the same comparison.
  uint32_t seed = 12345;
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string t(
        1, static_cast<char>((seed >> 16) % 2 ? 'a' + (seed >> 20) % 4 : 'A' + (seed >> 20) % 4));
    texts.push_back(t + std::to_string((seed >> 8) % 3));
  }
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    XListbox box(XRect(0, 0, 100, 100));
    for (size_t i = 0; i < texts.size(); ++i)
      box.AddItem(texts[i].c_str(), static_cast<int32_t>(i));
    box.Sort(flag);
    std::vector<int32_t> order(texts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      const int c =
          strcasecmp(texts[static_cast<size_t>(a)].c_str(), texts[static_cast<size_t>(b)].c_str());
      return flag == 0 ? c > 0 : c < 0;
    });
    for (size_t row = 0; row < order.size(); ++row) {
      ASSERT_EQ(box.GetItemDataAt(static_cast<int>(row)), order[row]) << row;
    }
  }
}

TEST_F(ListsTest, DropListsSplitTheirCaptionAndPickThroughThePopup) {
  auto* drop = new XDropList(XRect(10, 10, 100, 20), "Red|Green|Blue");
  desktop->AddChild(drop);
  Listener l;
  drop->SetEventHandler(&l);
  EXPECT_EQ(drop->GetItemCount(), 3);
  EXPECT_EQ(drop->FindItem("blue"), 2);
  EXPECT_EQ(drop->GetSelected(), -1);
  EXPECT_EQ(drop->GetPopup()->GetRect(), XRect(10, 30, 100, 3 * 14 + 8));
  // A missing key changes nothing.
  EXPECT_FALSE(drop->RemoveItem(9));
  EXPECT_EQ(drop->GetItemCount(), 3);
  // Sorted ascending: Blue, Green, Red; the rows report their items' keys.
  drop->Sort(1);
  EXPECT_STREQ(drop->GetItemTextAt(0), "Blue");
  EXPECT_EQ(drop->KeyAtRow(0), 2);
  EXPECT_TRUE(drop->HandleEvent(At(20, 20)));
  ASSERT_TRUE(drop->IsOpen());
  XDropListPopup* popup = drop->GetPopup();
  EXPECT_EQ(popup->GetParent(), desktop);
  EXPECT_TRUE(popup->HandleEvent(At(20, 34 + 2)));  // row 0
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_EQ(drop->GetSelected(), 2);
  ASSERT_EQ(l.events.size(), 1u);
  EXPECT_EQ(l.events[0].type, XN_CHANGED);
  EXPECT_EQ(l.events[0].a.Int(), 2);
  renderer.ops.clear();
  drop->Draw();
  EXPECT_EQ(renderer.Of("quad").size(), 4u);  // "Blue"
  // A press outside the popup's list closes it.
  drop->OpenPopup();
  EXPECT_TRUE(popup->HandleEvent(At(300, 300)));
  EXPECT_FALSE(drop->IsOpen());
  // Removing the selected item clears the selection; Clear keeps the keys going.
  EXPECT_TRUE(drop->RemoveItem(2));
  EXPECT_EQ(drop->GetSelected(), -1);
  drop->Clear();
  drop->HandleEvent(At(20, 20));
  EXPECT_FALSE(drop->IsOpen());  // nothing to show
  EXPECT_EQ(drop->AddItem("a", 0), 3);
  EXPECT_EQ(drop->AddItem("b", 0), 4);
  EXPECT_EQ(drop->AddItem("c", 0), 5);
  drop->OpenPopup();
  EXPECT_TRUE(drop->IsOpen());
  desktop->RemoveChild(drop);
  delete drop;  // closes its popup first
}

TEST_F(ListsTest, ColumnListHeadersGrabAndDragTheirBorders) {
  XColumnList list(XRect(0, 0, 308, 200), "Name|Type|Size");  // client (4, 4, 300, 192)
  const XColumnLayout& layout = list.GetLayout();
  ASSERT_EQ(layout.count, 3);
  EXPECT_EQ(layout.starts, (std::vector<float>{0, 100, 200}));
  EXPECT_EQ(layout.kinds, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_STREQ(list.GetHeader()->GetCell(2)->GetCaption().GetText(), "Size");
  EXPECT_EQ(list.GetHeaderLayout().rowHeight, 16.0f);
  list.Draw();
  // The border between Name and Type is at 99: 4 pixels off grabs nothing.
  EXPECT_TRUE(list.HandleEvent(At(4 + 103, 8)));
  EXPECT_EQ(list.GetDraggedBorder(), 0);
  EXPECT_TRUE(list.HandleEvent(At(4 + 101, 8)));
  ASSERT_EQ(list.GetDraggedBorder(), 1);
  EXPECT_EQ(XGetInputState().GetBounds(), XRect(4, 4, 300, 16));
  list.HandleEvent(At(4 + 8, 8, XE_MOUSEMOVE));  // within 10 of Name's start
  EXPECT_EQ(layout.starts[1], 100.0f);
  list.HandleEvent(At(4 + 60, 8, XE_MOUSEMOVE));
  EXPECT_EQ(layout.starts[1], 60.0f);
  EXPECT_EQ(list.GetHeaderLayout().starts[1], 60.0f);
  list.HandleEvent(At(4 + 195, 8, XE_MOUSEMOVE));  // within 10 of the next border
  EXPECT_EQ(layout.starts[1], 60.0f);
  list.HandleEvent(At(4 + 195, 8, XE_LBUTTONUP));
  EXPECT_EQ(list.GetDraggedBorder(), 0);
  // The right edge (total - 3 = 297) dragged past the client scrolls the table.
  EXPECT_TRUE(list.HandleEvent(At(4 + 296, 8)));
  ASSERT_EQ(list.GetDraggedBorder(), 3);
  list.HandleEvent(At(4 + 400, 8, XE_MOUSEMOVE));
  EXPECT_EQ(layout.total, 400.0f);
  list.HandleEvent(At(4 + 400, 8, XE_LBUTTONUP));
  list.Draw();
  ASSERT_TRUE(list.GetScrollPair().HasHorizontal());
  EXPECT_EQ(list.GetScrollPair().GetHorizontal()->GetMax(), 400 - 300 + 14);
}

TEST_F(ListsTest, ColumnListRowsSelectRemoveAndSort) {
  XColumnList list(XRect(0, 0, 308, 200), "Name|On");
  list.SetColumn(1, 0.5f, XCK_CHECKBOX, "On");
  Listener l;
  list.SetEventHandler(&l);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list.AddRow(), i + 1);
  for (int id : {1, 2, 3, 4, 6}) list.RemoveRow(id);
  ASSERT_EQ(list.GetRowCount(), 2);
  // A double click on the second row (ids 5 and 7) reports 7 and its column.
  EXPECT_TRUE(list.HandleEvent(At(4 + 200, 4 + 16 + 14 + 2, XE_DBLCLICK)));
  ASSERT_EQ(l.events.size(), 1u);
  EXPECT_EQ(l.events[0].type, XN_DBLCLICKED);
  EXPECT_EQ(l.events[0].a.Int(), 7);
  EXPECT_EQ(l.events[0].b.Int(), 1);
  EXPECT_EQ(list.GetSelectedRow(), 1);
  EXPECT_TRUE(list.GetRow(1)->IsSelected());
  // Below the last row: taken, nothing selected, nothing sent.
  list.SetSelection(-1, -1);
  EXPECT_TRUE(list.HandleEvent(At(10, 150)));
  EXPECT_EQ(list.GetSelectedRow(), -1);
  EXPECT_EQ(l.events.size(), 1u);
  // An unknown id changes nothing; the selected row's removal clears it.
  list.SelectById(7, 0);
  list.RemoveRow(42);
  EXPECT_EQ(list.GetRowCount(), 2);
  EXPECT_EQ(list.GetSelectedRow(), 1);
  list.RemoveRow(7);
  EXPECT_EQ(list.GetSelectedRow(), -1);
  list.Clear();
  EXPECT_EQ(list.AddItem("first"), 1);
  EXPECT_EQ(list.InsertRowAfter(-1), 2);
  EXPECT_EQ(list.InsertRowAfter(2), 3);
  EXPECT_EQ(list.InsertRowAfter(99), 4);
  std::vector<int> ids;
  for (int i = 0; i < list.GetRowCount(); ++i) ids.push_back(list.GetRow(i)->GetId());
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 4}));
  int row = -1, column = -1;
  EXPECT_TRUE(list.FindCell(list.FindRow(1)->GetCell(1), &row, &column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
  // Checked: 2 and 1; ascending puts 3 and 4 first, each group in order.
  static_cast<XCheckbox*>(list.FindRow(2)->GetCell(1))->SetChecked(true);
  static_cast<XCheckbox*>(list.FindRow(1)->GetCell(1))->SetChecked(true);
  list.SelectById(3, 0);
  list.SortByColumn(1, true);
  ids.clear();
  for (int i = 0; i < list.GetRowCount(); ++i) ids.push_back(list.GetRow(i)->GetId());
  EXPECT_EQ(ids, (std::vector<int>{3, 4, 2, 1}));
  EXPECT_EQ(list.GetSelectedRow(), -1);
  // By captions, ignoring case, descending.
  list.FindRow(3)->GetCell(0)->SetCaption("b");
  list.FindRow(4)->GetCell(0)->SetCaption("C");
  list.FindRow(2)->GetCell(0)->SetCaption("a");
  list.SortByColumn(0, false);
  ids.clear();
  for (int i = 0; i < list.GetRowCount(); ++i) ids.push_back(list.GetRow(i)->GetId());
  EXPECT_EQ(ids, (std::vector<int>{1, 4, 3, 2}));
  renderer.ops.clear();
  list.Draw();
  EXPECT_FALSE(renderer.Of("quad").empty());
}

}  // namespace
