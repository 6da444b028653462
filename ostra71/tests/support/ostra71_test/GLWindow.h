// For tests that draw with OpenGL: a 320 x 240 platform window with a GL
// context current, checked to be one the engine accepts, with synchronous
// debug output that turns every GL error into a failure of the running test.
// Without a display the test fails under CI and is skipped elsewhere.
//
// Link ostra71_gl_fixture and ostra71_internal (the GL helpers are the
// engine's private ones).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/GLContext.h"
#include "platform/Window.h"
#include "render/gl/OstGLDebug.h"

namespace ostra_test {

// Installs the debug handler that reports each GL error as a non-fatal
// failure of the running test (with the driver's message); false when the
// context has no KHR_debug. For tests whose context the engine made.
bool FailTestOnGLErrors();

class GLWindowTest : public testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override;
  // Without KHR_debug the error flags left by the test fail it here.
  void TearDown() override;

  // The back buffer as kWidth x kHeight RGB pixels, rows bottom first: what
  // MatchesGolden takes.
  std::vector<unsigned char> ReadPixels() const;

  platform::Window* m_window = nullptr;
  platform::GLContext* m_context = nullptr;
  OstGLContextInfo m_info;
};

}  // namespace ostra_test
