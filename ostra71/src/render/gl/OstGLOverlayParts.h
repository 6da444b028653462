// The overlay's implementation, shared by its source files: OstGLOverlay.cpp
// (the program, the streamed vertices, the debug queue, the 2D lines and the
// texts), OstGLMeshes.cpp (mesh objects) and OstGLMasks.cpp (screen masks).
#pragma once

#include "render/gl/OstGL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/gl/OstGLOverlay.h"

// The vertex the overlay streams itself: position, colour bytes R, G, B, A,
// texture coordinate.
struct OstGLStreamVertex_t {
  float x, y, z;
  uint8_t rgba[4];
  float u, v;
};

// The blending, depth and culling state and the line width a draw call
// found, put back when it ends.
class OstGLSavedState_cl {
 public:
  OstGLSavedState_cl();
  ~OstGLSavedState_cl();
  OstGLSavedState_cl(const OstGLSavedState_cl&) = delete;
  OstGLSavedState_cl& operator=(const OstGLSavedState_cl&) = delete;

 private:
  GLboolean m_bBlend, m_bDepthTest, m_bCull, m_bDepthMask;
  GLint m_BlendSrcRGB, m_BlendDstRGB, m_BlendSrcAlpha, m_BlendDstAlpha;
  GLint m_BlendEqRGB, m_BlendEqAlpha;
  GLfloat m_fLineWidth;
};

// Sets the blending of a transparency kind, as screen masks and mesh buffers
// share them: 0 opaque (no blending; only mesh buffers use it), 2 and 3
// alpha blending, 5 additive (the source times its alpha added). Any other
// kind blends as 2.
void OstGLSetTransparency(int transparency);

class OstGLOverlay_cl final : public OstGLOverlay_i {
 public:
  OstGLOverlay_cl(std::unique_ptr<OstGLTextureLookup_i> textures,
                  std::unique_ptr<OstGLTextFont_i> font);
  ~OstGLOverlay_cl() override;

  bool Init(OstGLTextures_cl* textures, std::string& error) override;
  void DeInit() override;
  void DrawMeshes(const OstGLView_t& view, const OstRenderContent_t& content, int pass) override;
  void DrawDebug(const OstGLView_t& view, const OstRenderContent_t& content) override;
  void DrawMasks(const OstGLView_t& view, const OstRenderContent_t& content) override;
  void Draw2D(const OstGLView_t& view, const OstRenderContent_t& content) override;
  void ForgetMeshBuffer(const void* buffer) override;
  uint64_t GeometryBytes() const override;
  void UseEffects(OstGLEffects_cl* effects) override { m_pEffects = effects; }

 private:
  // The GL copy of one mesh buffer, streamed again when the buffer's change
  // count or its sizes differ from what was streamed.
  struct MeshCopy_t {
    GLuint vertices = 0, indices = 0;
    uint32_t changeCount = 0;
    size_t vertexBytes = 0, indexBytes = 0;
  };

  // The program with its matrix (column-major), a colour it multiplies
  // every fragment by, and whether the vertices bring colours and texture
  // coordinates (without them: white, and texel (0, 0)).
  void UseProgram(const float* matrix, const float modulation[4], bool vertexColor, bool uv);
  // Puts the vertices into the stream buffer and binds the stream's vertex
  // array; false for none.
  bool Stream(const std::vector<OstGLStreamVertex_t>& vertices);
  // Lines as pairs of stream vertices with a width per pair, in runs of
  // equal width.
  void DrawLines(const float* matrix, const std::vector<OstGLStreamVertex_t>& vertices,
                 const std::vector<float>& widths);
  // The texts of one kind (3D texts at their pixel, or the 2D ones), white.
  void DrawTexts(const OstGLView_t& view, const OstRenderContent_t& content, bool is3D);
  // Leaves program 0, vertex array 0, buffers 0, sampler 0 and texture
  // unit 0 active with no texture bound.
  void Unbind();
  float ClampLineWidth(float width) const;

  // OstGLMeshes.cpp
  void DrawMesh(const OstGLView_t& view, const OstViewMesh_t& mesh);
  MeshCopy_t* CopyOf(const OstMeshBuffer_cl* buffer);
  // One draw call of the buffer's primitives from its copy; the vertex
  // array is bound.
  void DrawPrimitives(const OstMeshBuffer_cl* buffer, const MeshCopy_t* copy, int primitives);
  void FreeMeshCopies();

  // OstGLMasks.cpp
  void DrawMask(const OstDrawnMask_t& mask, const float* screen);
  GLuint SamplerFor(bool filtering, bool wrapU, bool wrapV) const;

  std::unique_ptr<OstGLTextureLookup_i> m_pTextures;
  OstGLEffects_cl* m_pEffects = nullptr;
  std::unique_ptr<OstGLTextFont_i> m_pFont;
  bool m_bReady = false;
  GLuint m_Program = 0;
  GLint m_locMatrix = -1, m_locModulation = -1, m_locVertexColor = -1, m_locUV = -1;
  GLint m_locTexture = -1;
  GLuint m_StreamArray = 0, m_StreamBuffer = 0;
  size_t m_iStreamBytes = 0;
  GLuint m_MeshArray = 0;
  GLuint m_Samplers[8] = {};  // filtering x wrap u x wrap v
  float m_LineWidths[2] = {1.0f, 1.0f};
  std::unordered_map<const void*, MeshCopy_t> m_MeshCopies;
  std::vector<OstGLStreamVertex_t> m_Scratch;
  std::vector<OstGLGlyphQuad_t> m_Glyphs;
};
