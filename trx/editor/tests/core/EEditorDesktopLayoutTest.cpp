// The desktop layout file: which windows it moves and sizes, what it
// tolerates, and that writing and reading give every rectangle back.
#include "editor/core/EEditor.h"
#include "editor_test/EditorTest.h"
#include "world/prototypes/EPrototypeManager.h"
#include "xgui/controls/XWindow.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace {

// Each test gets a temporary folder, windows on the desktop and an EEditor pointed at the layout
// file in that folder. A test writes the file, has it read and compares window rectangles.
class DesktopLayout : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    std::string pattern = testing::TempDir() + "editor_layout_XXXXXX";
    // mkdtemp writes the final name over the six X's in place, so it needs the string's own
    // writable buffer, and folder can be set only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The base fixture's editor goes before main is made, so that the two do not exist side by
    // side.
    editor.reset();
    // Three windows: a resizable one, a fixed-size one and the toolbar's.
    tool = Window("Tool", SDT_DEFAULT | SDT_RESIZE, XRect(10, 10, 200, 100));
    fixed = Window("Fixed", SDT_DEFAULT, XRect(20, 20, 150, 80));
    other = Window("Other", SDT_DEFAULT | SDT_RESIZE, XRect(30, 30, 120, 90));
    main = std::make_unique<EEditor>();
    main->SetDesktopLayoutPath(Path().c_str());
  }
  void TearDown() override {
    // The editor is destroyed first, while the desktop and the prototype manager still exist.
    main.reset();
    EPrototypeManager::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EditorTest::TearDown();
  }
  XWindow* Window(const char* caption, int flags, const XRect& rect) {
    auto* window = new XWindow(rect, caption, flags);
    desktop->AddChild(window);
    return window;
  }
  std::string Path() const { return "local:" + folder + "/desktop.xml"; }
  // The stream is a temporary: the file is closed at the end of the statement, before the editor
  // reads it. An existing file is overwritten.
  void WriteFile(const std::string& xml) { std::ofstream(folder + "/desktop.xml") << xml; }

  std::string folder;
  std::unique_ptr<EEditor> main;
  XWindow* tool = nullptr;
  XWindow* fixed = nullptr;
  XWindow* other = nullptr;
};

TEST_F(DesktopLayout, TheFileMovesTheWindowsItNamesAndSkipsTheRest) {
  struct Case {
    const char* name;
    const char* window;
    int target;  // 0 the tool window, 1 the fixed one, 2 the other
    XRect expected;
  };
  // A missing or too small size becomes 64, a missing position 0. Off the screen, 32 units stay
  // reachable: x = 5000 becomes 640 - 32 = 608, and x = -5000 becomes 32 - 120 = -88, which leaves
  // the last 32 of the width in view.
  const Case cases[] = {
      {"the menu bar's name", R"(<window name="_xmenubar_" x="5" y="5" w="99" h="99"/>)", 0,
       XRect(10, 10, 200, 100)},
      {"a case variant", R"(<window name="tOOL" x="40" y="50" w="300" h="200"/>)", 0,
       XRect(40, 50, 300, 200)},
      {"a missing w", R"(<window name="Tool" x="40" y="50" h="200"/>)", 0, XRect(40, 50, 64, 200)},
      {"no x or y", R"(<window name="Tool" w="300" h="200"/>)", 0, XRect(0, 0, 300, 200)},
      {"a size below 1", R"(<window name="Tool" x="1" y="2" w="0" h="-5"/>)", 0,
       XRect(1, 2, 64, 64)},
      {"an unknown name", R"(<window name="Nobody" x="1" y="2" w="3" h="4"/>)", 0,
       XRect(10, 10, 200, 100)},
      {"no name", R"(<window x="1" y="2" w="3" h="4"/>)", 0, XRect(10, 10, 200, 100)},
      {"a fixed-size window", R"(<window name="Fixed" x="60" y="70" w="999" h="999"/>)", 1,
       XRect(60, 70, 150, 80)},
      // Wholly off the screen (640 x 480): the title bar is kept on it.
      {"far right and below", R"(<window name="Other" x="5000" y="9000" w="120" h="90"/>)", 2,
       XRect(640 - 32, 480 - 32, 120, 90)},
      {"far left and above", R"(<window name="Other" x="-5000" y="-40" w="120" h="90"/>)", 2,
       XRect(32 - 120, 0, 120, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the windows, so each starts from the same rectangles. Only the tool window's
    // size has to be put back.
    tool->MoveTo(10, 10);
    tool->ResizeTo(200, 100);
    fixed->MoveTo(20, 20);
    other->MoveTo(30, 30);
    WriteFile(std::string("<desktop>") + c.window + "</desktop>");
    main->ReadDesktopLayout();
    XWindow* const windows[] = {tool, fixed, other};
    EXPECT_EQ(windows[c.target]->GetRect(), c.expected);
  }
}

TEST_F(DesktopLayout, AMissingOrDamagedFileMovesNothing) {
  // An empty file, one cut off inside an attribute, and text without markup.
  for (const char* text : {"", "<desktop><window name=\"Tool\" x=", "not xml at all"}) {
    SCOPED_TRACE(text);
    WriteFile(text);
    main->ReadDesktopLayout();
    EXPECT_EQ(tool->GetRect(), XRect(10, 10, 200, 100));
  }
  std::filesystem::remove(folder + "/desktop.xml");
  main->ReadDesktopLayout();
  EXPECT_EQ(tool->GetRect(), XRect(10, 10, 200, 100));
}

TEST_F(DesktopLayout, WriteThenReadGivesEveryRectangleBack) {
  // Fractions are cut off, not rounded: 333.9 comes back as 333, and 101.75 as 101.
  tool->MoveTo(101.75f, 52.5f);
  tool->ResizeTo(333.9f, 120);
  // An x of -20 leaves 100 of the 120 in view, so reading does not push the window back.
  other->MoveTo(-20, 300);
  ASSERT_TRUE(main->WriteDesktopLayout());
  const XRect toolAt(101, 52, 333, 120);
  // The windows are moved away, so that the old rectangles can come only from the file.
  tool->MoveTo(0, 0);
  tool->ResizeTo(50, 50);
  other->MoveTo(0, 0);
  main->ReadDesktopLayout();
  EXPECT_EQ(tool->GetRect(), toolAt);
  EXPECT_EQ(other->GetRect(), XRect(-20, 300, 120, 90));
  EXPECT_EQ(fixed->GetRect(), XRect(20, 20, 150, 80));
  // No temporary file is left beside it.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
