/*
 * Opens, resizes, restores and refuses screens, and compares what the layer reports with what
 * OpenGL and the platform say. OGWSetScreen both reads the mode and writes the obtained format
 * back into it, so tests look at the mode again after the call. A result of 0 means the request
 * was met, and VERR_WRONGMODE that a screen is there but differs from the request. Other codes
 * stand for refusals. Most checks need a current context, which is why glGetString serves as the
 * probe for one.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "OGWTestSupport.h"
#include "ostbase71/graphics/window/OGW.h"
#include "platform/Display.h"
#include "platform/GLContext.h"
#include "platform/Window.h"

namespace {

using ogwtest::OGWLayer;
using ogwtest::WindowedMode;

TEST(OGWStartUp, SecondInitializeIsRefusedUntilShutDown) {
  ASSERT_EQ(OGWInitialize("t", nullptr, nullptr), 0);
  EXPECT_EQ(OGWInitialize("t", nullptr, nullptr), OGWERR_INITIALIZED);
  OGWDontQuit(1);
  OGWDeInitialize();
  OGWDontQuit(0);
  EXPECT_EQ(OGWInitialize("t", "", nullptr), 0);
  OGWDeInitialize();
  ogwtest::DrainMessages();
}

TEST(OGWStartUp, SetSizeWithoutWindowReportsNoWindow) {
  ASSERT_EQ(OGWInitialize("t", nullptr, nullptr), 0);
  // Both forms, with and without the fourth argument, must fail the same way when no screen has
  // been set.
  EXPECT_EQ(OGWSetSize(800, 600, 0), VERR_NOWINDOW);
  EXPECT_EQ(OGWSetSize(800, 600, 1, 60), VERR_NOWINDOW);
  OGWDeInitialize();
}

TEST_F(OGWLayer, OpenGLWindowGetsACurrentContextAndTheFormatObtained) {
  OGWMode_t mode = WindowedMode(640, 480);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* window = OGWGetWindow();
  ASSERT_NE(window, nullptr);
  // glGetString gives null when no context is current, so a renderer name proves that OGWSetScreen
  // made one current.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(renderer, nullptr);
  EXPECT_GT(std::strlen(renderer), 0u);

  GLint red = 0, green = 0, blue = 0, depth = 0;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  // The mode must now hold the sizes of the context obtained, not the ones asked for.
  EXPECT_EQ(mode.redBits, red);
  EXPECT_EQ(mode.greenBits, green);
  EXPECT_EQ(mode.blueBits, blue);
  EXPECT_EQ(mode.depthBits, 24);
  EXPECT_EQ(mode.depthBits, depth);
  EXPECT_EQ(mode.doubleBuffer, 1);
  // Blue lies lowest, then green, then red. With 8 bits for each colour the shifts are 0, 8 and
  // 16.
  EXPECT_EQ(mode.blueShift, 0);
  EXPECT_EQ(mode.greenShift, mode.blueBits);
  EXPECT_EQ(mode.redShift, mode.blueBits + mode.greenBits);

  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(window, &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Elements 2 and 3 of the viewport are its width and height.
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
}

TEST_F(OGWLayer, ContextDrawsIntoTheWindow) {
  OGWMode_t mode = WindowedMode(640, 480);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  // Reads a pixel from the middle before OGWUpdateScreen, because the back buffer's contents are
  // undefined once it has been swapped.
  glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153; the tolerance of 1 allows for rounding.
  EXPECT_NEAR(pixel[0], 51, 1);
  EXPECT_NEAR(pixel[1], 102, 1);
  EXPECT_NEAR(pixel[2], 153, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  OGWUpdateScreen();  // presents it
}

// Each request is set on a window without context, so the format is chosen
// afresh; whatever the display gives must be what the mode reports, and any
// shortfall must be reported as VERR_WRONGMODE.
TEST_F(OGWLayer, EveryRequestReportsWhatTheContextHas) {
  struct Request {
    const char* name;
    int depth, stencil, doubleBuffer, accelerated;
  };
  constexpr Request kRequests[] = {
      {"24 depth", 24, 0, 1, 0},        {"16 depth", 16, 0, 1, 0},
      {"no depth", 0, 0, 1, 0},         {"24 depth 8 stencil", 24, 8, 1, 0},
      {"single buffered", 24, 0, 0, 0}, {"accelerated", 24, 0, 1, 1},
  };
  for (const Request& r : kRequests) {
    SCOPED_TRACE(r.name);
    OGWRestoreScreen();  // drops the context, so the next format is new
    OGWMode_t mode = WindowedMode(320, 240);
    mode.depthBits = r.depth;
    mode.stencilBits = r.stencil;
    mode.doubleBuffer = r.doubleBuffer;
    mode.accelerated = r.accelerated;
    const long result = OGWSetScreen(&mode, nullptr);
    // Either result leaves a usable context, so the checks go on. Any other result stops the test
    // before it calls OpenGL without one.
    ASSERT_TRUE(result == 0 || result == VERR_WRONGMODE) << result;
    // Starts at -1, so a query that writes nothing cannot pass for a depth or stencil of 0 bits.
    GLint depth = -1, stencil = -1;
    GLboolean doubleBuffer = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_EQ(mode.depthBits, depth);
    EXPECT_EQ(mode.stencilBits, stencil);
    EXPECT_EQ(mode.doubleBuffer, doubleBuffer ? 1 : 0);
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // llvmpipe is Mesa's software renderer, so a mode on it must not claim to be accelerated.
    if (renderer.find("llvmpipe") != std::string::npos) {
      EXPECT_EQ(mode.accelerated, 0);
    }
    // The depth must match exactly, so 24 bits for a request of 16 counts as a shortfall. The
    // stencil counts only when some was asked for and none came, so unrequested stencil bits are
    // no shortfall. Acceleration counts only when it was asked for and is missing.
    const bool shortfall = depth != r.depth || (r.stencil > 0 && stencil == 0) ||
                           (doubleBuffer ? 1 : 0) != r.doubleBuffer ||
                           (r.accelerated && !mode.accelerated);
    EXPECT_EQ(result, shortfall ? VERR_WRONGMODE : 0);
  }
}

TEST_F(OGWLayer, NullModeRestoresAndReportsNoScreenMode) {
  platform::DisplayMode before, after;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&before));
  // Without a mode the call goes back to the desktop and still returns an error code, so this code
  // is the expected outcome here.
  EXPECT_EQ(OGWSetScreen(nullptr, nullptr), VERR_NOSCREENMODE);
  EXPECT_EQ(OGWGetWindow(), nullptr);
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&after));
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
}

TEST_F(OGWLayer, Direct3DModesAreRefusedBeforeAnythingOpens) {
  struct Case {
    const char* name;
    int openGL, fullScreen, direct3DMode;
  };
  constexpr Case kCases[] = {
      {"windowed Direct3D device", 0, 0, 0},
      {"full screen through Direct3D", 1, 1, 1},
      {"full-screen Direct3D device", 0, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OGWMode_t mode = WindowedMode(640, 480);
    // Leaving OpenGL off is refused both windowed and full screen; the middle case shows that
    // direct3DMode is refused even with OpenGL on.
    mode.openGL = c.openGL;
    mode.fullScreen = c.fullScreen;
    mode.direct3DMode = c.direct3DMode;
    EXPECT_EQ(OGWSetScreen(&mode, nullptr), OGWERR_NOD3D);
    // Checked in each round, so a refusal that left a window behind would show at the case that
    // caused it.
    EXPECT_EQ(OGWGetWindow(), nullptr);
  }
}

TEST_F(OGWLayer, SetSizeResizesTheWindowAndKeepsItsContext) {
  OGWMode_t mode = WindowedMode(640, 480);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* window = OGWGetWindow();
  EXPECT_EQ(OGWSetSize(800, 600, 0), 0);
  // The same handle shows that the window was resized in place and not replaced.
  EXPECT_EQ(OGWGetWindow(), window);
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(window, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  ASSERT_NE(glGetString(GL_RENDERER), nullptr);
  GLint viewport[4] = {};
  // OpenGL does not move the viewport when a window changes size, so the layer has to set it to
  // 800 x 600 itself.
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
}

TEST_F(OGWLayer, SizeChangeAfterRestoreGetsANewContext) {
  OGWMode_t mode = WindowedMode(640, 480);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  OGWRestoreScreen();  // the window stays, its context goes
  // The size is the one the window already has. The call must still do its work, because the
  // context is gone and has to be made again.
  EXPECT_EQ(OGWSetSize(640, 480, 0), 0);
  EXPECT_NE(glGetString(GL_RENDERER), nullptr);
}

TEST_F(OGWLayer, SecondWindowedScreenReusesTheWindowAndDoesNotQuit) {
  OGWMode_t mode = WindowedMode(640, 480);
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  platform::Window* first = OGWGetWindow();
  OGWMode_t again = WindowedMode(400, 300);
  ASSERT_EQ(OGWSetScreen(&again, nullptr), 0);
  EXPECT_EQ(OGWGetWindow(), first);
  // A quit or destroy message left over from changing the screen would surface within these pumps.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(OGWProcessMessage(), 0);
  EXPECT_FALSE(ogwtest::Saw(WM_DESTROY));
}

TEST_F(OGWLayer, FullScreenAtTheDesktopSize) {
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  OGWMode_t mode = WindowedMode(desktop.width, desktop.height);
  // Takes the desktop's own size and colour depth, so the request is for a mode that the display
  // is already showing.
  mode.colorBits = desktop.bitsPerPixel;
  mode.fullScreen = 1;
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  EXPECT_TRUE(platform::IsFullScreen(OGWGetWindow()));
  EXPECT_NE(glGetString(GL_RENDERER), nullptr);
  OGWRestoreScreen();
  // The window outlives the restore and only leaves full screen.
  EXPECT_FALSE(platform::IsFullScreen(OGWGetWindow()));
}

TEST_F(OGWLayer, RefreshRateTheDisplayLacksIsDroppedAndReported) {
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  OGWMode_t mode = WindowedMode(desktop.width, desktop.height);
  mode.colorBits = desktop.bitsPerPixel;
  mode.fullScreen = 1;
  mode.refreshRate = 12345;
  // An unknown rate does not stop the screen from opening. The window goes full screen, the rate
  // in the mode becomes 0, and the result tells the caller of the change.
  EXPECT_EQ(OGWSetScreen(&mode, nullptr), VERR_WRONGMODE);
  EXPECT_EQ(mode.refreshRate, 0);
  EXPECT_TRUE(platform::IsFullScreen(OGWGetWindow()));
}

// Tells whether the layer lists a size at any colour depth or rate. The list belongs to the
// caller, who frees it; it starts zeroed, so freeing is harmless if the query fills in nothing.
// The check inside is an EXPECT because ASSERT cannot be used in a function that returns a value.
bool ModeListed(int width, int height) {
  OGWModeList_t list{};
  EXPECT_EQ(OGWQueryScreenModes(&list), 0);
  bool found = false;
  for (int i = 0; i < list.count; ++i) {
    found |= list.modes[i].width == width && list.modes[i].height == height;
  }
  std::free(list.modes);
  return found;
}

TEST_F(OGWLayer, FullScreenSizeTheDisplayLacksIsScaledIntoIt) {
  // If the display did list this size, the mode would be set directly and the scaling would go
  // untested.
  ASSERT_FALSE(ModeListed(1001, 701));
  OGWMode_t mode = WindowedMode(1001, 701);
  mode.fullScreen = 1;
  ASSERT_EQ(OGWSetScreen(&mode, nullptr), 0);
  EXPECT_TRUE(platform::IsFullScreen(OGWGetWindow()));
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(OGWGetWindow(), &width, &height));
  // The application sees the size it asked for, not the size of the display the picture is scaled
  // to.
  EXPECT_EQ(width, 1001);
  EXPECT_EQ(height, 701);
  EXPECT_EQ(mode.doubleBuffer, 1);  // the window's buffers, not the scaled picture's
  EXPECT_EQ(mode.colorBits, 32);    // the depth asked stays, whatever the desktop's is

  // A rate the display does not list for the size is dropped and reported.
  mode.refreshRate = 12345;
  // Only the rate has changed since the call that returned 0, so the new result comes from the
  // rate alone.
  EXPECT_EQ(OGWSetScreen(&mode, nullptr), VERR_WRONGMODE);
  EXPECT_EQ(mode.refreshRate, 0);

  // A size no display can show fails; OGWSetSize then falls back to 640 x
  // 480 once.
  OGWMode_t huge = WindowedMode(platform::kMaxPictureSide + 1, 701);
  huge.fullScreen = 1;
  EXPECT_EQ(OGWSetScreen(&huge, nullptr), VERR_NOSCREENMODE);
  // OGWSetSize needs a window to work on and reports VERR_NOWINDOW without one, so a working
  // screen is set first.
  OGWMode_t windowed = WindowedMode(640, 480);
  ASSERT_EQ(OGWSetScreen(&windowed, nullptr), 0);
  // The fallback succeeds, yet it is reported as VERR_WRONGMODE because the caller did not get the
  // size asked for.
  EXPECT_EQ(OGWSetSize(platform::kMaxPictureSide + 1, 701, 1), VERR_WRONGMODE);
  ASSERT_TRUE(platform::GetWindowClientSize(OGWGetWindow(), &width, &height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST_F(OGWLayer, ModeListHoldsTheDesktopModeAsOpenGLRecords) {
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::GetDesktopDisplayMode(&desktop));
  OGWModeList_t list{};
  ASSERT_EQ(OGWQueryScreenModes(&list), 0);
  ASSERT_GT(list.count, 0);
  ASSERT_NE(list.modes, nullptr);
  bool desktopFound = false;
  for (int i = 0; i < list.count; ++i) {
    const OGWMode_t& m = list.modes[i];
    EXPECT_EQ(m.openGL, 1);
    EXPECT_EQ(m.fullScreen, 0);
    // The bitwise or is 0 only when all three fields are 0.
    EXPECT_EQ(m.reserved[0] | m.reserved[1] | m.reserved[2], 0);
    // Gathers matches over the whole list, since the desktop's mode may stand anywhere in it.
    desktopFound |= m.width == desktop.width && m.height == desktop.height &&
                    m.colorBits == desktop.bitsPerPixel;
  }
  EXPECT_TRUE(desktopFound);
  std::free(list.modes);
}

TEST_F(OGWLayer, AdoptedWindowGetsTheFormatAndOutlivesTheLayer) {
  platform::PixelFormatRequest plain;
  // The window starts with a format without depth, so the 24 bits found later must come from the
  // layer's own choice of format. The description points to this request, which must live until
  // the window has been created.
  plain.depthBits = 0;
  platform::WindowDesc desc;
  desc.title = "caller's window";
  desc.width = 300;
  desc.height = 200;
  desc.pixelFormat = &plain;
  platform::Window* own = platform::CreateWindow(desc);
  ASSERT_NE(own, nullptr) << platform::LastWindowError();

  OGWMode_t mode = WindowedMode(320, 240);
  mode.ownWindow = 1;
  mode.stencilBits = 8;
  const long result = OGWSetScreen(&mode, own);
  // The display may be unable to give exactly this format, so a reported difference is accepted;
  // the checks below set the minimum.
  EXPECT_TRUE(result == 0 || result == VERR_WRONGMODE) << result;
  EXPECT_EQ(OGWGetWindow(), own);
  EXPECT_GE(mode.stencilBits, 8);
  EXPECT_EQ(mode.depthBits, 24);
  int width = 0, height = 0;
  ASSERT_TRUE(platform::GetWindowClientSize(own, &width, &height));
  // The adopted window has been resized from 300 x 200 to the 320 x 240 of the mode.
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);

  OGWDeInitialize();
  EXPECT_TRUE(platform::IsWindowAlive(own));  // the caller's, not the layer's
  platform::DestroyWindow(own);
}

TEST_F(OGWLayer, AdoptingAWindowThatDoesNotExistReportsNoWindow) {
  OGWMode_t mode = WindowedMode(320, 240);
  mode.ownWindow = 1;
  // The address of a plain int is not null, so the layer has to find out that no such window
  // exists instead of just testing for null.
  int notAWindow = 0;
  EXPECT_EQ(OGWSetScreen(&mode, reinterpret_cast<platform::Window*>(&notAWindow)), VERR_NOWINDOW);
}

}  // namespace
