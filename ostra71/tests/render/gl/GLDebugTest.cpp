// The context check and the routes by which GL errors reach a handler.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71_test/GLWindow.h"
#include "platform_test/RequireEnvironment.h"
#include "render/gl/OstGLDebug.h"

namespace {

using ostra_test::GLWindowTest;

struct JudgeCase {
  int major, minor;
  GLint profileMask;
  bool arbCompatibility;
  int result;
  bool compatibility;
};
constexpr GLint kCompat = GL_CONTEXT_COMPATIBILITY_PROFILE_BIT;
constexpr GLint kCore = GL_CONTEXT_CORE_PROFILE_BIT;
constexpr JudgeCase kJudgeCases[] = {
    {4, 5, kCompat, false, 0, true},                     // Mesa's llvmpipe under Xvfb
    {3, 3, kCompat, false, 0, true},                     // the least the engine takes
    {3, 3, kCore, false, kOstGLContextRefused, false},   // no GL 1.x for the program
    {4, 6, kCore, true, kOstGLContextRefused, false},    // the extension does not count from 3.2
    {3, 2, kCompat, false, kOstGLContextRefused, true},  // too old
    {3, 1, 0, true, kOstGLContextRefused, true},         // 3.1: the extension tells
    {3, 0, 0, false, kOstGLContextRefused, false},
    {2, 1, 0, false, kOstGLContextRefused, true},  // before 3.0 all is compatible
};

TEST(GLContextJudgement, ThreeThreeCompatibilityOrLater) {
  for (const JudgeCase& c : kJudgeCases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " mask " << c.profileMask
                                    << " ARB_compatibility " << c.arbCompatibility);
    bool compatibility = !c.compatibility;
    EXPECT_EQ(
        OstGLJudgeContext(c.major, c.minor, c.profileMask, c.arbCompatibility, &compatibility),
        c.result);
    EXPECT_EQ(compatibility, c.compatibility);
  }
}

TEST_F(GLWindowTest, ContextCheckAcceptsTheTestDisplaysContext) {
  OstGLContextInfo info;
  ASSERT_EQ(OstGLCheckContext(info), 0) << info.version;
  EXPECT_GE(info.major * 10 + info.minor, 33);
  EXPECT_TRUE(info.compatibilityProfile);
  EXPECT_FALSE(info.vendor.empty());
  EXPECT_FALSE(info.renderer.empty());
  EXPECT_NE(info.version.find(std::to_string(info.major) + "." + std::to_string(info.minor)),
            std::string::npos)
      << info.version;
  EXPECT_GE(info.caps.maxAnisotropy, 1.0f);
  if (info.renderer.find("llvmpipe") != std::string::npos) {
    // What the test run's software renderer offers, so that the tests see
    // the paths the engine takes with these.
    EXPECT_TRUE(info.caps.textureCompressionS3tc);
    EXPECT_TRUE(info.caps.khrDebug);
  }
}

TEST_F(GLWindowTest, DeliberateErrorReachesTheHandlerInTheFailingCall) {
  REQUIRE_ENVIRONMENT(m_info.caps.khrDebug, "the context has no KHR_debug");
  std::vector<OstGLDebugMessage> seen;
  std::vector<std::string> texts;
  ASSERT_TRUE(OstGLEnableDebugOutput([&](const OstGLDebugMessage& m) {
    seen.push_back(m);
    texts.emplace_back(m.text);
  }));
  const int before = OstGLDebugErrorCount();
  glBindTexture(0x1234, 0);  // not a texture target: GL_INVALID_ENUM
  // Synchronous: the callback has run before the call returned.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, static_cast<GLenum>(GL_DEBUG_TYPE_ERROR));
  EXPECT_EQ(seen[0].source, static_cast<GLenum>(GL_DEBUG_SOURCE_API));
  EXPECT_FALSE(texts[0].empty());
  EXPECT_EQ(OstGLDebugErrorCount(), before + 1);

  // The error flag is set as well; draining gives it once, by name.
  std::vector<std::string> drained;
  EXPECT_EQ(OstGLDrainErrors([&](const OstGLDebugMessage& m) { drained.emplace_back(m.text); }), 1);
  ASSERT_EQ(drained.size(), 1u);
  EXPECT_EQ(drained[0], "GL_INVALID_ENUM (0x0500)");
  EXPECT_EQ(OstGLDrainErrors(nullptr), 0);
  ostra_test::FailTestOnGLErrors();
}

TEST_F(GLWindowTest, FixtureTurnsAGLErrorIntoAFailureOfTheTest) {
  REQUIRE_ENVIRONMENT(m_info.caps.khrDebug, "the context has no KHR_debug");
  EXPECT_NONFATAL_FAILURE(glBindTexture(0x1234, 0), "GL error");
  EXPECT_EQ(OstGLDrainErrors(nullptr), 1);
}

TEST_F(GLWindowTest, WithoutDebugOutputErrorsWaitInTheFlags) {
  OstGLDisableDebugOutput();
  const int before = OstGLDebugErrorCount();
  glBindTexture(0x1234, 0);
  glDrawArrays(GL_TRIANGLES, 0, -1);  // GL_INVALID_VALUE
  EXPECT_EQ(OstGLDebugErrorCount(), before);
  std::vector<std::string> drained;
  // Some drivers keep only the first flag; whichever is kept is named.
  const int n = OstGLDrainErrors([&](const OstGLDebugMessage& m) { drained.emplace_back(m.text); });
  ASSERT_GE(n, 1);
  EXPECT_EQ(drained[0], "GL_INVALID_ENUM (0x0500)");
  EXPECT_EQ(OstGLDrainErrors(nullptr), 0);
  ostra_test::FailTestOnGLErrors();
}

}  // namespace
