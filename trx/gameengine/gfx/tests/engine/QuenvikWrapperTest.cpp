/*
 * Takes the engine wrapper through its life: init, start, screen mode changes, restart and
 * destroy. The tests script the result codes of a video layer and then compare its recorded calls,
 * the console and log lines, and the size and event reports with what the wrapper should have
 * caused. Init brings the engine up, the first mode change makes it run, and later changes resize
 * instead, so most tests depend on that order. Other tests cover the startup record built from
 * console variables, the engine's file system root, the load and message callbacks, and the
 * createentity command.
 */
#include "WrapperFixture.h"

#include "engine/StartupRecord.h"
#include "gfx/engine/GameModule.h"
#include "gfx/engine/RendererVars.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/crash/BLCrashHandler.h"

#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/game/Ostra.h"

#include "platform/Session.h"

#include <cstring>
#include <string>

namespace {

using engine_test::Video;
using engine_test::WrapperTest;

// One row pairs the code the video layer gives back with the result ChangeScreenMode must return
// and the line it must write. Result and line are independent: -401 writes its line and still
// counts as success.
struct ModeCase {
  int code;
  bool result;
  const char* line;  // null: none
};
constexpr ModeCase kModeCases[] = {
    {-403, false,
     "?QuenvikWrapper::ChangeScreenMode(): VERR_CHANGERESTART - You need to restart windows to get "
     "this screen mode"},
    {-1002, false,
     "?QuenvikWrapper::ChangeScreenMode(): VERR_NOGLCONTEXT - Could not associate the window with "
     "an OpenGL rendering context"},
    {-2001, false,
     "?QuenvikWrapper::ChangeScreenMode(): VERR_NOWINDOW - Could not create a window"},
    {-402, false,
     "?QuenvikWrapper::ChangeScreenMode(): VERR_NOSCREENMODE - Screen mode could not be set"},
    {-1, false, "?QuenvikWrapper::ChangeScreenMode(): VERR_ERROR"},
    {-401, true,
     "?QuenvikWrapper::ChangeScreenMode(): VERR_WRONGMODE - Mode differs from the requested mode"},
    {0, true, nullptr},
    {-7, true, nullptr},  // any other code counts as success
};

// Runs the first mode change of a fresh wrapper once for each code. A success must fill the GPU
// tags and send one size report and one event. A failure must send neither and leave the tags
// empty.
TEST_F(WrapperTest, ChangeScreenModeInterpretsEveryCode) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code);
    // The mode-setting call is used only while no mode is set. If the wrapper of the -401 row
    // survived, the next row would resize instead, and its setModeResult would go unread.
    BLSingletonOf<QuenvikWrapper>::Destroy();
    ASSERT_TRUE(Wrapper()->Init());
    // A marker that differs from the 90 set further down, so the failure branch can tell that
    // r_fov never reached the renderer.
    Ostra::Renderer.SetPerspective(160.0f);
    // Cleared after Init, which prints a line itself, so that output from an earlier row can't
    // satisfy Printed here.
    engine_test::ConsoleLines().clear();
    m_events.sizes.clear();
    m_events.events.clear();
    Video().setModeResult = c.code;

    EXPECT_EQ(Wrapper()->ChangeScreenMode(), c.result);
    EXPECT_EQ(Wrapper()->IsVideoModeSet(), c.result);
    if (c.line) {
      EXPECT_TRUE(Printed(c.line) && Logged(c.line));
    }
    if (c.result) {
      EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), "NVIDIA;GF;GF2");
      // The exclusion string is built from the GPU tags, a semicolon and then the text of
      // r_shader_exclusion, which explains the trailing separator that GetGPUTags doesn't have.
      EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "NVIDIA;GF;GF2;");
      // Comparing whole lists also catches a report sent twice.
      EXPECT_EQ(m_events.sizes, (std::vector<std::pair<int, int>>{{800, 600}}));
      EXPECT_EQ(m_events.events, (std::vector<std::pair<int, int>>{{64, 0}}));
    } else {
      EXPECT_TRUE(m_events.sizes.empty());
      EXPECT_TRUE(m_events.events.empty());
      EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), "");
      // Not running: the handlers that act only then leave the engine alone.
      ASSERT_TRUE(Set(r_fov, "90"));
      EXPECT_EQ(Ostra::Renderer.GetPerspective(), 160.0f);
    }
  }
}

// Follows the mode-set state over several changes. While a mode is set, a change goes through the
// size and viewport calls. A failed change drops that state, so the next attempt sets the mode
// from scratch.
TEST_F(WrapperTest, ALaterChangeResizesAndAFailedOneSetsTheModeAgain) {
  ASSERT_TRUE(Wrapper()->Init());
  ASSERT_TRUE(Wrapper()->ChangeScreenMode());
  ASSERT_EQ(Video().setModeCalls, 1);

  // Width and height are merely stored here. The r_fullscreen change below picks up all three
  // together, which is why just one size call, 1024 by 768 with flag 1, is expected.
  ASSERT_TRUE(Set(r_xres, "1024"));
  ASSERT_TRUE(Set(r_yres, "768"));
  ASSERT_TRUE(Set(r_fullscreen, "1"));  // running: changes the mode at once
  EXPECT_EQ(Video().setModeCalls, 1);
  EXPECT_EQ(Video().sizeCalls, (std::vector<std::vector<int>>{{1024, 768, 1}}));
  EXPECT_EQ(Video().viewportCalls, (std::vector<std::vector<int>>{{1024, 768, 1024, 768, 0, 0}}));
  EXPECT_EQ(m_events.sizes.back(), std::make_pair(1024, 768));

  Video().viewportResult = -402;  // the viewport's code is the result
  EXPECT_FALSE(Wrapper()->ChangeScreenMode());
  EXPECT_EQ(Video().viewportCalls.size(), 2u);
  // viewportResult is still -402, so another resize would fail again. Success with -401 therefore
  // shows that the mode was set anew: setModeCalls goes from 1 to 2 while the viewport count stays
  // at 2.
  Video().setModeResult = -401;
  EXPECT_TRUE(Wrapper()->ChangeScreenMode());
  EXPECT_EQ(Video().setModeCalls, 2);
  EXPECT_EQ(Video().viewportCalls.size(), 2u);
}

// StartRunning has already set a mode, so the command takes the resize path and shows up as one
// viewport call.
TEST_F(WrapperTest, RestartVideoChangesTheMode) {
  StartRunning();
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("restartvideo"));
  EXPECT_EQ(Video().viewportCalls.size(), 1u);
}

// Start initialises the video layer before it touches the mode. A failing code ends it with a line
// and false. Success sets the mode and adds one crash callback, which Destroy must take out again.
TEST_F(WrapperTest, StartReportsAMissingWindowOrOpenGL) {
  const struct {
    int code;
    const char* line;
  } cases[] = {
      {-2001, "?QuenvikWrapper::Start(): VERR_NOWINDOW - Could not create a window"},
      {-1001, "?QuenvikWrapper::Start(): VERR_NOOPENGL - Could not load OpenGL32.dll"},
  };
  ASSERT_TRUE(Wrapper()->Init());
  for (const auto& c : cases) {
    Video().initResult = c.code;
    EXPECT_FALSE(Wrapper()->Start());
    EXPECT_TRUE(Printed(c.line));
  }
  // Both failed starts gave up before the mode change, so the count is still zero.
  EXPECT_EQ(Video().setModeCalls, 0);

  // The callback list is a shared singleton, so the checks compare against its present count
  // rather than assume it is empty.
  const int callbacks = CrashCallbackList::GetInstance()->GetCount();
  Video().initResult = 0;
  EXPECT_TRUE(Wrapper()->Start());
  EXPECT_EQ(Video().setModeCalls, 1);
  EXPECT_EQ(CrashCallbackList::GetInstance()->GetCount(), callbacks + 1);
  Wrapper()->Destroy();
  EXPECT_EQ(CrashCallbackList::GetInstance()->GetCount(), callbacks);
}

// Each variable set away from its default, and the record's field it fills.
struct RecordCase {
  BLConsoleVar* var;
  const char* value;
  // Lambdas without captures convert to this plain function pointer. Returning int lets flags,
  // counts and the float fFov share one table.
  int (*field)(const OstraConfig_t&);
  int expected;
};

// Sets one variable at a time and reads back the field it feeds. Conversions to note: r_clipfar
// drops its fraction (12345.75 becomes 12345), r_debug feeds two fields, r_geomem_loc 0, 1 and 2
// become codes 1, 2 and 4, and r_geomem_size counts units of 1048576 bytes, so 3 becomes 3145728.
TEST_F(WrapperTest, TheStartupRecordTakesTheVariables) {
  const RecordCase cases[] = {
      {&r_fov, "90", [](const OstraConfig_t& c) { return static_cast<int>(c.fFov); }, 90},
      {&r_clipfar, "12345.75", [](const OstraConfig_t& c) { return c.iClipFar; }, 12345},
      {&r_clearscreen, "0", [](const OstraConfig_t& c) { return c.bClearScreen; }, 0},
      {&r_debug, "1", [](const OstraConfig_t& c) { return c.bDebugVisibility; }, 1},
      {&r_debug, "1", [](const OstraConfig_t& c) { return c.bShowShadowSilhouettes; }, 1},
      {&r_stencil, "0", [](const OstraConfig_t& c) { return c.bStencil; }, 0},
      {&r_obj_shadows, "0", [](const OstraConfig_t& c) { return c.bObjectShadows; }, 0},
      {&r_world_shadows, "0", [](const OstraConfig_t& c) { return c.bWorldShadows; }, 0},
      {&r_obj_shadowing, "0", [](const OstraConfig_t& c) { return c.bObjectShadowing; }, 0},
      {&r_obj_selfshadowing, "1", [](const OstraConfig_t& c) { return c.bObjectSelfShadowing; }, 1},
      {&r_obj_shadowdetail, "2", [](const OstraConfig_t& c) { return c.iObjectShadowDetail; }, 2},
      {&r_cs_enabled, "0", [](const OstraConfig_t& c) { return c.bCurvedSurfaces; }, 0},
      {&r_cs_detail, "4", [](const OstraConfig_t& c) { return c.iCurvedSurfaceDetail; }, 4},
      {&r_cs_lightingdetail, "1",
       [](const OstraConfig_t& c) { return c.iCurvedSurfaceLightingDetail; }, 1},
      {&r_cs_morphing, "1", [](const OstraConfig_t& c) { return c.bCurvedSurfaceMorphing; }, 1},
      {&r_cs_collisionaccuracy, "1",
       [](const OstraConfig_t& c) { return c.iCurvedSurfaceCollisionAccuracy; }, 1},
      {&r_hf_uselod, "0", [](const OstraConfig_t& c) { return c.bHeightfieldLod; }, 0},
      {&r_hf_detail, "1", [](const OstraConfig_t& c) { return c.iHeightfieldDetail; }, 1},
      {&r_hf_collisionaccuracy, "2",
       [](const OstraConfig_t& c) { return c.iHeightfieldCollisionAccuracy; }, 2},
      {&r_tex_detail, "1", [](const OstraConfig_t& c) { return c.iTextureDetail; }, 1},
      {&r_tex_compression, "0", [](const OstraConfig_t& c) { return c.bTextureCompression; }, 0},
      {&r_tex_filter, "2", [](const OstraConfig_t& c) { return c.iTextureFilter; }, 2},
      {&r_obj_detail, "3", [](const OstraConfig_t& c) { return c.iObjectDetail; }, 3},
      {&r_light_volumetric, "0", [](const OstraConfig_t& c) { return c.bVolumetricLights; }, 0},
      {&r_light_specular, "0", [](const OstraConfig_t& c) { return c.bSpecularLights; }, 0},
      {&r_modellight_perpixel, "1", [](const OstraConfig_t& c) { return c.bModelLightPerPixel; },
       1},
      {&r_worldlight_perpixel, "1", [](const OstraConfig_t& c) { return c.bWorldLightPerPixel; },
       1},
      {&r_geomem_loc, "0", [](const OstraConfig_t& c) { return c.iGeometryMemoryLocation; }, 1},
      {&r_geomem_loc, "1", [](const OstraConfig_t& c) { return c.iGeometryMemoryLocation; }, 2},
      {&r_geomem_loc, "2", [](const OstraConfig_t& c) { return c.iGeometryMemoryLocation; }, 4},
      {&r_geomem_size, "3", [](const OstraConfig_t& c) { return c.iGeometryMemoryBytes; },
       3 * 1048576},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.var->GetName().GetText() << " " << c.value);
    ASSERT_TRUE(Set(*c.var, c.value));
    // The record is built again for each row, since it reflects the variables as they stand at the
    // call. Earlier rows stay set, which does no harm because each row reads its own field.
    EXPECT_EQ(c.field(BuildStartupRecord()), c.expected);
  }
  EXPECT_EQ(BuildStartupRecord().iReserved, 1);
  // The out-of-range 7 gets the same code as 2. The mapping is therefore no plain shift, which
  // would give 128.
  EXPECT_EQ(GeometryMemoryLocationCode(7), 4);
}

// Init must install the game's file manager, pass the settings on to the renderer, register the
// game module and route engine reports to the console.
TEST_F(WrapperTest, InitStartsTheEngineWithTheGamesStreamManagerAndSettings) {
  ASSERT_TRUE(Set(r_clipnear, "2.5"));
  ASSERT_TRUE(Set(r_tex_mipbias, "-1.5"));
  ASSERT_TRUE(Set(r_geomem_loc, "0"));
  ASSERT_TRUE(Set(r_usevbo, "0"));  // set before the engine starts, and kept by it
  ASSERT_TRUE(Wrapper()->Init());
  EXPECT_TRUE(Printed("Init Ostra...") && Logged("Init Ostra..."));
  EXPECT_TRUE(Wrapper()->IsEngineInitialized());
  // Initialised is not yet running: that takes a successful mode change, and handlers such as
  // r_fov's leave the renderer alone until then.
  EXPECT_FALSE(Wrapper()->IsRunning());

  IVFileStreamManager* manager = Ostra::File.GetManager();
  EXPECT_STREQ(manager->GetName(), "VVFileManager");
  EXPECT_STREQ(manager->GetDataDirectory(0), "base:");
  EXPECT_STREQ(manager->GetDataDirectory(1), "base:basedata\\");

  EXPECT_EQ(Ostra::Renderer.GetNearPlane(), 2.5f);
  EXPECT_EQ(Ostra::Renderer.GetTextureLODBias(), -1.5f);
  // Variable value 0 arrives as location code 1, the same mapping the startup record uses.
  EXPECT_EQ(Ostra::Renderer.GetFastGeomMemory().location, 1);
  EXPECT_TRUE(Ostra::Renderer.GetSortTranslucentPrimitives());
  EXPECT_TRUE(Ostra::Renderer.GetUseAnimationBoundingBoxes());
  EXPECT_FALSE(Ostra::Renderer.GetUseOpenGLTexelShift());
  EXPECT_FALSE(Ostra::Renderer.GetUseVertexBufferObject());
  // Masked, so that other trace flags may be set without failing the test.
  EXPECT_EQ(Ostra::CollisionToolkit.GetTraceLineFlags() & 0x10u, 0x10u);
  EXPECT_EQ(Ostra::Timer.GetTimeScale(), 1.0f);
  // The module is in: a second registration is refused.
  EXPECT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule), 0);

  // The engine's reports reach the console.
  Ostra::Error.Report(OST_REPORT_ERROR, "engine trouble");
  EXPECT_TRUE(Printed("?engine trouble"));
}

TEST_F(WrapperTest, TheEngineFileSystemStartsAtTheProgramFolderNeverTheWorkingFolder) {
  // The test run's program folder is an absolute scratch folder.
  std::string folder = fs_execdir.GetString();
  // The expected root is formed by putting a drive in front of the folder, which works only for an
  // absolute path.
  ASSERT_EQ(folder.front(), '/');
  std::string expected = folder + fs_basepath.GetString();
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(EngineFileSystemRoot(), "C:" + expected);

  // A relative program folder is not resolved against the working folder:
  // the running program's own folder is taken.
  ASSERT_TRUE(Set(fs_execdir, "./"));
  const std::string program = platform::ProgramPath();
  // Adding 1 to the position of the last slash keeps that slash, so /x/bin/app gives /x/bin/.
  EXPECT_EQ(ProgramRootFolder(), program.substr(0, program.rfind('/') + 1));
}

TEST_F(WrapperTest, DestroyGivesTheEngineItsManagerBackAndStopsOnce) {
  // Read before Init, because Init puts the game's manager in its place and Destroy must bring
  // back exactly this pointer.
  IVFileStreamManager* own = Ostbase_GetFileStreamManager();
  ASSERT_TRUE(Wrapper()->Init());
  ASSERT_TRUE(Wrapper()->ChangeScreenMode());
  Wrapper()->Destroy();
  EXPECT_TRUE(Printed("Destroy Ostra...") && Logged("Destroy Ostra..."));
  EXPECT_FALSE(Wrapper()->IsEngineInitialized());
  EXPECT_FALSE(Wrapper()->IsVideoModeSet());
  EXPECT_EQ(Ostbase_GetFileStreamManager(), own);
  EXPECT_STRNE(Ostbase_GetFileStreamManager()->GetName(), "VVFileManager");
  // The module is out again.
  EXPECT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_FerrowynGameModule), 1);
  // The registration just checked really took effect. Left in place, it would make the Init at the
  // end of this test meet a module that is already registered.
  Ostra::GetTypeManager()->UnregisterModule(&g_FerrowynGameModule);

  // Without this, the line printed by the first Destroy would hide whether the second one printed
  // again.
  engine_test::ConsoleLines().clear();
  Wrapper()->Destroy();
  EXPECT_FALSE(Printed("Destroy Ostra..."));
  // The engine can start again in the same process.
  EXPECT_TRUE(Wrapper()->Init());
}

// Status 7 has three bits set and yields events 2, 8 and 4 in that order, each carrying 40. Status
// 2 alone yields event 4 with 55, so that bit is the progress one. Status 0 yields nothing.
TEST_F(WrapperTest, LoadWorldStatusBitsBecomeStartFinishAndProgressInThatOrder) {
  QuenvikWrapper::LoadWorldStatusCallback(40.0f, 7, nullptr);
  QuenvikWrapper::LoadWorldStatusCallback(55.0f, 2, nullptr);
  QuenvikWrapper::LoadWorldStatusCallback(0.0f, 0, nullptr);
  EXPECT_EQ(m_events.events,
            (std::vector<std::pair<int, int>>{{2, 40}, {8, 40}, {4, 40}, {4, 55}}));
}

// Types 1 and 2 get the marks ! and ? even with s_ostralog at 0. Types 3 and 0 get | when it is 1,
// and type 3 is dropped when it is 0. The callback returns 0 either way.
TEST_F(WrapperTest, EngineReportsAreMarkedByType) {
  const struct {
    int type;
    const char* ostralog;
    const char* line;  // null: dropped
  } cases[] = {
      {1, "0", "!x"}, {2, "0", "?x"}, {3, "0", nullptr}, {3, "1", "|x"}, {0, "1", "|x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " s_ostralog " << c.ostralog);
    ASSERT_TRUE(Set(s_ostralog, c.ostralog));
    engine_test::ConsoleLines().clear();
    EXPECT_EQ(QuenvikWrapper::EngineMessageCallback("x", c.type, nullptr), 0);
    if (c.line) {
      EXPECT_EQ(engine_test::ConsoleLines(), std::vector<std::string>{c.line});
    } else {
      EXPECT_TRUE(engine_test::ConsoleLines().empty());
    }
  }
}

// Holds what RecordCreate was last called with and how often. It is kept in a global because a
// plain function can't carry state, so the test resets it first.
struct Created {
  std::string className;
  std::string model;
  float x, y, z;
  int calls = 0;
};
Created g_created;

// Stands in for the engine's entity creation. It returns null, yet the command is expected to
// succeed, so the command's result doesn't depend on getting an entity.
OstBaseEntity_cl* RecordCreate(const char* className, const OstVector_cl& position,
                               const char* modelFile) {
  g_created.className = className;
  g_created.model = modelFile;
  g_created.x = position.x, g_created.y = position.y, g_created.z = position.z;
  ++g_created.calls;
  return nullptr;
}

// With a class but no model, the command fails, prints its usage and creates nothing. Words after
// the class are joined without a space, so "mod:Models/" and "crate.O3O" become one path.
TEST_F(WrapperTest, CreateEntityNeedsAClassAndAModelAndJoinsTheModelWords) {
  g_created = Created();
  SetCreateEntityFunction(RecordCreate);
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  EXPECT_FALSE(commands->Execute("createentity box"));
  EXPECT_TRUE(Printed("Usage: createentity <classname> <modelfile>"));
  EXPECT_EQ(g_created.calls, 0);

  EXPECT_TRUE(commands->Execute("createentity GameEntity_cl mod:Models/ crate.O3O"));
  EXPECT_EQ(g_created.calls, 1);
  EXPECT_EQ(g_created.className, "GameEntity_cl");
  EXPECT_EQ(g_created.model, "mod:Models/crate.O3O");
  EXPECT_EQ(g_created.x, 0.0f);
  EXPECT_EQ(g_created.z, 0.0f);
  // Null sends creation back to the engine, which the rest of the test relies on. It also keeps
  // the recorder from staying installed afterwards.
  SetCreateEntityFunction(nullptr);

  // Through the engine: an unknown class makes nothing, and the command
  // still succeeds.
  ASSERT_TRUE(Wrapper()->Init());
  EXPECT_TRUE(commands->Execute("createentity NoSuchClass_cl box.O3O"));
  EXPECT_EQ(Ostra::Game.GetNumEntities(), 0);
}

}  // namespace
