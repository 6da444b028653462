// Video modes on a window of the test's own: the first mode, a change of
// size with the objects made before it, the failure codes and the headless
// rendering after them, the safe mode, and a driver probe before start-up.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71/graphics/window/OGW.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/EngineFixture.h"
#include "ostra71_test/GLWindow.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"
#include "render/gl/OstGL.h"
#include "render/gl/OstGLBackend.h"
#include "render/gl/OstGLDebug.h"
#include "render/headless/OstHeadlessBackend.h"

// POSIX leaves this declaration to the program; the test without a display copies its entries for
// the child process.
extern char** environ;

namespace video_mode_test {

// The failures SetMode and DefineViewport give.
bool IsFailureCode(int code) {
  return code == -403 || code == -1002 || code == -2001 || code == -402 || code == -1;
}

// -401 counts as success: a mode is running, but not quite the one asked for, so callers that need
// exact values check them separately.
bool IsSuccessCode(int code) {
  return code == 0 || code == -401;
}

// A display mode no screen can show, not even scaled.
constexpr int kImpossible = platform::kMaxPictureSide + 1;

// An 8 x 8 uncompressed 24-bit TGA of one colour.
image_test::Bytes PlainTga(uint8_t r, uint8_t g, uint8_t b) {
  // TGA stores a pixel as blue, green, red, hence the order of the pushes. The 64 pixels add 192
  // bytes after the header.
  image_test::Bytes t = image_test::TgaHeader(8, 8);
  for (int i = 0; i < 64; ++i) t.push_back(b), t.push_back(g), t.push_back(r);
  return t;
}

// Runs until the queue is empty, so that messages for a window already destroyed do not reach the
// next test or the next start of the video.
void DrainWindowMessages() {
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
}

// Looks at the back end of the moment; SetMode and DeInit can replace it, so the answer must be
// asked for again after them.
bool RendersWithGL() {
  return OstIsGLBackend(OstraGetState().backend.get());
}

// The screen as WriteScreenToBuffer gives it, and its pixels by screen
// position (top-left origin).
struct Screen {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const {
    // The rows lie bottom-up in the buffer, so y is flipped: in 640 x 480, At(20, 20) reads row
    // 459, byte (459 * 640 + 20) * 3 = 881340. The coordinates are not checked and must lie inside
    // the screen.
    return &rgb[(static_cast<size_t>(height - 1 - y) * width + static_cast<size_t>(x)) * 3];
  }
};

// Reads the whole screen; the tests call it after a render and before UpdateScreen shows the
// frame. A failed read is reported without ending the test, and the zero fill then leaves black
// pixels for the checks that follow.
Screen ReadScreen(int width, int height) {
  Screen s;
  s.width = width, s.height = height;
  s.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, width, height, s.rgb.data()), 1);
  return s;
}

void ExpectColour(const unsigned char* p, int r, int g, int b, int tolerance, const char* what) {
  EXPECT_NEAR(p[0], r, tolerance) << what;
  EXPECT_NEAR(p[1], g, tolerance) << what;
  EXPECT_NEAR(p[2], b, tolerance) << what;
}

// A 20 x 20 unit square facing the camera, in world space, of one colour.
std::unique_ptr<OstMeshBuffer_cl> FacingSquare(const OstVector_cl& centre, const uint8_t* rgba) {
  OstMBVertexDescriptor_t d;
  // Must agree with the struct V below: three floats take bytes 0 to 11, the four colour bytes
  // start at 12, and a vertex is 16 bytes long.
  d.stride = 16, d.posOffset = 0, d.colorOffset = 12;
  struct V {
    float p[3];
    uint8_t c[4];
  };
  auto b = std::make_unique<OstMeshBuffer_cl>(d, 6, OST_MB_PRIMTYPE_TRILIST);
  V* v = static_cast<V*>(b->LockVertices());
  // Offsets in y and z only, since the camera looks along x. The two triangles share no vertices,
  // so the corners (-10, -10) and (10, 10) appear twice, which makes six vertices.
  const float yz[6][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, -10}, {10, 10}, {-10, 10}};
  for (int i = 0; i < 6; ++i) {
    v[i].p[0] = centre.x, v[i].p[1] = centre.y + yz[i][0], v[i].p[2] = centre.z + yz[i][1];
    for (int k = 0; k < 4; ++k) v[i].c[k] = rgba[k];
  }
  b->UnLockVertices();
  b->SetPrimitiveCount(2);
  b->SetUseProjectionMatrix(true);
  return b;
}

// Starts the engine and the video but sets no mode: each test makes its own SetMode call on
// m_window. The fixture owns that window, and the video only borrows it.
class VideoMode : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    files_->files["red.tga"] = PlainTga(255, 0, 0);
    EngineTest::SetUp();
    // A fatal failure inside the base SetUp only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    platform::WindowDesc desc;
    desc.title = "Video mode test";
    desc.width = 320;
    desc.height = 240;
    m_window = platform::CreateWindow(desc);
    REQUIRE_ENVIRONMENT(m_window != nullptr, "no display for an OpenGL window");
    ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
    // The camera at the origin looks along +x with +y to its left.
    Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl());
  }

  // The order matters: the engine goes while the context that holds its textures and buffers still
  // exists, then the video, and the window last. GoogleTest also calls this when SetUp failed, so
  // m_window may be null. The blanking colour and the screen size are put back because the
  // renderer is global and the next test starts from them.
  void TearDown() override {
    Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
    EngineTest::TearDown();
    Ostra::Video.DeInit();
    Ostra::Renderer.SetScreenSize(800, 600);
    if (m_window) platform::DestroyWindow(m_window);
    DrainWindowMessages();
  }

  // The first mode, 640 x 480 windowed, with GL errors failing the test.
  void SetFirstMode() {
    // The assertions only leave this helper, so a caller has to check HasFatalFailure before it
    // goes on. The GL error check comes last because it needs the context that SetMode makes.
    const int code = Ostra::Video.SetMode(640, 480, 32, 24, 0, 0, m_window);
    ASSERT_TRUE(IsSuccessCode(code)) << code;
    ASSERT_TRUE(RendersWithGL());
    ostra_test::FailTestOnGLErrors();
  }

  // Asks the platform for the size rather than the engine, so a mode that was recorded but never
  // applied to the window is noticed.
  void ExpectClientSize(int width, int height) const {
    int w = 0, h = 0;
    ASSERT_TRUE(platform::GetWindowClientSize(m_window, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
  }

  // Needs the running engine, which loads the picture from files_. The 8 x 8 picture is stretched
  // to 20 x 20, so a mask at (10, 10) has its middle at (20, 20), where the tests read it. The
  // caller must keep the mask for as long as it is to be drawn.
  static std::unique_ptr<OstScreenMask_cl> RedMask(int x, int y) {
    auto m = std::make_unique<OstScreenMask_cl>();
    EXPECT_EQ(m->LoadFromFile("red.tga"), 1);
    m->SetPos(static_cast<float>(x), static_cast<float>(y));
    m->SetTargetSize(20, 20);
    return m;
  }

  // Built with the fixture object, before SetUp, and destroyed after TearDown, so the files in
  // memory outlast the engine that reads them.
  image_test::ScopedMemoryManager files_;
  platform::Window* m_window = nullptr;
};

TEST_F(VideoMode, TheFirstModeSizesTheWindowAndGivesACompatibilityContext) {
  const int code = Ostra::Video.SetMode(640, 480, 32, 24, 0, 0, m_window);
  EXPECT_TRUE(IsSuccessCode(code)) << code;
  ExpectClientSize(640, 480);
  EXPECT_TRUE(RendersWithGL());
  OstGLContextInfo info;
  EXPECT_EQ(OstGLCheckContext(info), 0) << info.version;
  EXPECT_TRUE(info.compatibilityProfile) << info.version;
  // Version 3.3 gives 33 and 4.6 gives 46, so one comparison covers both numbers as long as the
  // minor one stays below 10.
  EXPECT_GE(info.major * 10 + info.minor, 33) << info.version;
  EXPECT_TRUE(Ostra::Video.HasMode());
  EXPECT_EQ(Ostra::Video.GetMode().width, 640);
  EXPECT_EQ(Ostra::Video.GetMode().height, 480);
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 640);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 480);
  // The screen information is the context's own.
  const OstGLScreenInfo_t screen = Ostra::Video.GetGLScreenInfo();
  ASSERT_NE(screen.vendor, nullptr);
  ASSERT_NE(screen.renderer, nullptr);
  EXPECT_EQ(info.vendor, screen.vendor);
  EXPECT_EQ(info.renderer, screen.renderer);
}

TEST_F(VideoMode, AChangeOfSizeKeepsTheObjectsAndTheViewFollows) {
  SetFirstMode();
  if (HasFatalFailure()) return;
  const uint8_t green[4] = {0, 255, 0, 255};
  // A point ahead, to the left and up: it moves on the screen with its size.
  const OstVector_cl ahead(500, 100, 50);
  auto square = FacingSquare(ahead, green);
  // The square's vertices already hold world coordinates, so the object sits at the origin and
  // moves nothing.
  OstMeshBufferObject_cl object(square.get(), OstVector_cl());
  object.SetOrder(0x200000, 0);
  auto mask = RedMask(10, 10);
  Ostra::RenderScene();
  {
    // f = 640 * 160 / 320 = 320: x = 320 - 320 * 100 / 500, y = 240 - 320 * 50 / 500.
    float x = 0, y = 0;
    ASSERT_EQ(Ostra::World.Project2D(ahead, x, y), 1);
    // 320 - 64 and 240 - 32: both offsets are subtracted because +y points left and +z up, while
    // screen x grows to the right and y downwards.
    EXPECT_FLOAT_EQ(x, 256.0f);
    EXPECT_FLOAT_EQ(y, 208.0f);
    const Screen s = ReadScreen(640, 480);
    ExpectColour(s.At(256, 208), 0, 255, 0, 0, "the square at 640 x 480");
    ExpectColour(s.At(20, 20), 255, 0, 0, 0, "the mask at 640 x 480");
  }
  Ostra::Video.UpdateScreen();

  // The window is resized first, because DefineViewport takes the size the window has; without
  // this call it would answer -401 and keep 640 x 480, as the next test shows.
  ASSERT_EQ(OGWSetSize(800, 600, 0), 0);
  EXPECT_EQ(Ostra::Display.DefineViewport(800, 600, 800, 600, 0, 0), 0);
  ExpectClientSize(800, 600);
  EXPECT_EQ(Ostra::Video.GetMode().width, 800);
  EXPECT_EQ(Ostra::Video.GetMode().height, 600);
  EXPECT_EQ(Ostra::Video.GetMode().colorBits, 32);
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 800);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 600);
  EXPECT_TRUE(RendersWithGL());
  EXPECT_STRNE(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  // The program's own drawing before the next render has the whole screen.
  GLint viewport[4] = {0, 0, 0, 0};
  // Read before any render, so it is DefineViewport that must have set the viewport; the second
  // query, after RenderScene, shows that a render leaves it whole.
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);

  // The mask moves to where the old screen did not reach; its texture and
  // the square's buffer are the ones made before the change.
  mask->SetPos(770, 570);
  Ostra::RenderScene();
  float x = 0, y = 0;
  ASSERT_EQ(Ostra::World.Project2D(ahead, x, y), 1);
  // f = 800 * 160 / 320 = 400: x = 400 - 400 * 100 / 500, y = 300 - 400 * 50 / 500.
  EXPECT_FLOAT_EQ(x, 320.0f);
  EXPECT_FLOAT_EQ(y, 260.0f);
  const Screen s = ReadScreen(800, 600);
  ExpectColour(s.At(320, 260), 0, 255, 0, 0, "the square where Project2D puts it");
  // The square is now about 16 pixels wide, 2 * 400 * 10 / 500, so around (320, 260) it ends far
  // from this point.
  ExpectColour(s.At(256, 208), 0, 0, 0, 0, "where the square was before");
  ExpectColour(s.At(780, 580), 255, 0, 0, 0, "the mask in the new part of the screen");
  ExpectColour(s.At(20, 20), 0, 0, 0, 0, "where the mask was");
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  // The read-back takes the new screen and nothing beyond it.
  std::vector<unsigned char> beyond(801 * 3);
  // One pixel wider than the screen, so the whole read is refused with 0. The buffer has room for
  // all 801 pixels even so.
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, 801, 1, beyond.data()), 0);
}

TEST_F(VideoMode, DefineViewportTakesTheWindowsSizeAndRefusesSizesBelowOne) {
  SetFirstMode();
  if (HasFatalFailure()) return;
  // One bad side is enough: 0 x 600 and 800 x -1 are both refused, and the width read afterwards
  // must still be that of the first mode.
  EXPECT_EQ(Ostra::Display.DefineViewport(0, 600, 0, 600, 0, 0), -1);
  EXPECT_EQ(Ostra::Display.DefineViewport(800, -1, 800, -1, 0, 0), -1);
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 640);
  // The window was not resized: the engine keeps to the pixels it has and
  // says the mode differs.
  EXPECT_EQ(Ostra::Display.DefineViewport(1000, 700, 1000, 700, 0, 0), -401);
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 640);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 480);
  EXPECT_EQ(Ostra::Video.GetMode().width, 640);
}

TEST_F(VideoMode, AnImpossibleFirstModeFailsAndTheEngineRendersHeadless) {
  const int code = Ostra::Video.SetMode(kImpossible, kImpossible, 32, 24, 1, 0, m_window);
  EXPECT_TRUE(IsFailureCode(code)) << code;
  EXPECT_FALSE(RendersWithGL());
  EXPECT_FALSE(Ostra::Video.HasMode());
  EXPECT_FALSE(Ostra::Video.HasGLScreen());
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  // Taken after the failed SetMode, which leaves the headless back end in place. The state owns
  // the object, so this pointer must not be used after the later SetMode, which brings in the GL
  // one.
  const OstBackend_i* backend = OstraGetState().backend.get();
  Ostra::RenderScene();
  // A fatal check, because back() on an empty container is undefined.
  ASSERT_FALSE(OstGetHeadlessFrameRecords(backend)->empty());
  EXPECT_FALSE(OstGetHeadlessFrameRecords(backend)->back().masksOnly);
  Ostra::RenderScreenMasks();
  EXPECT_TRUE(OstGetHeadlessFrameRecords(backend)->back().masksOnly);
  // Compared with the count before the call, so the test does not depend on how many presents came
  // earlier.
  const int presents = OstGetHeadlessPresents(backend);
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(OstGetHeadlessPresents(backend), presents + 1);
  // The fill value shows that a refused read leaves the buffer alone; a buffer of zeros could not
  // tell that from a black screen.
  std::vector<unsigned char> rgb(64 * 48 * 3, 0xAB);
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, 64, 48, rgb.data()), 0);
  EXPECT_EQ(rgb[0], 0xAB);
  // The program may try again with a mode that exists.
  const int again = Ostra::Video.SetMode(640, 480, 32, 24, 0, 0, m_window);
  EXPECT_TRUE(IsSuccessCode(again)) << again;
  EXPECT_TRUE(RendersWithGL());
  ExpectClientSize(640, 480);
}

TEST_F(VideoMode, AFailedChangeKeepsTheModeThatWasRunning) {
  SetFirstMode();
  if (HasFatalFailure()) return;
  auto mask = RedMask(100, 100);
  Ostra::RenderScreenMasks();
  // The same request as in the test before, but with a mode already running: here the failure must
  // fall back to that mode and not to headless rendering.
  const int code = Ostra::Video.SetMode(kImpossible, kImpossible, 32, 24, 1, 0, m_window);
  EXPECT_TRUE(IsFailureCode(code)) << code;
  EXPECT_TRUE(RendersWithGL());
  EXPECT_TRUE(Ostra::Video.HasGLScreen());
  EXPECT_EQ(Ostra::Video.GetMode().width, 640);
  EXPECT_EQ(Ostra::Video.GetMode().height, 480);
  EXPECT_FALSE(Ostra::Video.GetMode().fullScreen);
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 640);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 480);
  ExpectClientSize(640, 480);
  // The context and the mask's texture are still there.
  Ostra::RenderScreenMasks();
  // The mask covers 100 to 120 both ways, so (110, 110) is its middle and (50, 50) lies well
  // outside it.
  const Screen s = ReadScreen(640, 480);
  ExpectColour(s.At(110, 110), 255, 0, 0, 0, "the mask after the failed change");
  ExpectColour(s.At(50, 50), 0, 0, 0, 0, "the clear screen");
}

TEST_F(VideoMode, TheSafeModeOf16ColourAnd16DepthBits) {
  const int code = Ostra::Video.SetMode(640, 480, 16, 16, 0, 0, m_window);
  ASSERT_TRUE(IsSuccessCode(code)) << code;
  ASSERT_TRUE(RendersWithGL());
  ostra_test::FailTestOnGLErrors();
  // Both success codes are accepted above, yet the recorded mode must give the 16 bits that were
  // asked for in either case.
  EXPECT_EQ(Ostra::Video.GetMode().colorBits, 16);
  EXPECT_EQ(Ostra::Video.GetMode().depthBits, 16);
  ExpectClientSize(640, 480);
  const uint8_t green[4] = {0, 255, 0, 255};
  // On the camera's axis, so it projects to the middle of the screen, (320, 240).
  auto square = FacingSquare(OstVector_cl(500, 0, 0), green);
  OstMeshBufferObject_cl object(square.get(), OstVector_cl());
  auto mask = RedMask(10, 10);
  // Blue tells the clear colour from the green square, the red mask and the black that a failed
  // read would leave.
  Ostra::Renderer.SetScreenBlanking(0, 0, 255, 0);
  Ostra::RenderScene();
  const Screen s = ReadScreen(640, 480);
  // Full channels survive 5 or 6 bits unchanged.
  ExpectColour(s.At(320, 240), 0, 255, 0, 0, "the square through the depth test");
  ExpectColour(s.At(20, 20), 255, 0, 0, 0, "the mask");
  ExpectColour(s.At(600, 20), 0, 0, 255, 0, "the clear colour");
}

// With no display, in a process of its own (started afresh by the test
// below, so it shares no display connection): Init and SetMode fail with
// their codes, and the engine runs on without video.
TEST(VideoModeChild, DISABLED_NoDisplay) {
  // The DISABLED_ prefix keeps this test out of ordinary runs, and the test below passes the flag
  // that lets it run. Started by hand on a machine with a display, it stops here.
  ASSERT_FALSE(platform::HasDisplay()) << "the child must run without a display";
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), -1001);
  platform::WindowDesc desc;
  desc.width = 640, desc.height = 480;
  platform::Window* window = platform::CreateWindow(desc);
  EXPECT_EQ(window, nullptr);
  // The window is null here, since none can be made without a display; SetMode has to answer that
  // with a code of its own.
  const int code = Ostra::Video.SetMode(640, 480, 32, 24, 0, 0, window);
  EXPECT_TRUE(IsFailureCode(code)) << code;
  EXPECT_EQ(code, -2001);
  EXPECT_FALSE(Ostra::Video.HasMode());
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().vendor, "Tarvex");
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  const OstBackend_i* backend = OstraGetState().backend.get();
  Ostra::RenderScene();
  Ostra::RenderScreenMasks();
  ASSERT_NE(OstGetHeadlessFrameRecords(backend), nullptr);
  // One record for each of the two render calls. Exact counts work here, and for the presents
  // below, because the process is fresh and nothing was drawn before.
  EXPECT_EQ(OstGetHeadlessFrameRecords(backend)->size(), 2u);
  Ostra::Video.UpdateScreen();
  EXPECT_EQ(OstGetHeadlessPresents(backend), 1);
  std::vector<unsigned char> rgb(64 * 48 * 3, 0xAB);
  EXPECT_EQ(Ostra::Game.WriteScreenToBuffer(0, 0, 64, 48, rgb.data()), 0);
  EXPECT_EQ(rgb[0], 0xAB);
  Ostra::DeInit();
  Ostra::Video.DeInit();
}

TEST(VideoModeFailure, NoDisplayInAFreshProcessGivesAFailureCodeAndRendersHeadless) {
  char exe[4096] = {};
  // readlink writes no terminating zero; the zeroed buffer and the size less one supply it. An
  // error gives -1, which the comparison catches as well.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  // The same environment without the display.
  std::vector<char*> env;
  // The pointers are borrowed from environ, not copied, so the environment must not change before
  // the spawn. The compared lengths include the equals sign, so only these two exact names are
  // dropped.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
      env.push_back(*e);
  // posix_spawn finds the end of the list by this null, as it does for argv.
  env.push_back(nullptr);
  // Must follow the child test's name: GoogleTest by default exits with 0 when a filter matches
  // nothing, and this test would then pass without running the child.
  std::string filter = "--gtest_filter=VideoModeChild.DISABLED_NoDisplay";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {exe, filter.data(), disabled.data(), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number itself rather than -1, so 0 is the only success.
  ASSERT_EQ(posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // WEXITSTATUS means something only after a normal exit, so a child ended by a signal must stop
  // the test here.
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's test failed (its output is above)";
}

// What the engine reports after starting on the window.
struct EngineReport {
  // Both codes start at 1, which is no success code, so a value never filled in cannot pass for a
  // good start.
  int initCode = 1, modeCode = 1;
  bool hasMode = false, glScreen = false, rendersWithGL = false, layerHasWindow = false;
  int width = 0, height = 0, rendererWidth = 0, rendererHeight = 0;
  std::string vendor, renderer;
  unsigned char pixel[3] = {0, 0, 0};
};

// Makes the same start for both runs of the probe test, so their reports can be compared field by
// field. The first run calls Init on top of the one in SetUp, the second after a DeInit, and both
// must give the same code.
EngineReport StartVideo(platform::Window* window) {
  EngineReport r;
  r.initCode = Ostra::Video.Init("Tarvex", "Tarvex", nullptr);
  r.modeCode = Ostra::Video.SetMode(640, 480, 32, 24, 0, 0, window);
  r.hasMode = Ostra::Video.HasMode();
  r.glScreen = Ostra::Video.HasGLScreen();
  r.rendersWithGL = RendersWithGL();
  r.layerHasWindow = OGWGetWindow() == window;
  r.width = Ostra::Video.GetMode().width;
  r.height = Ostra::Video.GetMode().height;
  r.rendererWidth = Ostra::Renderer.GetScreenWidth();
  r.rendererHeight = Ostra::Renderer.GetScreenHeight();
  const OstGLScreenInfo_t info = Ostra::Video.GetGLScreenInfo();
  // A std::string must not be built from a null pointer. The copies also keep the report usable
  // after the context is gone.
  r.vendor = info.vendor ? info.vendor : "(none)";
  r.renderer = info.renderer ? info.renderer : "(none)";
  Ostra::Renderer.SetScreenBlanking(10, 20, 30, 0);
  // With no masks loaded, this draws just the clear colour set above, which the middle pixel then
  // gives back. Without a mode, pixel stays black.
  Ostra::RenderScreenMasks();
  if (r.hasMode) Ostra::Game.WriteScreenToBuffer(320, 240, 1, 1, r.pixel);
  return r;
}

TEST_F(VideoMode, AProbeContextBeforeStartUpChangesNothingTheEngineReports) {
  const EngineReport reference = StartVideo(m_window);
  ASSERT_TRUE(reference.rendersWithGL);
  // Takes the video down and sets the renderer's size to 800 x 600, so the checks after the probe
  // can tell whether the probe changed either.
  Ostra::Video.DeInit();
  Ostra::Renderer.SetScreenSize(800, 600);

  // The probe: a window and a context of the window layer's own, the
  // driver's strings read, and both destroyed with the layer.
  ASSERT_EQ(OGWInitialize("Probe", "Tarvex", nullptr), 0);
  OGWDontQuit(1);
  OGWMode_t mode;
  // Clears the fields that are not set below, so the layer does not read leftover stack contents.
  std::memset(&mode, 0, sizeof mode);
  mode.width = 64, mode.height = 64, mode.colorBits = 32, mode.depthBits = 24;
  mode.openGL = 1, mode.doubleBuffer = 1;
  // With a null window the layer makes one of its own, and the check below makes sure it is not
  // the fixture's.
  const long probed = OGWSetScreen(&mode, nullptr);
  ASSERT_TRUE(probed == 0 || probed == VERR_WRONGMODE) << probed;
  ASSERT_NE(OGWGetWindow(), m_window);
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ASSERT_NE(vendor, nullptr);
  ASSERT_NE(renderer, nullptr);
  // Copied now because the driver owns the strings, and the context they came from is destroyed in
  // the next call.
  const std::string probeVendor = vendor, probeRenderer = renderer;
  OGWSetScreen(nullptr, nullptr);
  OGWDeInitialize();
  OGWDontQuit(0);
  DrainWindowMessages();

  // Before its own Init the engine has seen nothing of it.
  EXPECT_FALSE(Ostra::Video.HasMode());
  EXPECT_FALSE(Ostra::Video.HasGLScreen());
  EXPECT_FALSE(RendersWithGL());
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().vendor, "Tarvex");
  EXPECT_STREQ(Ostra::Video.GetGLScreenInfo().renderer, "headless");
  EXPECT_EQ(Ostra::Renderer.GetScreenWidth(), 800);
  EXPECT_EQ(Ostra::Renderer.GetScreenHeight(), 600);

  const EngineReport after = StartVideo(m_window);
  // The codes are compared with the first run and not with 0, since -401 is a success too.
  EXPECT_EQ(after.initCode, reference.initCode);
  EXPECT_EQ(after.modeCode, reference.modeCode);
  EXPECT_EQ(after.hasMode, reference.hasMode);
  EXPECT_EQ(after.glScreen, reference.glScreen);
  EXPECT_EQ(after.rendersWithGL, reference.rendersWithGL);
  EXPECT_EQ(after.layerHasWindow, reference.layerHasWindow);
  // Equality alone would also hold if neither run had given the layer the window.
  EXPECT_TRUE(after.layerHasWindow);
  EXPECT_EQ(after.width, reference.width);
  EXPECT_EQ(after.height, reference.height);
  EXPECT_EQ(after.rendererWidth, reference.rendererWidth);
  EXPECT_EQ(after.rendererHeight, reference.rendererHeight);
  EXPECT_EQ(after.vendor, reference.vendor);
  EXPECT_EQ(after.renderer, reference.renderer);
  ExpectColour(after.pixel, 10, 20, 30, 0, "the clear colour after the probe");
  ExpectColour(reference.pixel, 10, 20, 30, 0, "the clear colour without the probe");
  // The probe read the same driver the engine reports.
  EXPECT_EQ(after.vendor, probeVendor);
  EXPECT_EQ(after.renderer, probeRenderer);
}

}  // namespace video_mode_test
