#include "render/gl/OstGLBackend.h"

#include "render/gl/OstGL.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ostbase71/graphics/window/OGW.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/texture/OstTextureObject.h"
#include "platform/GLContext.h"
#include "render/OstProjection.h"
#include "render/gl/OstGLCommon.h"
#include "render/gl/OstGLDebug.h"
#include "render/gl/OstGLEffects.h"
#include "render/gl/OstGLTargets.h"
#include "render/gl/OstGLTextures.h"
#include "texture/OstTextureAccess.h"

namespace {

uint64_t g_leftBytes = 0;
const OstGLEffects_cl* g_pEffects = nullptr;

// What stands for the screen: the window's own framebuffer, or the picture
// the window layer scales into a window that cannot show the mode's size.
GLuint ScreenFramebuffer() {
  return platform::GetWindowFramebuffer(OGWGetWindow());
}
GLenum ScreenColourBuffer() {
  return platform::GetWindowDrawBuffer(OGWGetWindow());
}

class OstGLBackend final : public OstBackend_i {
 public:
  const char* GetName() const override { return "opengl"; }

  bool Start(const OstGLCapabilities& gl, std::string& error) {
    OstGLTextureCaps_t caps;
    caps.s3tc = gl.textureCompressionS3tc;
    caps.maxAnisotropy = gl.textureFilterAnisotropic ? gl.maxAnisotropy : 0.0f;
    m_Textures.Init(caps);
    m_pScene = OstCreateGLScene();
    m_pOverlay = OstCreateGLOverlay();
    if (!m_pScene->Init(&m_Textures, error) || !m_pOverlay->Init(&m_Textures, error) ||
        !m_Effects.Init(&m_Textures, error)) {
      DeInit();
      return false;
    }
    m_pScene->UseEffects(&m_Effects);
    m_pOverlay->UseEffects(&m_Effects);
    g_pEffects = &m_Effects;
    glGenFramebuffers(1, &m_iCopyFramebuffer);
    ReadSettings();
    HandOver(Ostra::Renderer.GetScreenWidth(), Ostra::Renderer.GetScreenHeight());
    return true;
  }

  bool Init(const OstraConfig_t& config) override {
    (void)config;
    return true;
  }

  void DeInit() override {
    if (m_pOverlay) m_pOverlay->DeInit();
    if (m_pScene) m_pScene->DeInit();
    if (g_pEffects == &m_Effects) g_pEffects = nullptr;
    m_Effects.DeInit();
    m_Textures.DeInit();
    m_Targets.DeInit();
    // What the parts still hold after letting go is a leak of GL objects.
    g_leftBytes = GetMemory().graphicsBytes;
    m_pOverlay.reset();
    m_pScene.reset();
    if (m_iCopyFramebuffer) glDeleteFramebuffers(1, &m_iCopyFramebuffer);
    m_iCopyFramebuffer = 0;
  }

  void RenderScene(const OstRenderView_t& view, const OstRenderContent_t& content) override {
    m_Effects.Refresh();
    if (view.target) {
      RenderIntoTexture(view, content);
      return;
    }
    OstGLView_t v;
    Begin(view, v);
    // The main pass's depth is the read-back's: the outermost render that
    // ran the frame's hook. Nested renders are drawn over by the one around
    // them, and later renders of the frame (a lens) look elsewhere.
    DrawScene(v, content, view.depth == 1 && view.hookRan);
    glDisable(GL_DEPTH_TEST);
    m_pOverlay->DrawMasks(v, content);
    m_pOverlay->Draw2D(v, content);
    HandOver(view.surfaceWidth, view.surfaceHeight);
  }

  void RenderScreenMasks(const OstRenderView_t& view, const OstRenderContent_t& content) override {
    OstGLView_t v;
    Begin(view, v);
    glDisable(GL_DEPTH_TEST);
    m_pOverlay->DrawMasks(v, content);
    m_pOverlay->Draw2D(v, content);
    HandOver(view.surfaceWidth, view.surfaceHeight);
  }

  void Present() override { OGWUpdateScreen(); }

  void ReadPixels(int x, int y, int w, int h, uint8_t* rgb) override {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenFramebuffer());
    glReadBuffer(ScreenColourBuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(x, y, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }

  // Copies keep the frame buffer's row order, as render targets have it.
  void CopyFrameToTexture(OstTextureObject_cl* texture, int x, int y, int w, int h, int toX,
                          int toY) override {
    const GLuint name = TargetName(texture);
    if (!name) return;
    GLint binding = 0, readFramebuffer = 0, readBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenFramebuffer());
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(ScreenColourBuffer());
    glBindTexture(GL_TEXTURE_2D, name);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, toX, toY, x, y, w, h);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  }

  // The copy is turned upside down on the way, so that the texture's top row
  // holds the screen's top row, as a loaded texture has it.
  void CopyScreenToTexture(OstTextureObject_cl* texture, int x, int y, int w, int h) override {
    // A texture without contents gets its black ones, so the cache gives it
    // storage of its own to copy into.
    if (!texture->HasContents() && !texture->IsRenderTarget()) OstTextureAccess::FillBlack(texture);
    const GLuint name = m_Textures.Get(texture);
    if (!name || name == m_Textures.White()) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_iCopyFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, ScreenFramebuffer());
      glReadBuffer(ScreenColourBuffer());
      glBlitFramebuffer(x, y, x + w, y + h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
  }

  void EnableTexturing(int unit, bool on) override {
    if (!ValidUnit(unit)) return;
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (on)
      glEnable(GL_TEXTURE_2D);
    else
      glDisable(GL_TEXTURE_2D);
    glActiveTexture(static_cast<GLenum>(active));
  }

  void SetActiveTextureUnit(int unit) override {
    if (ValidUnit(unit)) glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  }

  void BindTexture(const OstTextureObject_cl* texture, int unit) override {
    if (!ValidUnit(unit)) return;
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture ? m_Textures.Get(texture) : 0);
    glActiveTexture(static_cast<GLenum>(active));
  }

  void OnResourceEvent(OstResourceEvent_e event, const void* resource) override {
    m_Textures.OnResourceEvent(event, resource);
    switch (event) {
      case OstResourceEvent_e::MODEL_FREED:
        if (m_pScene) m_pScene->ForgetModel(resource);
        break;
      case OstResourceEvent_e::MESH_BUFFER_DESTROYED:
        if (m_pOverlay) m_pOverlay->ForgetMeshBuffer(resource);
        break;
      default:
        // Everything else is picked up by its change count at the next draw.
        break;
    }
  }

  void OnSettingsChanged() override { ReadSettings(); }

  bool RunsCallbacksWhileDrawing() const override { return true; }

  // From the depth the frame's main pass left after its world and entity
  // passes; before the first, a trace answers, as headless.
  int DepthVisible(int x, int y, float depthAlongView) override {
    const int visible = m_Targets.DepthVisible(x, y, depthAlongView);
    return visible >= 0 ? visible : OstTraceDepthVisible(x, y, depthAlongView);
  }
  void OnMainPassNotDrawn() override { m_Targets.ForgetDepth(); }

  GLuint DepthTexture(const OstTextureObject_cl* texture) { return m_Textures.GetDepth(texture); }

  OstBackendMemory_t GetMemory() const override {
    OstBackendMemory_t m;
    m.textureBytes = m_Textures.Bytes();
    m.graphicsBytes = m.textureBytes + (m_pScene ? m_pScene->GeometryBytes() : 0) +
                      (m_pOverlay ? m_pOverlay->GeometryBytes() : 0) + m_Targets.Bytes();
    return m;
  }

 private:
  static bool ValidUnit(int unit) { return unit >= 0 && unit < 8; }

  void ReadSettings() {
    m_bWireframe = Ostra::Renderer.GetHardwareLineMode();
    m_bSortTranslucent = Ostra::Renderer.GetSortTranslucentPrimitives();
    m_Textures.ApplySettings(Ostra::Renderer.GetHardwareFiltering(),
                             Ostra::Renderer.GetTextureLODBias(),
                             static_cast<float>(Ostra::Renderer.GetMaxAnisotropy()));
  }

  // The passes of a scene render up to the screen masks: the world, the
  // entities and mesh objects of the three passes, then the debug queue.
  // captureDepth takes the depth for the read-back after the passes that
  // write it, before the debug lines.
  void DrawScene(const OstGLView_t& v, const OstRenderContent_t& content, bool captureDepth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    m_pScene->DrawWorld(v, content);
    m_pScene->DrawEntities(v, content, OST_ENTITY_PASS_OPAQUE);
    m_pOverlay->DrawMeshes(v, content, 0);
    m_pScene->DrawEntities(v, content, OST_ENTITY_PASS_TRANSLUCENT);
    m_pOverlay->DrawMeshes(v, content, 1);
    // The overlay pass draws over everything before it.
    glDisable(GL_DEPTH_TEST);
    m_pScene->DrawEntities(v, content, OST_ENTITY_PASS_OVERLAY);
    m_pOverlay->DrawMeshes(v, content, 2);
    if (captureDepth) m_Targets.CaptureDepth(*v.view);
    glEnable(GL_DEPTH_TEST);
    m_pOverlay->DrawDebug(v, content);
  }

  // The GL texture a render or a copy may write into: a render target, or
  // a texture with contents (one without gets black ones first, so the
  // cache gives it storage of its own). 0 for a compressed texture, which
  // GL cannot draw or copy into, and for one the cache cannot hold.
  GLuint TargetName(OstTextureObject_cl* texture) {
    if (texture->GetFormat() == OST_TEXFORMAT_DXT1) return 0;
    if (!texture->HasContents() && !texture->IsRenderTarget()) OstTextureAccess::FillBlack(texture);
    const GLuint name = m_Textures.Get(texture);
    return name == m_Textures.White() ? 0 : name;
  }

  // RenderToTexture: the scene passes into a framebuffer with the target's
  // texture, inside a save of the caller's whole state. Without the colour
  // flag only the depth is written; with the pre-pass flag the opaque
  // world and entities lay down their depth first, so the colour passes
  // shade each pixel once. The main frame buffer and the depth read-back
  // are not touched.
  //
  // A shadow pass draws its depth into the target's depth texture, with the
  // renderer's polygon offset on every filled polygon, so the surfaces that
  // receive the shadow lie in front of the depth they are compared with.
  void RenderIntoTexture(const OstRenderView_t& view, const OstRenderContent_t& content) {
    OstGLCallerState_cl caller;
    const GLuint name = TargetName(view.target);
    const GLuint depth = view.shadowPass ? m_Textures.GetDepth(view.target) : 0;
    if (!name ||
        !m_Targets.BindTarget(name, depth, view.target->GetWidth(), view.target->GetHeight()))
      return;
    OstGLView_t v;
    Begin(view, v);
    if (view.shadowPass) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(view.polygonOffset[0], view.polygonOffset[1]);
    }
    const GLboolean colour = (view.targetFlags & OST_TARGET_COLOR) ? GL_TRUE : GL_FALSE;
    if (view.targetFlags & OST_TARGET_DEPTH_PREPASS) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
      m_pScene->DrawWorld(v, content);
      m_pScene->DrawEntities(v, content, OST_ENTITY_PASS_OPAQUE);
    }
    glColorMask(colour, colour, colour, colour);
    DrawScene(v, content, false);
    m_Targets.DetachTarget();
  }

  // The state every render starts from, whatever the program's drawing left.
  // A render into a texture keeps the framebuffer it bound, and clears the
  // colour only when its flags write it.
  void Begin(const OstRenderView_t& view, OstGLView_t& v) {
    OstGLMakeView(view, v);
    v.wireframe = m_bWireframe;
    v.sortTranslucent = m_bSortTranslucent;
    if (!view.target) glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    glViewport(view.viewport[0], view.viewport[1], view.viewport[2], view.viewport[3]);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    const GLboolean colour =
        !view.target || (view.targetFlags & OST_TARGET_COLOR) ? GL_TRUE : GL_FALSE;
    glColorMask(colour, colour, colour, colour);
    glDepthMask(GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearColor(view.clearColor[0] / 255.0f, view.clearColor[1] / 255.0f,
                 view.clearColor[2] / 255.0f, view.clearColor[3] / 255.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // What the program's GL 1.x drawing finds after a render.
  static void HandOver(int width, int height) {
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
    glViewport(0, 0, width, height);
    for (int unit = 7; unit >= 0; --unit) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, 0);
      glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  OstGLTextures_cl m_Textures;
  std::unique_ptr<OstGLScene_i> m_pScene;
  std::unique_ptr<OstGLOverlay_i> m_pOverlay;
  OstGLTargets_cl m_Targets;
  OstGLEffects_cl m_Effects;
  GLuint m_iCopyFramebuffer = 0;
  bool m_bWireframe = false;
  bool m_bSortTranslucent = true;
};

}  // namespace

uint64_t OstGLBytesLeftAtDeInit() {
  return g_leftBytes;
}

uint32_t OstGLDepthTexture(OstBackend_i* backend, const OstTextureObject_cl* texture) {
  auto* gl = dynamic_cast<OstGLBackend*>(backend);
  return gl ? gl->DepthTexture(texture) : 0;
}

int OstGLEffectProgramBuilds() {
  return g_pEffects ? g_pEffects->Builds() : 0;
}

bool OstIsGLBackend(const OstBackend_i* backend) {
  return dynamic_cast<const OstGLBackend*>(backend) != nullptr;
}

std::unique_ptr<OstBackend_i> OstCreateGLBackend(const OstraConfig_t& config, std::string& error) {
  OstGLContextInfo info;
  if (OstGLCheckContext(info) != 0) {
    error = "OpenGL 3.3 in a compatibility profile is needed, the context is " + info.version;
    return nullptr;
  }
  auto backend = std::make_unique<OstGLBackend>();
  if (!backend->Init(config) || !backend->Start(info.caps, error)) return nullptr;
  return backend;
}
