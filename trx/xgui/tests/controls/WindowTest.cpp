// Windows under the desktop's dispatch: layout by flags, moving by the
// title, resizing by the grip with the pointer confined, the hide button,
// keys for the handler and showing.
#include <gtest/gtest.h>

#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputState.h"
#include "xgui_test/FontFile.h"
#include "xgui_test/RecordingRenderer.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

// Drives XWindow through a real XDesktop whose pointer and buttons come from a scripted source and
// whose drawing goes to a recorder. The fixture fixes the screen at 640 by 480 and loads a font of
// known size, so the expected rectangles can be worked out by hand. Add puts a window under the
// desktop, and Frame plays one input pass over it. What the window reports ends up in the
// handler's list of event types, which the tests count or read from the back. The handler takes
// each event it is given.
struct WindowHandler : XEventHandler {
  bool OnEvent(const XEvent& e) override {
    types.push_back(e.type);
    return true;
  }
  int Count(int type) const {
    int n = 0;
    for (int t : types) n += t == type ? 1 : 0;
    return n;
  }
  std::vector<int> types;
};

class WindowTest : public ostra_test::EngineTest {
 protected:
  // The console goes in before the engine starts. The screen size must be set before the desktop
  // is built, because the desktop takes its rectangle from it. The old size is kept so that
  // TearDown can put it back for later tests.
  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    oldW = r_xres.GetInt();
    oldH = r_yres.GetInt();
    r_xres.SetRawInt(640);
    r_yres.SetRawInt(480);
    XSetRenderer(&renderer);
    desktop = new XDesktop(&textures);
    // Every glyph 6 wide and 12 high: the title is 14 high.
    std::vector<xgui_test::FontGlyph> glyphs;
    for (int c = 32; c < 127; ++c) glyphs.push_back({static_cast<uint8_t>(c), 0, 0, 6, 12});
    const std::vector<uint8_t> font = xgui_test::FontFile(8, 16, glyphs);
    desktop->GetBoldFont().LoadFromMemory(font.data(), font.size(), "test.xff");
  }
  // The desktop goes first, while the renderer it was built with is still set; the rest is undone
  // after it, and the console is taken away last.
  void TearDown() override {
    delete desktop;
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    r_xres.SetRawInt(oldW);
    r_yres.SetRawInt(oldH);
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  // The desktop owns the window once it is added, so a test deletes one only to be rid of it
  // early. The rectangle spans x 100 to 300 and y 100 to 250.
  XWindow* Add(int flags) {
    auto* w = new XWindow(XRect(100, 100, 200, 150), "Tools", flags);
    w->SetEventHandler(&handler);
    desktop->AddChild(w);
    return w;
  }
  // Position and button are set before the single pass, so a press at a new place arrives together
  // with the move. Tests hover the spot in a frame of its own first.
  void Frame(int x, int y, bool left) {
    input.MoveTo(x, y);
    input.buttons[0] = left;
    desktop->ProcessInput();
  }

  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  xgui_test::RecordingRenderer renderer;
  xgui_test::RecordingFontTextures textures;
  xgui_test::ScriptedInputSource input;
  XDesktop* desktop = nullptr;
  WindowHandler handler;
  int oldW = 0, oldH = 0;
};

TEST_F(WindowTest, TheLayoutFollowsTheFlags) {
  XWindow* plain = Add(SDT_NONE);
  EXPECT_EQ(plain->GetInnerRect(), plain->GetRect());
  EXPECT_EQ(plain->GetTitleRect(), XRect());
  EXPECT_EQ(plain->GetClientRect(), XRect(102, 102, 196, 146));
  // The grip is the lower right 16 by 16 corner: 100 + 200 - 16 = 284 and 100 + 150 - 16 = 234. It
  // has a rectangle even without the resize flag.
  EXPECT_EQ(plain->GetGripRect(), XRect(284, 234, 16, 16));
  EXPECT_TRUE(plain->IsFixedSize());
  XWindow* tool = Add(SDT_TITLE | SDT_MOVE | SDT_HIDEBUTTON | SDT_RESIZE);
  EXPECT_EQ(tool->GetTitleRect(), XRect(100, 100, 200, 14));
  // The inner area starts one pixel under the title: 100 + 14 + 1 = 115, which leaves 150 - 15 =
  // 135 of the height.
  EXPECT_EQ(tool->GetInnerRect(), XRect(100, 115, 200, 135));
  // The button ends 2 pixels before the window's right edge: 287 + 11 = 298.
  EXPECT_EQ(tool->GetHideButton()->GetRect(), XRect(287, 102, 11, 11));
  EXPECT_FALSE(tool->IsFixedSize());
  EXPECT_EQ(tool->GetColor(), 0xFFB0B4C0u);
  EXPECT_EQ(XWindow(XRect(), "d").GetFlags(), SDT_DEFAULT);
  EXPECT_STREQ(kSDialogTypeScriptNames[4], "SDT_HIDEBUTTON=8");
}

TEST_F(WindowTest, MovingByTheTitleOnlyWithTheMoveFlag) {
  XWindow* fixed = Add(SDT_TITLE);
  Frame(150, 105, false);
  Frame(150, 105, true);
  EXPECT_FALSE(fixed->IsMoving());
  Frame(170, 125, true);
  Frame(170, 125, false);
  EXPECT_EQ(fixed->GetRect().x, 100.0f);
  // Deleting it leaves the next window, at the same place, alone under the pointer.
  delete fixed;
  XWindow* w = Add(SDT_DEFAULT);
  Frame(150, 105, false);
  Frame(150, 105, true);
  EXPECT_TRUE(w->IsMoving());
  Frame(170, 125, true);
  // The pointer went 20 right and 20 down from the press, and the window's origin follows by the
  // same amount without a change of size.
  EXPECT_EQ(w->GetRect(), XRect(120, 120, 200, 150));
  // The button found up on a move (released outside) ends the drag.
  input.buttons[0] = false;
  // The event is handed to the window directly at (500, 400). It ends the drag without applying
  // that position, so x stays at 120.
  EXPECT_TRUE(w->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, 500.0f, 400.0f)));
  EXPECT_FALSE(w->IsMoving());
  EXPECT_EQ(w->GetRect().x, 120.0f);
}

TEST_F(WindowTest, TheGripConfinesThePointerAndResizes) {
  XWindow* w = Add(SDT_TITLE | SDT_RESIZE);
  EXPECT_EQ(w->HitTest(290, 240), w);
  Frame(290, 240, false);
  Frame(290, 240, true);
  ASSERT_TRUE(w->IsResizing());
  // From the caption's end + 10 ("Tools": 30) and the title's bottom.
  EXPECT_EQ(XGetInputState().GetBounds(), XRect(140, 114, 500, 366));
  Frame(0, 0, true);  // stops at the confinement's corner
  EXPECT_EQ(XGetInputState().GetMouseX(), 140);
  EXPECT_EQ(XGetInputState().GetMouseY(), 114);
  // The pointer was stopped at 140 after starting at 290, so the width loses 150 and 50 remains.
  EXPECT_EQ(w->GetRect().w, 200.0f - 150);
  EXPECT_GE(handler.Count(XN_RESIZED), 1);
  Frame(140, 114, false);
  EXPECT_FALSE(w->IsResizing());
  EXPECT_EQ(XGetInputState().GetBounds(), XRect(0, 0, 640, 480));
}

TEST_F(WindowTest, TheHideButtonAsksTheHandlerAndTheWindowStays) {
  XWindow* w = Add(SDT_DEFAULT | SDT_HIDEBUTTON);
  Frame(290, 105, false);
  Frame(290, 105, true);
  Frame(290, 105, false);
  // One press and release over the button gives one notification. Hiding is left to the handler,
  // and this one only records, so the window stays visible.
  EXPECT_EQ(handler.Count(XN_HIDE), 1);
  EXPECT_TRUE(w->IsVisible());
  // Keys become notifications for the handler.
  EXPECT_TRUE(w->HandleEvent(XEvent(XE_KEYDOWN, desktop, 65, 0)));
  EXPECT_EQ(handler.types.back(), XN_KEYDOWN);
}

TEST_F(WindowTest, ShowingAVisibleWindowChangesNothing) {
  XWindow* a = Add(SDT_DEFAULT);
  XWindow* b = Add(SDT_DEFAULT);
  EXPECT_EQ(desktop->GetTopWindow(), b);
  a->SetVisible(true);
  EXPECT_EQ(desktop->GetTopWindow(), b);
  // A real change from hidden to shown raises the window and gives it the focus, unlike the call
  // above, which found it visible already.
  a->SetVisible(false);
  a->SetVisible(true);
  EXPECT_EQ(desktop->GetTopWindow(), a);
  EXPECT_EQ(desktop->GetFocusControl(), a);
}

}  // namespace
