/*
 * Opens a window with a current OpenGL context for a test, turns GL errors into test failures and
 * reads the drawn picture back. The context is made after the window and deleted before it, and
 * closing checks each for null, so a partly finished opening is also cleaned up.
 */
#include "ostra71_test/GLWindow.h"

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform_test/RequireEnvironment.h"

namespace ostra_test {

namespace {

void FailOnError(const OstGLDebugMessage& message) {
  ADD_FAILURE() << "GL error (id " << message.id << "): " << message.text;
}

}  // namespace

bool FailTestOnGLErrors() {
  return OstGLEnableDebugOutput(&FailOnError);
}

// Each ASSERT leaves only this function, so a caller has to look for a fatal failure before it
// draws.
void GLWindow::OpenGLWindow(bool visible) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  platform::WindowDesc desc;
  desc.title = "GL test";
  desc.width = kWidth;
  desc.height = kHeight;
  desc.visible = visible;
  m_window = platform::CreateWindow(desc);
  ASSERT_NE(m_window, nullptr) << platform::LastWindowError();
  m_context = platform::CreateGLContext(m_window);
  ASSERT_NE(m_context, nullptr) << "no OpenGL context for the window";
  ASSERT_EQ(OstGLCheckContext(m_info), 0) << "the context is not OpenGL 3.3 compatibility: \""
                                          << m_info.version << "\" (" << m_info.renderer << ")";
  FailTestOnGLErrors();
  glViewport(0, 0, kWidth, kHeight);
}

void GLWindow::CloseGLWindow() {
  if (m_context) {
    platform::MakeGLContextCurrent(m_window, m_context);
    if (m_info.caps.khrDebug) {
      OstGLDisableDebugOutput();
      OstGLDrainErrors(nullptr);  // already reported by the callback
    } else {
      // Without debug output no callback has reported anything, so errors still pending become
      // failures here.
      OstGLDrainErrors(&FailOnError);
    }
    platform::DeleteGLContext(m_context);
    m_context = nullptr;
  }
  if (m_window) {
    platform::DestroyWindow(m_window);
    m_window = nullptr;
  }
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(nullptr, &m)) platform::DispatchWindowMessage(m);
}

std::vector<unsigned char> GLWindow::ReadPixels() const {
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // Rows are packed without padding to fit the buffer: at alignment 4, a 321-pixel row of 963
  // bytes would take 964.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  return rgb;
}

}  // namespace ostra_test
