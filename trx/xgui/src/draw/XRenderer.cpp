/*
 * Sends the toolkit's lines, fills and textured quads to the 2D graphics layer and keeps the stack
 * of clip rectangles. PushClip narrows the current clip, PopClip returns to the one before, and
 * both pass the top entry on as the scissor. One renderer at a time is current; XSetRenderer
 * installs it and with it the link through which the control base reaches clips and shadows.
 * Colours pass through unchanged, so callers such as XSkin apply their alpha beforehand.
 */
#include "xgui/draw/XRenderer.h"

#include <epoxy/gl.h>

#include "gfx/draw/GFX2D.h"
#include "gfx/draw/VTexture.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/texture/OstTextureManager.h"
#include "xgui/core/XToolkitHooks.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr const char* kXEmptyTexture = "base:/UI/empty.tga";

XRenderer* g_xRenderer = nullptr;

// The control base's clips and shadows, through the current renderer and skin.
class XRendererDrawLink : public XDrawLink {
 public:
  void PushClip(const XRect& rect) override {
    if (g_xRenderer) g_xRenderer->PushClip(rect);
  }
  void PopClip() override {
    if (g_xRenderer) g_xRenderer->PopClip();
  }
  void DrawShadow(const XRect& rect, float size) override {
    if (XSkin* skin = XGetSkin()) skin->DrawShadow(rect, size);
  }
};

XRendererDrawLink g_xRendererDrawLink;

XRect XScreenRect() {
  return XRect(0.0f, 0.0f, static_cast<float>(r_xres.GetInt() - 1),
               static_cast<float>(r_yres.GetInt() - 1));
}

}  // namespace

XRenderer::XRenderer() {
  m_clips.reserve(16);
  m_clips.push_back(XScreenRect());
  m_emptyTexture = ETextureCache::GetInstance()->GetTexture(kXEmptyTexture);
}

// Starts with the same screen clip but loads no empty texture; ResetTexture allows for its absence
// and then only switches texturing off.
XRenderer::XRenderer(NoTexture) {
  m_clips.reserve(16);
  m_clips.push_back(XScreenRect());
}

XRenderer::~XRenderer() {
  m_clips.clear();
  // Only the current renderer unregisters itself, so destroying another one leaves the current one
  // in place.
  if (g_xRenderer == this) XSetRenderer(nullptr);
}

void XRenderer::DrawLine(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1) {
  GFX2D::GetInstance()->DrawLine(x0, y0, x1, y1, c0, c1);
}

void XRenderer::DrawLine(float x0, float y0, float x1, float y1, uint32_t c) {
  GFX2D::GetInstance()->DrawLine(x0, y0, x1, y1, c);
}

void XRenderer::DrawRect(float x0, float y0, float x1, float y1, uint32_t c) {
  DrawLine(x0, y0, x0, y1, c);
  DrawLine(x0, y1, x1, y1, c);
  DrawLine(x1, y1, x1, y0, c);
  DrawLine(x1 + 1.0f, y0, x0, y0, c);
}

void XRenderer::FillRect(float x0, float y0, float x1, float y1, uint32_t c) {
  GFX2D::GetInstance()->FillRect(x0, y0, x1, y1, c);
}

void XRenderer::FillRectGradient(float x0, float y0, float x1, float y1, uint32_t c0, uint32_t c1,
                                 uint32_t c2, uint32_t c3) {
  GFX2D::GetInstance()->FillRectGradient(x0, y0, x1, y1, c0, c1, c2, c3);
}

void XRenderer::DrawTexturedRect(float x0, float y0, float x1, float y1, float u0, float v0,
                                 float u1, float v1, uint32_t c) {
  GFX2D::GetInstance()->DrawTexturedRect(x0, y0, x1, y1, u0, v0, u1, v1, c);
}

int XRenderer::GetScreenWidth() const {
  return r_xres.GetInt();
}
int XRenderer::GetScreenHeight() const {
  return r_yres.GetInt();
}

XRect XRenderer::Intersect(const XRect& a, const XRect& b) {
  XRect r;
  a.Intersect(b, r);
  return r;
}

void XRenderer::PushClip(const XRect& rect) {
  // Frames draw their right and bottom lines at x + w and y + h, and the extra pixel keeps those
  // lines inside the clip. A rectangle at 10 of width 20 reaches to 31. The intersection below
  // keeps a child inside its parent's clip.
  const XRect grown(rect.x, rect.y, rect.w + 1.0f, rect.h + 1.0f);
  m_clips.push_back(Intersect(grown, m_clips.back()));
  ApplyTopClip();
}

void XRenderer::PopClip() {
  // The screen entry stays: an unpaired pop is a caller's fault, not a crash.
  if (m_clips.size() <= 1) return;
  m_clips.pop_back();
  ApplyTopClip();
}

void XRenderer::ApplyTopClip() {
  const XRect top = m_clips.back();
  // The stack holds position and size while the scissor takes edges, hence the sums; fractions are
  // cut off.
  SetScissor(static_cast<int>(top.x), static_cast<int>(top.y), static_cast<int>(top.x + top.w),
             static_cast<int>(top.y + top.h));
}

void XRenderer::SetScissor(int left, int top, int right, int bottom) {
  GFX2D::GetInstance()->SetClipRect(left, top, right, bottom);
}

void XRenderer::ResetTexture() {
  BindTextureObject(m_emptyTexture ? m_emptyTexture->GetTextureObject() : nullptr, 0);
  SetTexturing(false);
}

void XRenderer::Enable2DTexturing(int unit, bool on) {
  Ostra::TextureManager.Enable2DTexturing(unit, on);
}

void XRenderer::SetActiveTextureUnit(int unit) {
  Ostra::TextureManager.SetActiveTextureUnit(unit);
}

void XRenderer::BindTextureObject(const OstTextureObject_cl* texture, int unit) {
  // A null texture leaves the earlier binding in place.
  if (texture != nullptr) Ostra::TextureManager.BindTextureObject(texture, unit);
}

void XRenderer::SetTexturing(bool on) {
  if (on) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
}

void XSetRenderer(XRenderer* renderer) {
  g_xRenderer = renderer;
  // Clearing the renderer clears the link as well, so the two are set and unset together.
  XSetDrawLink(renderer ? &g_xRendererDrawLink : nullptr);
}

XRenderer* XGetRenderer() {
  return g_xRenderer;
}
