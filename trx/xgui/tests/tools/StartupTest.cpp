// The toolkit's start-up and shut-down, its switch bound to s_guikey, the
// input mode it sets and the quit command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "baselib/console/BLConsoleVar.h"
#include "xgui/controls/XMenu.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"
#include "xgui/draw/XSkin.h"
#include "xgui/tools/DlgEdit.h"
#include "xgui/tools/XParticleEditor.h"
#include "xgui_test/StartupFixture.h"

namespace {

using xgui_test::kScanF11;
using xgui_test::kScanF12;

// Runs the whole toolkit against a fixture's fake input, console and log, and checks what start-up
// builds, how the bound key switches it on and off, and what shut-down hands back. Key presses go
// in through the fixture, and the effects are read from the menu, the desktop, the input mode and
// the consoles. Quit requests end in a counter, which is reset for each test. The key binding and
// the quit function outlive a test, so the fixture puts both back.
int g_quits = 0;
void CountQuit() {
  ++g_quits;
}

// Records the skin's alpha each time it is drawn.
class AlphaProbe : public XControl {
 public:
  // Alpha starts at -1, so a probe that was never drawn can't pass for one drawn at alpha 0.
  AlphaProbe() : XControl(XRect(600, 400, 10, 10), "") {}
  void Draw() override { alpha = XGetSkin()->GetAlpha(); }
  bool HandleEvent(const XEvent&) override { return false; }
  int alpha = -1;
};

class XGUIStartup : public xgui_test::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    g_quits = 0;
    XGUIMainMenu::SetQuitFunction(&CountQuit);
  }
  // The callback is dropped before the base class tears down, so that restoring the key name
  // afterwards calls nothing. The name has to be restored because one test rebinds it to F12 and
  // the others press F11.
  void TearDown() override {
    XGUIMainMenu::SetQuitFunction(nullptr);
    s_guikey.SetCallback(nullptr);
    StartupTest::TearDown();
    s_guikey.SetString("Keyboard0.F11");
  }
  // The mode is 1 while the toolkit is active and 0 while it is hidden.
  int Mode() const { return InputManager::GetInstance()->GetMode(); }
};

TEST_F(XGUIStartup, StartsActiveWithItsMenusConsoleAndDialogs) {
  EXPECT_TRUE(Menu()->IsActive());
  EXPECT_TRUE(desktop->GetVisibleFlag());
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(desktop->GetMenuBar(), Menu()->GetMenuBar());
  EXPECT_STREQ(Menu()->GetMenuBar()->GetMenu(0)->GetCaption().GetText(), "&Game");
  EXPECT_STREQ(Menu()->GetMenuBar()->GetMenu(1)->GetCaption().GetText(), "&Tools");
  EXPECT_STREQ(Menu()->GetQuitItem()->GetCaption().GetText(), "&Quit");
  EXPECT_NE(Menu()->GetQuitItem()->GetHotkey(), 0);
  ASSERT_NE(ConsoleWindow(), nullptr);
  EXPECT_EQ(BLGetConsole(), ConsoleWindow());
  EXPECT_FALSE(ConsoleWindow()->GetWindow()->GetVisibleFlag());
  EXPECT_STREQ(ConsoleWindow()->GetMenuItem()->GetCaption().GetText(), "Show &Console");
  EXPECT_NE(XGetFileRequester(), nullptr);
  EXPECT_NE(XGetMessageBox(), nullptr);
  // The tools in the order they were made.
  XMenu* tools = Menu()->GetToolsMenu();
  EXPECT_EQ(tools->GetItem(0), ConsoleWindow()->GetMenuItem());
  ASSERT_NE(Menu()->GetDialogEditor(), nullptr);
  EXPECT_EQ(tools->GetItem(1), Menu()->GetDialogEditor()->GetMenuItem());
  ASSERT_NE(Menu()->GetParticleEditor(), nullptr);
  EXPECT_EQ(tools->GetItem(2), Menu()->GetParticleEditor()->GetMenuItem());
  // "Init XGUI..." went to the console the window took over, and the log.
  EXPECT_EQ(console.Count("Init XGUI..."), 1);
  EXPECT_NE(log.Text().find("Init XGUI..."), std::string::npos);
}

// The alpha follows the time since the toolkit was shown, capped at 255: shown at 5000, it is 5100
// - 5000 = 100 on the first draw, and 5256 - 5000 = 256 gives 255 on the second.
TEST_F(XGUIStartup, F11HidesAndShowsWithAFadeIn) {
  auto* probe = new AlphaProbe;
  desktop->AddChild(probe);
  PressScan(kScanF11);
  EXPECT_FALSE(Menu()->IsActive());
  EXPECT_FALSE(desktop->GetVisibleFlag());
  EXPECT_EQ(Mode(), 0);
  input.now = 5000;
  PressScan(kScanF11);
  EXPECT_TRUE(Menu()->IsActive());
  EXPECT_EQ(Mode(), 1);
  input.now = 5100;
  desktop->Render();
  EXPECT_EQ(probe->alpha, 100);
  input.now = 5256;
  desktop->Render();
  EXPECT_EQ(probe->alpha, 255);
}

TEST_F(XGUIStartup, GuiKeyRebindsTheSwitch) {
  ASSERT_TRUE(s_guikey.SetString("Keyboard0.F12"));
  EXPECT_STREQ(s_guikey.GetString(), "Keyboard0.F12");
  // The old key must have lost its effect, otherwise this press would already hide the toolkit.
  PressScan(kScanF11);
  EXPECT_TRUE(Menu()->IsActive());
  PressScan(kScanF12);
  EXPECT_FALSE(Menu()->IsActive());
}

TEST_F(XGUIStartup, GuiKeyRefusesAnUnknownControlAndTheSameName) {
  console.lines.clear();
  EXPECT_FALSE(s_guikey.SetString("Keyboard0.Nothing"));
  EXPECT_STREQ(s_guikey.GetString(), "Keyboard0.F11");
  const std::vector<std::string> lines = Lines(*ConsoleWindow());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "?InputManager::HardBind(): unknown control \"Keyboard0.Nothing\""),
            lines.end());
  // Names are compared without regard to case, so this counts as the name already set: the call
  // returns false and the stored spelling stays.
  EXPECT_FALSE(s_guikey.SetString("keyboard0.f11"));
  EXPECT_STREQ(s_guikey.GetString(), "Keyboard0.F11");
  PressScan(kScanF11);
  EXPECT_FALSE(Menu()->IsActive());
}

TEST_F(XGUIStartup, QuitItemAndCtrlQEndTheMainLoop) {
  Menu()->OnEvent(XEvent(XN_CLICKED, Menu()->GetQuitItem()));
  EXPECT_EQ(g_quits, 1);
  // Key() only queues the events and Frame() handles them, so 17 stays held until Frame() has run.
  input.held.insert(17);
  input.Key('Q', true);
  input.Key('Q', false);
  Frame();
  input.held.clear();
  EXPECT_EQ(g_quits, 2);
  // A click from a control that is not the menu's own is left unhandled.
  EXPECT_FALSE(Menu()->OnEvent(XEvent(XN_CLICKED, desktop)));
}

TEST_F(XGUIStartup, NoInputWhileInactive) {
  PressScan(kScanF11);
  input.held.insert(17);
  input.Key('Q', true);
  input.Key('Q', false);
  Frame();
  EXPECT_EQ(g_quits, 0);
  // Both the press and the release are still queued, which shows that Frame() reads no keys while
  // the toolkit is hidden.
  EXPECT_EQ(input.ring.size(), 2u);
}

TEST_F(XGUIStartup, ShutDownGivesTheConsoleBack) {
  BLGetConsole()->Print("printed meanwhile");
  XGUIDestroy();
  // The test has already shut the toolkit down itself, so the fixture's flag is cleared by hand.
  started = false;
  EXPECT_EQ(BLGetConsole(), &console);
  const std::vector<std::string> lines = Lines(console);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "printed meanwhile"), lines.end());
  // The replaced console showed it when it was printed, once.
  EXPECT_EQ(console.Count("printed meanwhile"), 1);
  EXPECT_NE(log.Text().find("Destroy XGUI..."), std::string::npos);
  EXPECT_EQ(XGUIMainMenu::Peek(), nullptr);
  EXPECT_EQ(XGetMessageBox(), nullptr);
  EXPECT_EQ(XGetFileRequester(), nullptr);
  // The switch is free again.
  PressScan(kScanF11);
  // The desktop outlives the toolkit, and F11 no longer hides it.
  EXPECT_TRUE(desktop->GetVisibleFlag());
}

}  // namespace
