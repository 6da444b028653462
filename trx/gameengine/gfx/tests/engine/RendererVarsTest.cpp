/*
 * Checks how the renderer's console variables react to being set: which values are refused and
 * with what line, and when an accepted value reaches the engine. Timing is the main theme. Some
 * variables apply at once, some only while the engine runs, some only while a world is loaded, and
 * some merely print a hint. World calls are replaced by recorders, so fog can be tested without a
 * world, and RefreshWorldSettings is expected to send what was stored in the meantime. The last
 * test pins default values and flags.
 */
#include "WrapperFixture.h"

#include "gfx/engine/RendererVars.h"

#include "ostra71/game/Ostra.h"

#include <string>
#include <vector>

namespace {

using engine_test::ConsoleLines;
using engine_test::WrapperTest;

// One refused value with the first line it must print. consoleOnly marks lines that appear on the
// console but must stay out of the log.
struct RefusalCase {
  BLConsoleVar* var;
  const char* value;
  const char* line;  // null: refused without a line
  bool consoleOnly;
};

TEST_F(WrapperTest, OutOfRangeValuesAreRefusedWithTheirLineAndTheOldValueStays) {
  // The lines are written out in full because their names don't always match the variable:
  // r_tex_detail reports as r_texdetail and r_obj_detail as r_objdetail.
  const RefusalCase cases[] = {
      {&r_tex_mipbias, "9", "?r_tex_mipbias: allowed values are in range -8.0 to 8.0", false},
      {&r_tex_mipbias, "-8.5", "?r_tex_mipbias: allowed values are in range -8.0 to 8.0", false},
      {&r_fov, "0", "?r_fov: allowed values are > 0", false},
      {&r_tex_bits, "24", "?r_tex_bits: allowed values are 16, 32 or 0 = desktop colordepth", true},
      {&r_tex_filter, "3",
       "?r_tex_filter: allowed values are 0 = disabled, 1 = bilinear and 2 = trilinear", false},
      {&r_tex_detail, "-1", "?r_texdetail: allowed values are in range 0 to 2", true},
      {&r_tex_anisotropic, "0.5",
       "?r_tex_anisotropic: allowed values are in range 1.0f = disabled to 256.0f", false},
      {&r_obj_detail, "5", "?r_objdetail: allowed values are in range 0 to 4", false},
      {&r_modellight_detail, "5", "?r_modellight_detail: allowed values are in range 0 to 4", true},
      {&r_cs_lightingdetail, "3", "?r_cs_lightingdetail: allowed values are in range 0 to 2",
       false},
      {&r_cs_detail, "5", "?r_cs_detail: allowed values are in range 0 to 4", false},
      {&r_cs_collisionaccuracy, "3", "?r_cs_collisionaccuracy: allowed values are in range 0 to 2",
       false},
      {&r_hf_detail, "5", "?r_hf_detail: allowed values are in range 0 to 4", false},
      {&r_hf_collisionaccuracy, "5", nullptr, false},
      {&r_light_specdetail, "3", "?r_light_specdetail: allowed values are in range 0 to 2", false},
      {&r_df_type, "4", "?r_df_type: allowed values are in range 0 to 3", true},
      {&r_df_start, "-1", "?r_df_start: allowed values are in range 0 to ...", false},
      {&r_df_end, "-1", "?r_df_end: allowed values are in range 0 to ...", false},
      {&r_df_exp, "-0.5", "?r_df_exp: allowed values are in range 0 to ...", false},
      {&r_df_red, "256", "?r_df_red: allowed values are in range 0 to 255", false},
      {&r_df_green, "-1", "?r_df_green: allowed values are in range 0 to 255", false},
      {&r_df_blue, "300", "?r_df_blue: allowed values are in range 0 to 255", false},
      {&r_geomem_loc, "3", "?r_geomem_loc: allowed values are in range 0 to 2", true},
      {&r_geomem_size, "65", "?r_geomem_size: allowed values are in range 1 to 64", true},
      {&r_geomem_size, "0", "?r_geomem_size: allowed values are in range 1 to 64", true},
  };
  StartRunning();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.var->GetName().GetText() << " " << c.value);
    // Copied into a string, so the comparison after Set uses the old text and not whatever the
    // variable holds by then.
    const std::string before = c.var->GetString();
    ConsoleLines().clear();
    EXPECT_FALSE(Set(*c.var, c.value));
    EXPECT_EQ(c.var->GetString(), before);
    if (c.line) {
      ASSERT_FALSE(ConsoleLines().empty());
      // Only the first line is compared, since r_df_type and r_geomem_loc follow theirs with an
      // explanation of each value.
      EXPECT_EQ(ConsoleLines().front(), c.line);
      // Checks both directions: a consoleOnly line found in the log fails, and so does an ordinary
      // line missing from it.
      EXPECT_EQ(Logged(c.line), !c.consoleOnly);
    } else {
      EXPECT_TRUE(ConsoleLines().empty());
    }
  }
}

// Compares the complete output, including the mark and tabs in front of each explanation. Nothing
// is started here, so the range check works without a running engine.
TEST_F(WrapperTest, TheFogTypeAndGeometryLocationRefusalsExplainEveryValue) {
  ASSERT_FALSE(Set(r_df_type, "-1"));
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{"?r_df_type: allowed values are in range 0 to 3",
                                      "?\t\t\t 0 = no depth fog", "?\t\t\t 1 = linear depth fog",
                                      "?\t\t\t 2 = exponential depth fog",
                                      "?\t\t\t 3 = exponential^2 depth fog"}));
  ConsoleLines().clear();
  ASSERT_FALSE(Set(r_geomem_loc, "7"));
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{"?r_geomem_loc: allowed values are in range 0 to 2",
                                      "?\t\t\t 0 = system memory", "?\t\t\t 1 = AGP memory",
                                      "?\t\t\t 2 = video memory"}));
}

// Sets r_fov before and after the start to show the difference, then goes through variables whose
// handlers pass on a whole settings group. Such a group carries the current values of its other
// variables along with the changed one.
TEST_F(WrapperTest, AcceptedValuesReachTheRendererOnlyWhileRunning) {
  // Remembered so that the early r_fov change can be shown to leave the renderer's value as it
  // was.
  const float lens = Ostra::Renderer.GetPerspective();
  ASSERT_TRUE(Set(r_fov, "1"));  // the engine is not running yet
  EXPECT_EQ(Ostra::Renderer.GetPerspective(), lens);
  StartRunning();
  ASSERT_TRUE(Set(r_fov, "1"));
  EXPECT_EQ(Ostra::Renderer.GetPerspective(), 1.0f);

  ASSERT_TRUE(Set(r_tex_filter, "2"));
  // The exact list also shows that the r_fov changes above printed nothing.
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"!TODO: unload/reload world"});
  EXPECT_FALSE(Logged("!TODO: unload/reload world"));
  EXPECT_EQ(Ostra::Renderer.GetHardwareFiltering(), 2);

  ASSERT_TRUE(Set(r_cs_detail, "4"));
  ASSERT_TRUE(Set(r_cs_morphing, "1"));
  // The 4 and the second true come from the two variables just set; the remaining fields are
  // filled from the rest of the group.
  EXPECT_EQ(Ostra::Renderer.GetCurvedSurfaces(), (OstCurvedSurfaceSettings_t{true, 4, 2, true, 2}));
  ASSERT_TRUE(Set(r_hf_detail, "1"));
  EXPECT_EQ(Ostra::Renderer.GetHeightfields(), (OstHeightfieldSettings_t{true, true, 1, 4}));
  ASSERT_TRUE(Set(r_light_specdetail, "1"));
  EXPECT_EQ(Ostra::Renderer.GetSpecularity(), (OstSpecularity_t{true, 1, 0}));

  ConsoleLines().clear();
  ASSERT_TRUE(Set(r_world_shadows, "0"));
  ASSERT_TRUE(Set(r_obj_shadows, "0"));
  EXPECT_EQ(Ostra::Renderer.GetShadows(), (OstShadowSettings_t{false, false}));
  // Both shadow variables were changed, but only r_obj_shadows asks for a reload, hence a single
  // line.
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"!r_obj_shadows: map must be reloaded"});
  ConsoleLines().clear();
  ASSERT_TRUE(Set(r_worldlight_perpixel, "1"));
  EXPECT_EQ(Ostra::Renderer.GetPerPixelLighting(), (OstPerPixelLighting_t{false, true}));
  EXPECT_EQ(ConsoleLines(),
            std::vector<std::string>{"!r_worldlight_perpixel: map must be reloaded"});

  ASSERT_TRUE(Set(r_clearscreen, "0"));
  EXPECT_FALSE(Ostra::Renderer.GetScreenBlankingEnabled());
  ASSERT_TRUE(Set(r_shader_exclusion, "tx_noshadow"));
  // The variable's text is appended to the GPU tags and doesn't replace them.
  EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "NVIDIA;GF;GF2;tx_noshadow");
}

// Unlike r_fullscreen, which changes the mode at once, r_xres leaves the video layer alone. The
// one mode call counted here is the one StartRunning made.
TEST_F(WrapperTest, ModeVariablesWhileRunningOnlyPrintTheRestartHint) {
  StartRunning();
  ASSERT_TRUE(Set(r_xres, "1024"));
  EXPECT_EQ(ConsoleLines(),
            std::vector<std::string>{"r_xres: Use 'restartvideo' to make the change take effect."});
  EXPECT_FALSE(Logged("r_xres: Use 'restartvideo' to make the change take effect."));
  EXPECT_EQ(engine_test::Video().setModeCalls, 1);
  EXPECT_TRUE(engine_test::Video().viewportCalls.empty());
  EXPECT_TRUE(m_events.sizes.empty());
}

// These handlers don't wait for a running engine. Location 1 reaches the renderer as code 2
// together with the current size, 16 times 1048576 bytes. Once Init has been called, a change is
// still passed on but also prints the restart hint.
TEST_F(WrapperTest, WireframeAndGeometryMemoryApplyAlways) {
  ASSERT_TRUE(Set(r_wireframe, "1"));
  EXPECT_TRUE(Ostra::Renderer.GetHardwareLineMode());
  ASSERT_TRUE(Set(r_geomem_loc, "1"));
  EXPECT_EQ(Ostra::Renderer.GetFastGeomMemory(), (OstFastGeomMemory_t{true, 2, 16 * 1048576}));
  EXPECT_TRUE(ConsoleLines().empty());  // no engine yet: nothing to restart

  ASSERT_TRUE(Wrapper()->Init());
  ConsoleLines().clear();
  ASSERT_TRUE(Set(r_geomem_size, "8"));
  // The location set before Init is still code 2, so changing the size sends both values again: 8
  // becomes 8388608 bytes.
  EXPECT_EQ(Ostra::Renderer.GetFastGeomMemory(), (OstFastGeomMemory_t{true, 2, 8 * 1048576}));
  EXPECT_EQ(ConsoleLines(),
            std::vector<std::string>{"App must be restarted to make the change take effect"});
  ConsoleLines().clear();
  ASSERT_TRUE(Set(r_usevbo, "0"));
  EXPECT_EQ(ConsoleLines(),
            std::vector<std::string>{"App must be restarted to make the change take effect"});
}

// The world's fog calls, recorded.
std::vector<std::string> g_fogCalls;
// Read by the worldLoaded call each time it runs, so a test can load or unload the world halfway
// through.
bool g_worldLoaded = false;

// Starts from the default calls and replaces only the world check and the fog calls, so the other
// entries keep their default behaviour.
EngineWorldCalls RecordingWorld() {
  EngineWorldCalls calls = DefaultEngineWorldCalls();
  calls.worldLoaded = [] { return g_worldLoaded; };
  calls.linearFog = [](float s, float e, uint8_t r, uint8_t g, uint8_t b) {
    // Start and end are cut to whole numbers, which keeps the expected text simple: 8000.0 is
    // recorded as 8000.
    g_fogCalls.push_back(testing::PrintToString(
        std::vector<int>{static_cast<int>(s), static_cast<int>(e), r, g, b}));
  };
  calls.expFog = [](float d, uint8_t r, uint8_t g, uint8_t b) {
    // The colour is recorded as a sum, so white gives 765. std::to_string writes six decimals,
    // which turns a density of 0.0004 into 0.000400.
    g_fogCalls.push_back("exp " + std::to_string(d) + " " + std::to_string(r + g + b));
  };
  calls.exp2Fog = [](float d, uint8_t, uint8_t, uint8_t) {
    g_fogCalls.push_back("exp2 " + std::to_string(d));
  };
  calls.disableFog = [] { g_fogCalls.push_back("off"); };
  return calls;
}

// A type set without a world makes no fog call. With one loaded, each change sends the fog again.
TEST_F(WrapperTest, DepthFogFollowsTheTypeOnALoadedWorldOnly) {
  g_fogCalls.clear();
  g_worldLoaded = false;
  GetEngineWorldCalls() = RecordingWorld();
  StartRunning();
  ASSERT_TRUE(Set(r_df_type, "1"));
  EXPECT_TRUE(g_fogCalls.empty());  // no world

  g_worldLoaded = true;
  ASSERT_TRUE(Set(r_df_start, "100"));
  ASSERT_TRUE(Set(r_df_red, "10"));
  ASSERT_TRUE(Set(r_df_type, "0"));
  ASSERT_TRUE(Set(r_df_type, "3"));
  // In order: the new start, the new red, then two entries for type 0, which first sends white
  // linear fog from 10000 to 20000 and then switches fog off. Type 3 adds only its own call.
  EXPECT_EQ(g_fogCalls, (std::vector<std::string>{
                            testing::PrintToString(std::vector<int>{100, 8000, 255, 255, 255}),
                            testing::PrintToString(std::vector<int>{100, 8000, 10, 255, 255}),
                            testing::PrintToString(std::vector<int>{10000, 20000, 255, 255, 255}),
                            "off", "exp2 0.000400"}));
}

// Changes made while no world is loaded must be stored without touching the renderer, and
// RefreshWorldSettings must then apply fog and coronas together.
TEST_F(WrapperTest, TheWorldRefreshSetsFogAndCoronas) {
  g_fogCalls.clear();
  g_worldLoaded = true;
  GetEngineWorldCalls() = RecordingWorld();
  StartRunning();
  ASSERT_TRUE(Set(r_cr_distfade, "1"));  // a world is loaded: applied at once
  EXPECT_EQ(Ostra::Renderer.GetCoronaFadeOutDistance(), (OstCoronaFade_t{true, 0.0f, 1000.0f}));
  // From here on, changes are only stored: the fade end stays at 1000 in the renderer although the
  // variable now says 500.
  g_worldLoaded = false;
  ASSERT_TRUE(Set(r_cr_distfadeend, "500"));
  ASSERT_TRUE(Set(r_cr_distscale, "1"));
  EXPECT_EQ(Ostra::Renderer.GetCoronaFadeOutDistance().end, 1000.0f);
  EXPECT_FALSE(Ostra::Renderer.IsCoronaDistanceScaleEnabled());
  ASSERT_TRUE(Set(r_df_type, "2"));
  // Also covers the start of the test: changing a corona variable with a world loaded sends no
  // fog.
  EXPECT_TRUE(g_fogCalls.empty());

  g_worldLoaded = true;
  RefreshWorldSettings();
  // Type 2, chosen while no world was loaded, takes effect now, and exactly once.
  EXPECT_EQ(g_fogCalls, std::vector<std::string>{"exp 0.000400 765"});
  EXPECT_TRUE(Ostra::Renderer.IsCoronaDistanceScaleEnabled());
  EXPECT_EQ(Ostra::Renderer.GetCoronaFadeOutDistance(), (OstCoronaFade_t{true, 0.0f, 500.0f}));
}

// Looks variables up by name in the registry, so a renamed or unregistered one fails as well.
// Flags are compared as a whole, so an extra flag is caught too.
TEST_F(WrapperTest, TheGroupsOtherVariablesHaveTheirDefaults) {
  const struct {
    const char* name;
    const char* value;
    int flags;
  } cases[] = {
      {"s_ostralog", "1", BLConsoleVar::kPersistent},
      {"s_sshotkey", "Keyboard0.PrintScreen", BLConsoleVar::kPersistent},
      {"fs_sshotpath", "base:Screenshots/", BLConsoleVar::kPersistent},
      {"r_shader_exclusion", "", BLConsoleVar::kPersistent | BLConsoleVar::kReadOnly},
      {"r_obj_shadowdetail", "4", BLConsoleVar::kReadOnly},
      {"r_df_type", "0", 0},
      {"sv_gameport", "59331", BLConsoleVar::kPersistent},
      {"sv_maxclients", "32", BLConsoleVar::kPersistent},
      {"cl_gameport", "59331", BLConsoleVar::kPersistent},
      {"in_viewsmoothing", "0.1", BLConsoleVar::kPersistent},
      {"as_speedadaption", "1", BLConsoleVar::kPersistent},
      {"pl_pushstrength", "25.", BLConsoleVar::kPersistent},
      {"ph_rbmobnet_priolow", "1", BLConsoleVar::kPersistent},
      {"ph_rbmobnet_priohigh", "5", BLConsoleVar::kPersistent},
      {"ph_rbmobnet_masslow", "0.3", BLConsoleVar::kPersistent},
      {"ph_rbmobnet_masshigh", "2.", BLConsoleVar::kPersistent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(c.name);
    ASSERT_NE(var, nullptr);
    // Float variables are compared as numbers: a default written as "25." must equal 25, whatever
    // digits its stored text shows.
    if (var->GetType() == BLString("f")) {
      EXPECT_EQ(var->m_floatValue, std::stof(c.value));  // float texts carry every digit
    } else {
      EXPECT_STREQ(var->GetString(), c.value);
    }
    EXPECT_EQ(var->GetFlags(), c.flags);
  }
}

}  // namespace
