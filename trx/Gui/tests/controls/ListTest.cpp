// The list: its slider and first visible item, its selection under the
// enforce flags, its scroll buttons, its checks at load and its rows; and
// the text formatter the game's lists use for localised formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIList.h"
#include "Gui/controls/UISlider.h"
#include "Gui/element/UIFormatText.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A row that counts how often it is filled.
class CountingRow : public UIListElement {
 public:
  static constexpr const char* kClassName = "UICountingRow";
  // The count goes up before the base class fills the row, so each call is counted, whether or not
  // the row's content ends up different.
  void SetItem(UIList* list, int item, int row, bool selected) override {
    ++fills;
    UIListElement::SetItem(list, item, row, selected);
  }
  int fills = 0;
};

// A list over a number of items.
class CountList : public UIList {
 public:
  static constexpr const char* kClassName = "UICountList";
  // The list makes its rows by this name, which is why a test may cast GetRow(0) to CountingRow.
  // The name has to be registered before a layout is loaded.
  const char* GetElementTypeName() const override { return CountingRow::kClassName; }
  int GetItemCount() override { return items; }
  // A plain field that tells the list nothing when it is set. A test follows each change with a
  // call that makes the list ask for the count again, such as Refresh or SetFirstVisible.
  int items = 0;
};

class Lists : public gui_test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    UIRegisterControlTypes();
    BLRegisterClass<CountingRow>(CountingRow::kClassName);
    BLRegisterClass<CountList>(CountList::kClassName);
    // The manager delivers the slider's events down the tree to the list.
    services.onEvent = [this](const UIEvent& event) {
      // Events that arrive before the first list has been stored are dropped here, since there is
      // nothing yet to hand them to.
      if (list != nullptr) list->HandleEvent(event);
    };
  }
  void TearDown() override {
    // Cleared before the base tears down, so that an event sent during the teardown finds no list
    // instead of reaching one that is going away.
    list = nullptr;
    GuiTest::TearDown();
  }
  // A list 200 high with rows 20 high (10 rows) and the given parts.
  CountList* Load(const std::string& attributes, const std::string& parts) {
    // The given attributes come after the fixed ones and the parts become child tags, so a case
    // can vary either without repeating the rest. The result is null when the load fails, hence
    // the ASSERT_NE in the tests.
    list = LoadKept<CountList>("<CountList id='l' width='300' height='200' " + attributes + ">" +
                               parts + "</CountList>");
    return list;
  }
  CountList* LoadWithSlider(const std::string& attributes = "") {
    return Load(
        attributes,
        "<slider id='s' width='300' height='20' knobWidth='20'/><element id='row' height='20'/>");
  }
  CountList* list = nullptr;
};

// Parts for a list without a slider, which then needs both of these buttons.
const char* const kButtons =
    "<prev id='up' width='20' height='20'/><next id='down' width='20' height='20'/>"
    "<element id='row' height='20'/>";

TEST_F(Lists, TheSliderFollowsTheFirstVisibleItemAndMovesIt) {
  CountList* l = LoadWithSlider();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->GetRowCount(), 10);
  UISlider* slider = l->GetSlider();
  ASSERT_NE(slider, nullptr);
  l->items = 25;
  l->Refresh(false);
  // 10 rows out of 25 items show 10 / 25 = 0.4 of the list, and the knob covers the same share of
  // the slider.
  EXPECT_FLOAT_EQ(slider->GetKnobWidth(), 0.4f * slider->GetExtent());
  EXPECT_EQ(slider->GetValue(), 0.0f);
  l->SetFirstVisible(15);
  EXPECT_EQ(l->GetFirstVisible(), 15);
  // The value runs from 0 to 1 over the possible first items, here 0 to 25 - 10 = 15, so 15 is the
  // far end.
  EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
  EXPECT_EQ(l->GetFirstVisible(), 15);  // the list's own move does not come back
  slider->SetValue(0.5f);               // the user drags: 7.5 rounds up
  EXPECT_EQ(l->GetFirstVisible(), 8);
  l->SetFirstVisible(30);  // clamped to 25 - 10
  EXPECT_EQ(l->GetFirstVisible(), 15);
}

TEST_F(Lists, FewerItemsThanRowsLeaveTheRestAsleep) {
  CountList* l = LoadWithSlider();
  ASSERT_NE(l, nullptr);
  l->items = 4;
  l->Refresh(false);
  EXPECT_EQ(l->GetSlider()->GetValue(), 0.0f);
  // With all 4 items in view the knob fills the whole extent, which leaves it nowhere to travel.
  EXPECT_FLOAT_EQ(l->GetSlider()->GetKnobWidth(), l->GetSlider()->GetExtent());
  for (int i = 0; i < l->GetRowCount(); ++i) {
    SCOPED_TRACE(i);
    // Rows 0 to 3 carry items 0 to 3 and rows 4 to 9 sleep. The item number is checked only for
    // rows that are awake.
    EXPECT_EQ(l->GetRow(i)->IsSleeping(), i >= 4);
    if (i < 4) {
      EXPECT_EQ(l->GetRow(i)->GetItem(), i);
    }
  }
  l->items = 6;
  l->Refresh(false);
  // Two more items wake rows 4 and 5. The same Refresh(false) that put rows to sleep also has to
  // wake them, without being forced.
  EXPECT_FALSE(l->GetRow(5)->IsSleeping());
}

TEST_F(Lists, TheSelectionFollowsTheEnforceFlags) {
  struct Case {
    const char* attributes;
    // The count, first visible item and selection set at the start, then the count that replaces
    // the first one while the selection stands.
    int items, first, select, itemsAfter;
    // -1 stands for no selection.
    int selectedAfter;
  };
  // In the fourth case the view is moved back to first item 10 after item 25 was selected, so rows
  // 10 to 19 are in view and 25 is clamped to 19. In the fifth, item 5 lies within rows 0 to 9 and
  // stays. Either enforce flag allows a selection without canselect.
  const Case kCases[] = {
      // Enforced: the deleted last item's selection moves to the new last.
      {"enforceselection='1'", 5, 0, 4, 4, 3},
      // Not enforced: dropped when it leaves [0, n - 1] ...
      {"canselect='1'", 5, 0, 4, 4, -1},
      // ... kept while inside, also out of view.
      {"canselect='1'", 30, 0, 25, 29, 25},
      // Enforced in the display: clamped to the rows in view.
      {"enforceselection='1' enforceSelectionInDisplay='1'", 30, 10, 25, 30, 19},
      // In the display only: out of view drops it.
      {"enforceSelectionInDisplay='1'", 30, 0, 5, 30, 5},
      // Without canselect nothing is selected.
      {"", 5, 0, 2, 5, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.attributes);
    // A new list for each case, so no selection or scroll position carries over from the one
    // before.
    CountList* l = LoadWithSlider(c.attributes);
    ASSERT_NE(l, nullptr);
    l->items = c.items;
    l->SetFirstVisible(c.first);
    l->Select(c.select);
    l->items = c.itemsAfter;
    // Setting the same first item again is not idle: the list has to meet the new count, and in
    // the fourth case the view must also return to where the selection had moved it from.
    l->SetFirstVisible(c.first);
    EXPECT_EQ(l->GetSelected(), c.selectedAfter);
  }
}

TEST_F(Lists, SelectingInTheDisplayBringsTheItemIntoView) {
  CountList* l = LoadWithSlider("enforceSelectionInDisplay='1'");
  ASSERT_NE(l, nullptr);
  l->items = 40;
  l->Select(25);
  // The view moves only as far as it must. Going down, item 25 becomes the last of 10 rows, so the
  // first is 25 - 9 = 16; going up, item 3 becomes the first row itself.
  EXPECT_EQ(l->GetFirstVisible(), 16);
  l->Select(3);
  EXPECT_EQ(l->GetFirstVisible(), 3);
  l->Refresh(false);
  // Row 0 shows item 3 by now. The mark belongs to the row that shows the selected item, not to a
  // fixed row.
  EXPECT_TRUE(l->GetRow(0)->IsSelected());
  // The result is no sign of failure: it is false here although the selection is gone afterwards.
  EXPECT_FALSE(l->ClearSelection());
  EXPECT_EQ(l->GetSelected(), -1);
}

TEST_F(Lists, TheButtonsScrollByOneAndAreConsumed) {
  CountList* l = Load("", kButtons);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->GetSlider(), nullptr);
  l->items = 12;
  l->Refresh(false);
  EXPECT_TRUE(l->HandleEvent(UIEvent(0, l->GetPrevButton())));
  // A button moves the first item without clamping it, so one step up from 0 reads -1 until the
  // next Refresh brings it back into range. Code that reads the value between the two must allow
  // for this.
  EXPECT_EQ(l->GetFirstVisible(), -1);
  l->Refresh(false);
  EXPECT_EQ(l->GetFirstVisible(), 0);
  EXPECT_TRUE(l->HandleEvent(UIEvent(0, l->GetNextButton())));
  EXPECT_TRUE(l->HandleEvent(UIEvent(0, l->GetNextButton())));
  EXPECT_TRUE(l->HandleEvent(UIEvent(0, l->GetNextButton())));
  l->Refresh(false);
  // Three steps from 0 ask for 3, but 12 items in 10 rows allow at most 12 - 10 = 2.
  EXPECT_EQ(l->GetFirstVisible(), 2);
  EXPECT_FALSE(l->HandleEvent(UIEvent(7, l->GetNextButton())));  // other events go on
}

TEST_F(Lists, RowsAreFilledOnlyWhenTheyChangeOrWhenForced) {
  CountList* l = LoadWithSlider("canselect='1'");
  ASSERT_NE(l, nullptr);
  l->items = 20;
  // Fetched once and used to the end, which works because a refresh fills the existing rows again
  // and does not replace them.
  auto* row = static_cast<CountingRow*>(l->GetRow(0));
  l->Refresh(false);
  // Exactly one fill: loading the list while it had no items filled nothing.
  EXPECT_EQ(row->fills, 1);
  l->Refresh(false);
  EXPECT_EQ(row->fills, 1);
  l->Select(0);
  l->Refresh(false);
  // Select and the Refresh after it cost one fill together, because the change of the selected
  // mark is enough to count as a change of the row.
  EXPECT_EQ(row->fills, 2);
  EXPECT_TRUE(row->IsSelected());
  l->Refresh(true);
  EXPECT_EQ(row->fills, 3);
  l->RefreshItem(0);  // in view: at once
  EXPECT_EQ(row->fills, 4);
  l->RefreshItem(15);  // out of view: nothing
  EXPECT_EQ(row->fills, 4);
  // Centred: 10 rows of 20 fill the 200 exactly.
  EXPECT_EQ(l->GetContentTopEdge(), 0.0f);
  float x = 0, y = 0;
  l->GetRow(3)->GetPos(x, y);
  // Rows are stacked from the content's top edge, so row 3 begins at 0 + 3 * 20.
  EXPECT_EQ(y, 60.0f);
}

TEST_F(Lists, TheLoadChecksItsParts) {
  struct Case {
    const char* name;
    std::string attributes, parts;
    // Whether a list comes back at all. A case can expect a line and still load, as the duplicate
    // template does.
    bool loads;
    Lines lines;
  };
  const std::string row = "<element id='row' height='20'/>";
  const std::string slider = "<slider id='s' width='300' height='20' knobWidth='20'/>";
  // A line that begins with ? goes with a refused load in this table, and one with ! goes with a
  // load that succeeds. The row count is the list's height over the element height: 200 / 300
  // leaves no row, while 200 / 0.5 gives 400, above the cap of 256.
  const Case kCases[] = {
      {"a slider needs no buttons", "", slider + row, true, {}},
      {"only next",
       "",
       "<next id='down' width='20' height='20'/>" + row,
       false,
       {"?UIList::SetDefaults(): missing tag 'prev'"}},
      {"only prev",
       "",
       "<prev id='up' width='20' height='20'/>" + row,
       false,
       {"?UIList::SetDefaults(): missing tag 'next'"}},
      {"no template", "", slider, false, {"?UIList::SetDefaults(): missing tag 'element'"}},
      {"no height",
       "",
       slider + "<element id='row'/>",
       false,
       {"?UIList::ProcessSubElement(): missing attribute 'height' for tag 'element'"}},
      {"the list's element height", "elementHeight='25'", slider + "<element id='row'/>", true, {}},
      {"height below 1",
       "",
       slider + "<element id='row' height='0.5'/>",
       false,
       {"?UIList::ProcessSubElement(): invalid element height '0.5'"}},
      {"two templates",
       "",
       slider + row + "<element id='row2' height='10'/>",
       true,
       {"!UIList::ProcessSubElement(): duplicate tag 'element'"}},
      {"no room",
       "",
       slider + "<element id='row' height='300'/>",
       false,
       {"UIList::SetDefaults(): Not enough space for elements."}},
      {"rows asked for beyond the cap",
       "numDisplayElements='1000000'",
       slider + row,
       false,
       {"?UIList::SetDefaults(): 1000000 rows are more than 256"}},
      {"rows beyond the cap from the height",
       "elementHeight='0.5'",
       slider + "<element id='row'/>",
       false,
       {"?UIList::SetDefaults(): 400 rows are more than 256"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Empties the log, so that lines from the previous case cannot satisfy this one.
    TakeLines();
    CountList* l = Load(c.attributes, c.parts);
    EXPECT_EQ(l != nullptr, c.loads);
    Lines lines = TakeLines();
    // Expected lines need only be among those logged, since a refused load may add others. A case
    // that expects none is stricter and demands an empty log.
    for (const std::string& line : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
          << line << " among " << ::testing::PrintToString(lines);
    if (c.lines.empty()) {
      EXPECT_EQ(lines, Lines{});
    }
  }
}

TEST_F(Lists, TheSecondTemplateMakesTheRows) {
  CountList* l =
      Load("",
           "<slider id='s' width='300' height='20' knobWidth='20'/><element id='a' height='20'/>"
           "<element id='b' height='40'/>");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetElementHeight(), 20.0f);  // the first one's height stays
  // The two templates are mixed: the row spacing is the first one's 20, while the rows themselves
  // are built from the second, whose own height of 40 is not used for it.
  EXPECT_EQ(std::string(l->GetRow(0)->GetId()), "b");
}

TEST(FormatText, OnlyTheExpectedConversionsAreFilled) {
  test_support::RecordingConsole console;
  // The console lives on this test's stack, so it has to be taken out again at the end, before it
  // goes out of scope.
  BLSetConsole(&console);
  struct Case {
    const char16_t* format;
    // One letter for each argument the caller passes, in order: d for an integer, s for a text.
    const char* expected;
    std::u16string out;
    bool logged;
  };
  // The conversions must match the expected letters in number and kind. "%d%%" has one where two
  // are due, because %% takes no argument, and an enormous width is refused as well. A refused
  // format comes back unchanged, so the player sees the raw text.
  const Case kCases[] = {
      {u"%d:%02d min", "dd", u"2:05 min", false},
      {u"%d%%", "dd", u"%d%%", true},
      {u"%s%n", "dd", u"%s%n", true},
      {u"%d %d %d", "dd", u"%d %d %d", true},
      {u"%d", "dd", u"%d", true},
      {u"%5d|%-4d|", "dd", u"    2|5   |", false},
      {u"%+d %03d", "dd", u"+2 005", false},
      {u"%x %d", "dd", u"%x %d", true},
      {u"%99999999999d %d", "dd", u"%99999999999d %d", true},
      {u"no conversions", "dd", u"no conversions", true},
      {u"trailing %", "dd", u"trailing %", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.expected));
    console.lines.clear();
    // The arguments are 2 and 5 in every case, so a refusal is down to the format alone.
    EXPECT_EQ(UIFormatText(c.format, c.expected, {2, 5}), c.out);
    EXPECT_EQ(console.lines.size(), c.logged ? 1u : 0u);
  }
  EXPECT_EQ(UIFormatText(u"%S: %d%%", "sd", {u"Wagen", -7}), u"Wagen: -7%");
  EXPECT_EQ(UIFormatText(u"%02d.", "d", {-3}), u"-3.");
  // The sign counts towards the width: -3 padded to four places is -003, while in the line above
  // two places are already full.
  EXPECT_EQ(UIFormatText(u"%04d.", "d", {-3}), u"-003.");
  // Written as a subtraction because 2147483648 does not fit an int, so the plain negative literal
  // would have a wider type.
  EXPECT_EQ(UIFormatText(u"%d", "d", {-2147483647 - 1}), u"-2147483648");
  console.lines.clear();
  EXPECT_EQ(UIFormatText(u"%d", "d", {u"text"}), u"%d");  // a text for an integer
  EXPECT_EQ(console.lines, Lines{"?UIFormatText(): '%d' is not a text of d"});
  std::string kinds;
  EXPECT_TRUE(UIFormatConversions(u"%d %s %% %i", kinds));
  // %i is reported as d and %% adds no letter, so four percent groups give three kinds.
  EXPECT_EQ(kinds, "dsd");
  BLSetConsole(nullptr);
}

}  // namespace
