// Windows, GL contexts, display modes, gamma, clocks and thread priorities.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/GLContext.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

namespace {

class PlatformWindow : public testing::Test {
 protected:
  void SetUp() override { REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens"); }
  // Empties the message queue after each test, so that what one test leaves behind is not there
  // when the next one pumps.
  void TearDown() override {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
  }
};

// The window starts with a format that asks for no depth, is given a deeper one while it has no
// context, and must still be reachable through the same pointer. Only then is a context made, and
// the format it really got is read back.
TEST_F(PlatformWindow, NewFormatOnAWindowWithoutContextKeepsTheHandle) {
  platform::PixelFormatRequest none;
  none.depthBits = 0;
  platform::WindowDesc desc;
  desc.width = 64;
  desc.height = 48;
  // The description holds a pointer to the request, so the request has to outlive the call that
  // creates the window.
  desc.pixelFormat = &none;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr) << platform::LastWindowError();

  platform::PixelFormatRequest deep;
  deep.depthBits = 24;
  deep.stencilBits = 8;
  ASSERT_TRUE(platform::SetPixelFormat(w, deep));
  EXPECT_TRUE(platform::IsWindowAlive(w));
  platform::GLContext* context = platform::CreateGLContext(w);
  ASSERT_NE(context, nullptr);
  platform::PixelFormat f;
  ASSERT_TRUE(platform::DescribePixelFormat(w, &f));
  // Lower bounds, since a display may grant more bits than were asked for.
  EXPECT_GE(f.depthBits, 24);
  EXPECT_GE(f.stencilBits, 8);
  // The colour fields lie next to each other with blue lowest. With 8 bits each and blue at 0,
  // green starts at 8 and red at 16.
  EXPECT_EQ(f.redShift, f.greenShift + f.greenBits);
  EXPECT_EQ(f.greenShift, f.blueShift + f.blueBits);

  // With a context the format stays; asking still succeeds.
  EXPECT_TRUE(platform::SetPixelFormat(w, none));
  // The request just made asked for 0 depth bits; still finding 24 or more shows that it changed
  // nothing.
  ASSERT_TRUE(platform::DescribePixelFormat(w, &f));
  EXPECT_GE(f.depthBits, 24);
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  platform::DeleteGLContext(context);
  platform::DestroyWindow(w);
}

TEST_F(PlatformWindow, DescribeNeedsTheWindowsContextCurrent) {
  platform::WindowDesc desc;
  desc.width = 32;
  desc.height = 32;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr);
  // No context was made for this window, and this also drops one that may still be current on the
  // thread, so the refusal below cannot depend on what ran before.
  platform::MakeGLContextCurrent(nullptr, nullptr);
  platform::PixelFormat f;
  EXPECT_FALSE(platform::DescribePixelFormat(w, &f));
  platform::DestroyWindow(w);
  EXPECT_FALSE(platform::DescribePixelFormat(w, &f));  // gone: refused, not used
}

TEST_F(PlatformWindow, DisplayModesAreListedSmallestFirstAndHoldTheDesktop) {
  const auto modes = platform::ListDisplayModes();
  ASSERT_FALSE(modes.empty());
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  bool found = false;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (i > 0) {
      // Width and height are folded into one sort key in which width decides and height breaks
      // ties: 640 x 480 gives 64000480 and 800 x 600 gives 80000600. Equal keys are allowed,
      // because modes may differ in depth or refresh rate alone.
      EXPECT_LE(modes[i - 1].width * 100000 + modes[i - 1].height,
                modes[i].width * 100000 + modes[i].height);
    }
    // Only the size is matched, so an entry with another depth or refresh rate counts as the
    // desktop too.
    found |= modes[i].width == desktop.width && modes[i].height == desktop.height;
  }
  EXPECT_TRUE(found);
}

TEST_F(PlatformWindow, FullScreenAtDesktopSizeAndBack) {
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  platform::WindowDesc desc;
  desc.width = 100;
  desc.height = 100;
  desc.frame = platform::WindowFrame::None;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(platform::EnterFullScreen(w, desktop));
  EXPECT_TRUE(platform::IsFullScreen(w));
  platform::LeaveFullScreen(w);
  EXPECT_FALSE(platform::IsFullScreen(w));
  // A size the display does not list covers the desktop, the window keeping
  // the size asked for; leaving gives the window its own size back.
  platform::DisplayMode odd{desktop.width + 7, desktop.height + 3, desktop.bitsPerPixel, 0};
  ASSERT_TRUE(platform::EnterFullScreen(w, odd));
  EXPECT_TRUE(platform::IsFullScreen(w));
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  // The window reports the size asked for, although what it covers is the smaller desktop.
  EXPECT_EQ(width, odd.width);
  EXPECT_EQ(height, odd.height);
  platform::LeaveFullScreen(w);
  EXPECT_FALSE(platform::IsFullScreen(w));
  // The size that remains after leaving is the one last asked for, not the 100 x 100 the window
  // was created with.
  ASSERT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  EXPECT_EQ(width, odd.width);
  EXPECT_EQ(height, odd.height);

  // Beyond what any picture can be: refused, nothing changes.
  platform::DisplayMode huge{platform::kMaxPictureSide + 1, 600, desktop.bitsPerPixel, 0};
  // Just one past the limit in width, with an ordinary height, so the width alone is the reason
  // for the refusal.
  EXPECT_FALSE(platform::EnterFullScreen(w, huge));
  EXPECT_FALSE(platform::IsFullScreen(w));
  ASSERT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  EXPECT_EQ(width, odd.width);
  // So is a refresh rate the display does not list for the size.
  platform::DisplayMode rate = desktop;
  // The size is the desktop's own, which the display does list, so only the rate can be refused.
  rate.refreshHz = 12345;
  EXPECT_FALSE(platform::EnterFullScreen(w, rate));
  EXPECT_FALSE(platform::IsFullScreen(w));
  platform::DestroyWindow(w);
}

// Filled by RecordClicks through the window's user data, so it must live as long as the window can
// receive messages.
struct Clicks {
  std::vector<intptr_t> downAt;  // lParam of each left button press
};

// Notes left button presses and passes every message on, so the window behaves as it would with
// the default handler alone.
intptr_t RecordClicks(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                      void* user) {
  if (message == platform::kMessageLeftButtonDown) {
    static_cast<Clicks*>(user)->downAt.push_back(lParam);
  }
  return platform::DefaultWindowHandler(window, message, wParam, lParam);
}

// The expected place of a picture scaled into an area with its aspect kept.
struct Place {
  int x, y, width, height;
};
// The smaller of the two ratios is used so that both sides fit. For 1024 x 768 in 1920 x 1080 the
// ratios are 1.875 and 1.40625; the second gives 1440 x 1080, placed at x = 240, y = 0. Width and
// height must not be zero.
Place Letterbox(int areaWidth, int areaHeight, int width, int height) {
  const double scale =
      std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
  const int w = static_cast<int>(std::lround(width * scale));
  const int h = static_cast<int>(std::lround(height * scale));
  // What is left over is halved in integers, so an odd spare pixel goes to the right or bottom
  // bar.
  return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

// Compares the size only; depth and refresh rate do not matter.
bool Listed(int width, int height) {
  for (const platform::DisplayMode& m : platform::ListDisplayModes()) {
    if (m.width == width && m.height == height) return true;
  }
  return false;
}

TEST_F(PlatformWindow, FullScreenInAnUnlistedModeIsScaledIntoTheDesktop) {
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  // A listed size could be shown as a real display mode, and then there would be no bars or
  // offscreen picture to check.
  REQUIRE_ENVIRONMENT(!Listed(1024, 768), "the display lists 1024 x 768, so nothing is scaled");
  // Switched back at the end of the test. The click list further down must hold the two injected
  // presses and nothing else.
  platform::IgnoreDesktopInput(true);
  Clicks clicks;
  platform::WindowDesc desc;
  desc.width = 1024;
  desc.height = 768;
  desc.frame = platform::WindowFrame::None;
  desc.handler = RecordClicks;
  // The window keeps this address, and clicks is declared before the window and outlives it.
  desc.userData = &clicks;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr) << platform::LastWindowError();
  platform::GLContext* context = platform::CreateGLContext(w);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(platform::EnterFullScreen(w, {1024, 768, 32, 0}));
  auto pump = [&] {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(w, &m)) platform::DispatchWindowMessage(m);
  };
  pump();

  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  // Worked out here independently of the platform code, then compared with the rectangle it
  // reports.
  const Place expected = Letterbox(desktop.width, desktop.height, 1024, 768);
  Place at{};
  ASSERT_TRUE(platform::GetWindowPictureRect(w, &at.x, &at.y, &at.width, &at.height));
  EXPECT_EQ(at.x, expected.x);
  EXPECT_EQ(at.y, expected.y);
  EXPECT_EQ(at.width, expected.width);
  EXPECT_EQ(at.height, expected.height);

  // The program draws into the picture's framebuffer, which has the size
  // asked for; the window's format is still what it describes. (What the
  // display shows is checked by the program's screen-mode test, which has a
  // display of its own.)
  const unsigned frame = platform::GetWindowFramebuffer(w);
  // Framebuffer 0 is the window's own in OpenGL, so a value other than 0 means drawing goes to an
  // offscreen picture.
  ASSERT_NE(frame, 0u);
  // GL_BACK names a buffer of the default framebuffer only; a framebuffer object is drawn to
  // through its colour attachments.
  EXPECT_EQ(platform::GetWindowDrawBuffer(w), static_cast<unsigned>(GL_COLOR_ATTACHMENT0));
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<unsigned>(bound), frame);
  platform::PixelFormat format;
  ASSERT_TRUE(platform::DescribePixelFormat(w, &format));
  EXPECT_TRUE(format.doubleBuffer);  // the window's, not the offscreen buffer's
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t rgba[4] = {};
  // Pixels count from 0, so (1023, 767) is the last one of a 1024 x 768 picture. Reading outside a
  // framebuffer gives undefined values, so a smaller one could not be relied on to return the
  // clear colour.
  glReadPixels(1023, 767, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ(rgba[1], 255);  // the picture's far corner exists
  platform::SwapGLBuffers(w);
  // OpenGL keeps an error until it is asked for, so this also covers the clear and the read above,
  // not just the swap.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // After the swap the program draws into its picture again.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<unsigned>(bound), frame);

  // A click at the middle of the display lands at the picture's middle; one
  // on a bar lands at the picture's nearest edge.
  platform::InjectMouseButtonEvent(w, 1, true, desktop.width / 2, desktop.height / 2);
  // Releases are injected to complete each click, but the handler records presses only.
  platform::InjectMouseButtonEvent(w, 1, false, desktop.width / 2, desktop.height / 2);
  platform::InjectMouseButtonEvent(w, 1, true, 0, 0);
  platform::InjectMouseButtonEvent(w, 1, false, 0, 0);
  pump();
  ASSERT_EQ(clicks.downAt.size(), 2u);
  // A mouse lParam holds x in the low 16 bits and y above them. On a 1920 x 1080 desktop the
  // middle is (960, 540): (960 - 240) / 1.40625 = 512 and 540 / 1.40625 = 384.
  EXPECT_EQ(clicks.downAt[0], 512 | 384 << 16);
  // Zero is x = 0 and y = 0, the top left corner of the picture.
  EXPECT_EQ(clicks.downAt[1], 0);

  // Out of full screen the window is its own size again and draws unscaled.
  platform::LeaveFullScreen(w);
  pump();
  ASSERT_TRUE(platform::GetWindowPictureRect(w, &at.x, &at.y, &at.width, &at.height));
  // On a desktop smaller than 1024 x 768 the window is still too large to be shown unscaled, so
  // these checks apply only where it fits.
  if (desktop.width >= 1024 && desktop.height >= 768) {
    EXPECT_EQ(at.width, 1024);
    EXPECT_EQ(at.height, 768);
    EXPECT_EQ(platform::GetWindowFramebuffer(w), 0u);
  }
  platform::DeleteGLContext(context);
  platform::DestroyWindow(w);
  platform::IgnoreDesktopInput(false);
}

// Both sides exceed the desktop, by different factors. For 1920 x 1080 the window is 3840 x 1620,
// so the width needs the stronger reduction, and scaling each side separately would spoil the
// aspect.
TEST_F(PlatformWindow, WindowLargerThanTheDesktopIsScaledToFit) {
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  platform::WindowDesc desc;
  desc.width = desktop.width * 2;
  desc.height = desktop.height + desktop.height / 2;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr) << platform::LastWindowError();
  platform::GLContext* context = platform::CreateGLContext(w);
  ASSERT_NE(context, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  // The program still sees the full size it asked for; only the picture rectangle is reduced.
  EXPECT_EQ(width, desc.width);
  EXPECT_EQ(height, desc.height);
  Place at{};
  ASSERT_TRUE(platform::GetWindowPictureRect(w, &at.x, &at.y, &at.width, &at.height));
  EXPECT_LE(at.width, desktop.width);
  EXPECT_LE(at.height, desktop.height);
  // The sides are rounded to whole pixels, so the aspect can be only nearly equal.
  EXPECT_NEAR(static_cast<double>(at.width) / at.height,
              static_cast<double>(desc.width) / desc.height, 0.01);
  EXPECT_NE(platform::GetWindowFramebuffer(w), 0u);

  // Shrunk to fit the desktop, it is drawn as it is again.
  platform::ResizeWindow(w, 64, 48);
  ASSERT_TRUE(platform::GetWindowPictureRect(w, &at.x, &at.y, &at.width, &at.height));
  EXPECT_EQ(at.width, 64);
  EXPECT_EQ(at.height, 48);
  EXPECT_EQ(platform::GetWindowFramebuffer(w), 0u);
  // Drawing goes straight to the window again, so the draw buffer is the default framebuffer's
  // back buffer and no longer a colour attachment.
  EXPECT_EQ(platform::GetWindowDrawBuffer(w), static_cast<unsigned>(GL_BACK));
  platform::DeleteGLContext(context);
  platform::DestroyWindow(w);

  // A side no picture can have is refused, and says why.
  desc.width = platform::kMaxPictureSide + 1;
  // The height is unchanged from the window that was created above, so the new width is what
  // causes the refusal.
  EXPECT_EQ(platform::CreateWindow(desc), nullptr);
  EXPECT_STRNE(platform::LastWindowError(), "");
}

TEST_F(PlatformWindow, GammaRampIsRememberedWhereTheDisplayCannotTakeIt) {
  uint16_t ramp[3][256];
  for (int i = 0; i < 256; ++i) {
    // The three channels differ, one rising, one falling and one constant, so a mix-up between
    // them would show in the comparison.
    ramp[0][i] = static_cast<uint16_t>(i << 8);
    ramp[1][i] = static_cast<uint16_t>((255 - i) << 8);
    ramp[2][i] = 0x8000;
  }
  // Without a window the ramp can only be remembered.
  ASSERT_TRUE(platform::SetGammaRamp(nullptr, ramp[0], ramp[1], ramp[2]));
  EXPECT_FALSE(platform::GammaRampReachedDisplay());
  // Zeroed first, so a match can only come from values the call wrote.
  uint16_t back[3][256] = {};
  ASSERT_TRUE(platform::GetGammaRamp(nullptr, back[0], back[1], back[2]));
  // The three rows lie one after the other in memory, so a single comparison covers all 768
  // entries.
  EXPECT_EQ(0, std::memcmp(ramp, back, sizeof(ramp)));
}

TEST_F(PlatformWindow, ClassNameAndIdNameTheWindowWhileItExists) {
  platform::WindowDesc desc;
  desc.width = 32;
  desc.height = 32;
  desc.className = "TESTWNDCLS";
  platform::Window* named = platform::CreateWindow(desc);
  ASSERT_NE(named, nullptr) << platform::LastWindowError();
  // The same description is used again without a class name, which must read back as an empty
  // string and not as a null pointer.
  desc.className = nullptr;
  platform::Window* plain = platform::CreateWindow(desc);
  ASSERT_NE(plain, nullptr) << platform::LastWindowError();

  EXPECT_STREQ(platform::GetWindowClassName(named), "TESTWNDCLS");
  EXPECT_STREQ(platform::GetWindowClassName(plain), "");
  const uint32_t id = platform::GetWindowId(named);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, platform::GetWindowId(plain));

  platform::DestroyWindow(named);
  // The pointer now names a window that is gone. The lookups must answer 0 and an empty string for
  // it, while the other window still exists.
  EXPECT_EQ(platform::GetWindowId(named), 0u);
  EXPECT_STREQ(platform::GetWindowClassName(named), "");
  platform::DestroyWindow(plain);
}

struct CloseRecorder {
  int closes = 0;
  int sysKeys = 0;
};

// Keeps the close message from the default handler, so a request to close is counted without
// ending the window. All else is passed on, key messages included, because it is the default
// handling of Alt+F4 that produces the close.
intptr_t RecordCloseHandler(platform::Window* window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam, void* userData) {
  auto* record = static_cast<CloseRecorder*>(userData);
  if (message == platform::kMessageClose) {
    ++record->closes;  // answered: the window stays
    return 0;
  }
  if (message == platform::kMessageSysKeyDown) ++record->sysKeys;
  return platform::DefaultWindowHandler(window, message, wParam, lParam);
}

// The queue is pumped between minimising and raising, so whatever minimising posted has been
// handled before the window is checked. The size must come back as it was created.
TEST_F(PlatformWindow, AMinimisedWindowStaysAndComesBackWhenRaised) {
  platform::WindowDesc desc;
  desc.width = 48;
  desc.height = 40;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr) << platform::LastWindowError();
  platform::ShowWindow(w);
  platform::MinimizeWindow(w);
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(w, &m)) platform::DispatchWindowMessage(m);
  EXPECT_TRUE(platform::IsWindowAlive(w));
  platform::RaiseWindow(w);
  int width = 0, height = 0;
  EXPECT_TRUE(platform::GetWindowClientSize(w, &width, &height));
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 40);
  platform::DestroyWindow(w);
  // A window that is gone, and none at all, are left alone.
  platform::MinimizeWindow(w);
  // Nothing is compared here: the test passes if the calls return.
  platform::MinimizeWindow(nullptr);
}

TEST_F(PlatformWindow, DefaultHandlingOfAltF4AsksTheWindowToClose) {
  constexpr int kAlt = 0x38, kF4 = 0x3E, kX = 0x2D;
  platform::IgnoreDesktopInput(true);
  CloseRecorder record;
  platform::WindowDesc desc;
  desc.width = 32;
  desc.height = 32;
  desc.handler = RecordCloseHandler;
  desc.userData = &record;
  platform::Window* w = platform::CreateWindow(desc);
  ASSERT_NE(w, nullptr) << platform::LastWindowError();
  auto pump = [&] {
    platform::WindowMessage m;
    while (platform::PeekWindowMessage(w, &m)) platform::DispatchWindowMessage(m);
  };

  // F4 alone and Alt+X are plain keys to the default handling.
  platform::InjectKeyEvent(w, kF4, true);
  platform::InjectKeyEvent(w, kF4, false);
  // Alt goes down here and stays down across X and the later F4 press, until it is released near
  // the end.
  platform::InjectKeyEvent(w, kAlt, true);
  platform::InjectKeyEvent(w, kX, true);
  platform::InjectKeyEvent(w, kX, false);
  pump();
  // F4 has been pressed without Alt, and Alt with another key, so neither half of the combination
  // is enough.
  EXPECT_EQ(record.closes, 0);

  platform::InjectKeyEvent(w, kF4, true);
  pump();
  EXPECT_EQ(record.closes, 1);
  // The handler answered the close message itself, so the window must have survived it.
  EXPECT_TRUE(platform::IsWindowAlive(w));
  platform::InjectKeyEvent(w, kF4, false);
  platform::InjectKeyEvent(w, kAlt, false);
  pump();
  // X and F4 alone make two, so the bound holds whether or not the press of Alt is counted as
  // well.
  EXPECT_GE(record.sysKeys, 2);  // Alt itself, X and F4 came as system keys

  platform::DestroyWindow(w);
  platform::IgnoreDesktopInput(false);
}

TEST(PlatformClock, TickCountAdvancesAcrossASleep) {
  const uint64_t t0 = platform::MonotonicNanoseconds();
  const uint32_t ms0 = platform::TickCountMilliseconds();
  platform::SleepMilliseconds(30);
  // 30 ms are 30,000,000 ns; the sleep may last longer but not shorter.
  EXPECT_GE(platform::MonotonicNanoseconds() - t0, 30000000u);
  // The 32-bit count wraps around, and the unsigned difference stays right when it does: from
  // 0xFFFFFFF0 to 0x0000000E is 30. One millisecond less than the sleep is accepted, as the count
  // holds whole milliseconds only.
  EXPECT_GE(static_cast<uint32_t>(platform::TickCountMilliseconds() - ms0), 29u);
}

TEST(PlatformThread, PriorityOfAnotherThreadCanBeLowered) {
  // Zero means the worker has not yet reported its id; the main thread waits until it changes.
  std::atomic<int> id{0};
  std::atomic<bool> done{false};
  // The worker uses id and done by reference, so it has to be joined before they go out of scope.
  std::thread t([&] {
    id = platform::CurrentThreadId();
    while (!done) platform::SleepMilliseconds(1);
  });
  while (id == 0) platform::YieldThread();
  EXPECT_NE(id.load(), platform::CurrentThreadId());
  // The worker is still looping at this point, because done is set only after the checks; the id
  // must belong to a living thread.
  EXPECT_TRUE(platform::SetThreadPriority(id, platform::ThreadPriority::Idle));
  EXPECT_EQ(platform::GetThreadPriority(id), platform::ThreadPriority::Idle);
  // The calling thread keeps its own priority.
  EXPECT_EQ(platform::GetThreadPriority(platform::CurrentThreadId()),
            platform::ThreadPriority::Normal);
  // Has to come before the join, which would otherwise wait forever for the worker's loop.
  done = true;
  t.join();
  EXPECT_FALSE(platform::SetThreadPriority(0, platform::ThreadPriority::Idle));
}

}  // namespace
