// The video settings tool: its controls follow the renderer's variables,
// "Ok" writes them and the desktop takes the new size, "Cancel" discards.
#include <gtest/gtest.h>

#include <string>

#include "gfx/engine/RendererVars.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/tools/XVideoSettings.h"
#include "xgui_test/DialogFixture.h"

namespace {

// Drives the tool by sending click events straight to its handler, then compares its controls, the
// four renderer variables and the desktop's size. A test sets the variables with Mode() before
// Make(), because the controls are filled when the tool is built. The variables are global, so
// their values are saved as strings before each test and written back after it. The tool goes
// before the menu, since its destructor takes its entries out of that menu.
class XVideoSettingsTest : public xgui_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (BLConsoleVar* v : {&r_xres, &r_yres, &r_colorbits, &r_fullscreen})
      saved.push_back(v->GetString());
    menu = new XMenu("&Game");
    // This entry takes index 0, so the tool's separator lands at 1 and its own item at 2.
    menu->AddItem("&Quit[Ctrl+Q]");
  }
  void TearDown() override {
    delete tool;
    delete menu;
    BLConsoleVar* vars[] = {&r_xres, &r_yres, &r_colorbits, &r_fullscreen};
    // The order of vars must match the order in which SetUp() saved the strings, as they are
    // paired by index.
    for (size_t i = 0; i < saved.size(); ++i) vars[i]->SetString(saved[i].c_str());
    DialogTest::TearDown();
  }
  void Mode(int w, int h, int bits, bool full) {
    r_xres.SetInt(w);
    r_yres.SetInt(h);
    r_colorbits.SetInt(bits);
    r_fullscreen.SetBool(full);
  }
  void Make() { tool = new XVideoSettings(menu); }
  // The captions of the checked size buttons.
  std::string Selected() const {
    std::string out;
    for (int i = 0; i < XVideoSettings::kNumSizes; ++i) {
      if (tool->GetSizeButton(i) != nullptr && tool->GetSizeButton(i)->IsChecked())
        out += std::string(out.empty() ? "" : ",") + XVideoSettings::kSizes[i].caption;
    }
    return out;
  }
  void Press(const char* name) {
    tool->OnEvent(XEvent(XN_CLICKED, tool->GetDialog()->GetControlOf<XButton>(name)));
  }
  // Toggles the dialog; the handler returns false even though it acted on the click.
  void Item() { EXPECT_FALSE(tool->OnEvent(XEvent(XN_CLICKED, tool->GetMenuItem()))); }
  bool Shown() const { return tool->GetDialog()->GetWindow()->GetVisibleFlag(); }
  XCheckbox* Full() const { return tool->GetDialog()->GetControlOf<XCheckbox>("Fullscreen"); }

  std::vector<std::string> saved;
  XMenu* menu = nullptr;
  XVideoSettings* tool = nullptr;
};

TEST_F(XVideoSettingsTest, ItemDialogAndButtons) {
  Mode(1280, 1024, 32, false);
  Make();
  ASSERT_NE(tool->GetMenuItem(), nullptr);
  EXPECT_TRUE(menu->GetItem(1)->IsSeparator());
  EXPECT_STREQ(menu->GetItem(2)->GetCaption().GetText(), "Video setup");
  EXPECT_STREQ(tool->GetDialog()->GetWindow()->GetCaption().GetText(), "Video settings");
  EXPECT_EQ(tool->GetDialog()->GetWindow()->GetFlags(), 3);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Selected(), "1280x1024");
  // Depth button 1 stands for 32 bits and button 0 for 16.
  EXPECT_TRUE(tool->GetDepthButton(1)->IsChecked());
  EXPECT_FALSE(tool->GetDepthButton(0)->IsChecked());
  Item();
  EXPECT_TRUE(Shown());
  Item();
  EXPECT_FALSE(Shown());
  delete tool;
  // Cleared so that TearDown() doesn't delete the tool a second time.
  tool = nullptr;
  // The separator has gone along with the item, leaving just the entry at index 0.
  EXPECT_EQ(menu->GetItem(1), nullptr);
}

TEST_F(XVideoSettingsTest, CancelDiscardsTheChange) {
  Mode(800, 600, 16, true);
  Make();
  EXPECT_TRUE(tool->GetDepthButton(0)->IsChecked());
  EXPECT_TRUE(Full()->IsChecked());
  Item();
  tool->GetSizeButton(5)->SetChecked(true);
  Full()->SetChecked(false);
  Press("Cancel");
  EXPECT_FALSE(Shown());
  // Opened again, the dialog shows the variables' values and not the edits made before "Cancel".
  Item();
  EXPECT_EQ(Selected(), "800x600");
  EXPECT_TRUE(Full()->IsChecked());
  EXPECT_EQ(r_xres.GetInt(), 800);
}

// No button matches 1152x864, so "Ok" finds no size to write and leaves both variables alone,
// while depth and fullscreen are still written.
TEST_F(XVideoSettingsTest, AnUnlistedSizeSelectsNothingAndOkKeepsIt) {
  Mode(1152, 864, 32, false);
  Make();
  EXPECT_EQ(Selected(), "");
  Item();
  tool->GetDepthButton(0)->SetChecked(true);
  tool->GetDepthButton(1)->SetChecked(false);
  Full()->SetChecked(true);
  Press("Ok");
  EXPECT_EQ(r_xres.GetInt(), 1152);
  EXPECT_EQ(r_yres.GetInt(), 864);
  EXPECT_EQ(r_colorbits.GetInt(), 16);
  EXPECT_NE(r_fullscreen.GetInt(), 0);
  EXPECT_FALSE(Shown());
}

TEST_F(XVideoSettingsTest, OkGivesTheDesktopTheNewSize) {
  Mode(640, 480, 32, false);
  Make();
  Item();
  // Button 0 is the current 640x480; it is unchecked so that 1024x768 is the one choice when "Ok"
  // is pressed.
  tool->GetSizeButton(0)->SetChecked(false);
  tool->GetSizeButton(2)->SetChecked(true);
  Press("Ok");
  EXPECT_EQ(r_xres.GetInt(), 1024);
  EXPECT_EQ(r_yres.GetInt(), 768);
  EXPECT_EQ(desktop->GetRect(), XRect(0, 0, 1024, 768));
}

TEST_F(XVideoSettingsTest, MissingControlsLeaveTheirPartOut) {
  // The file has to be written before Make(), which loads the dialog.
  WriteDialog("video.xml",
              "<dialog w=\"200\" h=\"100\"><button name=\"Ok\" active=\"1\"/>"
              "<label name=\"Resolution\"/></dialog>");
  Mode(1280, 1024, 16, true);
  Make();
  EXPECT_EQ(tool->GetSizeButton(0), nullptr);
  Item();
  Press("Ok");
  EXPECT_EQ(r_xres.GetInt(), 1280);
  // Without depth buttons "Ok" still writes a depth, so the 16 set above becomes 32, whereas size
  // and fullscreen keep their values.
  EXPECT_EQ(r_colorbits.GetInt(), 32);
  EXPECT_NE(r_fullscreen.GetInt(), 0);
}

}  // namespace
