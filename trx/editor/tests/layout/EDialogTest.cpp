// Dialog windows from their XML layouts: the window, the kinds of control,
// groups, sizes, names and the centring.
#include "editor/layout/EDialog.h"
#include "editor_test/EditorTest.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// Feeds small XML layouts to EDialog and compares the windows and controls it builds with what the
// XML asked for. Each test gets its own temporary folder, where Layout writes one numbered file
// per call and returns the path that Create takes. The last test reads the history layout from the
// base data instead, so it fails when that file loses or renames a control.
class DialogLayout : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string that ends
    // in them; afterwards it holds the real folder name.
    std::string pattern = testing::TempDir() + "editor_dialog_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    // The overload with an error code keeps a failed removal from throwing out of TearDown and
    // skipping the base class.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EditorTest::TearDown();
  }
  // The layout as a file; its virtual path.
  std::string Layout(const std::string& xml) {
    const std::string path = folder + "/layout" + std::to_string(files++) + ".xml";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(path) << xml;
    return "local:" + path;
  }

  std::string folder;
  int files = 0;
};

TEST_F(DialogLayout, ControlsOfEachKindAreFoundByNameWithoutCase) {
  EDialog dialog;
  dialog.Create(Layout("<dialog w=\"300\" h=\"200\">"
                       "<Button name=\"OK\" caption=\"&amp;Go[Ctrl+G]\" active=\"1\" x=\"5\" "
                       "y=\"6\" w=\"60\" h=\"20\"/>"
                       "<button name=\"ok\" caption=\"second\" active=\"1\"/>"
                       "<listbox name=\"List\" active=\"1\" w=\"4\" h=\"50\" scrollbar=\"0\"/>"
                       "<unknown name=\"Skipped\"><label name=\"Inner\"/></unknown>"
                       "<menubar name=\"Bar\"/>"
                       "<group x=\"10\" y=\"20\"><label name=\"Label\" x=\"5\" y=\"5\"/></group>"
                       "</dialog>")
                    .c_str(),
                "Tool", nullptr, 11, 40, 50);
  XWindow* window = dialog.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetRect(), XRect(40, 50, 300, 200));
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_EQ(window->GetParent(), desktop);
  EXPECT_STREQ(window->GetCaption().GetText(), "Tool");

  auto* ok = dialog.GetControlOf<XButton>("ok");
  ASSERT_NE(ok, nullptr);
  // XML turns &amp; into &, and the bracketed shortcut is not part of the caption.
  EXPECT_STREQ(ok->GetCaption().GetText(), "&Go");  // the first one loaded
  EXPECT_TRUE(ok->IsActive());
  // Positions in the layout count from the client area, and a group adds its own: the label lands
  // at 10 + 5 = 15 and 20 + 5 = 25.
  const XRect origin = window->GetClientOrigin();
  EXPECT_EQ(ok->GetRect(), XRect(origin.x + 5, origin.y + 6, 60, 20));
  EXPECT_EQ(dialog.GetControlOf<XLabel>("OK"), nullptr);  // another kind

  auto* list = dialog.GetControlOf<XListbox>("list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetRect().w, 10.0f);  // raised to 10
  EXPECT_EQ(list->GetScrollbarFlags(), XListbox::kNoBars);

  auto* label = dialog.GetControlOf<XLabel>("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->IsActive());  // no "active"
  EXPECT_EQ(label->GetRect(), XRect(origin.x + 15, origin.y + 25, 10, 10));

  for (const char* missing : {"Skipped", "Inner", "Bar", "", "none"}) {
    SCOPED_TRACE(missing);
    EXPECT_FALSE(dialog.HasControl(missing));
  }
  EXPECT_EQ(dialog.GetControl(nullptr), nullptr);
}

TEST_F(DialogLayout, AMissingOrForeignFileLeavesAnEmptyWindowAndMinusOneCentres) {
  struct Case {
    const char* name;
    std::string path;
    int x, y;
    XRect rect;
  };
  // Centring needs -1 on both axes: a 200 x 100 window goes to 220, 190, which leaves equal
  // margins on 640 x 480. With -1 on one axis only, the value is taken as a plain coordinate.
  const Case cases[] = {
      {"missing", "local:" + folder + "/none.xml", 7, 8, XRect(7, 8, 320, 240)},
      {"other root", Layout("<panel w=\"100\" h=\"100\"/>"), 0, 0, XRect(0, 0, 320, 240)},
      {"no size", Layout("<dialog/>"), 0, 0, XRect(0, 0, 320, 240)},
      {"centred", Layout("<dialog w=\"200\" h=\"100\"/>"), -1, -1, XRect(220, 190, 200, 100)},
      {"one axis", Layout("<dialog w=\"200\" h=\"100\"/>"), -1, 100, XRect(-1, 100, 200, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EDialog dialog;
    dialog.Create(c.path.c_str(), "", nullptr, 3, c.x, c.y);
    EXPECT_EQ(dialog.GetWindow()->GetRect(), c.rect);
    EXPECT_FALSE(dialog.HasControl("x"));
  }
}

TEST_F(DialogLayout, TheHistoryLayoutHoldsItsFiveControls) {
  EDialog dialog;
  dialog.Create("base:/UI/Dialogs/undo.xml", "History", nullptr, 11, 0, 30);
  EXPECT_NE(dialog.GetControlOf<XListbox>("UndoList"), nullptr);
  EXPECT_NE(dialog.GetControlOf<XListbox>("RedoList"), nullptr);
  for (const char* name : {"Undo", "Redo", "Clear"}) {
    SCOPED_TRACE(name);
    // The assertion has to stop the test here, since the next line dereferences the control.
    ASSERT_NE(dialog.GetControlOf<XButton>(name), nullptr);
    EXPECT_TRUE(dialog.GetControl(name)->IsActive());
  }
}

}  // namespace
