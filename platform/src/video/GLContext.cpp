#include "platform/GLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "video/SdlVideo.h"
#include "video/WindowImpl.h"

namespace platform {

struct GLContext {
  SDL_GLContext sdl = nullptr;
  Window* window = nullptr;
  uint32_t sdlId = 0;  // tells a re-used Window address from the original
};

namespace {

int g_libraryLoads = 0;

// 24 and 32 colour bits ask for the same surface.
bool SameRequest(const PixelFormatRequest& a, const PixelFormatRequest& b) {
  auto colour = [](int bits) { return bits > 0 && bits <= 16 ? 16 : 32; };
  return colour(a.colorBits) == colour(b.colorBits) && a.depthBits == b.depthBits &&
         a.stencilBits == b.stencilBits && a.doubleBuffer == b.doubleBuffer;
}

int CountBits(Uint32 mask) {
  return __builtin_popcount(mask);
}
int LowestBit(Uint32 mask) {
  return mask ? __builtin_ctz(mask) : 0;
}

// Whether the current context renders in hardware. Mesa answers directly
// through GLX_MESA_query_renderer; elsewhere the software rasterizers are
// known by name.
bool RendererIsAccelerated() {
  using QueryFn = int (*)(int attribute, unsigned int* value);
  constexpr int kRendererAccelerated = 0x8186;  // GLX_RENDERER_ACCELERATED_MESA
  if (auto query =
          reinterpret_cast<QueryFn>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"))) {
    unsigned int value = 0;
    if (query(kRendererAccelerated, &value)) return value != 0;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(renderer, software)) return false;
  }
  return true;
}

}  // namespace

bool SetPixelFormat(Window* window, const PixelFormatRequest& request) {
  if (!IsWindowAlive(window)) return false;
  if (SameRequest(window->requested, request)) return true;
  // A surface that carries a context cannot change its format; the caller
  // learns what it has from DescribePixelFormat.
  if (window->numContexts > 0) return true;
  return detail::RecreateSdlWindow(window, request);
}

GLContext* CreateGLContext(Window* window) {
  if (!IsWindowAlive(window)) return nullptr;
  detail::ApplyGlAttributes(window->chosen);
  SDL_GLContext sdl = SDL_GL_CreateContext(window->sdl);
  if (!sdl) return nullptr;
  auto* context = new GLContext{sdl, window, window->sdlId};
  ++window->numContexts;
  detail::UpdateScaledFrame(window);
  return context;
}

bool MakeGLContextCurrent(Window* window, GLContext* context) {
  if (!context) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
  if (!IsWindowAlive(window)) return false;
  if (SDL_GL_MakeCurrent(window->sdl, context->sdl) != 0) return false;
  detail::UpdateScaledFrame(window);
  return true;
}

void DeleteGLContext(GLContext* context) {
  if (!context) return;
  // SDL releases the context first when it is current.
  SDL_GL_DeleteContext(context->sdl);
  if (IsWindowAlive(context->window) && context->window->sdlId == context->sdlId) {
    --context->window->numContexts;
    detail::ForgetScaledFrame(context->window, context->sdl);
  }
  delete context;
}

bool DescribePixelFormat(Window* window, PixelFormat* format) {
  if (!IsWindowAlive(window) || !format || !SDL_GL_GetCurrentContext() ||
      SDL_GL_GetCurrentWindow() != window->sdl) {
    return false;
  }
  GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
  GLboolean doubleBuffer = GL_FALSE;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
  *format = PixelFormat{};
  format->redBits = red;
  format->greenBits = green;
  format->blueBits = blue;
  format->alphaBits = alpha;
  format->depthBits = depth;
  format->stencilBits = stencil;
  format->doubleBuffer = doubleBuffer == GL_TRUE;
  // A scaled picture is drawn into a framebuffer object of one buffer; the
  // window it is shown in is what the format describes.
  if (window->scaled.framebuffer && window->scaled.context == SDL_GL_GetCurrentContext()) {
    format->doubleBuffer = window->scaled.doubleBuffer;
  }
  format->accelerated = RendererIsAccelerated();

  // GL does not tell where the channels sit in a pixel. The window's pixel
  // format does, when its channel sizes are the ones the context has;
  // otherwise the usual packing (blue lowest, red highest) is reported.
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  const Uint32 pf = SDL_GetWindowPixelFormat(window->sdl);
  if (pf != SDL_PIXELFORMAT_UNKNOWN && SDL_PixelFormatEnumToMasks(pf, &bpp, &r, &g, &b, &a) &&
      CountBits(r) == red && CountBits(g) == green && CountBits(b) == blue) {
    format->redShift = LowestBit(r);
    format->greenShift = LowestBit(g);
    format->blueShift = LowestBit(b);
  } else {
    format->blueShift = 0;
    format->greenShift = blue;
    format->redShift = blue + green;
  }
  return true;
}

void SwapGLBuffers(Window* window) {
  if (!IsWindowAlive(window)) return;
  if (!detail::PresentScaledFrame(window)) SDL_GL_SwapWindow(window->sdl);
}

unsigned GetWindowFramebuffer(Window* window) {
  if (!IsWindowAlive(window)) return 0;
  detail::UpdateScaledFrame(window);
  const ScaledFrame& f = window->scaled;
  return f.framebuffer && f.context == SDL_GL_GetCurrentContext() ? f.framebuffer : 0;
}

unsigned GetWindowDrawBuffer(Window* window) {
  return GetWindowFramebuffer(window) ? GL_COLOR_ATTACHMENT0 : GL_BACK;
}

void SetGLViewport(int x, int y, int width, int height) {
  if (SDL_GL_GetCurrentContext()) glViewport(x, y, width, height);
}

void* GetGLProcAddress(const char* name) {
  if (!name || !detail::EnsureSdlVideo()) return nullptr;
  return SDL_GL_GetProcAddress(name);
}

bool LoadGLLibrary() {
  if (!detail::EnsureSdlVideo() || SDL_GL_LoadLibrary(nullptr) != 0) return false;
  ++g_libraryLoads;
  return true;
}

void UnloadGLLibrary() {
  if (g_libraryLoads == 0) return;
  --g_libraryLoads;
  SDL_GL_UnloadLibrary();
}

}  // namespace platform
