#include "render/gl/OstGLTargets.h"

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
  glActiveTexture(static_cast<GLenum>(m_iActiveTexture));
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
}

OstGLCallerState_cl::~OstGLCallerState_cl() {
  // The framebuffers first: the attribute groups hold the draw and read
  // buffers, which apply to the framebuffer bound when they come back.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_iDrawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_iReadFramebuffer));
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

void OstGLTargets_cl::DeInit() {
  if (m_iFramebuffer) glDeleteFramebuffers(1, &m_iFramebuffer);
  if (m_iDepthbuffer) glDeleteRenderbuffers(1, &m_iDepthbuffer);
  m_iFramebuffer = m_iDepthbuffer = 0;
  m_iDepthWidth = m_iDepthHeight = 0;
}

bool OstGLTargets_cl::BindTarget(GLuint texture, int w, int h) {
  if (!m_iFramebuffer) glGenFramebuffers(1, &m_iFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_iFramebuffer);
  // Attachments may differ in size (GL 3.0): the render covers what they
  // share, so one depth buffer as large as the largest target serves all.
  if (!m_iDepthbuffer || w > m_iDepthWidth || h > m_iDepthHeight) {
    if (!m_iDepthbuffer) glGenRenderbuffers(1, &m_iDepthbuffer);
    m_iDepthWidth = w > m_iDepthWidth ? w : m_iDepthWidth;
    m_iDepthHeight = h > m_iDepthHeight ? h : m_iDepthHeight;
    glBindRenderbuffer(GL_RENDERBUFFER, m_iDepthbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, m_iDepthWidth, m_iDepthHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_iDepthbuffer);
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  DetachTarget();
  return false;
}

void OstGLTargets_cl::DetachTarget() {
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
}

uint64_t OstGLTargets_cl::Bytes() const {
  uint64_t bytes = 0;
  if (m_iDepthbuffer)
    bytes += static_cast<uint64_t>(m_iDepthWidth) * static_cast<uint64_t>(m_iDepthHeight) * 4;
  return bytes;
}
