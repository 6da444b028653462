// The toolkit as the program starts and draws it, on a 640 x 480 window with
// the engine's OpenGL back end and no world loaded: the menu bar with
// "&Game" and "&Tools", the console window with a line in each of its mark
// colours, and the black screen XGUIDraw fills in behind them, compared with
// tests/golden/desktop.png.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/system/UpdateChain.h"
#include "ostra71/game/OstGame.h"
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/tools/XConsoleWindow.h"
#include "xgui/tools/XGUI.h"
#include "xgui/tools/XGUIMainMenu.h"
#include "xgui_test/PictureFixture.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

class DesktopPicture : public xgui_test::PictureTest {
 protected:
  DesktopPicture() : PictureTest(640, 480) {}
  void TearDown() override {
    UpdateChain::DestroyInstance();
    PictureTest::TearDown();
  }
};

TEST_F(DesktopPicture, TheMenuBarAndTheConsoleOverTheBlackScreen) {
  ASSERT_EQ(Ostra::Game.GetContainerEntity(), nullptr);
  {
    xgui_test::ScriptedInputSource input;
    ASSERT_TRUE(XGUIInit());
    XGUIMainMenu* menu = XGUIMainMenu::Peek();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsActive());
    XConsoleWindow* console = menu->GetConsoleWindow();
    console->Show(true);
    console->Activate();
    ExpectNoErrorLines();
    // One line of each mark and a plain one; the marks are not drawn.
    for (const char* line :
         {"Plain text in the text colour", "!A warning in yellow", "&A note in green",
          ">echo typed by the user", "?An error in red", "|A value in cyan"})
      BLGetConsole()->Print("%s", line);
    XGUIFrameCallback();
    input.now += 1000;  // past the fade-in
    XGetInputState().SetPosition(600, 440);
    // Whatever the screen held before: the toolkit fills it black while no
    // world is drawn behind it.
    glClearColor(0.8f, 0.2f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    XGUIDraw();
    XGUIDestroy();
  }
  const std::vector<unsigned char> rgb = picture.ReadScreen();
  // A pixel of the empty desktop right of the console (rows bottom first).
  const size_t at = (static_cast<size_t>(480 - 1 - 240) * 640 + 620) * 3;
  EXPECT_EQ(rgb[at] + rgb[at + 1] + rgb[at + 2], 0);
  EXPECT_TRUE(Matches("desktop"));
}

}  // namespace
