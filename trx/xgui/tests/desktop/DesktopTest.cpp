// The desktop's input dispatch over a scripted source and clock, headless
// on the recording renderer: clicks and double clicks, hover and capture,
// hotkeys and their order, keys and characters, Tab, modal windows,
// synthetic clicks, focus and what is forgotten when a control goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib_test/RecordingConsole.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XPopupMenu.h"
#include "xgui_test/RecordingRenderer.h"
#include "xgui_test/ScriptedInputSource.h"

namespace {

// Keeps the type of every event it is given, under its name in a shared log.
struct EventLog {
  // An entry is the control's caption, a colon and the event's number. All controls of a test
  // write to one log, so the order between different controls can be checked as well.
  std::vector<std::string> lines;
  void Add(const std::string& who, int type) { lines.push_back(who + ":" + std::to_string(type)); }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  }
};

// A leaf control that logs what it is asked and answers as the test tells it to. Its caption
// doubles as its name in the log, and it must not outlive the log it refers to.
class Probe : public XControl {
 public:
  Probe(const XRect& r, const char* name, EventLog& log) : XControl(r, name), m_log(log) {}
  void Draw() override {}
  bool HandleEvent(const XEvent& e) override {
    m_log.Add(m_caption.GetText(), e.type);
    for (int t : takes) {
      if (t == e.type) return true;
    }
    return false;
  }
  bool CanTakeFocus() const override { return focusable; }
  // Event types for which HandleEvent returns true. It starts empty, so a probe sees its events
  // but lets them pass on.
  std::vector<int> takes;
  // Read on each focus search, so a test can switch it between two passes.
  bool focusable = false;

 private:
  EventLog& m_log;
};

// A container that logs events and takes none, so that dispatch always goes on past it and the log
// shows who would be asked next.
class Window : public XContainer {
 public:
  Window(const XRect& r, const char* name, EventLog& log) : XContainer(r, name), m_log(log) {}
  void Draw() override { DrawChildren(); }
  bool HandleEvent(const XEvent& e) override {
    m_log.Add(m_caption.GetText(), e.type);
    return false;
  }

 private:
  EventLog& m_log;
};

// A window that is its own menu. FindInMenu returns 1 for the popup itself, 2 for a direct child
// and 0 for anything else, null included; deeper descendants are not found.
class Popup : public Window, public XPopupMenu {
 public:
  using Window::Window;
  XControl* GetPopupControl() override { return this; }
  XPopupMenu* GetSubPopup() override { return nullptr; }
  int FindInMenu(XControl* c) override {
    if (c == this) return 1;
    return c != nullptr && c->GetParent() == this ? 2 : 0;
  }
  bool HasMnemonic(const XEvent&) override { return false; }
};

class DesktopTest : public ostra_test::EngineTest {
 protected:
  // The screen size and the renderer come before the desktop, which covers the screen as it is
  // when the desktop is built.
  void SetUp() override {
    BLSetConsole(&console);
    EngineTest::SetUp();
    oldW = r_xres.GetInt();
    oldH = r_yres.GetInt();
    r_xres.SetRawInt(640);
    r_yres.SetRawInt(480);
    XSetRenderer(&renderer);
    desktop = new XDesktop(&textures);
  }
  // Deleting the desktop first also deletes the windows still in it, while the log and the
  // renderer they use are alive.
  void TearDown() override {
    delete desktop;
    XSetRenderer(nullptr);
    ETextureCache::DestroyInstance();
    r_xres.SetRawInt(oldW);
    r_yres.SetRawInt(oldH);
    EngineTest::TearDown();
    BLSetConsole(nullptr);
  }
  // One frame with the mouse at (x, y) and the left button as given.
  void Frame(int x, int y, bool left) {
    input.MoveTo(x, y);
    input.buttons[0] = left;
    desktop->ProcessInput();
  }
  // Press and release need a pass each, since a pass sees only the button's current state. Both
  // held within one pass would show no change.
  void Click(int x, int y) {
    Frame(x, y, true);
    Frame(x, y, false);
  }
  // The desktop owns the window from here on. The cast is sound because AddChild returns the
  // control it was given.
  Window* AddWindow(const XRect& r, const char* name) {
    return static_cast<Window*>(desktop->AddChild(new Window(r, name, log)));
  }
  Probe* AddProbe(XContainer* parent, const XRect& r, const char* name) {
    return static_cast<Probe*>(parent->AddChild(new Probe(r, name, log)));
  }

  test_support::RecordingConsole console;
  image_test::ScopedMemoryManager files;
  xgui_test::RecordingRenderer renderer;
  xgui_test::RecordingFontTextures textures;
  xgui_test::ScriptedInputSource input;
  XDesktop* desktop = nullptr;
  EventLog log;
  int oldW = 0, oldH = 0;
};

// Builds the same text as EventLog::Add, so expected and logged entries can be compared directly.
std::string Ev(const char* who, int type) {
  return std::string(who) + ":" + std::to_string(type);
}

TEST_F(DesktopTest, ItStartsOverTheScreenWithTheFocusOnItself) {
  EXPECT_EQ(desktop->GetRect(), XRect(0, 0, 640, 480));
  EXPECT_EQ(desktop->GetFocusControl(), desktop);
  EXPECT_EQ(desktop->GetColor(), 0u);
  EXPECT_EQ(XGetInputState().GetMouseX(), 320);
  EXPECT_EQ(XGetInputState().GetMouseY(), 240);
  EXPECT_EQ(XGetDesktop(), desktop);
  // Without the fonts and the cursor in the data, each load says so.
  EXPECT_EQ(console.Count("?Font load failed: base:/Fonts/ui 11.xff"), 1);
  EXPECT_EQ(console.Count("?Texture error"), 1);
}

TEST_F(DesktopTest, TheInputStateStaysInsideItsBounds) {
  XInputState& s = XGetInputState();
  // From (320, 240) this would lead far outside; the pointer is held at the last pixel, 639, and
  // at the top row, 0.
  input.dx = 1000;
  input.dy = -1000;
  s.Update();
  EXPECT_EQ(s.GetMouseX(), 639);
  EXPECT_EQ(s.GetMouseY(), 0);
  s.SetBounds(XRect(100, 100, 0.5f, 50));  // under a pixel wide: x held
  // New bounds pull the pointer in at once, from (639, 0) to (100, 100), without waiting for the
  // next update.
  EXPECT_EQ(s.GetMouseX(), 100);
  EXPECT_EQ(s.GetMouseY(), 100);
  // The x movement has no room in such a narrow area and the y movement is locked, so the next
  // update changes only the wheel.
  s.LockY(true);
  input.dx = 5;
  input.dy = 5;
  input.wheel = 120;
  s.Update();
  EXPECT_EQ(s.GetMouseX(), 100);
  EXPECT_EQ(s.GetMouseY(), 100);
  EXPECT_EQ(s.GetWheel(), 120);
  // The input state is shared by the whole program, so the narrow bounds and the lock must not
  // reach the next test.
  s.Reset();
}

// One row describes three clicks: the first at x 50, the second at secondX after secondMs, and the
// third at the same x after the same time again.
struct ClickCase {
  const char* what;
  int secondX;        // the second press's x (the first at 50)
  uint32_t secondMs;  // after the first
  // Whether the probe takes the double click. If it does, no plain press follows for that click;
  // if not, the press is sent after it.
  bool takesDouble;
  std::vector<int> events;  // what the button received, in order
};

// Four pixels and 300 ms still make a double click, five pixels or 500 ms do not. When the first
// pair fails by distance, the third click still pairs with the second, since those two share x 55.
// Once a double click is taken, the third press starts afresh as a plain one, while an untaken one
// lets it pair again.
TEST_F(DesktopTest, DoubleClicksNeedTimeTargetAndDistance) {
  const ClickCase cases[] = {
      {"4 pixels, 300 ms, not taken",
       54,
       300,
       false,
       {XE_LBUTTONDOWN, XE_LBUTTONUP, XE_DBLCLICK, XE_LBUTTONDOWN, XE_LBUTTONUP, XE_DBLCLICK,
        XE_LBUTTONDOWN, XE_LBUTTONUP}},
      {"4 pixels, 300 ms, taken",
       54,
       300,
       true,
       {XE_LBUTTONDOWN, XE_LBUTTONUP, XE_DBLCLICK, XE_LBUTTONUP, XE_LBUTTONDOWN, XE_LBUTTONUP}},
      {"5 pixels apart",
       55,
       300,
       false,
       {XE_LBUTTONDOWN, XE_LBUTTONUP, XE_LBUTTONDOWN, XE_LBUTTONUP, XE_DBLCLICK, XE_LBUTTONDOWN,
        XE_LBUTTONUP}},
      {"500 ms apart",
       54,
       500,
       false,
       {XE_LBUTTONDOWN, XE_LBUTTONUP, XE_LBUTTONDOWN, XE_LBUTTONUP, XE_LBUTTONDOWN, XE_LBUTTONUP}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    Window* w = AddWindow(XRect(0, 0, 200, 200), "w");
    Probe* b = AddProbe(w, XRect(10, 10, 100, 100), "b");
    if (c.takesDouble) b->takes = {XE_DBLCLICK};
    // This move uses up the enter event, so the recorded list begins with the first press.
    Frame(50, 50, false);  // hover first
    log.lines.clear();
    // Each row starts at the same time. For the 300 ms rows the presses come at 10000, 10300 and
    // 10600.
    input.now = 10000;
    Click(50, 50);
    input.now += c.secondMs;
    Click(c.secondX, 50);
    input.now += c.secondMs;  // the third press, as far again
    Click(c.secondX, 50);
    std::vector<int> got;
    for (const std::string& l : log.lines) {
      // Keeps the button's own entries without the moves that come with the frames, then cuts off
      // the two characters of its prefix to get the number back.
      if (l.rfind("b:", 0) == 0 && l != Ev("b", XE_MOUSEMOVE))
        got.push_back(std::stoi(l.substr(2)));
    }
    EXPECT_EQ(got, c.events);
    // Takes the button with it, so the next row's window has nothing under it. The log is cleared
    // afterwards to drop what the deletion may have added.
    delete w;
    log.lines.clear();
  }
}

TEST_F(DesktopTest, AHeldButtonKeepsTheFirstControlAsTheTarget) {
  Window* w = AddWindow(XRect(0, 0, 300, 300), "w");
  AddProbe(w, XRect(0, 0, 100, 100), "a");
  AddProbe(w, XRect(150, 0, 100, 100), "b");
  Frame(50, 50, false);
  // The press makes a the target. Until the release, moves and the button's end go to it even
  // though x 180 and 190 lie over b.
  Frame(50, 50, true);
  log.lines.clear();
  Frame(180, 50, true);
  Frame(190, 50, false);
  EXPECT_EQ(log.lines, (std::vector<std::string>{Ev("a", XE_MOUSEMOVE), Ev("a", XE_MOUSEMOVE),
                                                 Ev("a", XE_LBUTTONUP)}));
  // Once up, the next move hovers the other.
  log.lines.clear();
  // Leave, enter and move were held back during the drag and now come in this order within one
  // pass.
  Frame(195, 50, false);
  EXPECT_EQ(log.lines, (std::vector<std::string>{Ev("a", XE_MOUSELEAVE), Ev("b", XE_MOUSEENTER),
                                                 Ev("b", XE_MOUSEMOVE)}));
}

// With Ctrl held, the same hotkey can reach a window more than once: here the menu bar and the
// dialog get it first by their role and again as visible children. Nobody takes it, so the round
// runs to its end.
TEST_F(DesktopTest, ACtrlHotkeyGoesToTheFocusedWindowTheMenuBarThenEveryVisibleWindow) {
  Window* other = AddWindow(XRect(300, 0, 100, 100), "other");
  Window* hidden = AddWindow(XRect(300, 200, 100, 100), "hidden");
  hidden->SetVisible(false);
  Window* menu = new Window(XRect(0, 0, 640, 20), "menu", log);
  desktop->SetMenuBar(menu);
  Window* dialog = AddWindow(XRect(0, 30, 200, 200), "dialog");
  Probe* list = AddProbe(dialog, XRect(0, 0, 50, 50), "list");
  // The focus is on the list, yet the hotkey is expected at the dialog around it.
  desktop->SetFocusControl(list);
  log.lines.clear();
  // 17 is the key code of Ctrl, which counts as held for the whole pass.
  input.held = {17};
  input.Key('S', true);
  input.Key('S', false);
  desktop->ProcessInput();
  std::vector<std::string> hotkeys;
  // Moves, key events and the like share the log, so only the hotkey entries are picked out, in
  // their order.
  for (const std::string& l : log.lines) {
    if (l.find(":" + std::to_string(XE_HOTKEY)) != std::string::npos) hotkeys.push_back(l);
  }
  // The focused window, the menu bar, then every visible child in index
  // order (the menu bar and the dialog again among them).
  std::vector<std::string> expected = {Ev("dialog", XE_HOTKEY), Ev("menu", XE_HOTKEY)};
  // The expected order is read from the child array, so the test does not rely on which slot the
  // menu bar was given. The hidden window drops out here.
  for (int i = 0; i < desktop->GetChildCount(); ++i) {
    XControl* c = desktop->GetChild(i);
    if (c != nullptr && c->IsVisible())
      expected.push_back(Ev(c->GetCaption().GetText(), XE_HOTKEY));
  }
  EXPECT_EQ(hotkeys, expected);
  // The code waiting to be sent must be cleared, or a later release could send it again.
  EXPECT_EQ(desktop->GetPendingHotkey(), 0);
  (void)other;
  // Without Ctrl or Alt it stops after the menu bar; while a modal window is
  // open after the first.
  log.lines.clear();
  input.held.clear();
  input.Key('S', true);
  input.Key('S', false);
  desktop->ProcessInput();
  // The other window is neither focused nor the menu bar, so a plain letter does not get as far as
  // it.
  EXPECT_EQ(log.Count(Ev("other", XE_HOTKEY)), 0);
  EXPECT_EQ(log.Count(Ev("menu", XE_HOTKEY)), 1);
}

TEST_F(DesktopTest, ATypedLetterThatAnEditTakesFiresNoMnemonic) {
  Window* dialog = AddWindow(XRect(0, 0, 200, 200), "dialog");
  Probe* edit = AddProbe(dialog, XRect(0, 0, 50, 20), "edit");
  desktop->SetFocusControl(edit);
  // Taking the character is what holds back the mnemonic, so typing an a into an edit cannot
  // trigger a menu entry of that letter.
  edit->takes = {XE_CHAR};
  input.Key('A', true);
  input.Char('a');
  input.Key('A', false);
  desktop->ProcessInput();
  EXPECT_EQ(log.Count(Ev("dialog", XE_HOTKEY)), 0);
  EXPECT_EQ(log.Count(Ev("edit", XE_CHAR)), 1);
  // Not taken: the release sends the letter as a hotkey.
  edit->takes.clear();
  // The same three entries as before; only the answer to the character differs.
  input.Key('A', true);
  input.Char('a');
  input.Key('A', false);
  desktop->ProcessInput();
  EXPECT_EQ(log.Count(Ev("dialog", XE_HOTKEY)), 1);
  // The parent is asked for a character first; above 127 nothing goes.
  log.lines.clear();
  input.Char(0xE4);
  input.Char('x');
  desktop->ProcessInput();
  // The 0xE4 leaves no entry at all, while the x is offered to the dialog and then, as that does
  // not take it, to the edit.
  EXPECT_EQ(log.lines, (std::vector<std::string>{Ev("dialog", XE_CHAR), Ev("edit", XE_CHAR)}));
}

TEST_F(DesktopTest, EachRingEntryIsOnePassAndAllRunInOneFrame) {
  Window* w = AddWindow(XRect(0, 0, 200, 200), "w");
  Probe* p = AddProbe(w, XRect(0, 0, 50, 20), "p");
  desktop->SetFocusControl(p);
  input.Key('B', true);
  input.Key('B', false);
  input.Char('b');
  desktop->ProcessInput();
  // Three entries were queued and one call has to fetch them all, so a fast typist's keys are not
  // spread over several frames.
  EXPECT_EQ(input.pops, 3);
  EXPECT_TRUE(input.ring.empty());
  EXPECT_EQ(log.Count(Ev("p", XE_KEYDOWN)), 1);
  EXPECT_EQ(log.Count(Ev("p", XE_KEYUP)), 1);
}

TEST_F(DesktopTest, WhileAModalWindowIsOpenClicksElsewhereReachIt) {
  Window* below = AddWindow(XRect(0, 0, 300, 300), "below");
  Window* modal = new Window(XRect(400, 0, 100, 100), "modal", log);
  // The window is added as modal and as a child of the desktop in one step; the second call must
  // not list it twice, or one removal below would leave the desktop modal.
  desktop->AddModal(modal);
  desktop->AddModal(modal);  // once
  EXPECT_TRUE(desktop->IsModalOpen());
  // The point lies over the window below and outside the modal one at x 400, and still the press
  // goes to the modal window.
  Click(50, 50);
  EXPECT_EQ(log.Count(Ev("below", XE_LBUTTONDOWN)), 0);
  EXPECT_EQ(log.Count(Ev("modal", XE_LBUTTONDOWN)), 1);
  // Taking the window out also ends the modal state and hands the window back, so the test deletes
  // it.
  desktop->RemoveChild(modal);
  EXPECT_FALSE(desktop->IsModalOpen());
  delete modal;
  (void)below;
}

TEST_F(DesktopTest, TabMovesTheFocusOnlyToControlsThatTakeIt) {
  Window* dialog = AddWindow(XRect(0, 0, 200, 200), "dialog");
  Probe* a = AddProbe(dialog, XRect(0, 0, 50, 20), "a");
  Probe* b = AddProbe(dialog, XRect(0, 30, 50, 20), "b");
  desktop->SetFocusControl(a);
  // 9 is the Tab key. Nobody in the dialog accepts the focus yet, so it stays on a.
  input.Key(9, true);
  desktop->ProcessInput();
  EXPECT_EQ(desktop->GetFocusControl(), a);
  EXPECT_EQ(log.Count(Ev("a", XE_KEYDOWN)), 0);  // the pass ends at Tab
  // Now the search forward from a finds b, and the same key moves the focus there.
  b->focusable = true;
  input.Key(9, true);
  desktop->ProcessInput();
  EXPECT_EQ(desktop->GetFocusControl(), b);
}

TEST_F(DesktopTest, ASyntheticClickPressesReleasesAndEndsInThreePasses) {
  Window* w = AddWindow(XRect(0, 0, 200, 200), "w");
  AddProbe(w, XRect(10, 10, 50, 50), "p");
  input.Char('q');  // waits meanwhile
  desktop->SimulateClick(20, 20);
  desktop->ProcessInput();
  // The whole log is compared, so the press comes alone, without an enter or a move before it.
  EXPECT_EQ(log.lines, std::vector<std::string>{Ev("p", XE_LBUTTONDOWN)});
  desktop->ProcessInput();
  EXPECT_EQ(log.lines.back(), Ev("p", XE_LBUTTONUP));
  // While the made up click is running, the queued character is left alone; the count of fetched
  // entries shows it.
  EXPECT_EQ(input.pops, 0);
  desktop->ProcessInput();  // the click ends; the keyboard still waits
  EXPECT_EQ(input.pops, 0);
  // The fourth pass is the first one to read the keyboard again.
  desktop->ProcessInput();
  EXPECT_EQ(input.pops, 1);
}

TEST_F(DesktopTest, AMenusSavedFocusInADeletedDialogIsNotHandedBack) {
  Window* dialog = AddWindow(XRect(0, 0, 200, 200), "dialog");
  Probe* edit = AddProbe(dialog, XRect(0, 0, 50, 20), "edit");
  desktop->SetFocusControl(edit);
  // Remembers the edit as the place to return to when the menu closes, so it has to come before
  // the popup opens.
  desktop->SaveFocus();
  Popup* menu = new Popup(XRect(300, 0, 100, 100), "menu", log);
  desktop->AddChild(menu);
  AddProbe(menu, XRect(0, 0, 100, 20), "item");
  desktop->OpenPopup(menu);
  // Deletes the edit with its dialog while the desktop still has it saved; the desktop must drop
  // the saved pointer then, not when the popup closes.
  delete dialog;
  EXPECT_EQ(desktop->GetSavedFocus(), nullptr);
  // (310, 5) lies in the item, which covers 300 to 400 by 0 to 20.
  Click(310, 5);  // a plain item: the popup closes, the focus goes back
  // Handing the focus to the deleted edit would fail under the address
  // sanitizer here.
  EXPECT_EQ(desktop->GetPopup(), nullptr);
  // Closing only hides the popup. It remains a child of the desktop, so it can still be asked
  // here.
  EXPECT_FALSE(menu->GetVisibleFlag());
}

TEST_F(DesktopTest, BringingToFrontMovesTheWindowUpAndActivatesIt) {
  Window* a = AddWindow(XRect(0, 0, 100, 100), "a");
  Window* b = AddWindow(XRect(0, 0, 100, 100), "b");
  // Both windows cover the same area, so the order of adding alone decides that b is on top.
  EXPECT_EQ(desktop->GetTopWindow(), b);
  Click(50, 50);  // b lies on top
  EXPECT_EQ(log.Count(Ev("b", XE_LBUTTONDOWN)), 1);
  desktop->BringToFront(a);
  EXPECT_EQ(desktop->GetTopWindow(), a);
  EXPECT_EQ(desktop->GetFocusControl(), a);
  // The click had put b in front with the focus, so b is what the desktop remembers when a takes
  // over.
  EXPECT_EQ(desktop->GetPreviousFocus(), b);
  EXPECT_TRUE(a->IsFocused());
  // The search ignores case: the capital A finds the window named a.
  EXPECT_EQ(desktop->FindChildByCaption("A"), a);
  EXPECT_EQ(desktop->FindChildByCaption("c"), nullptr);
  // Hidden, the focus falls back to the window below the top.
  a->SetVisible(false);
  EXPECT_NE(desktop->GetFocusControl(), a);
}

TEST_F(DesktopTest, WhatNoControlTakesGoesToTheDesktopsHandlerUnderItsCodes) {
  struct Handler : XEventHandler {
    bool OnEvent(const XEvent& e) override {
      codes.push_back(e.type);
      return true;
    }
    std::vector<int> codes;
  } handler;
  desktop->SetEventHandler(&handler);
  // Sends nothing to the handler; it only makes the desktop the hovered control before the press.
  Frame(600, 400, false);  // the desktop hovered
  Frame(600, 400, true);
  input.MoveTo(610, 410);
  input.buttons[0] = true;
  // The button is still down and the pointer has moved by (10, 10), which is reported as a drag
  // and not as a new press.
  desktop->ProcessInput();
  // The release comes at the place the drag ended, so no second drag precedes it.
  Frame(610, 410, false);
  input.buttons[1] = true;
  desktop->ProcessInput();
  input.wheel = 120;
  desktop->ProcessInput();
  EXPECT_EQ(handler.codes,
            (std::vector<int>{XD_LBUTTONDOWN, XD_LDRAG, XD_LBUTTONUP, XD_RBUTTONDOWN, XD_WHEEL}));
  // The handler is local to this test, and the desktop lives on until TearDown, so the pointer is
  // cleared before the handler goes.
  desktop->SetEventHandler(nullptr);
}

}  // namespace
