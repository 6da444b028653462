// Scaled pictures: a window whose program draws at a size the desktop cannot
// show as it is (a full screen in a mode the display does not list, a window
// larger than the desktop). The program draws into an offscreen framebuffer
// of its own size; each swap scales it into the SDL window with its aspect
// kept and black bars beside it, and pointer positions are mapped back into
// the picture, so the program sees exactly the size it asked for.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "video/WindowImpl.h"

namespace platform::detail {
namespace {

// The framebuffer functions, which libGL does not export by name for every
// version; looked up once a context exists.
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

  bool Load() {
    if (blitFramebuffer) return true;
    auto get = [](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
      return fn != nullptr;
    };
    const bool all = get(genFramebuffers, "glGenFramebuffers") &&
                     get(deleteFramebuffers, "glDeleteFramebuffers") &&
                     get(bindFramebuffer, "glBindFramebuffer") &&
                     get(genRenderbuffers, "glGenRenderbuffers") &&
                     get(deleteRenderbuffers, "glDeleteRenderbuffers") &&
                     get(bindRenderbuffer, "glBindRenderbuffer") &&
                     get(renderbufferStorage, "glRenderbufferStorage") &&
                     get(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                     get(checkFramebufferStatus, "glCheckFramebufferStatus") &&
                     get(blitFramebuffer, "glBlitFramebuffer");
    if (!all) blitFramebuffer = nullptr;
    return all;
  }
};
FramebufferCalls g_gl;

bool OwnsCurrentContext(const Window* w) {
  return w->numContexts > 0 && SDL_GL_GetCurrentContext() != nullptr &&
         SDL_GL_GetCurrentWindow() == w->sdl;
}

void DrawableSize(const Window* w, int* width, int* height) {
  SDL_GL_GetDrawableSize(w->sdl, width, height);
  if (*width < 1 || *height < 1) SDL_GetWindowSize(w->sdl, width, height);
}

void DeleteFrame(ScaledFrame& f) {
  if (f.framebuffer) g_gl.deleteFramebuffers(1, &f.framebuffer);
  const GLuint buffers[2] = {f.colour, f.depthStencil};
  g_gl.deleteRenderbuffers(2, buffers);
  f = ScaledFrame{};
}

// A framebuffer of the picture's size whose buffers are those of the
// window's own (so that reading its format back tells the same): colour as
// the desktop has it, depth and stencil as the context has them.
bool MakeFrame(Window* w, ScaledFrame& f) {
  GLint depth = 0, stencil = 0, red = 0, alpha = 0;
  g_gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  GLboolean doubleBuffer = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
  f.doubleBuffer = doubleBuffer == GL_TRUE;
  const GLenum colour = red > 0 && red <= 5 ? GL_RGB565 : alpha > 0 ? GL_RGBA8 : GL_RGB8;
  f.context = SDL_GL_GetCurrentContext();
  f.width = w->pictureWidth;
  f.height = w->pictureHeight;
  g_gl.genFramebuffers(1, &f.framebuffer);
  g_gl.bindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
  g_gl.genRenderbuffers(1, &f.colour);
  g_gl.bindRenderbuffer(GL_RENDERBUFFER, f.colour);
  g_gl.renderbufferStorage(GL_RENDERBUFFER, colour, f.width, f.height);
  g_gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.colour);
  if (depth > 0 || stencil > 0) {
    const GLenum format = stencil > 0  ? GL_DEPTH24_STENCIL8
                          : depth > 16 ? GL_DEPTH_COMPONENT24
                                       : GL_DEPTH_COMPONENT16;
    g_gl.genRenderbuffers(1, &f.depthStencil);
    g_gl.bindRenderbuffer(GL_RENDERBUFFER, f.depthStencil);
    g_gl.renderbufferStorage(GL_RENDERBUFFER, format, f.width, f.height);
    if (stencil > 0) {
      g_gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   f.depthStencil);
    } else {
      g_gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   f.depthStencil);
    }
  }
  g_gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  if (g_gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  g_gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  DeleteFrame(f);
  return false;
}

}  // namespace

void FitToDesktop(int width, int height, int* fitWidth, int* fitHeight) {
  *fitWidth = width;
  *fitHeight = height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 || usable.h < 1) return;
  if (width <= usable.w && height <= usable.h) return;
  const double scale =
      std::min(static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height);
  *fitWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  *fitHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
}

PictureRect PictureRectOf(const Window* w) {
  int dw = 0, dh = 0;
  DrawableSize(w, &dw, &dh);
  PictureRect r{0, 0, dw, dh};
  if (w->pictureWidth < 1 || w->pictureHeight < 1 || dw < 1 || dh < 1) return r;
  if (dw == w->pictureWidth && dh == w->pictureHeight) return r;
  const double scale = std::min(static_cast<double>(dw) / w->pictureWidth,
                                static_cast<double>(dh) / w->pictureHeight);
  r.width = std::clamp(static_cast<int>(std::lround(w->pictureWidth * scale)), 1, dw);
  r.height = std::clamp(static_cast<int>(std::lround(w->pictureHeight * scale)), 1, dh);
  r.x = (dw - r.width) / 2;
  r.y = (dh - r.height) / 2;
  return r;
}

namespace {

bool ScaledInto(const Window* w, const PictureRect& r) {
  return w->pictureWidth > 0 && w->pictureHeight > 0 &&
         (r.width != w->pictureWidth || r.height != w->pictureHeight);
}

}  // namespace

bool IsPictureScaled(const Window* w) {
  return ScaledInto(w, PictureRectOf(w));
}

// Pointer positions come in window points, which are the drawable's pixels
// on X11 (no high-density scaling there).
void WindowToPicture(const Window* w, int* x, int* y) {
  const PictureRect r = PictureRectOf(w);
  if (!ScaledInto(w, r)) return;
  const double px = (*x - r.x + 0.5) * w->pictureWidth / r.width;
  const double py = (*y - r.y + 0.5) * w->pictureHeight / r.height;
  *x = std::clamp(static_cast<int>(std::floor(px)), 0, w->pictureWidth - 1);
  *y = std::clamp(static_cast<int>(std::floor(py)), 0, w->pictureHeight - 1);
}

void PictureToWindow(const Window* w, int* x, int* y) {
  const PictureRect r = PictureRectOf(w);
  if (!ScaledInto(w, r)) return;
  *x = r.x + static_cast<int>(std::floor((*x + 0.5) * r.width / w->pictureWidth));
  *y = r.y + static_cast<int>(std::floor((*y + 0.5) * r.height / w->pictureHeight));
}

void UpdateScaledFrame(Window* w) {
  if (!OwnsCurrentContext(w)) return;
  ScaledFrame& f = w->scaled;
  const bool scaled = IsPictureScaled(w);
  if (f.framebuffer && f.context == SDL_GL_GetCurrentContext() && scaled &&
      f.width == w->pictureWidth && f.height == w->pictureHeight) {
    return;
  }
  if (!scaled && !f.framebuffer) return;
  if (!g_gl.Load()) return;
  // A frame of another context cannot be reached from this one; its names
  // go with that context.
  if (f.framebuffer && f.context == SDL_GL_GetCurrentContext()) {
    g_gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFrame(f);
  }
  f = ScaledFrame{};
  if (scaled) {
    // Without a frame (the driver refused one) the picture is drawn unscaled
    // into the window's corner: visible, if not whole.
    if (MakeFrame(w, f)) g_gl.bindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
  } else {
    g_gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

bool PresentScaledFrame(Window* w) {
  UpdateScaledFrame(w);
  const ScaledFrame& f = w->scaled;
  if (!f.framebuffer || f.context != SDL_GL_GetCurrentContext()) return false;
  const PictureRect r = PictureRectOf(w);
  int dw = 0, dh = 0;
  DrawableSize(w, &dw, &dh);
  // The program's state survives the swap: only what the copy needs changes,
  // and it is put back.
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  GLint read = 0, draw = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);

  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  g_gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  g_gl.bindFramebuffer(GL_READ_FRAMEBUFFER, f.framebuffer);
  // GL counts rows from the bottom; the bars are alike above and below but
  // for an odd pixel, which goes to the bottom as it does on the right.
  const int bottom = dh - r.y - r.height;
  g_gl.blitFramebuffer(0, 0, f.width, f.height, r.x, bottom, r.x + r.width, bottom + r.height,
                       GL_COLOR_BUFFER_BIT, GL_LINEAR);
  SDL_GL_SwapWindow(w->sdl);

  g_gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  g_gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  return true;
}

void ForgetScaledFrame(Window* w, SDL_GLContext context) {
  if (w->scaled.context == context) w->scaled = ScaledFrame{};
}

}  // namespace platform::detail
