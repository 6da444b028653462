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

// The window and context of GLWindowTest, for fixtures that already derive
// from another fixture (or want the window hidden): OpenGLWindow in their
// SetUp, which returns when it failed fatally or skipped, CloseGLWindow in
// their TearDown once their own GL objects are gone.
class GLWindow {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

 protected:
  // visible false leaves the window unmapped, for tests that draw only into
  // framebuffers of their own.
  void OpenGLWindow(bool visible = true);
  // Without KHR_debug the error flags left by the test fail it here.
  void CloseGLWindow();

  // The back buffer as kWidth x kHeight RGB pixels, rows bottom first: what
  // MatchesGolden takes.
  std::vector<unsigned char> ReadPixels() const;

  platform::Window* m_window = nullptr;
  platform::GLContext* m_context = nullptr;
  OstGLContextInfo m_info;
};

class GLWindowTest : public testing::Test, public GLWindow {
 protected:
  void SetUp() override { OpenGLWindow(); }
  void TearDown() override { CloseGLWindow(); }
};

}  // namespace ostra_test
