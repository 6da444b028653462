// Buttons, check boxes and pictures under the desktop's dispatch, with a
// scripted source and clock, headless on the recording renderer.
#include <gtest/gtest.h>

#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XImage.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/FontFile.h"
#include "xgui_test/RecordingRenderer.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

// Parent and event handler in one: it records each notice its controls send, so the tests can
// count them and read their values.
class Owner : public XContainer {
 public:
  explicit Owner(const XRect& r) : XContainer(r, "owner") {}
  void Draw() override { DrawChildren(); }
  // As windows do: hotkeys go to the children in order.
  bool HandleEvent(const XEvent& e) override {
    if (e.type != XE_HOTKEY) return false;
    for (int i = 0; i < GetChildCount(); ++i) {
      // The first child that uses the hotkey ends the walk, so later children do not see it.
      if (GetChild(i) != nullptr && GetChild(i)->HandleEvent(e)) return true;
    }
    return false;
  }
  bool OnEvent(const XEvent& e) override {
    events.push_back(e);
    // Only the answer to a repeat varies; HeldButtonsRepeat sets takeRepeat to compare both
    // outcomes.
    return e.type == XN_REPEAT ? takeRepeat : true;
  }
  int Count(int type) const {
    int n = 0;
    for (const XEvent& e : events) n += e.type == type ? 1 : 0;
    return n;
  }
  std::vector<XEvent> events;
  bool takeRepeat = false;
};

class ControlsTest : public ostra_test::EngineTest {
 protected:
  // The renderer and the skin are installed before the desktop is built. The old screen size is
  // saved first because r_xres and r_yres outlive the test.
  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    oldW = r_xres.GetInt();
    oldH = r_yres.GetInt();
    r_xres.SetRawInt(640);
    r_yres.SetRawInt(480);
    XSetRenderer(&renderer);
    skin = new XSkin;
    XSetSkin(skin);
    desktop = new XDesktop(&textures);
    // Every glyph 6 wide and 12 high: "Show grid" is 54 wide.
    std::vector<xgui_test::FontGlyph> glyphs;
    for (int c = 32; c < 127; ++c) glyphs.push_back({static_cast<uint8_t>(c), 0, 0, 6, 12});
    const std::vector<uint8_t> font = xgui_test::FontFile(8, 16, glyphs);
    desktop->GetNormalFont().LoadFromMemory(font.data(), font.size(), "test.xff");
    owner = new Owner(XRect(0, 0, 400, 400));
    desktop->AddChild(owner);
    owner->SetEventHandler(owner);
  }
  void TearDown() override {
    // The desktop goes first, while the skin and the renderer are still installed.
    delete desktop;
    XSetSkin(nullptr);
    delete skin;
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    r_xres.SetRawInt(oldW);
    r_yres.SetRawInt(oldH);
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  // Runs one input pass with the pointer at (x, y) and the left button up or down; a press or a
  // release comes from the change between two calls.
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
  XSkin* skin = nullptr;
  XDesktop* desktop = nullptr;
  Owner* owner = nullptr;
  int oldW = 0, oldH = 0;
};

TEST_F(ControlsTest, AButtonClicksWhenReleasedWhilePressed) {
  auto* b = static_cast<XButton*>(owner->AddChild(new XButton(XRect(10, 10, 80, 24), "OK")));
  EXPECT_EQ(b->GetColor(), 0xffd0d8e0u);
  // The client lies 2 pixels inside each edge: 10 + 2 = 12, 80 - 4 = 76 and 24 - 4 = 20.
  EXPECT_EQ(b->GetClientRect(), XRect(12, 12, 76, 20));
  EXPECT_TRUE(b->HasDropShadow());
  // Press, out, in, release: one click with the position.
  Frame(20, 20, false);
  Frame(20, 20, true);
  Frame(200, 20, true);
  // Leaving with the mouse button held lifts the button without a click, and coming back presses
  // it again, so the release at (30, 20) still counts.
  EXPECT_EQ(b->GetPressed(), 0);
  Frame(30, 20, true);
  EXPECT_EQ(b->GetPressed(), 1);
  Frame(30, 20, false);
  ASSERT_EQ(owner->Count(XN_CLICKED), 1);
  // The notice carries the desktop's x, 30, not the 20 pixels from the button's own left edge.
  EXPECT_EQ(owner->events.back().a.Float(), 30.0f);
  // Press, out, release outside: none.
  Frame(20, 20, true);
  Frame(200, 20, true);
  Frame(200, 20, false);
  EXPECT_EQ(owner->Count(XN_CLICKED), 1);
  EXPECT_FALSE(b->IsArmed());
}

TEST_F(ControlsTest, HeldButtonsRepeat) {
  struct RepeatCase {
    bool taken;
    std::vector<uint32_t> repeatsAt;  // ms after the press
    int clicks;
  };
  // Untaken repeats come 251 ms apart, and the release still clicks. Once a repeat is taken the
  // next follows after 101 ms (251 + 101 = 352), and the release no longer clicks.
  const RepeatCase cases[] = {{false, {251, 502, 753}, 1},
                              {true, {251, 352, 453, 554, 655, 756}, 0}};
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.taken);
    owner->events.clear();
    owner->takeRepeat = c.taken;
    auto* b = static_cast<XButton*>(owner->AddChild(new XButton(XRect(10, 10, 80, 24), "+")));
    // The clock is not reset between the cases, so times are measured from this press.
    const uint32_t start = input.now;
    Frame(20, 20, true);
    std::vector<uint32_t> at;
    for (uint32_t t = 1; t <= 800; ++t) {
      input.now = start + t;
      b->Draw();
      // A repeat stays the last event over many draws, so it is recorded only when the count has
      // grown past the times already held.
      if (!owner->events.empty() && owner->events.back().type == XN_REPEAT &&
          (at.empty() || owner->Count(XN_REPEAT) > static_cast<int>(at.size()))) {
        at.push_back(t);
        // The notice tells how many milliseconds the button has been held.
        EXPECT_EQ(owner->events.back().a.Int(), static_cast<int32_t>(t));
      }
    }
    EXPECT_EQ(at, c.repeatsAt);
    Frame(20, 20, false);
    EXPECT_EQ(owner->Count(XN_CLICKED), c.clicks);
    // The next case puts its button at the same place, so this one must be gone first.
    delete b;
  }
}

TEST_F(ControlsTest, AnInactiveButtonDrawsFaintAndTakesNoMouseOrHotkey) {
  auto* b = static_cast<XButton*>(owner->AddChild(new XButton(XRect(10, 10, 80, 24), "&Go")));
  b->SetActive(false);
  Frame(20, 20, true);
  Frame(20, 20, false);
  EXPECT_EQ(owner->Count(XN_CLICKED), 0);
  // The hotkey is refused outright, so a caller could still offer it to another control.
  EXPECT_FALSE(b->HandleEvent(XEvent(XE_HOTKEY, desktop, 'G')));
  renderer.ops.clear();
  b->Draw();
  const std::vector<xgui_test::DrawOp> quads = renderer.Of("quad");
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].c[0], 0x40000000u);
  b->SetActive(true);
  EXPECT_TRUE(b->HandleEvent(XEvent(XE_HOTKEY, desktop, 'G')));
  ASSERT_EQ(owner->Count(XN_CLICKED), 1);
  // A hotkey click has no pointer position, and its x is 0.
  EXPECT_EQ(owner->events.back().a.Float(), 0.0f);
}

TEST_F(ControlsTest, ACheckBoxSizesFromItsCaptionAndItsHotkeyTogglesItOnce) {
  auto* box = static_cast<XCheckbox*>(
      owner->AddChild(new XCheckbox(XRect(10, 10, 10, 10), "Show &grid[Ctrl+G]")));
  // That is 54 + 20 = 74, so the "[Ctrl+G]" part is not measured either.
  EXPECT_EQ(box->GetRect().w, 6 * 9 + 20.0f);  // "Show grid", the "&" not measured
  EXPECT_EQ(box->GetRect().h, 14.0f);
  desktop->SetFocusControl(box);
  input.held = {17};
  input.Key('G', true);
  input.Key('G', false);
  desktop->ProcessInput();  // the release clicks through the desktop
  input.held.clear();
  // Further passes with no key held must not click again: a second toggle would leave the box
  // unchecked.
  for (int i = 0; i < 4; ++i) desktop->ProcessInput();
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(owner->Count(XN_CLICKED), 1);
  box->SetState(2);
  box->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 0.0f, 0.0f));
  // A press turns state 2 into 1 rather than 0.
  EXPECT_EQ(box->GetState(), 1);
}

TEST_F(ControlsTest, APictureWithoutHandlerTakesPressesSilently) {
  auto* image = new XImage(XRect(0, 0, 50, 50), "UI/none.tga");
  EXPECT_STREQ(image->GetCaption().GetText(), "UI/none.tga");
  // The press is used even with nobody to tell, and so are moves until the release; the release
  // itself and later moves are not.
  EXPECT_TRUE(image->HandleEvent(XEvent(XE_LBUTTONDOWN, desktop, 1.0f, 2.0f)));
  EXPECT_TRUE(image->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, 1.0f, 2.0f)));
  EXPECT_FALSE(image->HandleEvent(XEvent(XE_LBUTTONUP, desktop, 1.0f, 2.0f)));
  EXPECT_FALSE(image->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, 1.0f, 2.0f)));
  image->Draw();
  // With its owner: presses, drags and the drawn notice.
  owner->AddChild(image);
  image->HandleEvent(XEvent(XE_RBUTTONDOWN, desktop, 3.0f, 4.0f));
  image->HandleEvent(XEvent(XE_MOUSEMOVE, desktop, 5.0f, 6.0f));
  image->Draw();
  // Adding the image to a parent is enough to route its notices there, without SetEventHandler.
  // The three are the press, the drag and the drawing; nothing from before the image had a parent
  // turns up.
  ASSERT_EQ(owner->events.size(), 3u);
  EXPECT_EQ(owner->events[0].type, XImage::kRightPress);
  EXPECT_EQ(owner->events[1].type, XImage::kRightDrag);
  EXPECT_EQ(owner->events[1].b.Float(), 6.0f);
  EXPECT_EQ(owner->events[2].type, XN_IMAGEDRAWN);
}

}  // namespace
