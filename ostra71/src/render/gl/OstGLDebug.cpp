/*
 * Decides whether the current OpenGL context can serve the engine, and reports GL errors to a
 * handler. The context check reads strings, version and profile through libepoxy, leaves the
 * verdict to a function that makes no GL call, then records the capabilities. Errors arrive by two
 * routes: the driver's debug output calls back into a shared state holding the handler and a
 * count, while draining polls glGetError and passes messages of the same form to a handler of its
 * own. Only the callback route changes the shared count.
 */
#include "render/gl/OstGLDebug.h"

#include <cstdio>
#include <utility>

#include "ostbase71/graphics/window/OGW.h"

// The same code is defined in two headers; the build stops if the values drift apart.
static_assert(kOstGLContextRefused == VERR_NOGLCONTEXT);

namespace {

// The callback's state. The callback reaches it through a function, not a
// global object, so that it exists whenever a driver calls back.
struct DebugState {
  OstGLErrorHandler handler;
  int numErrors = 0;
};
DebugState& State() {
  static DebugState state;
  return state;
}

// glGetString gives null when it fails, as without a context; that becomes an empty string, which
// OstGLCheckContext tests for.
std::string GLText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void GLAPIENTRY DebugCallback(GLenum source, GLenum type, GLuint id, GLenum severity,
                              GLsizei length, const GLchar* text, const void* /*userParam*/) {
  if (type != GL_DEBUG_TYPE_ERROR) return;
  DebugState& state = State();
  // Counted before the handler is looked at, so errors add up even with none set.
  ++state.numErrors;
  if (!state.handler) return;
  OstGLDebugMessage message;
  message.source = source;
  message.type = type;
  message.id = id;
  message.severity = severity;
  // A negative length means the text ends at a null character.
  if (text) message.text = length >= 0 ? std::string_view(text, static_cast<size_t>(length)) : text;
  // A copy, so that a handler that replaces itself does not run destroyed.
  OstGLErrorHandler handler = state.handler;
  handler(message);
}

bool HasKhrDebug() {
  return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
}

}  // namespace

// Takes plain values, so it can be called without a context. From 3.2 on the profile mask decides,
// for 3.0 and 3.1 the extension, and older versions count as compatible. Thus 4.6 core is refused
// for its profile, and 2.1 is refused for its age although compatibility is set to true. The
// compatibility pointer may be null.
int OstGLJudgeContext(int major, int minor, GLint profileMask, bool hasArbCompatibility,
                      bool* compatibility) {
  bool compatible = true;
  if (major > 3 || (major == 3 && minor >= 2)) {
    compatible = (profileMask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0;
  } else if (major == 3) {
    compatible = hasArbCompatibility;
  }
  if (compatibility) *compatibility = compatible;
  const bool recentEnough = major > 3 || (major == 3 && minor >= 3);
  return recentEnough && compatible ? 0 : kOstGLContextRefused;
}

int OstGLCheckContext(OstGLContextInfo& info) {
  // Old contents are dropped first, so an early return leaves defaults beside the strings read so
  // far.
  info = OstGLContextInfo();
  info.version = GLText(GL_VERSION);
  if (info.version.empty()) return kOstGLContextRefused;  // no context current
  info.vendor = GLText(GL_VENDOR);
  info.renderer = GLText(GL_RENDERER);
  if (!epoxy_is_desktop_gl()) return kOstGLContextRefused;
  const int version = epoxy_gl_version();
  // libepoxy gives the version as major times ten plus minor: 33 splits into 3 and 3.
  info.major = version / 10;
  info.minor = version % 10;
  GLint profileMask = 0;
  // The profile mask exists only from 3.2; asking an older context would raise a GL error.
  if (version >= 32) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profileMask);
  const bool arbCompatibility =
      version >= 30 && version < 32 && epoxy_has_gl_extension("GL_ARB_compatibility");
  // The result is kept rather than returned here, so a context refused for its version or profile
  // still gets its capabilities filled in.
  const int result = OstGLJudgeContext(info.major, info.minor, profileMask, arbCompatibility,
                                       &info.compatibilityProfile);

  OstGLCapabilities& caps = info.caps;
  caps.textureCompressionS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  caps.textureFilterAnisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
  if (caps.textureFilterAnisotropic) {
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    caps.maxAnisotropy = largest >= 1.0f ? largest : 1.0f;
  }
  caps.khrDebug = HasKhrDebug();
  return result;
}

bool OstGLEnableDebugOutput(OstGLErrorHandler handler) {
  if (!HasKhrDebug()) return false;
  // Stored before the callback is installed, so the first error reported already finds its
  // handler. A later call replaces the handler.
  State().handler = std::move(handler);
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output runs the callback on the calling thread, inside the GL call that failed, so
  // a handler can tell which call it was.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  // Only errors: performance and portability notes would cost a call each
  // and say nothing a test acts on.
  glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
  // Must follow the call that turns every message off, since the later setting wins where both
  // apply.
  glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
  glDebugMessageCallback(&DebugCallback, nullptr);
  return true;
}

void OstGLDisableDebugOutput() {
  if (HasKhrDebug()) {
    // The driver lets go of the callback before the handler is cleared. The error count is kept.
    glDebugMessageCallback(nullptr, nullptr);
    glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDisable(GL_DEBUG_OUTPUT);
  }
  State().handler = nullptr;
}

int OstGLDebugErrorCount() {
  return State().numErrors;
}

// Reading the flags clears them, even with an empty handler, which then only gets them counted.
int OstGLDrainErrors(const OstGLErrorHandler& handler) {
  // A lost context keeps giving GL_CONTEXT_LOST; each flag is read once, and
  // there are only a handful of them.
  constexpr int kMaxErrors = 32;
  int count = 0;
  for (GLenum error = glGetError(); error != GL_NO_ERROR && count < kMaxErrors;
       error = glGetError()) {
    ++count;
    if (!handler) continue;
    const std::string text = OstGLErrorName(error);
    OstGLDebugMessage message;
    message.source = GL_DEBUG_SOURCE_API;
    message.type = GL_DEBUG_TYPE_ERROR;
    message.id = error;
    message.severity = GL_DEBUG_SEVERITY_HIGH;
    message.text = text;
    handler(message);
  }
  return count;
}

std::string OstGLErrorName(GLenum error) {
  const char* name = nullptr;
  switch (error) {
    case GL_NO_ERROR:
      name = "GL_NO_ERROR";
      break;
    case GL_INVALID_ENUM:
      name = "GL_INVALID_ENUM";
      break;
    case GL_INVALID_VALUE:
      name = "GL_INVALID_VALUE";
      break;
    case GL_INVALID_OPERATION:
      name = "GL_INVALID_OPERATION";
      break;
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      name = "GL_INVALID_FRAMEBUFFER_OPERATION";
      break;
    case GL_OUT_OF_MEMORY:
      name = "GL_OUT_OF_MEMORY";
      break;
    case GL_STACK_OVERFLOW:
      name = "GL_STACK_OVERFLOW";
      break;
    case GL_STACK_UNDERFLOW:
      name = "GL_STACK_UNDERFLOW";
      break;
    case GL_CONTEXT_LOST:
      name = "GL_CONTEXT_LOST";
      break;
    default:
      break;
  }
  char code[16];
  // At least four hex digits: GL_INVALID_ENUM gives "GL_INVALID_ENUM (0x0500)", while an unlisted
  // 0x1234 gives "GL error 0x1234". Even eight digits fit the buffer.
  std::snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(error));
  return name ? std::string(name) + " (" + code + ")" : std::string("GL error ") + code;
}
