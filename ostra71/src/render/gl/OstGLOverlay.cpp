/*
 * Sets up and frees the GL objects the overlay's draws share, and draws the debug lines and texts
 * with them. A draw collects vertices in m_Scratch, Stream uploads them and leaves their vertex
 * array bound, UseProgram sets the uniforms, then a texture is bound and the draw issued. Lines
 * and texts reuse the same scratch list and GL buffer, so one batch must be drawn before the next
 * is built. DrawDebug and Draw2D do nothing until Init has succeeded; both save the caller's state
 * first and restore it on return.
 */
#include "render/gl/OstGLOverlay.h"
#include "render/gl/OstGLProgram.h"

#include <algorithm>
#include <cstddef>

#include "render/gl/OstGLOverlayParts.h"
#include "system/OstDebugQueue.h"

namespace {

// One program serves everything the overlay draws itself: positions through
// one matrix, the texture times the vertex colour times a modulation colour.
// Mesh objects with an effect of their own draw with the effect's program
// (OstGLEffects.h); effect 0 and plain effects draw this way.
const char* const kVertexShader = R"(#version 330
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMatrix;
uniform bool uVertexColor;
uniform bool uUV;
out vec4 vColor;
out vec2 vUV;
void main() {
  gl_Position = uMatrix * vec4(aPosition, 1.0);
  vColor = uVertexColor ? aColor : vec4(1.0);
  vUV = uUV ? aUV : vec2(0.0);
}
)";

// The texture is sampled even for plain colours, so untextured draws bind the 1 x 1 white texture,
// which leaves vertex colour times modulation.
const char* const kFragmentShader = R"(#version 330
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
uniform vec4 uModulation;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUV) * vColor * uModulation;
}
)";

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Returns 0 on failure, with the build log in error behind the word "overlay"; on success error is
// left untouched.
GLuint Link(std::string& error) {
  std::string log;
  const GLuint program = OstGLBuildProgram(kVertexShader, kFragmentShader, log);
  if (!program) error = "overlay " + log;
  return program;
}

OstGLStreamVertex_t Vertex(float x, float y, float z, const uint8_t rgb[3]) {
  return {x, y, z, {rgb[0], rgb[1], rgb[2], 255}, 0.0f, 0.0f};
}

}  // namespace

// Captures the state that the overlay's draws change and their callers may rely on. Program,
// vertex array, texture and sampler bindings are not among it: Unbind sets those to zero instead
// of restoring them.
OstGLSavedState_cl::OstGLSavedState_cl() {
  m_bBlend = glIsEnabled(GL_BLEND);
  m_bDepthTest = glIsEnabled(GL_DEPTH_TEST);
  m_bCull = glIsEnabled(GL_CULL_FACE);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &m_bDepthMask);
  glGetIntegerv(GL_BLEND_SRC_RGB, &m_BlendSrcRGB);
  glGetIntegerv(GL_BLEND_DST_RGB, &m_BlendDstRGB);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_BlendSrcAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &m_BlendDstAlpha);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &m_BlendEqRGB);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &m_BlendEqAlpha);
  glGetFloatv(GL_LINE_WIDTH, &m_fLineWidth);
}

OstGLSavedState_cl::~OstGLSavedState_cl() {
  const auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
  set(GL_BLEND, m_bBlend);
  set(GL_DEPTH_TEST, m_bDepthTest);
  set(GL_CULL_FACE, m_bCull);
  glDepthMask(m_bDepthMask);
  // Colour and alpha factors go back separately, since the caller may have set them apart, while
  // OstGLSetTransparency gives both the same.
  glBlendFuncSeparate(static_cast<GLenum>(m_BlendSrcRGB), static_cast<GLenum>(m_BlendDstRGB),
                      static_cast<GLenum>(m_BlendSrcAlpha), static_cast<GLenum>(m_BlendDstAlpha));
  glBlendEquationSeparate(static_cast<GLenum>(m_BlendEqRGB), static_cast<GLenum>(m_BlendEqAlpha));
  glLineWidth(m_fLineWidth);
}

// 0 turns blending off, 5 adds the source scaled by its alpha, and other values blend by alpha.
// With a source of 200 at alpha 0.5 over 100, 5 gives 100 + 100 = 200 and 2 gives 100 + 50 = 150.
// The depth mask is left to the caller.
void OstGLSetTransparency(int transparency) {
  if (transparency == 0) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  if (transparency == 5)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

OstGLOverlay_cl::OstGLOverlay_cl(std::unique_ptr<OstGLTextureLookup_i> textures,
                                 std::unique_ptr<OstGLTextFont_i> font)
    : m_pTextures(std::move(textures)), m_pFont(std::move(font)) {
  // From here on m_pFont is set, so Init, DeInit and DrawTexts use it without a check.
  if (!m_pFont) m_pFont = OstCreateGLEngineFont();
}

// The GL objects go in DeInit, while the context is current; a destructor
// cannot know that it is.
OstGLOverlay_cl::~OstGLOverlay_cl() = default;

// Needs the context current. A ready overlay is taken down first, so a second call starts afresh
// and leaks no GL names. On failure m_bReady is false and error holds the reason.
bool OstGLOverlay_cl::Init(OstGLTextures_cl* textures, std::string& error) {
  if (m_bReady) DeInit();
  m_pTextures->UseCache(textures);
  m_Program = Link(error);
  if (!m_Program) return false;
  m_locMatrix = glGetUniformLocation(m_Program, "uMatrix");
  m_locModulation = glGetUniformLocation(m_Program, "uModulation");
  m_locVertexColor = glGetUniformLocation(m_Program, "uVertexColor");
  m_locUV = glGetUniformLocation(m_Program, "uUV");
  m_locTexture = glGetUniformLocation(m_Program, "uTexture");
  // glUniform1i writes to the program in use, so it is bound for this. The value stays with the
  // program, so draws need only bind their texture to unit 0.
  glUseProgram(m_Program);
  glUniform1i(m_locTexture, 0);
  glUseProgram(0);

  glGenVertexArrays(1, &m_StreamArray);
  glGenBuffers(1, &m_StreamBuffer);
  // The vertex array records the buffer and layout set below; Stream can then refill the same
  // buffer without describing the attributes again.
  glBindVertexArray(m_StreamArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_StreamBuffer);
  const GLsizei stride = sizeof(OstGLStreamVertex_t);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OstGLStreamVertex_t, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(OstGLStreamVertex_t, rgba)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(OstGLStreamVertex_t, u)));
  // Gets no layout here, because each mesh buffer has its own stride and offsets; DrawMesh sets
  // them per draw.
  glGenVertexArrays(1, &m_MeshArray);

  // Samplers carry the masks' filtering and wrapping, so the textures keep
  // the parameters the cache gave them.
  glGenSamplers(8, m_Samplers);
  // The index is a bit set that SamplerFor must build the same way: 4 for filtering, 2 for
  // wrapping u, 1 for wrapping v. Sampler 5 is 4 + 1: linear, u clamped, v repeated.
  for (int i = 0; i < 8; ++i) {
    const bool filtering = i & 4, wrapU = i & 2, wrapV = i & 1;
    const GLint filter = filtering ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(m_Samplers[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(m_Samplers[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(m_Samplers[i], GL_TEXTURE_WRAP_S, wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_Samplers[i], GL_TEXTURE_WRAP_T, wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  }
  glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, m_LineWidths);
  Unbind();
  m_bReady = true;
  // The font comes last, so if it fails DeInit removes everything made above and clears m_bReady
  // again.
  if (!m_pFont->Init(error)) {
    DeInit();
    return false;
  }
  return true;
}

// Can be called repeatedly, or after a failed Init: names are zeroed once deleted and zero names
// are skipped. The context must be current if there is anything to delete.
void OstGLOverlay_cl::DeInit() {
  // A linked program is the sign that Init got past its first step. This also runs when the font's
  // own Init failed, so a font must accept DeInit in that state.
  if (m_Program) m_pFont->DeInit();
  FreeMeshCopies();
  if (m_Program) glDeleteProgram(m_Program);
  if (m_StreamArray) glDeleteVertexArrays(1, &m_StreamArray);
  if (m_StreamBuffer) glDeleteBuffers(1, &m_StreamBuffer);
  if (m_MeshArray) glDeleteVertexArrays(1, &m_MeshArray);
  // The eight samplers are generated together, so the first one stands for the whole set.
  if (m_Samplers[0]) glDeleteSamplers(8, m_Samplers);
  m_Program = m_StreamArray = m_StreamBuffer = m_MeshArray = 0;
  std::fill(std::begin(m_Samplers), std::end(m_Samplers), 0u);
  m_iStreamBytes = 0;
  m_pTextures->UseCache(nullptr);
  m_bReady = false;
}

// Counts the latest stream upload, not the sum of a frame's uploads, plus the vertex and index
// bytes of each mesh copy.
uint64_t OstGLOverlay_cl::GeometryBytes() const {
  uint64_t bytes = m_iStreamBytes;
  for (const auto& entry : m_MeshCopies)
    bytes += entry.second.vertexBytes + entry.second.indexBytes;
  return bytes;
}

// Leaves the program in use for the draw that follows. The matrix is column-major (GL_FALSE: not
// transposed). With uv false each fragment samples at (0, 0), so the bound texture still matters.
void OstGLOverlay_cl::UseProgram(const float* matrix, const float modulation[4], bool vertexColor,
                                 bool uv) {
  glUseProgram(m_Program);
  glUniformMatrix4fv(m_locMatrix, 1, GL_FALSE, matrix);
  glUniform4fv(m_locModulation, 1, modulation);
  glUniform1i(m_locVertexColor, vertexColor ? 1 : 0);
  glUniform1i(m_locUV, uv ? 1 : 0);
}

// False means there is nothing to draw and no binding was changed. On true the stream's vertex
// array is bound, ready for glDrawArrays.
bool OstGLOverlay_cl::Stream(const std::vector<OstGLStreamVertex_t>& vertices) {
  if (vertices.empty()) return false;
  glBindVertexArray(m_StreamArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_StreamBuffer);
  const size_t bytes = vertices.size() * sizeof(OstGLStreamVertex_t);
  // Replaces the buffer's whole store, so a batch may be larger or smaller than the one before.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices.data(), GL_STREAM_DRAW);
  m_iStreamBytes = bytes;
  return true;
}

void OstGLOverlay_cl::Unbind() {
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // A sampler left on unit 0 would override the parameters of textures drawn there later.
  glBindSampler(0, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Widths of zero or less count as 1. With a range of 1 to 10, 0 gives 1, 3 stays 3 and 25 gives
// 10. The upper bound is held at 1 or more.
float OstGLOverlay_cl::ClampLineWidth(float width) const {
  return std::clamp(width > 0.0f ? width : 1.0f, m_LineWidths[0], std::max(1.0f, m_LineWidths[1]));
}

// Line i owns vertices 2i and 2i + 1 and widths[i], so vertices must hold twice as many entries as
// widths.
void OstGLOverlay_cl::DrawLines(const float* matrix,
                                const std::vector<OstGLStreamVertex_t>& vertices,
                                const std::vector<float>& widths) {
  if (!Stream(vertices)) return;
  UseProgram(matrix, kWhite, true, false);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_pTextures->White());
  // The line width cannot change within a draw call, so each run of equal widths is one call.
  // Widths 1, 1, 3 give four vertices from 0, then two from 4. Runs are not sorted together, which
  // keeps the lines in queue order.
  for (size_t first = 0; first < widths.size();) {
    size_t end = first + 1;
    while (end < widths.size() && widths[end] == widths[first]) ++end;
    glLineWidth(ClampLineWidth(widths[first]));
    glDrawArrays(GL_LINES, static_cast<GLint>(first * 2), static_cast<GLsizei>((end - first) * 2));
    first = end;
  }
}

// Puts the chosen texts, 2D or 3D, into one draw. Both kinds are placed in pixels, hence the
// screen matrix. The caller sets depth testing and culling.
void OstGLOverlay_cl::DrawTexts(const OstGLView_t& view, const OstRenderContent_t& content,
                                bool is3D) {
  m_Glyphs.clear();
  for (const OstDrawnText_t& text : content.texts)
    if (text.is3D == is3D) m_pFont->Layout(text.text, text.x, text.y, m_Glyphs);
  if (m_Glyphs.empty()) return;
  m_Scratch.clear();
  const GLuint texture = m_pFont->Texture();
  for (const OstGLGlyphQuad_t& g : m_Glyphs) {
    OstGLStreamVertex_t c[4] = {
        {g.x, g.y, 0.0f, {255, 255, 255, 255}, g.u0, g.v0},
        {g.x + g.w, g.y, 0.0f, {255, 255, 255, 255}, g.u1, g.v0},
        {g.x + g.w, g.y + g.h, 0.0f, {255, 255, 255, 255}, g.u1, g.v1},
        {g.x, g.y + g.h, 0.0f, {255, 255, 255, 255}, g.u0, g.v1},
    };
    // Corners run top left, top right, bottom right, bottom left; the two triangles share the
    // diagonal from 0 to 2.
    m_Scratch.insert(m_Scratch.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
  }
  if (!Stream(m_Scratch)) return;
  // Callers switch blending off for their lines; the glyphs need it on again, by alpha.
  OstGLSetTransparency(2);
  UseProgram(view.screen, kWhite, true, true);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_Scratch.size()));
}

// The 3D lines are depth tested against what the scene drew, so geometry in
// front hides them as it hides any other part of the world; they write no
// depth, so lines never hide one another or what follows. The 3D texts are
// labels at their pixel and draw over everything.
void OstGLOverlay_cl::DrawDebug(const OstGLView_t& view, const OstRenderContent_t& content) {
  if (!m_bReady) return;
  OstGLSavedState_cl saved;
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  if (content.debug && !content.debug->lines.empty()) {
    m_Scratch.clear();
    std::vector<float> widths;
    for (const OstDebugLine_t& l : content.debug->lines) {
      m_Scratch.push_back(Vertex(l.start.x, l.start.y, l.start.z, l.rgb));
      m_Scratch.push_back(Vertex(l.end.x, l.end.y, l.end.z, l.rgb));
      widths.push_back(l.width);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Must draw before DrawTexts, which clears m_Scratch and streams over these vertices.
    DrawLines(view.viewProjection, m_Scratch, widths);
  }
  // Stands outside the branch so that texts ignore depth even when there are no lines.
  glDisable(GL_DEPTH_TEST);
  DrawTexts(view, content, true);
  Unbind();
}

// The 2D lines run through the pixel centres of their end points, so a
// line from (x, y) covers pixel row y; the texts draw over the lines.
void OstGLOverlay_cl::Draw2D(const OstGLView_t& view, const OstRenderContent_t& content) {
  if (!m_bReady) return;
  OstGLSavedState_cl saved;
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  if (content.debug && !content.debug->lines2D.empty()) {
    m_Scratch.clear();
    std::vector<float> widths;
    for (const OstDebugLine_t& l : content.debug->lines2D) {
      // Half a pixel moves (10, 20) to (10.5, 20.5), the centre of that pixel; at 20.0 the line
      // would run along the edge between rows 19 and 20.
      m_Scratch.push_back(Vertex(l.start.x + 0.5f, l.start.y + 0.5f, 0.0f, l.rgb));
      m_Scratch.push_back(Vertex(l.end.x + 0.5f, l.end.y + 0.5f, 0.0f, l.rgb));
      widths.push_back(l.width);
    }
    DrawLines(view.screen, m_Scratch, widths);
  }
  DrawTexts(view, content, false);
  Unbind();
}

// The overlay takes ownership of both. A lookup is required, since Init and the draws use it
// unchecked; a null font is replaced in the constructor. GL objects are made only in Init.
std::unique_ptr<OstGLOverlay_i> OstCreateGLOverlayWith(
    std::unique_ptr<OstGLTextureLookup_i> textures, std::unique_ptr<OstGLTextFont_i> font) {
  if (!textures) return nullptr;
  return std::make_unique<OstGLOverlay_cl>(std::move(textures), std::move(font));
}
