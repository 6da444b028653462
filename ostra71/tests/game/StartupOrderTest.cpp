// The program's whole start-up and shut-down order, step by step: the calls
// before Ostra::Init, Init and what follows it, the video, the first frames,
// the frame loop and the shut-down, twice in one process: on the OpenGL back
// end, then pinned headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/game/OstraApp.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71/system/OstError.h"
#include "ostra71/system/OstFile.h"
#include "ostra71/system/OstTimer.h"
#include "ostra71/world/OstWorld.h"
#include "ostra71_test/GLWindow.h"
#include "ostra71_test/ModelFixture.h"
#include "ostra71_test/WorldFixture.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"
#include "render/gl/OstGLBackend.h"

namespace {

constexpr int kW = 320, kH = 240;

struct Log {
  std::vector<std::string> reports;
  int loadsFinished = 0;
};

int CollectReport(const char* text, int, void* user) {
  static_cast<Log*>(user)->reports.emplace_back(text);
  return 0;
}

void OnLoadStatus(float, int status, void* user) {
  if (status & OST_LOADWORLD_FINISHED) ++static_cast<Log*>(user)->loadsFinished;
}

// The program's application: counts its hook and runs the base step.
class App : public OstraApp {
 public:
  void OnRunGameLoop() override {
    ++hooks;
    OstraApp::OnRunGameLoop();
  }
  int hooks = 0;
};

// The game's module of entity classes, as the program registers it.
VModule& Module() {
  return ostra_test::g_worldTestModule;
}

void RunTheWholeOrder(bool headless) {
  SCOPED_TRACE(headless ? "pinned headless" : "OpenGL");
  platform::WindowDesc desc;
  desc.title = "start-up order";
  desc.width = kW, desc.height = kH;
  platform::Window* window = platform::CreateWindow(desc);
  REQUIRE_ENVIRONMENT(window != nullptr, "no display for the program's window");
  Log log;

  // Before Init: the report callback, the output and report status, the
  // file system, the vertex-buffer switch, the plug-in folder; and a
  // setter whose value must reach the back end once it runs.
  Ostra::Error.AddCallback(&CollectReport, &log);
  Ostra::Error.SetReportStatus(0);
  image_test::ScopedMemoryManager engineFiles;
  Ostra::Renderer.SetUseVertexBufferObject(false);
  Ostra::Renderer.SetScreenBlanking(40, 80, 120, 0);
  Ostra::AddPluginDirectory("plugins");

  OstraConfig_t config = OstraConfig_Default();
  config.iTextureDetail = 1;
  config.iBackend = headless ? 1 : 0;
  ASSERT_TRUE(Ostra::Init(&config));
  EXPECT_FALSE(Ostra::Renderer.GetUseVertexBufferObject()) << "a setter before Init is kept";
  EXPECT_EQ(Ostra::Renderer.GetTextureDetail(), 1) << "the record reaches the renderer";

  // After Init: the program's own manager, the heightfield cache switch and
  // the status callback, the renderer setters, the module, the trace flag,
  // slow motion.
  auto* gameFiles = new image_test::MemoryStreamManager;
  gameFiles->AddRef();
  for (const char* model : {"box.o3o"})
    gameFiles->files[std::string("mod:Models/") + model] = ostra_test::ReadBuiltModel(model);
  gameFiles->files["mod:Maps/flat.o3d"] = ostra_test::ReadBuiltModel("flat.o3d");
  IVFileStreamManager* engineManager = Ostra::File.GetManager();
  engineManager->AddRef();
  Ostra::File.SetManager(gameFiles);
  Ostra::World.SetCacheHeightfieldTesselationOnDisk(0);
  Ostra::World.SetLoadWorldStatusCallback(&OnLoadStatus, &log);
  Ostra::Renderer.SetHardwareFiltering(2);
  Ostra::Renderer.SetTextureLODBias(-1.0f);
  ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&Module()), 1);
  Ostra::CollisionToolkit.AddTraceLineFlags(0x10);
  Ostra::Timer.SetSlowMotion(true);
  Ostra::Timer.SetSlowMotionTimeScale(1.0f);

  // The video: Init, the gamma saved, the mode on the program's window.
  ASSERT_EQ(Ostra::Video.Init("Tarvex", "Tarvex", nullptr), 0);
  Ostra::Video.SaveGamma();
  const int mode = Ostra::Video.SetMode(kW, kH, 32, 24, 0, 0, window);
  ASSERT_TRUE(mode == 0 || mode == -401) << mode;
  EXPECT_EQ(OstIsGLBackend(OstraGetState().backend.get()), !headless);
  if (!headless) ostra_test::FailTestOnGLErrors();

  // The first redraws: masks only, then the world, the first scene render
  // (the base step, no application yet), and the application.
  Ostra::RenderScreenMasks();
  Ostra::Video.UpdateScreen();
  ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/flat"));
  EXPECT_EQ(log.loadsFinished, 1) << "the status callback sees the load";
  OstMatrix3x3_cl look;
  Ostra::Math.MatrixLookAt(OstVector_cl(-250, -150, -600), OstVector_cl(100, 200, -762), look);
  Ostra::Camera.Set(look, OstVector_cl(-250, -150, -600));
  Ostra::RenderScene();
  Ostra::Video.UpdateScreen();
  App* app = new App;
  Ostra::SetApplication(app);
  EXPECT_EQ(app->hooks, 0);

  // The frame loop: the hook runs once per frame, in its first render.
  for (int frame = 0; frame < 3; ++frame) {
    Ostra::RenderScene();
    Ostra::RenderScene();  // a second render in the frame (a lens) skips the hook
    if (frame == 0) {
      EXPECT_EQ(app->hooks, 1) << "the hook first runs after SetApplication";
    }
    if (!headless) {
      // The clear colour set before Init is the sky's.
      unsigned char sky[3] = {0, 0, 0};
      ASSERT_EQ(Ostra::Game.WriteScreenToBuffer(5, kH - 5, 1, 1, sky), 1);
      EXPECT_EQ(sky[0], 40);
      EXPECT_EQ(sky[1], 80);
      EXPECT_EQ(sky[2], 120);
    }
    Ostra::Video.UpdateScreen();
  }
  EXPECT_EQ(app->hooks, 3);
  EXPECT_GT(Ostra::Game.GetNumEntities(), 0);
  if (!headless) {
    EXPECT_GT(Ostra::Renderer.TextureMemoryStatistics().graphicsBytes, 0u);
  }

  // Shut-down: the gamma back, the shaders, the engine (with its manager
  // given back), the video, the module.
  Ostra::Video.RestoreGamma();
  Ostra::Shaders.DeInit();
  Ostra::File.SetManager(engineManager);
  engineManager->Release();
  Ostra::DeInit();
  EXPECT_EQ(Ostra::Game.GetNumEntities(), 0);
  if (!headless) {
    EXPECT_EQ(OstGLBytesLeftAtDeInit(), 0u) << "GL textures or buffers left";
  }
  Ostra::Video.DeInit();
  Ostra::GetTypeManager()->UnregisterModule(&Module());
  EXPECT_EQ(gameFiles->GetRefCount(), 1) << "the engine keeps no reference to the game's files";
  gameFiles->Release();
  delete app;
  platform::DestroyWindow(window);
  for (const std::string& r : log.reports) ADD_FAILURE() << "unexpected report: " << r;
  // Back to the defaults for the next run.
  Ostra::Renderer.SetScreenBlanking(0, 0, 0, 0);
  Ostra::Renderer.SetUseVertexBufferObject(true);
  Ostra::World.SetLoadWorldStatusCallback(nullptr);
}

TEST(StartupOrder, TheWholeOrderTwiceInOneProcessOnBothBackEnds) {
  RunTheWholeOrder(false);
  if (HasFatalFailure()) return;
  RunTheWholeOrder(true);
}

}  // namespace
