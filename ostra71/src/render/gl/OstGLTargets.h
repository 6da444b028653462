// The OpenGL back end's renders into textures.
#pragma once

#include "render/gl/OstGL.h"

#include <cstdint>

// Takes the caller's GL state when made and puts all of it back when it
// goes: the attribute groups (enables, viewport, scissor, colour and depth
// masks, clear values, blending, depth, stencil, polygon, lighting and the
// texture state of every unit), the pixel store, the program, the vertex
// array, the array, pixel-pack and pixel-unpack buffers, the framebuffers,
// the renderbuffer, the active unit and the 2D texture of units 0..7. A
// render into a texture runs inside one, so whatever state it is called in
// (the hook's, the program's own drawing, the hand-over after a render) is
// there again afterwards. Uses the compatibility profile's attribute stacks,
// one entry each.
class OstGLCallerState_cl {
 public:
  OstGLCallerState_cl();
  ~OstGLCallerState_cl();
  OstGLCallerState_cl(const OstGLCallerState_cl&) = delete;
  OstGLCallerState_cl& operator=(const OstGLCallerState_cl&) = delete;

 private:
  static constexpr int kUnits = 8;
  GLint m_iProgram = 0, m_iVertexArray = 0, m_iArrayBuffer = 0;
  GLint m_iPackBuffer = 0, m_iUnpackBuffer = 0;
  GLint m_iDrawFramebuffer = 0, m_iReadFramebuffer = 0, m_iRenderbuffer = 0;
  GLint m_iActiveTexture = 0;
  GLint m_iTextures[kUnits] = {};
};

// Every call is for the main thread with the engine's context current,
// between the back end's start and DeInit.
class OstGLTargets_cl {
 public:
  // Deletes the framebuffer and the depth buffer.
  void DeInit();

  // Binds (GL_FRAMEBUFFER) a framebuffer that draws into level 0 of the GL
  // texture of w x h texels, with a depth buffer of at least that size (one
  // kept for every target, grown as larger ones come). False, with the
  // texture taken off again, when GL cannot draw into it.
  bool BindTarget(GLuint texture, int w, int h);
  // Takes the texture off the framebuffer, so nothing is left attached
  // while it is sampled; the framebuffer stays bound.
  void DetachTarget();

  // The bytes of the depth buffer.
  uint64_t Bytes() const;

 private:
  GLuint m_iFramebuffer = 0;
  GLuint m_iDepthbuffer = 0;
  int m_iDepthWidth = 0, m_iDepthHeight = 0;
};
