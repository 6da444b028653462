// The OpenGL back end's renders into textures and its read-back of the main
// pass's depth.
#pragma once

#include "render/gl/OstGL.h"

#include <cstdint>
#include <vector>

#include "render/backend/OstRenderDescription.h"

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
  // Deletes the framebuffer, the depth buffer and the read-back buffer; the
  // depth read-back answers nothing until the next capture.
  void DeInit();

  // Binds (GL_FRAMEBUFFER) a framebuffer that draws into level 0 of the GL
  // texture of w x h texels, with the target's own depth texture of that
  // size when depthTexture is not 0, else with a depth buffer of at least
  // that size (one kept for every target, grown as larger ones come).
  // False, with the textures taken off again, when GL cannot draw into it.
  bool BindTarget(GLuint texture, GLuint depthTexture, int w, int h);
  // Takes the textures off the framebuffer, so nothing is left attached
  // while they are sampled; the framebuffer stays bound.
  void DetachTarget();

  // Copies the depth buffer of the frame buffer the view was just drawn
  // into (the screen's, at its viewport) into a pixel-pack buffer, with the
  // view's clip planes. The copy runs on the GPU; the first DepthVisible
  // after it maps the buffer, once. Leaves the pack state and binding as
  // they were.
  void CaptureDepth(const OstRenderView_t& view);
  // From the last capture: 1 when the point at depthAlongView (world units
  // along the view direction) on the ray through screen pixel (x, y), top
  // left origin, lies in front of the depth drawn there (or nothing was
  // drawn there), 0 when it lies behind it, off the captured screen, or at
  // no positive depth. -1 before any capture.
  int DepthVisible(int x, int y, float depthAlongView);
  // DepthVisible answers -1 again, as before the first capture.
  void ForgetDepth() { m_bCaptured = m_bMapped = false; }

  // The bytes of the depth buffer and the read-back buffer.
  uint64_t Bytes() const;

 private:
  GLuint m_iFramebuffer = 0;
  GLuint m_iDepthbuffer = 0;
  int m_iDepthWidth = 0, m_iDepthHeight = 0;
  // The read-back: the pack buffer, the size and clip planes of the
  // captured view, and the depths once mapped (rows bottom first, 0..1).
  GLuint m_iPackBuffer = 0;
  int m_iCaptureWidth = 0, m_iCaptureHeight = 0;
  float m_fNear = 0.5f, m_fFar = 32000.0f;
  bool m_bCaptured = false;
  bool m_bMapped = false;
  std::vector<float> m_Depths;
};
