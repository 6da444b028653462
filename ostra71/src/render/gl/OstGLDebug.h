// What the current OpenGL context offers, and how GL errors are caught.
//
// The engine needs OpenGL 3.3 in a compatibility profile: it draws with GLSL
// 330 programs, and the program draws OpenGL 1.x in the same context between
// the scene render and the present. Two extensions are used where present.
//
// GL errors reach a handler in one of two ways: with KHR_debug (core since
// 4.3) the driver calls back synchronously, inside the GL call that failed,
// so a debugger or a test stops at the culprit; without it OstGLDrainErrors
// reads the error flags with glGetError. All calls need the context current
// and come from the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "render/gl/OstGL.h"

// The optional extensions the engine uses.
struct OstGLCapabilities {
  // GL_EXT_texture_compression_s3tc: DXT textures go to the driver as they
  // are; without it they are decoded in software.
  bool textureCompressionS3tc = false;
  // GL_EXT_texture_filter_anisotropic, with the largest anisotropy the driver
  // takes (1 without the extension).
  bool textureFilterAnisotropic = false;
  float maxAnisotropy = 1.0f;
  // KHR_debug (or GL 4.3): OstGLEnableDebugOutput can install its callback.
  bool khrDebug = false;
};

struct OstGLContextInfo {
  std::string vendor;    // GL_VENDOR
  std::string renderer;  // GL_RENDERER
  std::string version;   // GL_VERSION, e.g. "4.5 (Compatibility Profile) Mesa 22.3.6"
  int major = 0;
  int minor = 0;
  bool compatibilityProfile = false;
  OstGLCapabilities caps;
};

// The refusal of OstGLCheckContext: the window layer's "no GL context" code,
// which SetMode passes on.
constexpr int kOstGLContextRefused = -1002;

// Reads the current context into info and judges it: 0 for OpenGL 3.3 or
// later in a compatibility profile, kOstGLContextRefused for an older
// version, a core profile, OpenGL ES, or no context current (info then holds
// what could be read).
int OstGLCheckContext(OstGLContextInfo& info);

// The judgement alone, from the values read off a context: the profile mask
// (GL_CONTEXT_PROFILE_MASK, which exists from 3.2 on) decides for 3.2 and
// later, the ARB_compatibility extension for 3.0 and 3.1; before 3.0 every
// context is compatible. Gives 0 or kOstGLContextRefused, and says in
// *compatibility (when not null) whether the profile is compatible.
int OstGLJudgeContext(int major, int minor, GLint profileMask, bool hasArbCompatibility,
                      bool* compatibility = nullptr);

// One GL error as the handler sees it. With KHR_debug the fields are the
// driver's; from glGetError, source is GL_DEBUG_SOURCE_API, id the error
// code and text names it ("GL_INVALID_ENUM (0x0500)"). text lives only for
// the call.
struct OstGLDebugMessage {
  GLenum source = 0;
  GLenum type = 0;
  GLuint id = 0;
  GLenum severity = 0;
  std::string_view text;
};
using OstGLErrorHandler = std::function<void(const OstGLDebugMessage& message)>;

// Turns on synchronous debug output in the current context with the engine's
// callback, which counts every message of type GL_DEBUG_TYPE_ERROR and passes
// it to handler (null: errors are only counted); the driver is asked for no
// other types. Calling it again replaces the handler. False, with nothing
// changed, when the context has no KHR_debug; OstGLDrainErrors is the
// fallback then. The handler is process-wide, the callback belongs to the
// context: call OstGLDisableDebugOutput before that context is deleted.
// Mesa reports shader compiler errors this way too (source
// GL_DEBUG_SOURCE_SHADER_COMPILER), besides the log OstGLBuildProgram gives.
bool OstGLEnableDebugOutput(OstGLErrorHandler handler);
// Removes the callback from the current context, turns debug output off and
// drops the handler.
void OstGLDisableDebugOutput();
// The GL errors the callback has seen in this process; it only grows.
int OstGLDebugErrorCount();

// Reads glGetError until it gives GL_NO_ERROR (at most 32 times: a lost
// context keeps its flag), passes each error to handler (when not null) and
// gives their number. The errors of calls the debug callback already
// reported are in the flags too, so a caller that has the callback drains
// without a handler to clear them.
int OstGLDrainErrors(const OstGLErrorHandler& handler);

// "GL_INVALID_ENUM (0x0500)" and the like; unknown codes as hexadecimal.
std::string OstGLErrorName(GLenum error);
