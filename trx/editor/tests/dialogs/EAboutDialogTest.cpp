// The about dialog: centred on the screen with its logo, shown and hidden
// by its item and "Ok", and "Website" starting the browser opener with the
// address alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib_test/ConsoleVarScope.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EAboutDialog.h"
#include "editor_test/RunningEditor.h"
#include "gfx/engine/RendererVars.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XImage.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

class AboutDialog : public editor_test::RunningEditorTest {};

TEST_F(AboutDialog, ItSitsInTheMiddleOfTheScreenWithItsLogo) {
  // The screen size is set before the dialog is built, because the expected place follows from it.
  baselib_test::ConsoleVarScope width(r_xres, 1024);
  baselib_test::ConsoleVarScope height(r_yres, 768);
  XMenu help("&?");
  EAboutDialog dialog(&help);
  XWindow* window = dialog.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "About Tarvex");
  EXPECT_FALSE(window->IsVisible());
  const XRect r = window->GetRect();
  EXPECT_EQ(r.w, 300.0f);
  EXPECT_EQ(r.h, 212.0f);
  // Half of what the window leaves free: (1024 - 300) / 2 = 362 across and (768 - 212) / 2 = 278
  // down.
  EXPECT_EQ(r.x, 362.0f);
  EXPECT_EQ(r.y, 278.0f);
  ASSERT_NE(dialog.GetLogo(), nullptr);
  EXPECT_EQ(dialog.GetLogo()->GetParent(), window);
  EXPECT_STREQ(dialog.GetLogo()->GetCaption().GetText(), "base:/Textures/ferrowynlogo.dds");
  // Placed as the layout's controls are: "Ok" at (211, 166), the logo at
  // (50, 5) of the same origin.
  ASSERT_NE(dialog.GetOkButton(), nullptr);
  const XRect ok = dialog.GetOkButton()->GetRect();
  const XRect logo = dialog.GetLogo()->GetRect();
  // The distance between two controls is compared, not their places, so the offset that both share
  // drops out. It is -161 in both directions.
  EXPECT_EQ(logo.x - ok.x, 50.0f - 211.0f);
  EXPECT_EQ(logo.y - ok.y, 5.0f - 166.0f);
  EXPECT_EQ(logo.w, 128.0f);
  EXPECT_EQ(logo.h, 128.0f);
  ASSERT_NE(dialog.GetItem(), nullptr);
  EXPECT_EQ(help.GetItem(0), dialog.GetItem());
}

TEST_F(AboutDialog, TheItemShowsOkHidesAndWebsiteStartsTheOpener) {
  XMenu help("&?");
  EAboutDialog dialog(&help);
  std::vector<std::vector<std::string>> started;
  // The recorder stands in for the real start, so no browser opens. Its 42 counts as success; a
  // failure is the -1 used further down.
  dialog.SetProcessStarter(
      [&started](const std::string& program, const std::vector<std::string>& arguments) {
        // Program and arguments go into one list, so comparing it also checks how many arguments
        // there were.
        std::vector<std::string> call{program};
        call.insert(call.end(), arguments.begin(), arguments.end());
        started.push_back(call);
        return 42;
      });
  EXPECT_TRUE(dialog.OnEvent(XEvent(XN_CLICKED, dialog.GetItem())));
  EXPECT_TRUE(dialog.GetWindow()->IsVisible());
  // A second click leaves the window shown: the item is no toggle.
  EXPECT_TRUE(dialog.OnEvent(XEvent(XN_CLICKED, dialog.GetItem())));
  EXPECT_TRUE(dialog.GetWindow()->IsVisible());
  EXPECT_TRUE(dialog.OnEvent(XEvent(XN_CLICKED, dialog.GetWebsiteButton())));
  ASSERT_EQ(started.size(), 1u);
  // Exactly two elements: the address is one argument by itself, with no option or shell command
  // around it.
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", EAboutDialog::kWebsite}));
  EXPECT_EQ(std::string(EAboutDialog::kWebsite).rfind("https://", 0), 0u);
  EXPECT_TRUE(dialog.OnEvent(XEvent(XN_CLICKED, dialog.GetOkButton())));
  EXPECT_FALSE(dialog.GetWindow()->IsVisible());
  // Both the sender and the type have to match: a click without a sender is declined, and so is
  // another event from "Ok".
  EXPECT_FALSE(dialog.OnEvent(XEvent(XN_CLICKED, nullptr)));
  EXPECT_FALSE(dialog.OnEvent(XEvent(XN_CHANGED, dialog.GetOkButton())));
  // A failed start says so.
  dialog.SetProcessStarter([](const std::string&, const std::vector<std::string>&) { return -1; });
  // Emptied first, so the line found below comes from this click.
  console.lines.clear();
  EXPECT_TRUE(dialog.OnEvent(XEvent(XN_CLICKED, dialog.GetWebsiteButton())));
  ASSERT_FALSE(console.lines.empty());
  // rfind with position 0 looks at the start alone: the line has to begin with "!".
  EXPECT_EQ(console.lines.back().rfind('!', 0), 0u);
}

TEST_F(AboutDialog, TheEditorAppendsAboutToItsHelpMenu) {
  ASSERT_NE(main->GetAboutDialog(), nullptr);
  EXPECT_EQ(Captions(main->GetHelpMenu()), std::vector<std::string>{"&About"});
}

}  // namespace
