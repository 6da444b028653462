// The skin and the fonts drawn through GFX2D on a 320 x 240 window with the
// engine's OpenGL back end, the pictures and fonts the build generates read
// through the game's file system, compared with tests/golden/skin.png.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "gfx/draw/GFX2D.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XImage.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputState.h"
#include "xgui_test/PictureFixture.h"
#include "xgui_test/ScriptedInputSource.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XFont.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr int kSkinW = 320, kSkinH = 240;

// Gives each test here a window of the fixed size the golden pictures are compared at. The tests
// share one shape: set the renderer and the skin, build the scene, draw it between Begin and End,
// unset both, and compare after the inner scope has closed.
class SkinPicture : public xgui_test::PictureTest {
 protected:
  SkinPicture() : PictureTest(kSkinW, kSkinH) {}
};

// Draws with the skin and the fonts directly, with no desktop or control in between, so a
// difference here points at the drawing code and not at a control.
TEST_F(SkinPicture, BevelsGradientsGlyphsAndText) {
  {
    // The inner scope ends the fonts, the skin and the renderer, in that order, before the picture
    // is compared. The global pointers to them are cleared by hand before that.
    XRenderer renderer;
    XSetRenderer(&renderer);
    XSkin skin;
    XSetSkin(&skin);
    XFont fonts[3];
    const char* names[3] = {"base:/Fonts/ui 11.xff", "base:/Fonts/ui 11 bold.xff",
                            "base:/Fonts/mono 11.xff"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(fonts[i].Load(names[i])) << names[i];
    // The skin keeps using this font by pointer, and the array is local, so it is unset again
    // before the scope ends.
    skin.SetFixedFont(&fonts[2]);
    ExpectNoErrorLines();

    GFX2D::GetInstance()->Begin(false);
    // Covers the whole window, so everything after it is drawn over a known background.
    skin.FillGradient(XRect(0, 0, kSkinW, kSkinH), 0xFF202830u, 0xFF506070u, 1);
    const uint32_t face = 0xFFC0C8D0u;
    // One column per style, at x = 10, 85, 160 and 235, with the bevel above and the gradient
    // below. The last column ends at 295, inside the 320 pixels.
    for (int style = 0; style < 4; ++style) {
      const float x = 10.0f + 75.0f * static_cast<float>(style);
      skin.FillRect(XRect(x, 10, 60, 30), face);
      // The light edge works out as 0xFFEFF7FF: 192, 200, 208 plus 48 gives 240, 248, 256, and the
      // 1 above 255 is taken from all three. The dark edge is 0xFF606870, each channel less 96.
      skin.DrawBevel(XRect(x, 10, 60, 30), lighten(face, 48), darken(face, 96), style);
      skin.FillGradient(XRect(x, 50, 60, 30), 0xFFE04020u, 0xFF2040E0u, style);
      skin.DrawFrame(XRect(x, 50, 60, 30), 0xFFFFFFFFu);
    }
    skin.FillRect(XRect(8, 92, 304, 40), 0xFFF0F0F0u);
    float gx = 14.0f;
    for (int g = 0; g < XSkin::kNumGlyphs; ++g) {
      // The loop goes over every glyph the skin knows, so a missing picture is named by its path
      // instead of only showing up as a gap in the golden picture. The reference is const, hence
      // the cast to set a colour.
      const XImageRef& image = skin.GetGlyph(static_cast<XSkin::Glyph>(g));
      EXPECT_TRUE(image.HasTexture()) << XSkin::kGlyphPaths[g];
      const_cast<XImageRef&>(image).SetColor(0xFF000000u);
    }
    // gx is a running position: each call below first moves it by the last shape's room and then
    // draws there. Taking out or reordering a call shifts all that follow. The named shapes run
    // from 14 to 168, and the four state glyphs stand at 186, 204, 222 and 240, inside the panel
    // that ends at 312.
    skin.DrawCheck(gx, 98, false, 0xFFFFFFFFu);
    skin.DrawCheck(gx += 18, 98, true, 0xFFFFFFFFu);
    skin.DrawStateGlyph(gx += 18, 98, 0xFFFFFFFFu, '.');
    skin.DrawRadio(gx += 18, 98, false, 0xFFFFFFFFu);
    skin.DrawRadio(gx += 18, 98, true, 0xFFFFFFFFu);
    skin.DrawArrowLeft(gx += 18, 102, 0xFF000000u);
    skin.DrawArrowRight(gx += 12, 102, 0xFF000000u);
    skin.DrawArrowUp(gx += 12, 102, 0xFF000000u);
    skin.DrawArrowDown(gx += 12, 102, 0xFF000000u);
    skin.DrawTreeOpen(gx += 14, 100, 0xFFFFFFFFu);
    skin.DrawTreeClosed(gx += 14, 100, 0xFFFFFFFFu);
    const char states[4] = {' ', '.', '+', 'a'};
    for (int i = 0; i < 4; ++i) {
      skin.DrawStateGlyph(gx += 18, 98, 0xFFFFFFFFu, states[i]);
    }
    // The text inside a clip that cuts the last line's right end.
    renderer.PushClip(XRect(8, 140, 240, 90));
    for (int i = 0; i < 3; ++i) {
      fonts[i].SetColor(0xFFFFFFFFu);
      // The string has 14 characters. The & and the tab are not in the count, which leaves 12. The
      // lines stand at y = 146, 166 and 186, with the clipped one below them at 206.
      EXPECT_EQ(fonts[i].DrawText(14, 146.0f + 20.0f * static_cast<float>(i), "&File Edit\tTab", 0),
                12);
    }
    fonts[0].SetColor(0xFFFFE060u);
    fonts[0].DrawText(14, 206, "Clipped text runs past the clip's right edge", 0);
    // Each push needs its pop before End, or the clip would stay on the renderer's stack.
    renderer.PopClip();
    GFX2D::GetInstance()->End();
    // Unset in the reverse order of setting, while the fonts, the skin and the renderer are all
    // still alive.
    skin.SetFixedFont(nullptr);
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
  }
  EXPECT_TRUE(Matches("skin"));
  // Asked after the comparison, so an OpenGL error from the drawing or from the comparison's own
  // calls fails the test.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A focused window on the desktop with a normal and a pressed button, two
// check boxes and a picture, drawn as the program draws the desktop.
TEST_F(SkinPicture, AWindowWithItsControls) {
  {
    // Declared first and therefore destroyed last, so it outlives the renderer, the skin and the
    // desktop that is deleted by hand below.
    xgui_test::ScriptedInputSource input;
    XRenderer renderer;
    XSetRenderer(&renderer);
    XSkin skin;
    XSetSkin(&skin);
    auto* desktop = new XDesktop;
    desktop->SetColor(0xFF304050u);
    auto* window = new XWindow(XRect(20, 16, 280, 200), "Settings", SDT_DEFAULT | SDT_HIDEBUTTON);
    desktop->AddChild(window);
    window->AddChild(new XButton(XRect(10, 10, 90, 24), "&Apply"));
    // AddChild answers a pointer of a more general type, so the cast brings the button's own
    // methods back.
    auto* pressed =
        static_cast<XButton*>(window->AddChild(new XButton(XRect(110, 10, 90, 24), "Cancel")));
    pressed->SetPressed(1);
    static_cast<XCheckbox*>(window->AddChild(new XCheckbox(XRect(10, 50, 10, 10), "Show grid")))
        ->SetChecked(true);
    window->AddChild(new XCheckbox(XRect(10, 70, 10, 10), "Snap to &objects"));
    window->AddChild(new XImage(XRect(150, 50, 64, 64), "base:/UI/radio_on.tga"));
    // The pointer gets a fixed place over an empty part of the window, below all the controls, so
    // no control is drawn as if the mouse were on it.
    XGetInputState().SetPosition(250, 180);
    ExpectNoErrorLines();
    GFX2D::GetInstance()->Begin(false);
    desktop->Render();
    GFX2D::GetInstance()->End();
    // No line of the test asks for the focus, so the window must have got it from being added or
    // drawn. It has to be asked before the desktop is deleted.
    EXPECT_TRUE(window->IsFocused());
    // The desktop goes while the skin and the renderer are still set, so its controls can still
    // reach them as they are destroyed. The test deletes nothing else of the tree it built.
    delete desktop;
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
  }
  EXPECT_TRUE(Matches("window"));
}

// The menu bar with "&Game" open (items, a separator, a hotkey text and a
// submenu's arrow) over a window with both scroll bars.
TEST_F(SkinPicture, AnOpenMenuAndScrollBars) {
  {
    xgui_test::ScriptedInputSource input;
    XRenderer renderer;
    XSetRenderer(&renderer);
    XSkin skin;
    XSetSkin(&skin);
    auto* desktop = new XDesktop;
    desktop->SetColor(0xFF304050u);
    auto* window = new XWindow(XRect(120, 40, 190, 190), "List", SDT_DEFAULT);
    desktop->AddChild(window);
    // The second argument is 1 for the upright bar and 0 for the level one, and the last two are
    // the range. The values set put the thumbs at 30 of 100 and 10 of 40, so neither rests at an
    // end.
    auto* vertical = new XScrollbar(XRect(160, 4, 14, 150), 1, 0, 100);
    vertical->SetValue(30);
    window->AddChild(vertical);
    auto* horizontal = new XScrollbar(XRect(4, 154, 150, 14), 0, 0, 40);
    horizontal->SetValue(10);
    window->AddChild(horizontal);
    auto* bar = new XMenuBar;
    desktop->SetMenuBar(bar);
    bar->SetStatusText("map1");
    auto* game = new XMenu("&Game");
    game->AddItem("&New");
    // The text in brackets is the hotkey text, and the item "-" below is the separator. Both are
    // notations inside the caption, so they must be kept when captions are changed.
    game->AddItem("&Open[Ctrl+O]");
    game->AddItem("-");
    auto* recent = new XMenu("&Recent");
    recent->AddItem("map1");
    game->AddSubMenu(recent);
    game->AddItem("&Quit[Ctrl+Q]");
    bar->AddMenu(game);
    bar->AddMenu(new XMenu("&Tools"));
    // The popup is opened before the clock is moved on. The other way round, a fade starting here
    // would still be running when the frame is drawn, and the picture would show it half done.
    desktop->OpenPopup(game);
    game->GetItem(1)->SetState(XMenuItem::kHighlighted);
    input.now += 1000;  // past the fades
    XGetInputState().SetPosition(300, 220);
    ExpectNoErrorLines();
    GFX2D::GetInstance()->Begin(false);
    desktop->Render();
    GFX2D::GetInstance()->End();
    delete desktop;
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
  }
  EXPECT_TRUE(Matches("menus"));
}

// A wrapped and a centred label, a progress bar at 50 %, a focused edit box
// with its caret, a radio group in two columns, the state glyphs and a
// toggle button up and down.
TEST_F(SkinPicture, LabelsEditsAndChoices) {
  {
    xgui_test::ScriptedInputSource input;
    XRenderer renderer;
    XSetRenderer(&renderer);
    XSkin skin;
    XSetSkin(&skin);
    auto* desktop = new XDesktop;
    desktop->SetColor(0xFF304050u);
    auto* window = new XWindow(XRect(6, 6, 308, 228), "Controls", SDT_DEFAULT);
    desktop->AddChild(window);
    window->AddChild(new XLabel(XRect(8, 6, 120, 40), "A label that wraps at its width"));
    auto* centred =
        new XLabel(XRect(140, 6, 150, 30), "Centred", XLabel::kCentreX | XLabel::kCentreY);
    window->AddChild(centred);
    auto* bar = new XProgressBar(XRect(8, 50, 150, 18), "");
    bar->SetProgress(0.5f);
    window->AddChild(bar);
    auto* edit =
        static_cast<XEditbox*>(window->AddChild(new XEditbox(XRect(170, 50, 120, 18), "name_1")));
    // Position 4 of the six characters puts the caret inside the text, so the picture shows that
    // it follows the position and does not just stand at the end.
    edit->SetCaretPos(4);
    // The edit box must have the focus for its caret to be drawn. The check after Render makes
    // sure that drawing did not take it away.
    desktop->SetFocusControl(edit);
    auto* group = new XRadioGroup(XRect(8, 76, 150, 64), "Units");
    window->AddChild(group);
    group->AddRadioButton("Fire");
    // Select takes what AddRadioButton answered, so the choice stays on "Police" even if buttons
    // are added before it.
    group->Select(group->AddRadioButton("Police"));
    group->AddRadioButton("Rescue");
    group->AddRadioButton("Medic");
    for (int i = 0; i < 4; ++i) {
      auto* box = static_cast<XStatebox*>(
          window->AddChild(new XStatebox(XRect(170, 80 + 16.0f * i, 10, 10), "state")));
      // The count comes first, as it sets the range for the state. With 5 states the highest used,
      // 4, is the last one when counting from 0. The boxes stand at y = 80, 96, 112 and 128.
      box->SetStateCount(5);
      box->SetState(i + 1);
    }
    window->AddChild(new XToggleButton(XRect(8, 150, 80, 22), "Up"));
    static_cast<XToggleButton*>(
        window->AddChild(new XToggleButton(XRect(100, 150, 80, 22), "Down")))
        ->SetState(1);
    input.now += 1000;  // past the fades
    XGetInputState().SetPosition(300, 220);
    ExpectNoErrorLines();
    GFX2D::GetInstance()->Begin(false);
    desktop->Render();
    GFX2D::GetInstance()->End();
    EXPECT_TRUE(edit->IsFocused());
    delete desktop;
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
  }
  EXPECT_TRUE(Matches("controls"));
}

// A list box with a selection and a separator, a tree with open and closed
// nodes, and a column list with its header and a selected row.
TEST_F(SkinPicture, ListsTreesAndTables) {
  {
    xgui_test::ScriptedInputSource input;
    XRenderer renderer;
    XSetRenderer(&renderer);
    XSkin skin;
    XSetSkin(&skin);
    auto* desktop = new XDesktop;
    desktop->SetColor(0xFF304050u);
    auto* window = new XWindow(XRect(6, 6, 308, 228), "Lists", SDT_DEFAULT);
    desktop->AddChild(window);
    auto* box = static_cast<XListbox*>(window->AddChild(new XListbox(XRect(6, 6, 120, 90))));
    box->AddItem("Engine", 0);
    box->AddItem("Ladder", 0);
    // In a list box two dashes make the separator, where a menu takes one.
    box->AddItem("--", 0);
    box->SetSelected(box->AddItem("Ambulance", 0));
    auto* tree = static_cast<XTreeView*>(window->AddChild(new XTreeView(XRect(134, 6, 160, 90))));
    XTreeNode* units = tree->AddRoot("Units", 1);
    // Only this node is expanded. "Fire" and "Props" have children too but stay closed, so the
    // picture holds both kinds of node, and the selected "Medic" is visible because its parent is
    // open.
    units->SetExpanded(true);
    units->AddChild("Police", 2);
    XTreeNode* fire = units->AddChild("Fire", 3);
    fire->AddChild("Engine", 4);
    tree->SetSelected(units->AddChild("Medic", 5));
    tree->AddRoot("Props", 6)->AddChild("Tree", 7);
    // The bars split the caption into the three columns, which must match the three texts in each
    // row below.
    auto* table = static_cast<XColumnList*>(
        window->AddChild(new XColumnList(XRect(6, 104, 288, 94), "Name|Type|Size")));
    const char* rows[][3] = {
        {"fire1", "vehicle", "12"}, {"cop2", "unit", "3"}, {"tree", "prop", "1"}};
    for (const auto& r : rows) {
      const int id = table->AddItem(r[0]);
      // AddItem fills only the first column. The others are set through the row found by the id it
      // answered, so c starts at 1.
      for (int c = 1; c < 3; ++c) table->FindRow(id)->GetCell(c)->SetCaption(r[c]);
    }
    table->SetSelection(1, -1);
    input.now += 1000;  // past the fades
    XGetInputState().SetPosition(300, 220);
    ExpectNoErrorLines();
    GFX2D::GetInstance()->Begin(false);
    desktop->Render();
    GFX2D::GetInstance()->End();
    delete desktop;
    XSetSkin(nullptr);
    XSetRenderer(nullptr);
  }
  EXPECT_TRUE(Matches("lists"));
}

}  // namespace
