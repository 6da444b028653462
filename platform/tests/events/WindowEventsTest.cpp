// Desktop events as window messages: synthetic events go through the same
// translation as real ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

namespace {

// One handler call, kept by value so that checks can still read it after the window is gone.
struct Recorded {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// The window holds a pointer to this through userData, so it must outlive the last dispatched
// message; the fixture drains in TearDown while the member still exists.
struct Recorder {
  std::vector<Recorded> seen;
  bool destroyOnClose = false;
};

// Logs the message, then destroys the window if asked, then passes the message on. Logging first
// keeps the close entry ahead of a destroy message caused by DestroyWindow. With destroyOnClose
// set, the default handler is called with a window that has already been destroyed.
intptr_t Record(platform::Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam,
                void* user) {
  auto* r = static_cast<Recorder*>(user);
  r->seen.push_back({message, wParam, lParam});
  if (message == platform::kMessageClose && r->destroyOnClose) platform::DestroyWindow(w);
  return platform::DefaultWindowHandler(w, message, wParam, lParam);
}

// Injected events wait in a queue and reach recorder_ when Drain dispatches them, so a test that
// reads the recorder has to drain first.
class WindowEvents : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
    platform::WindowDesc desc;
    desc.title = "events";
    desc.width = 160;
    desc.height = 120;
    desc.handler = Record;
    desc.userData = &recorder_;
    window_ = platform::CreateWindow(desc);
    ASSERT_NE(window_, nullptr) << platform::LastWindowError();
    // Creating a window can queue messages of its own. They are dispatched and then wiped from the
    // log, so a test counts just what it injected.
    Drain();
    recorder_.seen.clear();
  }
  // Runs even when SetUp stopped early, and then passes on the null that window_ starts with.
  // Draining after the destruction takes off a quit or other message that would otherwise reach
  // the next test.
  void TearDown() override {
    platform::DestroyWindow(window_);
    Drain();
  }
  // Dispatches everything waiting, a posted quit included.
  void Drain() {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
  }
  // The messages of the given kinds, in order.
  std::vector<Recorded> Only(std::initializer_list<uint32_t> kinds) const {
    std::vector<Recorded> out;
    for (const Recorded& r : recorder_.seen) {
      // The inner loop does not stop at a match, so a kind named twice would return its messages
      // twice.
      for (uint32_t k : kinds) {
        if (r.message == k) out.push_back(r);
      }
    }
    return out;
  }

  Recorder recorder_;
  // A test that ends the window itself sets this back to null, so that TearDown does not destroy a
  // dead pointer.
  platform::Window* window_ = nullptr;
};

struct KeyCase {
  const char* name;
  int keyNumber;
  uint32_t downMessage;
  // Both Shift keys share 0x10 here; the scan code, 0x2A or 0x36, is what tells them apart.
  uintptr_t vk;
  uint32_t scan;
  bool extended;
};
// Except for Num Lock and Pause, the high bit of the key number is the extended flag and the low
// seven bits are the scan code: 0xC8 for Up is 0x80 plus 0x48, so scan 0x48 and extended.
constexpr KeyCase kKeyCases[] = {
    {"A", 0x1E, platform::kMessageKeyDown, 'A', 0x1E, false},
    {"7", 0x08, platform::kMessageKeyDown, '7', 0x08, false},
    {"Up", 0xC8, platform::kMessageKeyDown, 0x26, 0x48, true},
    {"Left Shift", 0x2A, platform::kMessageKeyDown, 0x10, 0x2A, false},
    {"Right Shift", 0x36, platform::kMessageKeyDown, 0x10, 0x36, false},  // not extended
    {"Right Control", 0x9D, platform::kMessageKeyDown, 0x11, 0x1D, true},
    {"Keypad Enter", 0x9C, platform::kMessageKeyDown, 0x0D, 0x1C, true},
    {"Num Lock", 0x45, platform::kMessageKeyDown, 0x90, 0x45, true},  // extended, unlike its number
    {"Pause", 0xC5, platform::kMessageKeyDown, 0x13, 0x45,
     false},  // not extended, unlike its number
    {"F10", 0x44, platform::kMessageSysKeyDown, 0x79, 0x44, false},  // a system key
    {"Left Alt", 0x38, platform::kMessageSysKeyDown, 0x12, 0x38, false},
};

TEST_F(WindowEvents, KeysArriveWithVirtualKeyScanCodeAndExtendedFlag) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    recorder_.seen.clear();
    ASSERT_TRUE(platform::InjectKeyEvent(window_, c.keyNumber, true));
    ASSERT_TRUE(platform::InjectKeyEvent(window_, c.keyNumber, false));
    Drain();
    const auto keys = Only({platform::kMessageKeyDown, platform::kMessageKeyUp,
                            platform::kMessageSysKeyDown, platform::kMessageSysKeyUp});
    // Stops the test here because the lines below index both entries. Character messages are not
    // among the requested kinds, so a letter key still counts as two.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].message, c.downMessage);
    EXPECT_EQ(keys[1].message, c.downMessage + 1);  // the matching up message
    EXPECT_EQ(keys[0].wParam, c.vk);
    // Bits 0 to 15 hold the repeat count, 16 to 23 the scan code, 24 the extended flag, 30 the
    // previous state and 31 the release. For Up the press is 0x01480001 and the release
    // 0xC1480001.
    const auto down = static_cast<uint32_t>(keys[0].lParam);
    const auto up = static_cast<uint32_t>(keys[1].lParam);
    EXPECT_EQ(down & 0xFFFF, 1u);  // repeat count
    EXPECT_EQ((down >> 16) & 0xFF, c.scan);
    EXPECT_EQ(((down >> 24) & 1) != 0, c.extended);
    EXPECT_EQ(down >> 30, 0u);  // was up, is pressed
    EXPECT_EQ(up >> 30, 3u);    // was down, is released
    // The mask keeps bits 0 to 24, so count, scan code and extended flag must agree between press
    // and release while the state bits may differ.
    EXPECT_EQ(up & 0x01FFFFFF, down & 0x01FFFFFF);
  }
}

TEST_F(WindowEvents, UnknownKeyNumberIsRefused) {
  EXPECT_FALSE(platform::InjectKeyEvent(window_, 0x00, true));
  // The key number is a valid one here, so the refusal is due to the null window.
  EXPECT_FALSE(platform::InjectKeyEvent(nullptr, 0x1E, true));
}

TEST_F(WindowEvents, EnterTypesCarriageReturnAfterItsKeyMessage) {
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1C, true));
  Drain();
  const auto m = Only({platform::kMessageKeyDown, platform::kMessageChar});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].message, platform::kMessageKeyDown);
  EXPECT_EQ(m[1].message, platform::kMessageChar);
  // Enter types 13, the carriage return, and not the line feed 10.
  EXPECT_EQ(m[1].wParam, 13u);
}

TEST_F(WindowEvents, TextArrivesAsWindows1252Characters) {
  // é, the euro sign, x, a character Windows-1252 lacks, and a broken sequence.
  ASSERT_TRUE(platform::InjectTextEvent(window_, "\xC3\xA9\xE2\x82\xACx\xE6\xBC\xA2\xC3"));
  Drain();
  std::vector<uintptr_t> chars;
  for (const Recorded& r : Only({platform::kMessageChar})) chars.push_back(r.wParam);
  // C3 A9 gives 0xE9 and E2 82 AC gives 0x80. The three bytes E6 BC A2 form one character and so
  // give one '?', and the lone C3 at the end gives another.
  EXPECT_EQ(chars, (std::vector<uintptr_t>{0xE9, 0x80, 'x', '?', '?'}));
}

// Text input decodes as every other conversion does: the undefined
// Windows-1252 bytes arrive as themselves, a cut-short sequence is one '?'
// and an overlong form never types the ASCII character it spells.
TEST_F(WindowEvents, TextFollowsTheSharedUtf8Rules) {
  struct Case {
    const char* name;
    const char* utf8;
    std::vector<uintptr_t> chars;
  };
  // In the second case E2 82 becomes one '?' and 0x41 is decoded afresh as 'A'. In the third, C0
  // can start no valid sequence, so it and AF give a '?' each.
  const Case kCases[] = {
      {"C1 control of an undefined byte", "\xC2\x81", {0x81}},
      {"cut short before a letter", "\xE2\x82\x41", {'?', 'A'}},
      {"overlong slash", "\xC0\xAF", {'?', '?'}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    recorder_.seen.clear();
    ASSERT_TRUE(platform::InjectTextEvent(window_, c.utf8));
    Drain();
    std::vector<uintptr_t> chars;
    for (const Recorded& r : Only({platform::kMessageChar})) chars.push_back(r.wParam);
    EXPECT_EQ(chars, c.chars);
  }
}

TEST_F(WindowEvents, LongTextIsSplitBetweenCharactersNotLost) {
  std::string text;
  // Two-byte characters make a bad split visible: cutting between C3 and A4 would turn one ä into
  // something other than 0xE4.
  for (int i = 0; i < 40; ++i) text += "\xC3\xA4";  // 40 x ä, 80 bytes
  ASSERT_TRUE(platform::InjectTextEvent(window_, text.c_str()));
  Drain();
  const auto chars = Only({platform::kMessageChar});
  ASSERT_EQ(chars.size(), 40u);
  for (const Recorded& r : chars) EXPECT_EQ(r.wParam, 0xE4u);
}

TEST_F(WindowEvents, CloseDestroysWindowThroughDefaultHandling) {
  ASSERT_TRUE(platform::InjectCloseEvent(window_));
  Drain();
  const auto m = Only({platform::kMessageClose, platform::kMessageDestroy});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].message, platform::kMessageClose);
  EXPECT_EQ(m[1].message, platform::kMessageDestroy);
  EXPECT_FALSE(platform::IsWindowAlive(window_));
  window_ = nullptr;
}

TEST_F(WindowEvents, HandlerDestroyingItsWindowBeforeDefaultHandlingIsSafe) {
  recorder_.destroyOnClose = true;
  ASSERT_TRUE(platform::InjectCloseEvent(window_));
  Drain();  // the default handling then meets a window that is gone
  EXPECT_FALSE(platform::IsWindowAlive(window_));
  // The handler and the default handling both act on the close, yet the window must report its
  // destruction once.
  EXPECT_EQ(Only({platform::kMessageDestroy}).size(), 1u);
  window_ = nullptr;
}

TEST_F(WindowEvents, QuitComesAfterTheWindowsQueuedMessages) {
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1E, true));
  platform::PostQuitMessage(5);
  platform::WindowMessage m;
  // Peeking for one window must still deliver the quit, which belongs to no window, but not before
  // the key press that was queued first.
  ASSERT_TRUE(platform::PeekWindowMessage(window_, &m));
  EXPECT_EQ(m.message, platform::kMessageKeyDown);
  while (platform::PeekWindowMessage(window_, &m) && m.message != platform::kMessageQuit) {
  }
  EXPECT_EQ(m.message, platform::kMessageQuit);
  EXPECT_EQ(m.window, nullptr);
  EXPECT_EQ(m.wParam, 5u);
  // A quit is handed out once and does not stay in the queue.
  EXPECT_FALSE(platform::PeekWindowMessage(window_, &m));
}

TEST_F(WindowEvents, MessagesOfAnUnpumpedWindowAreBounded) {
  // No handler or user data is set, so messages of this second window do not show up in recorder_.
  platform::WindowDesc desc;
  desc.width = 32;
  desc.height = 32;
  platform::Window* other = platform::CreateWindow(desc);
  ASSERT_NE(other, nullptr);
  // 5000 presses for a window nobody pumps, collected while pumping another.
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1E, true));
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(other, &m)) platform::DispatchWindowMessage(m);
  // Only the presses count: the desktop may still report the windows being
  // shown while they are taken off.
  int queued = 0;
  while (platform::PeekWindowMessage(window_, &m)) queued += m.message == platform::kMessageKeyDown;
  EXPECT_GT(queued, 0);
  // 5000 presses are more than the 4096 allowed, so a queue without a limit fails here, while the
  // check above catches one that drops everything.
  EXPECT_LE(queued, 4096);
  platform::DestroyWindow(other);
}

TEST_F(WindowEvents, DestroyedWindowLeavesNoQueuedMessages) {
  ASSERT_TRUE(platform::InjectKeyEvent(window_, 0x1E, true));
  platform::WindowMessage m;
  // The address of m is no window, so the peek must find nothing, and the waiting press must not
  // be handed out in its place.
  ASSERT_FALSE(platform::PeekWindowMessage(reinterpret_cast<platform::Window*>(&m), &m));
  platform::DestroyWindow(window_);
  window_ = nullptr;
  // A null filter takes messages whatever their window, so a press left over from the destroyed
  // one would turn up here.
  while (platform::PeekWindowMessage(nullptr, &m)) {
    EXPECT_NE(m.message, platform::kMessageKeyDown);
  }
}

}  // namespace
