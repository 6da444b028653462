// OpenGL contexts on windows, and what the pixel format of a window turned
// out to be.
#pragma once

#include "platform/Export.h"

#include "platform/Window.h"

// The platform layer is linked statically into the engine library and into
// programs; its functions are exported from the engine library so that a
// program binds to that one copy and every module shares one set of windows
// and one message queue.
#pragma GCC visibility push(default)

namespace platform {

// What a window's OpenGL surface is asked to have. Bits are minimums the
// desktop may exceed; when it cannot meet them at all, the closest format it
// has is taken (fewer stencil bits first, then fewer depth bits, then the
// other buffering), so asking never fails where any format exists.
struct PixelFormatRequest {
  int colorBits = 32;  // 16 asks for 5/6/5 bits, 24 and 32 for 8/8/8
  int depthBits = 24;
  int stencilBits = 0;
  bool doubleBuffer = true;
};

// A pixel format as read back from a current context.
struct PixelFormat {
  int redBits = 0, redShift = 0;
  int greenBits = 0, greenShift = 0;
  int blueBits = 0, blueShift = 0;
  int alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
  bool doubleBuffer = false;
  // True when the renderer is hardware, false for software rasterizers.
  bool accelerated = false;
};

struct GLContext;

// Gives the window a surface of the requested format. A window that has no
// GL context yet is re-made with the new format (its handle stays valid);
// one that has a context keeps the format it has, and the call still
// succeeds: read the outcome back with DescribePixelFormat. False when no
// format could be had.
PLATFORM_API bool SetPixelFormat(Window* window, const PixelFormatRequest& request);

// Creates an OpenGL (compatibility profile) context for the window and makes
// it current on the calling thread; null on failure.
PLATFORM_API GLContext* CreateGLContext(Window* window);
// Makes the context current for the window; both null releases the current
// context. False on failure.
PLATFORM_API bool MakeGLContextCurrent(Window* window, GLContext* context);
// Deletes the context (releasing it first when it is current). Null is ignored.
PLATFORM_API void DeleteGLContext(GLContext* context);

// Reads the pixel format of the current context, which must belong to window.
PLATFORM_API bool DescribePixelFormat(Window* window, PixelFormat* format);

// Shows what was drawn: swaps the buffers, after scaling a scaled window's
// picture into it (platform/Window.h).
PLATFORM_API void SwapGLBuffers(Window* window);
// The GL framebuffer that holds the window's picture, for the window's
// current context: 0 (the window's own) unless the picture is scaled, when
// it is an offscreen framebuffer of the client size. Bind it wherever one
// would bind 0 to draw to or read from the window; it is bound whenever the
// context is made current or the picture changes size, and after each swap.
// GetWindowDrawBuffer is the colour buffer to read it through (GL_BACK or
// GL_COLOR_ATTACHMENT0).
PLATFORM_API unsigned GetWindowFramebuffer(Window* window);
PLATFORM_API unsigned GetWindowDrawBuffer(Window* window);
PLATFORM_API void SetGLViewport(int x, int y, int width, int height);
// The address of an OpenGL function or extension; null when unknown.
PLATFORM_API void* GetGLProcAddress(const char* name);

// Loads the OpenGL library ahead of the first window (counted: each load
// needs an unload). False when there is no display or no library.
PLATFORM_API bool LoadGLLibrary();
PLATFORM_API void UnloadGLLibrary();

}  // namespace platform

#pragma GCC visibility pop
