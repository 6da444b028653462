// Menus, their items and the bar under the desktop's dispatch, with a
// scripted source and clock and fonts of advance 6 and height 13, headless.
#include <gtest/gtest.h>

#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/FontFile.h"
#include "xgui_test/RecordingRenderer.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

struct MenuClicks : XEventHandler {
  bool OnEvent(const XEvent& e) override {
    if (e.type == XN_CLICKED) senders.push_back(e.sender);
    return true;
  }
  std::vector<XControl*> senders;
};

class MenuTest : public ostra_test::EngineTest {
 protected:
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
    std::vector<xgui_test::FontGlyph> glyphs;
    for (int c = 32; c < 127; ++c) glyphs.push_back({static_cast<uint8_t>(c), 0, 0, 6, 13});
    const std::vector<uint8_t> font = xgui_test::FontFile(8, 16, glyphs);
    desktop->GetBoldFont().LoadFromMemory(font.data(), font.size(), "bold.xff");
    desktop->GetNormalFont().LoadFromMemory(font.data(), font.size(), "normal.xff");
  }
  void TearDown() override {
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
  void Frame(int x, int y, bool left) {
    input.MoveTo(x, y);
    input.buttons[0] = left;
    desktop->ProcessInput();
  }
  // A bar on the desktop with "&Game" (New, -, &Open[Ctrl+O], a "&Recent"
  // submenu with one item) and "&Tools" (one item).
  void MakeBar() {
    bar = new XMenuBar;
    desktop->SetMenuBar(bar);
    bar->SetEventHandler(&clicks);
    game = new XMenu("&Game");
    newItem = game->AddItem("New");
    game->AddItem("-");
    openItem = game->AddItem("&Open[Ctrl+O]");
    recent = new XMenu("&Recent");
    recent->AddItem("map1");
    game->AddSubMenu(recent);
    bar->AddMenu(game);
    tools = new XMenu("&Tools");
    toolItem = tools->AddItem("&Particles");
    bar->AddMenu(tools);
  }
  void Key(int code, bool ctrl = false, bool alt = false) {
    input.held.clear();
    if (ctrl) input.held.insert(17);
    if (alt) input.held.insert(18);
    input.Key(code, true);
    input.Key(code, false);
    desktop->ProcessInput();
    input.held.clear();
  }

  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  xgui_test::RecordingRenderer renderer;
  xgui_test::RecordingFontTextures textures;
  xgui_test::ScriptedInputSource input;
  XSkin* skin = nullptr;
  XDesktop* desktop = nullptr;
  MenuClicks clicks;
  XMenuBar* bar = nullptr;
  XMenu* game = nullptr;
  XMenu* recent = nullptr;
  XMenu* tools = nullptr;
  XMenuItem* newItem = nullptr;
  XMenuItem* openItem = nullptr;
  XMenuItem* toolItem = nullptr;
  int oldW = 0, oldH = 0;
};

TEST_F(MenuTest, ItemsAndMenusTakeTheirSizes) {
  XMenu menu;
  EXPECT_FALSE(menu.GetVisibleFlag());
  EXPECT_TRUE(menu.HasDropShadow());
  auto* item = new XMenuItem("&Open[Ctrl+O]");
  EXPECT_EQ(item->GetRect().w, 24 + 30 + 36.0f);
  EXPECT_EQ(item->GetRect().h, 16.0f);
  delete item;
  XMenuItem* open = menu.AddItem("&Open[Ctrl+O]");
  EXPECT_EQ(menu.GetRect().w, 95.0f);
  EXPECT_EQ(open->GetRect().w, 89.0f);
  EXPECT_EQ(open->GetHotkey(), 0x2004F);
  EXPECT_EQ(menu.GetRect().h, 16 + 1 + 3.0f);
  XMenuItem* separator = menu.AddItem("-");
  EXPECT_TRUE(separator->IsSeparator());
  EXPECT_FALSE(separator->IsActive());
  EXPECT_EQ(separator->GetRect().h, 4.0f);
  EXPECT_EQ(menu.GetRect().w, 105.0f);  // the separator's 100 is the widest
  EXPECT_EQ(menu.AddChild(separator), separator);
  EXPECT_EQ(menu.FindInMenu(nullptr), 0);
  EXPECT_EQ(menu.FindInMenu(&menu), 1);
  EXPECT_EQ(menu.FindInMenu(open), 2);
  EXPECT_EQ(menu.FindInMenu(separator), 4);
  XMenu* sub = menu.AddSubMenu(new XMenu("&More"));
  XMenuItem* subItem = menu.GetItem(2);
  ASSERT_NE(subItem, nullptr);
  EXPECT_EQ(subItem->GetSubMenu(), sub);
  EXPECT_EQ(subItem->GetMnemonic(), 'M');
  EXPECT_EQ(menu.FindInMenu(subItem), 3);
  XMenuItem* deep = sub->AddItem("x");
  EXPECT_EQ(menu.FindInMenu(deep), 0);  // the submenu is not open
  menu.SetOpenSubMenu(sub);
  EXPECT_EQ(menu.FindInMenu(sub), 1);
  EXPECT_EQ(menu.FindInMenu(deep), 2);
  menu.SetOpenSubMenu(nullptr);
}

TEST_F(MenuTest, UpAndDownSkipSeparatorsAndInactiveItemsAndNeverHang) {
  XMenu menu;
  XMenuItem* a = menu.AddItem("a");
  menu.AddItem("-");
  XMenuItem* b = menu.AddItem("b");
  menu.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x28));
  EXPECT_EQ(a->GetState(), 1);
  menu.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x28));
  EXPECT_EQ(a->GetState(), 0);
  EXPECT_EQ(b->GetState(), 1);
  menu.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x28));  // wraps
  EXPECT_EQ(a->GetState(), 1);
  menu.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x26));
  EXPECT_EQ(b->GetState(), 1);
  XMenu dead;
  dead.AddItem("-");
  dead.AddItem("off")->SetActive(false);
  EXPECT_TRUE(dead.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x28)));
  EXPECT_TRUE(dead.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x26)));
  XMenu empty;
  EXPECT_TRUE(empty.HandleEvent(XEvent(XE_KEYDOWN, desktop, 0x28)));
  // A separator takes no mouse and sends no click.
  XMenuItem* separator = menu.GetItem(1);
  EXPECT_FALSE(separator->HandleEvent(XEvent(XE_MOUSEENTER, desktop)));
  EXPECT_FALSE(separator->HandleEvent(XEvent(XE_LBUTTONUP, desktop)));
}

TEST_F(MenuTest, TheBarOpensMenusAndSlidesBetweenThem) {
  MakeBar();
  EXPECT_EQ(bar->GetRect(), XRect(0, 0, 640, 19));
  XControl* gameItem = bar->GetChild(0);
  XControl* toolsItem = bar->GetChild(1);
  EXPECT_EQ(gameItem->GetRect(), XRect(2, 2, 24 + 20, 16));
  EXPECT_EQ(toolsItem->GetRect().x, 2 + 44.0f);
  EXPECT_EQ(gameItem->GetMnemonic(), 0);
  EXPECT_EQ(gameItem->GetHotkey(), 0x40000 + 'G');
  EXPECT_EQ(game->GetRect().y, 0 + 19 + 2.0f);
  // Without an open menu sliding only highlights.
  Frame(10, 8, false);
  Frame(60, 8, false);
  EXPECT_EQ(desktop->GetPopup(), nullptr);
  EXPECT_EQ(static_cast<XMenuItem*>(toolsItem)->GetState(), 1);
  // A press opens the menu; sliding then switches without a click.
  Frame(10, 8, false);
  Frame(10, 8, true);
  Frame(10, 8, false);
  EXPECT_EQ(desktop->GetPopup(), game);
  EXPECT_TRUE(game->IsVisible());
  Frame(60, 8, false);
  EXPECT_EQ(desktop->GetPopup(), tools);
  EXPECT_FALSE(game->GetVisibleFlag());
  // A click on a plain item closes the menu and clicks it.
  const XRect r = toolItem->GetRect();
  Frame(static_cast<int>(r.x + 5), static_cast<int>(r.y + 5), false);
  Frame(static_cast<int>(r.x + 5), static_cast<int>(r.y + 5), true);
  Frame(static_cast<int>(r.x + 5), static_cast<int>(r.y + 5), false);
  EXPECT_EQ(desktop->GetPopup(), nullptr);
  // The release that opened "&Game" clicked its bar item too.
  EXPECT_EQ(clicks.senders, (std::vector<XControl*>{gameItem, toolItem}));
}

TEST_F(MenuTest, AltAndTheLetterOpenABarMenuAndTheLetterClicksItsItem) {
  MakeBar();
  Key('G', false, true);
  for (int i = 0; i < 3; ++i) desktop->ProcessInput();
  EXPECT_EQ(desktop->GetPopup(), game);
  Key('O');
  for (int i = 0; i < 3; ++i) desktop->ProcessInput();
  // The synthetic click on the bar item clicks it as a release does.
  EXPECT_EQ(clicks.senders, (std::vector<XControl*>{bar->GetChild(0), openItem}));
  // The hotkey of a hidden item clicks it directly.
  clicks.senders.clear();
  Key('O', true);
  EXPECT_EQ(clicks.senders, std::vector<XControl*>{openItem});
}

TEST_F(MenuTest, MenusFadeInTo240) {
  MakeBar();
  input.now = 5000;
  desktop->OpenPopup(game);
  for (const auto& [ms, alpha] : {std::pair<uint32_t, uint32_t>{100, 99}, {300, 239}}) {
    input.now = 5000 + ms;
    renderer.ops.clear();
    game->Draw();
    const std::vector<xgui_test::DrawOp> fills = renderer.Of("gradient");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].c[0] >> 24, alpha) << ms;  // the face's alpha 255 * alpha / 256
  }
  EXPECT_EQ(skin->GetAlpha(), 255);
}

TEST_F(MenuTest, MenusFlipAtTheScreenEdges) {
  // A submenu at the right edge opens to the left, and so does its own.
  XMenu root;
  root.MoveTo(540, 100);
  XMenu* sub = root.AddSubMenu(new XMenu("sub"));
  sub->AddItem("inner item");
  XMenu* subsub = sub->AddSubMenu(new XMenu("deeper"));
  subsub->AddItem("x");
  root.SetVisible(true);
  XMenuItem* subItem = root.GetItem(0);
  subItem->HandleEvent(XEvent(XE_MOUSEENTER, desktop));
  EXPECT_TRUE(sub->IsLeftwards());
  EXPECT_EQ(sub->GetRect().x + sub->GetRect().w, subItem->GetRect().x);
  sub->GetItem(1)->HandleEvent(XEvent(XE_MOUSEENTER, desktop));
  EXPECT_TRUE(subsub->IsLeftwards());
  EXPECT_EQ(subsub->GetRect().x + subsub->GetRect().w, sub->GetItem(1)->GetRect().x);
  sub->SetVisible(false);
  EXPECT_FALSE(sub->IsLeftwards());
  // At the bottom a submenu flips to line its last item up with its owner.
  XMenu low;
  low.MoveTo(100, 460);
  XMenu* tall = low.AddSubMenu(new XMenu("tall"));
  for (int i = 0; i < 4; ++i) tall->AddItem("item");
  low.SetVisible(true);
  low.GetItem(0)->HandleEvent(XEvent(XE_MOUSEENTER, desktop));
  EXPECT_FALSE(tall->IsDownwards());
  EXPECT_LE(tall->GetRect().y + tall->GetRect().h, 480.0f);
  tall->SetVisible(false);
  // A menu that fits neither way is clamped a pixel above the bottom.
  XMenu lone;
  for (int i = 0; i < 4; ++i) lone.AddItem("item");
  lone.MoveTo(10, 470);
  lone.SetVisible(true);
  EXPECT_EQ(lone.GetRect().y + lone.GetRect().h, 479.0f);
  lone.SetVisible(false);
  EXPECT_EQ(lone.GetRect().y, 470.0f);  // back where it was
}

TEST_F(MenuTest, ThirtyThreeMenusAndRemovals) {
  bar = new XMenuBar;
  desktop->SetMenuBar(bar);
  std::vector<XMenu*> menus;
  for (int i = 0; i < 32; ++i) menus.push_back(bar->AddMenu(new XMenu("m")));
  auto* extra = new XMenu("extra");
  EXPECT_EQ(bar->AddMenu(extra), extra);
  EXPECT_EQ(extra->GetParent(), nullptr);
  delete extra;
  // Removing a menu deletes its bar item and leaves the menu to the caller.
  bar->RemoveChild(menus[3]);
  EXPECT_EQ(bar->GetMenu(3), nullptr);
  EXPECT_EQ(bar->GetChild(3), nullptr);
  EXPECT_EQ(menus[3]->GetOwnerItem(), nullptr);
  delete menus[3];
  // A removed item is gone from the layout and never calls its handler.
  XMenu menu;
  menu.SetEventHandler(&clicks);
  XMenuItem* a = menu.AddItem("a");
  XMenuItem* b = menu.AddItem("b");
  const float height = menu.GetRect().h;
  menu.RemoveChild(a);
  delete a;
  EXPECT_EQ(menu.GetRect().h, height - 17);
  EXPECT_EQ(b->GetRect().y, menu.GetClientRect().y);
  menu.HandleEvent(XEvent(XE_HOTKEY, desktop, 'A'));
  EXPECT_TRUE(clicks.senders.empty());
  // An item deleted inside the menu leaves its table too.
  delete b;
  EXPECT_EQ(menu.GetItem(1), nullptr);
}

}  // namespace
