#include "WrapperFixture.h"

#include "gfx/engine/RendererVars.h"

#include "platform/GLContext.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

#include <cstdlib>
#include <string>

namespace {

using engine_test::WrapperTest;

struct ClassifyCase {
  const char* vendor;
  const char* renderer;
  const char* tags;
};

TEST_F(WrapperTest, TheVendorAndRendererGiveTheGPUTags) {
  const ClassifyCase cases[] = {
      // The second generation's rule comes before the fourth's.
      {"NVIDIA Corporation", "GeForce4 MX 440/AGP/SSE2", "NVIDIA;GF;GF2"},
      {"NVIDIA Corporation", "GeForce4 Ti 4200", "NVIDIA;GF;GF4"},
      {"NVIDIA Corporation", "RIVA TNT2", "NVIDIA;TNT"},
      {"NVIDIA Corporation", "Quadro FX 500", "NVIDIA;GF;GF5"},
      {"NVIDIA Corporation", "GeForce 6800 GT", "NVIDIA;GF;GF6"},
      {"NVIDIA Corporation", "GeForce GTX 1080", "NVIDIA;GF;GFN"},
      {"ATI Technologies Inc.", "RADEON 9800 PRO", "ATI;RD;RD9"},
      {"ATI", "Rage 128", "ATI;RAGE"},
      {"ATI Technologies Inc.", "RADEON 8500", "ATI;RD;RD8"},
      {"ATI Technologies Inc.", "Radeon X800", "ATI;RD;RDX"},
      {"ATI Technologies Inc.", "Radeon HD 5770", "ATI;RD;RDN"},
      {"Matrox Graphics Inc. X", "Parhelia", "MATROX"},
      {"SiS", "SiS 315", "SIS"},
      {"Intel", "i915", "INTEL"},
      {"3Dlabs", "Wildcat", "3DLABS"},
  };
  // One wrapper takes all the cases in turn, so each result must also replace the tags of the case
  // before.
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vendor << " / " << c.renderer);
    Wrapper()->ClassifyGPU(c.vendor, c.renderer);
    EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), c.tags);
  }
  // The wrapper still holds the last case of the table here, hence the 3Dlabs strings.
  EXPECT_TRUE(Printed("OpenGL vendor: 3Dlabs") && Logged("OpenGL vendor: 3Dlabs"));
  EXPECT_TRUE(Printed("OpenGL renderer: Wildcat"));
  EXPECT_TRUE(Printed("renderer-string: 3DLABS"));
}

TEST_F(WrapperTest, AnUnknownVendorKeepsTheTagsAndAMissingStringEmptiesThem) {
  Wrapper()->ClassifyGPU("Mesa", "llvmpipe");
  EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), "");  // the first classification
  // Gives the tags a value, so that the unknown vendor after it can be seen to keep them. Before
  // this they were empty and keeping them would not show.
  Wrapper()->ClassifyGPU("ATI Technologies Inc.", "RADEON 9800");
  Wrapper()->ClassifyGPU("Mesa", "llvmpipe");
  EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), "ATI;RD;RD9");
  Wrapper()->ClassifyGPU("NVIDIA Corporation", nullptr);
  EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), "");
  // Fills the tags again, or the null vendor would have nothing to empty.
  Wrapper()->ClassifyGPU("ATI", "Rage");
  Wrapper()->ClassifyGPU(nullptr, "Rage");
  EXPECT_STREQ(Wrapper()->GetGPUTags().GetText(), "");
}

TEST_F(WrapperTest, TheExclusionTagsAreTheGPUTagsAndTheVariable) {
  // The driver's strings and the variable must be set before StartRunning, after which the
  // exclusion string is read. The variable's text follows the GPU tags after a semicolon.
  engine_test::Video().vendor = "ATI Technologies Inc.";
  engine_test::Video().renderer = "RADEON 9800";
  ASSERT_TRUE(Set(r_shader_exclusion, "tx_noshadow"));
  StartRunning();
  EXPECT_STREQ(Ostra::Shaders.GetShaderExclusionTagString(), "ATI;RD;RD9;tx_noshadow");
}

// The platform calls of the probe, counted; each may be made to fail.
struct ProbeCounts {
  // Each pair counts what was made and what was released; equal numbers mean nothing leaked.
  int windows = 0, windowsGone = 0;
  int contexts = 0, contextsGone = 0;
  int strings = 0;
  bool released = false;  // the last make-current released the context
  bool noWindow = false, failFormat = false, failContext = false, failCurrent = false;
  bool fake = false;  // no real window or context: stand-ins
};
// The probe's calls are lambdas without captures, so they share their counts and switches through
// this global.
ProbeCounts g_probe;
// Its address serves as a non-null window or context. With the fake switch on, no call forwards it
// to the platform, so it is never used as a real object.
int g_standIn;

ProbeGLCalls CountingProbe() {
  ProbeGLCalls calls;
  calls.createWindow = []() -> platform::Window* {
    if (g_probe.noWindow) return nullptr;
    platform::Window* w = g_probe.fake ? reinterpret_cast<platform::Window*>(&g_standIn)
                                       : DefaultProbeGLCalls().createWindow();
    // Only a window that was really made is counted, so a failed creation asks for no matching
    // release.
    g_probe.windows += w ? 1 : 0;
    return w;
  };
  calls.setPixelFormat = [](platform::Window* w, const platform::PixelFormatRequest& request) {
    EXPECT_EQ(request.colorBits, 32);
    EXPECT_EQ(request.depthBits, 16);
    EXPECT_EQ(request.stencilBits, 0);
    EXPECT_TRUE(request.doubleBuffer);
    if (g_probe.failFormat) return false;
    return g_probe.fake || DefaultProbeGLCalls().setPixelFormat(w, request);
  };
  calls.createContext = [](platform::Window* w) -> platform::GLContext* {
    if (g_probe.failContext) return nullptr;
    platform::GLContext* c = g_probe.fake ? reinterpret_cast<platform::GLContext*>(&g_standIn)
                                          : DefaultProbeGLCalls().createContext(w);
    g_probe.contexts += c ? 1 : 0;
    return c;
  };
  calls.makeCurrent = [](platform::Window* w, platform::GLContext* c) {
    // Making a null context current is how the probe lets go. The flag follows the last call, so
    // it ends up true only if the release came after the use.
    g_probe.released = c == nullptr;
    // Only making a real context current can fail here; releasing still works.
    if (c && g_probe.failCurrent) return false;
    return g_probe.fake || DefaultProbeGLCalls().makeCurrent(w, c);
  };
  calls.deleteContext = [](platform::GLContext* c) {
    ++g_probe.contextsGone;
    if (!g_probe.fake) DefaultProbeGLCalls().deleteContext(c);
  };
  calls.destroyWindow = [](platform::Window* w) {
    ++g_probe.windowsGone;
    if (!g_probe.fake) DefaultProbeGLCalls().destroyWindow(w);
  };
  calls.getString = [](unsigned int name) -> const char* {
    ++g_probe.strings;
    // Mimics a driver that answers only while a context exists: after one made and one deleted, 1
    // > 1 is false and the string is null.
    if (g_probe.fake) return g_probe.contexts > g_probe.contextsGone ? "driver" : nullptr;
    return DefaultProbeGLCalls().getString(name);
  };
  return calls;
}

class Probe : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    g_probe = ProbeCounts();
    GetProbeGLCalls() = CountingProbe();
  }
  void TearDown() override {
    // The table is global, so the real calls go back in for the tests that follow.
    GetProbeGLCalls() = DefaultProbeGLCalls();
    WrapperTest::TearDown();
  }
};

TEST_F(Probe, UnderADisplayItReadsTheDriversStringsAndReleasesEverything) {
  const char* display = std::getenv("DISPLAY");
  REQUIRE_ENVIRONMENT(display && *display, "no X display (DISPLAY is not set)");
  // The old texts make an overwrite visible.
  BLString vendor = "old", renderer = "old", extensions = "old";
  EXPECT_TRUE(Wrapper()->ProbeGL(&vendor, &renderer, &extensions));
  REQUIRE_ENVIRONMENT(g_probe.windows == 1 && g_probe.contexts == 1,
                      "the display gave no window with an OpenGL context");
  EXPECT_NE(std::string(vendor.GetText()).find("Mesa"), std::string::npos) << vendor.GetText();
  EXPECT_STRNE(renderer.GetText(), "old");
  EXPECT_GT(renderer.Length(), 0);
  EXPECT_STRNE(extensions.GetText(), "old");
  EXPECT_EQ(g_probe.windowsGone, 1);
  EXPECT_EQ(g_probe.contextsGone, 1);
  EXPECT_TRUE(g_probe.released);
  // Nothing is current afterwards: the driver answers nothing.
  EXPECT_EQ(DefaultProbeGLCalls().getString(0x1F00), nullptr);
}

struct FailureCase {
  const char* name;
  bool noWindow, failFormat, failContext, failCurrent;
  bool result;
  int strings;  // strings asked (each comes back null without a context)
};

TEST_F(Probe, EveryFailureReleasesWhatWasMadeAndLeavesTheTexts) {
  const FailureCase cases[] = {
      {"no window", true, false, false, false, true, 3},
      {"no pixel format", false, true, false, false, true, 3},
      {"no context", false, false, true, false, true, 3},
      {"context not current", false, false, false, true, false, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh counts for each case, as the fixture resets them only once per test.
    g_probe = ProbeCounts();
    g_probe.fake = true;
    g_probe.noWindow = c.noWindow, g_probe.failFormat = c.failFormat;
    g_probe.failContext = c.failContext, g_probe.failCurrent = c.failCurrent;
    BLString vendor = "v", renderer = "r", extensions = "e";
    EXPECT_EQ(Wrapper()->ProbeGL(&vendor, &renderer, &extensions), c.result);
    EXPECT_STREQ(vendor.GetText(), "v");
    EXPECT_STREQ(renderer.GetText(), "r");
    EXPECT_STREQ(extensions.GetText(), "e");
    EXPECT_EQ(g_probe.strings, c.strings);
    // Compared with the number made and not with a fixed 1, since the case without a window has
    // none to release.
    EXPECT_EQ(g_probe.windowsGone, g_probe.windows);
    EXPECT_EQ(g_probe.contextsGone, g_probe.contexts);
  }
}

TEST_F(Probe, AWorkingContextGivesEachString) {
  g_probe.fake = true;
  BLString vendor, renderer, extensions;
  EXPECT_TRUE(Wrapper()->ProbeGL(&vendor, &renderer, &extensions));
  EXPECT_STREQ(vendor.GetText(), "driver");
  EXPECT_STREQ(extensions.GetText(), "driver");
  EXPECT_EQ(g_probe.windowsGone, 1);
  EXPECT_EQ(g_probe.contextsGone, 1);
  EXPECT_TRUE(g_probe.released);
}

}  // namespace
