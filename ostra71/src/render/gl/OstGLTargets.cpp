/*
 * Guards the caller's GL state, points a framebuffer at textures and answers visibility questions
 * from the main pass's depth. A render into a texture goes from BindTarget to DetachTarget, with
 * one framebuffer and one growing depth buffer reused between targets. For visibility,
 * CaptureDepth starts a copy into a pixel-pack buffer and the first DepthVisible afterwards
 * fetches it into m_Depths, which later questions read directly.
 */
#include "render/gl/OstGLTargets.h"

#include <cstring>

// The bindings that glPushAttrib does not hold are read one by one; the attribute stacks take the
// rest.
OstGLCallerState_cl::OstGLCallerState_cl() {
  glGetIntegerv(GL_CURRENT_PROGRAM, &m_iProgram);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_iVertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_iArrayBuffer);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &m_iPackBuffer);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &m_iUnpackBuffer);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_iDrawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_iReadFramebuffer);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &m_iRenderbuffer);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &m_iActiveTexture);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_iTextures[unit]);
  }
  // The loop moved the active unit, so it is put back before the push; the saved texture group
  // then holds the caller's unit.
  glActiveTexture(static_cast<GLenum>(m_iActiveTexture));
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
}

OstGLCallerState_cl::~OstGLCallerState_cl() {
  // The framebuffers first: the attribute groups hold the draw and read
  // buffers, which apply to the framebuffer bound when they come back.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_iDrawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_iReadFramebuffer));
  // These pops match the constructor's two pushes, so code running in between must leave both
  // stacks at the depth it found them.
  glPopClientAttrib();
  glPopAttrib();
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_iTextures[unit]));
  }
  glActiveTexture(static_cast<GLenum>(m_iActiveTexture));
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(m_iRenderbuffer));
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(m_iUnpackBuffer));
  glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(m_iPackBuffer));
  glBindVertexArray(static_cast<GLuint>(m_iVertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_iArrayBuffer));
  glUseProgram(static_cast<GLuint>(m_iProgram));
}

// Zeroed names and sizes make a second call harmless and let BindTarget and CaptureDepth start
// over with new storage. clear() alone would keep the memory of m_Depths, hence shrink_to_fit().
void OstGLTargets_cl::DeInit() {
  if (m_iFramebuffer) glDeleteFramebuffers(1, &m_iFramebuffer);
  if (m_iDepthbuffer) glDeleteRenderbuffers(1, &m_iDepthbuffer);
  if (m_iPackBuffer) glDeleteBuffers(1, &m_iPackBuffer);
  m_iFramebuffer = m_iDepthbuffer = m_iPackBuffer = 0;
  m_iDepthWidth = m_iDepthHeight = 0;
  m_iCaptureWidth = m_iCaptureHeight = 0;
  m_bCaptured = m_bMapped = false;
  m_Depths.clear();
  m_Depths.shrink_to_fit();
}

bool OstGLTargets_cl::BindTarget(GLuint texture, GLuint depthTexture, int w, int h) {
  if (!m_iFramebuffer) glGenFramebuffers(1, &m_iFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_iFramebuffer);
  if (depthTexture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
  } else {
    // Attachments may differ in size (GL 3.0): the render covers what they
    // share, so one depth buffer as large as the largest target serves all.
    if (!m_iDepthbuffer || w > m_iDepthWidth || h > m_iDepthHeight) {
      if (!m_iDepthbuffer) glGenRenderbuffers(1, &m_iDepthbuffer);
      // Each side grows on its own and does not shrink: a 512 x 256 target followed by a 256 x 512
      // one leaves a 512 x 512 buffer.
      m_iDepthWidth = w > m_iDepthWidth ? w : m_iDepthWidth;
      m_iDepthHeight = h > m_iDepthHeight ? h : m_iDepthHeight;
      glBindRenderbuffer(GL_RENDERBUFFER, m_iDepthbuffer);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_iDepthWidth, m_iDepthHeight);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_iDepthbuffer);
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  DetachTarget();
  return false;
}

// Acts on whatever framebuffer is bound to GL_FRAMEBUFFER, so it has to run before another one is
// bound.
void OstGLTargets_cl::DetachTarget() {
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  // A depth texture goes too, so it can be sampled; the shared depth buffer
  // is attached again by the next bind that needs it.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

void OstGLTargets_cl::CaptureDepth(const OstRenderView_t& view) {
  const int w = view.viewport[2], h = view.viewport[3];
  // An empty viewport leaves the previous capture in force.
  if (w < 1 || h < 1) return;
  GLint binding = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &binding);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
  if (!m_iPackBuffer) glGenBuffers(1, &m_iPackBuffer);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, m_iPackBuffer);
  // The store is allocated again only when the size changes. DeInit sets the size to 0, so a newly
  // made buffer gets its store too.
  if (w != m_iCaptureWidth || h != m_iCaptureHeight)
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(w) * static_cast<GLsizeiptr>(h) * 4,
                 nullptr, GL_STREAM_READ);
  // Rows have to be packed without gaps, since DepthVisible computes a depth's place from the
  // width alone.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // With a pack buffer bound, the null pointer means offset 0 in that buffer, not client memory.
  glReadPixels(view.viewport[0], view.viewport[1], w, h, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(binding));
  m_iCaptureWidth = w, m_iCaptureHeight = h;
  // The clip planes as the view's projection took them (OstGLMakeView).
  m_fNear = view.nearPlane > 0.0f ? view.nearPlane : 0.5f;
  // A far plane not beyond the near one becomes twice the near one: planes 0 and 0 turn into 0.5
  // and 1. DepthVisible's formula relies on far > near > 0.
  m_fFar = view.farPlane > m_fNear ? view.farPlane : m_fNear * 2.0f;
  m_bCaptured = true;
  m_bMapped = false;
}

int OstGLTargets_cl::DepthVisible(int x, int y, float depthAlongView) {
  if (!m_bCaptured) return -1;
  const int w = m_iCaptureWidth, h = m_iCaptureHeight;
  // Written as a negated comparison so that a NaN depth is refused as well.
  if (x < 0 || y < 0 || x >= w || y >= h || !(depthAlongView > 0.0f)) return 0;
  if (!m_bMapped) {
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    m_Depths.resize(count);
    GLint binding = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &binding);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_iPackBuffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0,
                                          static_cast<GLsizeiptr>(count * 4), GL_MAP_READ_BIT);
    if (mapped) {
      std::memcpy(m_Depths.data(), mapped, count * 4);
      glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
      // When mapping fails, every depth becomes 1, so each point on the screen counts as visible.
      m_Depths.assign(count, 1.0f);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(binding));
    // Set after a failed mapping too, so it is not tried again until the next capture.
    m_bMapped = true;
  }
  // Screen rows run down from the top, the depth buffer's up from the
  // bottom.
  const float d =
      m_Depths[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  if (!(d < 1.0f)) return 1;  // nothing drawn there
  // The window depth back through the perspective: NDC z = 2d - 1, and the
  // distance along the view 2fn / (f + n - z (f - n)).
  const double n = m_fNear, f = m_fFar;
  // With n = 1 and f = 3, a depth of 0.5 gives z = 0 and a distance of 6 / 4 = 1.5, while depths 0
  // and 1 would give the planes 1 and 3 themselves.
  const double ndc = 2.0 * d - 1.0;
  const double surface = 2.0 * f * n / (f + n - ndc * (f - n));
  return depthAlongView <= surface ? 1 : 0;
}

uint64_t OstGLTargets_cl::Bytes() const {
  // Counts GL storage only, at 4 bytes per depth value; the copy in m_Depths is left out.
  uint64_t bytes = 0;
  if (m_iDepthbuffer)
    bytes += static_cast<uint64_t>(m_iDepthWidth) * static_cast<uint64_t>(m_iDepthHeight) * 4;
  if (m_iPackBuffer)
    bytes += static_cast<uint64_t>(m_iCaptureWidth) * static_cast<uint64_t>(m_iCaptureHeight) * 4;
  return bytes;
}
