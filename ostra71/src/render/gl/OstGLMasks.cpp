// Screen masks: textured rectangles in pixels, or one rectangle per glyph
// frame, drawn in the order the content gives (the lowest order last, so on
// top), without depth testing.
#include <cmath>

#include "ostra71/render/OstScreenMask.h"
#include "render/gl/OstGLOverlayParts.h"

namespace {

// A rectangle of w x h pixels with its top-left corner at (x, y), turned by
// `degrees` about that corner (positive turns x towards y, clockwise on a
// screen with y down), as two triangles.
void AddQuad(std::vector<OstGLStreamVertex_t>& out, float x, float y, float w, float h,
             float degrees, float u0, float v0, float u1, float v1, const uint8_t rgba[4]) {
  const float radians = degrees * 0.017453292f;
  const float c = std::cos(radians), s = std::sin(radians);
  const auto corner = [&](float dx, float dy, float u, float v) {
    return OstGLStreamVertex_t{
        x + c * dx - s * dy, y + s * dx + c * dy, 0.0f, {rgba[0], rgba[1], rgba[2], rgba[3]}, u, v};
  };
  const OstGLStreamVertex_t tl = corner(0, 0, u0, v0), tr = corner(w, 0, u1, v0);
  const OstGLStreamVertex_t br = corner(w, h, u1, v1), bl = corner(0, h, u0, v1);
  out.insert(out.end(), {tl, tr, br, tl, br, bl});
}

}  // namespace

void OstGLOverlay_cl::DrawMasks(const OstGLView_t& view, const OstRenderContent_t& content) {
  if (!m_bReady) return;
  OstGLSavedState_cl saved;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (const OstDrawnMask_t& mask : content.masks) DrawMask(mask, view.screen);
  Unbind();
}

// The mask's texel range maps onto its target rectangle. A mask with glyph
// frames draws the frames instead: each its own texel rectangle (the frame
// holds its width and height plus one) at its own pixels, which are the
// screen's and not offset by the mask's position, in its own colour. The
// modulation colour and alpha apply to all of it.
//
// The texture animation's phase picks nothing: a texture keeps the pixels
// of its first frame only, so every phase shows that frame.
void OstGLOverlay_cl::DrawMask(const OstDrawnMask_t& mask, const float* screen) {
  if (!mask.object || mask.textureWidth <= 0 || mask.textureHeight <= 0) return;
  const float tw = static_cast<float>(mask.textureWidth);
  const float th = static_cast<float>(mask.textureHeight);
  m_Scratch.clear();
  if (mask.frames.empty()) {
    static const uint8_t white[4] = {255, 255, 255, 255};
    AddQuad(m_Scratch, mask.x, mask.y, mask.targetWidth, mask.targetHeight, mask.rotation,
            mask.range[0] / tw, mask.range[1] / th, mask.range[2] / tw, mask.range[3] / th, white);
  } else {
    for (const OstMaskFrame_t& f : mask.frames) {
      if (f.screenW <= 0.0f || f.screenH <= 0.0f) continue;
      const uint8_t rgba[4] = {static_cast<uint8_t>(f.argb >> 16),
                               static_cast<uint8_t>(f.argb >> 8), static_cast<uint8_t>(f.argb),
                               static_cast<uint8_t>(f.argb >> 24)};
      const float x0 = static_cast<float>(f.texX), y0 = static_cast<float>(f.texY);
      const float x1 = x0 + static_cast<float>(f.texW1 - 1);
      const float y1 = y0 + static_cast<float>(f.texH1 - 1);
      AddQuad(m_Scratch, f.screenX, f.screenY, f.screenW, f.screenH, f.rotation, x0 / tw, y0 / th,
              x1 / tw, y1 / th, rgba);
    }
  }
  if (!Stream(m_Scratch)) return;
  const float modulation[4] = {mask.modulation[0] / 255.0f, mask.modulation[1] / 255.0f,
                               mask.modulation[2] / 255.0f, mask.alpha};
  UseProgram(screen, modulation, true, true);
  OstGLSetTransparency(mask.transparency == OST_MASK_ADDITIVE ? OST_MASK_ADDITIVE : OST_MASK_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_pTextures->Get(mask.object));
  glBindSampler(0, SamplerFor(mask.filtering, mask.wrapU, mask.wrapV));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Scratch.size()));
}

GLuint OstGLOverlay_cl::SamplerFor(bool filtering, bool wrapU, bool wrapV) const {
  return m_Samplers[(filtering ? 4 : 0) | (wrapU ? 2 : 0) | (wrapV ? 1 : 0)];
}
