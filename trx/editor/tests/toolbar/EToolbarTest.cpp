// The toolbar's row of items, their activity by mode, and the menu slot
// whose menu bar follows it.
#include "editor/toolbar/EToolbar.h"
#include "editor/toolbar/EToolbarMenuSlot.h"
#include "editor_test/EditorTest.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

namespace {

class ModeValue : public EEditorModeSource {
 public:
  uint32_t GetEditorMode() const override { return mode; }
  uint32_t mode = 0;
};

class Toolbar : public editor_test::EditorTest {
 protected:
  ModeValue modes;
};

TEST_F(Toolbar, TheBarLiesAlongTheBottomOfTheScreen) {
  EToolbar toolbar(&modes);
  XWindow* window = toolbar.GetWindow();
  EXPECT_STREQ(window->GetCaption().GetText(), "Toolbar");
  EXPECT_EQ(window->GetFlags(), 0);
  EXPECT_EQ(window->GetRect(), XRect(0, 480 - 27, 640, 27));
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_EQ(window->GetParent(), desktop);
  EXPECT_FALSE(toolbar.OnEvent(XEvent(XN_CLICKED, window, 0, 0)));

  // A screen of another size: Reposition follows it.
  desktop->ResizeTo(800, 600);
  toolbar.Reposition();
  EXPECT_EQ(window->GetRect(), XRect(0, 600 - 27, 800, 27));
}

TEST_F(Toolbar, ItemsFollowEachOther5PixelsApartCentredInTheBar) {
  EToolbar toolbar(&modes);
  // Glyphs 8 wide: an item is 8 x letters + 20 wide, a line + 6 high.
  const float height = desktop->GetNormalFont().GetLineHeight() + 6.0f;
  struct Case {
    const char* caption;
    float x;
    float width;
  };
  const Case items[] = {{"Delete", 2, 68}, {"Copy", 75, 52}, {"AutoSave", 132, 84}};
  toolbar.AddButton(items[0].caption, nullptr, 1);
  toolbar.AddButton(items[1].caption, nullptr, 1);
  toolbar.AddCheckbox(items[2].caption, nullptr, 1);
  const XRect bar = toolbar.GetWindow()->GetRect();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(items[i].caption);
    const XRect r = toolbar.GetItem(i)->GetRect();
    EXPECT_FLOAT_EQ(r.x, items[i].x);
    EXPECT_FLOAT_EQ(r.w, items[i].width);
    // (A check box sizes itself from its caption; its place is the row's.)
    if (i < 2) {
      EXPECT_FLOAT_EQ(r.h, height);
    }
    EXPECT_FLOAT_EQ(r.y, bar.y + bar.h * 0.5f - height * 0.5f);
    EXPECT_EQ(toolbar.GetItem(i)->GetParent(), toolbar.GetWindow());
    // Without a handler the toolbar takes the item's events (and uses none).
    EXPECT_EQ(toolbar.GetItem(i)->GetEventHandler(), &toolbar);
  }
  EXPECT_NE(dynamic_cast<XCheckbox*>(toolbar.GetItem(2)), nullptr);
}

TEST_F(Toolbar, AnItemIsActiveExactlyWhileTheModeSharesABitWithItsMask) {
  EToolbar toolbar(&modes);
  XButton* scene = toolbar.AddButton("Delete", nullptr, 1);
  XButton* all = toolbar.AddButton("Undo", nullptr, 0xffff);
  // Added before any mode: inactive whatever the mask.
  EXPECT_FALSE(scene->IsActive());
  EXPECT_FALSE(all->IsActive());
  for (uint32_t mode = 1; mode <= 0x8000; mode <<= 1) {
    SCOPED_TRACE(mode);
    modes.mode = mode;
    toolbar.UpdateItems();
    EXPECT_TRUE(all->IsActive());
    EXPECT_EQ(scene->IsActive(), mode == 1);
  }
  modes.mode = 0;
  toolbar.UpdateItems();
  EXPECT_FALSE(all->IsActive());

  // An item added in a mode starts as that mode demands.
  modes.mode = 2;
  EXPECT_FALSE(toolbar.AddButton("Copy", nullptr, 1)->IsActive());
  EXPECT_TRUE(toolbar.AddButton("Redo", nullptr, 0xffff)->IsActive());

  EToolbar noModes(nullptr);
  EXPECT_FALSE(noModes.AddButton("Undo", nullptr, 0xffff)->IsActive());
}

TEST_F(Toolbar, TheHostedMenuBarFollowsItsSlotAndTakesItsEventsAndStates) {
  modes.mode = 1;
  EToolbar toolbar(&modes);
  toolbar.AddButton("Delete", nullptr, 1);
  EToolbarMenuSlot* slot = toolbar.AddMenuSlot(" &Hide/Show  ", nullptr, 1);
  auto* bar = new XMenuBar();  // the toolbar's window owns it once placed
  slot->SetMenuBar(bar);
  EXPECT_EQ(bar->GetParent(), toolbar.GetWindow());
  EXPECT_EQ(bar->GetRect(), slot->GetRect());

  // Moved and resized with the window, the bar stays on the slot.
  desktop->ResizeTo(800, 600);
  toolbar.Reposition();
  const float height = desktop->GetNormalFont().GetLineHeight() + 6.0f;
  EXPECT_FLOAT_EQ(slot->GetRect().y, 600.0f - 27 + 13.5f - height * 0.5f);
  EXPECT_EQ(bar->GetRect(), slot->GetRect());
  toolbar.GetWindow()->MoveBy(10, -20);
  EXPECT_EQ(bar->GetRect(), slot->GetRect());

  // Activity and visibility go to the bar, not to the slot.
  modes.mode = 2;
  toolbar.UpdateItems();
  EXPECT_FALSE(bar->IsActive());
  EXPECT_TRUE(slot->IsActive());
  slot->SetVisible(false);
  EXPECT_FALSE(bar->GetVisibleFlag());
  EXPECT_TRUE(slot->GetVisibleFlag());

  EToolbarMenuSlot empty(XRect(0, 0, 10, 10), "");
  EXPECT_FALSE(empty.HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f, 1.0f)));
}

}  // namespace
