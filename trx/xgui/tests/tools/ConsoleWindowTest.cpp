// The console window: the input line with its history, the view and its
// scrolling, the menu item, resizing and lines printed on another thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "baselib/console/BLCommand.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLineView.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui_test/StartupFixture.h"

namespace {

// The console window gets its key events straight through OnEvent, past the scripted keyboard, and
// the tests read the outcome from its getters and from the console's stored lines. Enter fills the
// input line and sends the Enter key, and Last trims the non-empty lines to the newest few. Only
// the grip test goes through mouse frames, and only the thread test needs a run of the update
// chain.
class XConsoleWindowTest : public xgui_test::StartupTest {
 protected:
  XConsoleWindow* C() const { return ConsoleWindow(); }
  bool KeyDown(int key) { return C()->OnEvent(XEvent(XN_KEYDOWN, C()->GetInput(), key)); }
  void Enter(const char* text) {
    C()->SetInputText(text);
    KeyDown(13);
  }
  std::string Input() const { return C()->GetInput()->GetCaption().GetText(); }
  // The newest non-empty lines of the console, newest last.
  std::vector<std::string> Last(size_t n) const {
    std::vector<std::string> lines = Lines(*C());
    // With five lines and n of 2 the first three go; with n or fewer, all stay.
    if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<long>(n));
    return lines;
  }
};

TEST_F(XConsoleWindowTest, StartsHiddenWithItsLayout) {
  const XRect r = C()->GetWindow()->GetRect();
  // 320, 240 is the middle of a 640 x 480 screen, so the window starts at 70, 50.
  EXPECT_EQ(r, XRect(320 - 250, 240 - 190, 500, 375));
  EXPECT_EQ(C()->GetWindow()->GetFlags(), 15);
  EXPECT_EQ(C()->GetWindow()->GetColor(), 0xc0001020u);
  EXPECT_STREQ(C()->GetWindow()->GetCaption().GetText(), "Console");
  const XRect client = C()->GetWindow()->GetClientRect();
  const XRect in = C()->GetInput()->GetRect();
  // The input is 15 high and starts 16 above the client area's bottom, which leaves one pixel
  // below it. To its right 19 pixels stay free.
  EXPECT_EQ(in, XRect(client.x + 1, client.y + client.h - 16, client.w - 20, 15));
  EXPECT_EQ(C()->GetView()->GetRect().w, 495.0f);
  EXPECT_EQ(C()->GetView()->GetRect().h, 335.0f);
  // The scroll position is the first line shown, so this value puts the last line at the bottom of
  // the view.
  EXPECT_EQ(C()->GetScrollPos(), BLConsole::kNumLines - C()->GetVisibleLineCount());
  EXPECT_EQ(C()->GetView()->GetLineCount(), C()->GetVisibleLineCount());
  EXPECT_TRUE(C()->HasWindow());
}

TEST_F(XConsoleWindowTest, EnterEchoesRunsAndRemembers) {
  log.Text();
  Enter("echo hi");
  EXPECT_EQ(Last(2), (std::vector<std::string>{">echo hi", "hi"}));
  // The echoed command shows in the console but must not reach the log.
  EXPECT_EQ(log.Text().find(">echo hi"), std::string::npos);
  EXPECT_EQ(Input(), "");
  // -1 means that no history entry is being shown.
  EXPECT_EQ(C()->GetHistoryCursor(), -1);
  EXPECT_TRUE(KeyDown(38));
  EXPECT_EQ(Input(), "echo hi");
  // The caret lands behind the recalled text, which is 7 characters long.
  EXPECT_EQ(C()->GetInput()->GetCaretPos(), 7);
  // Down at the newest entry empties the line.
  EXPECT_TRUE(KeyDown(40));
  EXPECT_EQ(Input(), "");
  EXPECT_EQ(C()->GetHistoryCursor(), -1);
}

TEST_F(XConsoleWindowTest, HistoryWalk) {
  Enter("echo one");
  Enter("echo two");
  KeyDown(38);
  EXPECT_EQ(Input(), "echo two");
  KeyDown(38);
  EXPECT_EQ(Input(), "echo one");
  KeyDown(38);  // not below the oldest
  EXPECT_EQ(Input(), "echo one");
  // Had the extra Up moved the cursor past the oldest entry, this Down would only come back to
  // "echo one".
  KeyDown(40);
  EXPECT_EQ(Input(), "echo two");
}

TEST_F(XConsoleWindowTest, EmptyLinesAndEmptyHistoryDoNothing) {
  const std::vector<std::string> before = Lines(*C());
  C()->SetInputText("");
  // Enter on an empty line still counts as handled, though it echoes and remembers nothing.
  EXPECT_TRUE(KeyDown(13));
  EXPECT_EQ(Lines(*C()), before);
  EXPECT_EQ(C()->GetHistoryCount(), 0);
  EXPECT_TRUE(KeyDown(38));
  EXPECT_EQ(Input(), "");
  EXPECT_EQ(C()->GetHistoryCursor(), -1);
  EXPECT_TRUE(KeyDown(40));
  // A key that is neither Enter, an arrow nor a page key is reported as not handled.
  EXPECT_FALSE(KeyDown(65));
}

TEST_F(XConsoleWindowTest, PageKeysScrollWithinTheLines) {
  const int bottom = BLConsole::kNumLines - C()->GetVisibleLineCount();
  KeyDown(34);
  EXPECT_EQ(C()->GetScrollPos(), bottom);
  // Page Up moves by one line, not by a whole view.
  KeyDown(33);
  EXPECT_EQ(C()->GetScrollPos(), bottom - 1);
  C()->ScrollUp(1000);
  EXPECT_EQ(C()->GetScrollPos(), 0);
  // Away from the bottom the view holds one line more than fits whole; at the bottom no further
  // line exists to add.
  EXPECT_EQ(C()->GetView()->GetLineCount(), C()->GetVisibleLineCount() + 1);
}

TEST_F(XConsoleWindowTest, TheItemReadsWhatItDoes) {
  XMenuItem* item = C()->GetMenuItem();
  C()->OnEvent(XEvent(XN_CLICKED, item));
  EXPECT_TRUE(C()->GetWindow()->GetVisibleFlag());
  EXPECT_STREQ(item->GetCaption().GetText(), "Hide &Console");
  C()->OnEvent(XEvent(XN_HIDE, C()->GetWindow()));
  EXPECT_FALSE(C()->GetWindow()->GetVisibleFlag());
  EXPECT_STREQ(item->GetCaption().GetText(), "Show &Console");
  // Other clicks are taken and do nothing.
  EXPECT_TRUE(C()->OnEvent(XEvent(XN_CLICKED, desktop)));
  EXPECT_FALSE(C()->GetWindow()->GetVisibleFlag());
  C()->Activate();
  EXPECT_TRUE(C()->IsActive());
  EXPECT_EQ(desktop->GetFocusControl(), C()->GetInput());
}

TEST_F(XConsoleWindowTest, AGripDragKeepsTheInputAtTheBottom) {
  C()->Activate();
  const int rows = C()->GetVisibleLineCount();
  const XRect grip = C()->GetWindow()->GetGripRect();
  const int x = static_cast<int>(grip.x + 8), y = static_cast<int>(grip.y + 8);
  // The mouse first arrives with the button up, so the press in the next frame begins on the grip.
  Frame(x, y, false);
  Frame(x, y, true);
  Frame(x - 50, y - 100, true);
  Frame(x - 50, y - 100, false);
  // 375 less the 100 dragged upward.
  EXPECT_EQ(C()->GetWindow()->GetRect().h, 275.0f);
  const XRect client = C()->GetWindow()->GetClientRect();
  EXPECT_EQ(C()->GetInput()->GetRect().y, client.y + client.h - 16);
  EXPECT_EQ(C()->GetInput()->GetRect().w, client.w - 20);
  EXPECT_LT(C()->GetVisibleLineCount(), rows);
  // With fewer rows the position has to grow, or the newest lines would drop out of view.
  EXPECT_EQ(C()->GetScrollPos(), BLConsole::kNumLines - C()->GetVisibleLineCount());
}

TEST_F(XConsoleWindowTest, ALineFromAnotherThreadShowsAfterTheNextFrame) {
  const int viewLines = C()->GetView()->GetLineCount();
  // The join comes before the checks, so the line is certainly printed when they run.
  std::thread([] { BLGetConsole()->Print("from a worker"); }).join();
  EXPECT_TRUE(C()->IsStale());
  EXPECT_EQ(Last(1), (std::vector<std::string>{"from a worker"}));
  // The text is already stored, but the view is left alone until the main thread runs a frame.
  EXPECT_EQ(C()->GetView()->GetLineCount(), viewLines);
  StartupTest::Frame();
  EXPECT_FALSE(C()->IsStale());
}

}  // namespace
