/*
 * Draws lines, rectangles and textured shapes given in screen pixels with y pointing down. Begin
 * or BeginKeepClip saves the GL state and sets up a plain 2D one, the draw calls send their
 * vertices through Vertex, and End restores what was saved. The GL calls go through the table from
 * GetGFX2DGL. The clip rectangle is stored in the same pixel coordinates and converted when it
 * becomes a GL scissor box.
 */
#include "gfx/draw/GFX2D.h"

#include "draw/GFX2DGL.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstGame.h"

namespace {

// The GL 1.x values GFX2D sets (gl.h), kept here so that the header of the
// GL loader stays in the file that calls it.
constexpr unsigned kAllAttribBits = 0xFFFFF;
constexpr unsigned kTexture = 0x1702;
constexpr unsigned kModelview = 0x1700;
constexpr unsigned kProjection = 0x1701;
constexpr unsigned kDepthTest = 0x0B71;
constexpr unsigned kStencilTest = 0x0B90;
constexpr unsigned kTexture2D = 0x0DE1;
constexpr unsigned kLighting = 0x0B50;
constexpr unsigned kColorMaterial = 0x0B57;
constexpr unsigned kSmooth = 0x1D01;
constexpr unsigned kBlend = 0x0BE2;
constexpr unsigned kSrcAlpha = 0x0302;
constexpr unsigned kOneMinusSrcAlpha = 0x0303;
constexpr unsigned kAlphaTest = 0x0BC0;
constexpr unsigned kGreater = 0x0204;
constexpr unsigned kScissorTest = 0x0C11;
constexpr unsigned kLines = 0x0001;
constexpr unsigned kQuads = 0x0007;
constexpr unsigned kTriangleStrip = 0x0005;
constexpr unsigned kTriangleFan = 0x0006;

// Colours are packed as 0xAARRGGBB, while GL takes alpha last: 0x80FF4000 is sent as 255, 64, 0,
// 128.
void Colour(const GFX2DGL& gl, uint32_t argb) {
  gl.color4ub(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
              static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
}

BLSingletonGuard<GFX2D> s_gfx2dGuard;

}  // namespace

// The variables are read just once here; a later size has to come through SetScreenSize.
GFX2D::GFX2D()
    : m_width(static_cast<float>(r_xres.GetInt())), m_height(static_cast<float>(r_yres.GetInt())) {
  m_clipRight = r_xres.GetInt();
  m_clipBottom = r_yres.GetInt();
}

// Opens the scissor to the whole screen but leaves the stored clip rectangle alone, so GetClipRect
// may report a smaller area. The state must be set up before the black fill, because Vertex needs
// the scales computed there.
void GFX2D::Begin(bool clearWhenNoWorld) {
  SetUpState();
  const GFX2DGL& gl = GetGFX2DGL();
  gl.scissor(0, 0, static_cast<int>(m_width), static_cast<int>(m_height));
  gl.enable(kScissorTest);
  if (clearWhenNoWorld && Ostra::Game.GetContainerEntity() == nullptr)
    FillRect(0.0f, 0.0f, m_width, m_height, 0xFF000000u);
}

// Unlike Begin, puts the stored clip rectangle back in force.
void GFX2D::BeginKeepClip() {
  SetUpState();
  SetScissorFromClip();
  GetGFX2DGL().enable(kScissorTest);
}

void GFX2D::SetUpState() {
  // Computed at each start, so a new screen size reaches the vertices only from the next Begin or
  // BeginKeepClip.
  m_scaleX = 2.0f / m_width;
  m_scaleY = 2.0f / m_height;
  const GFX2DGL& gl = GetGFX2DGL();
  // Must come before the first state change, so that End brings back the caller's values. The
  // attribute stack does not hold the matrices, which are pushed one by one below.
  gl.pushAttrib(kAllAttribBits);
  for (unsigned mode : {kTexture, kModelview, kProjection}) {
    gl.matrixMode(mode);
    gl.pushMatrix();
    gl.loadIdentity();
  }
  // Texturing starts disabled, so a caller of the textured draws has to enable it and bind a
  // texture after this point.
  for (unsigned capability : {kDepthTest, kStencilTest, kTexture2D, kLighting, kColorMaterial})
    gl.disable(capability);
  gl.shadeModel(kSmooth);
  gl.lineWidth(1.0f);
  gl.enable(kBlend);
  gl.blendFunc(kSrcAlpha, kOneMinusSrcAlpha);
  // Drops fragments whose alpha is zero.
  gl.enable(kAlphaTest);
  gl.alphaFunc(kGreater, 0.0f);
}

// Each call must match one Begin or BeginKeepClip, or the GL stacks run out of step. The
// attributes are popped last because that also restores the matrix mode this loop changes.
void GFX2D::End() {
  const GFX2DGL& gl = GetGFX2DGL();
  for (unsigned mode : {kProjection, kModelview, kTexture}) {
    gl.matrixMode(mode);
    gl.popMatrix();
  }
  gl.popAttrib();
}

// Maps pixels to the -1 to 1 range that the identity matrices pass on unchanged, and flips y. On
// an 800 by 600 screen, (400, 150) becomes (0, 0.5).
void GFX2D::Vertex(float x, float y) const {
  GetGFX2DGL().vertex2f(x * m_scaleX - 1.0f, 1.0f - y * m_scaleY);
}

void GFX2D::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  const GFX2DGL& gl = GetGFX2DGL();
  gl.begin(kLines);
  Colour(gl, colour1);
  Vertex(x1, y1);
  Colour(gl, colour2);
  Vertex(x2, y2);
  gl.end();
}

void GFX2D::DrawLine(float x1, float y1, float x2, float y2, uint32_t colour) {
  DrawLine(x1, y1, x2, y2, colour, colour);
}

void GFX2D::DrawRect(float x1, float y1, float x2, float y2, uint32_t colour) {
  const GFX2DGL& gl = GetGFX2DGL();
  gl.begin(kLines);
  Colour(gl, colour);
  Vertex(x1, y1);
  Vertex(x1, y2);
  Vertex(x1, y2);
  Vertex(x2, y2);
  Vertex(x2, y2);
  Vertex(x2, y1);
  // GL leaves out the end pixel of a line, so the top edge starts one pixel further right to cover
  // the corner at x2.
  Vertex(x2 + 1.0f, y1);
  Vertex(x1, y1);
  gl.end();
}

void GFX2D::FillRect(float x1, float y1, float x2, float y2, uint32_t colour) {
  FillRectGradient(x1, y1, x2, y2, colour, colour, colour, colour);
}

// The colours run from the top left corner down and around: top left, bottom left, bottom right,
// top right.
void GFX2D::FillRectGradient(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2,
                             uint32_t c3, uint32_t c4) {
  const GFX2DGL& gl = GetGFX2DGL();
  gl.begin(kQuads);
  Colour(gl, c1);
  Vertex(x1, y1);
  Colour(gl, c2);
  Vertex(x1, y2);
  Colour(gl, c3);
  Vertex(x2, y2);
  Colour(gl, c4);
  Vertex(x2, y1);
  gl.end();
}

void GFX2D::DrawTexturedRect(float x1, float y1, float x2, float y2, float tu1, float tv1,
                             float tu2, float tv2, uint32_t colour) {
  const GFX2DGL& gl = GetGFX2DGL();
  gl.begin(kQuads);
  Colour(gl, colour);
  gl.texCoord2f(tu1, tv1);
  Vertex(x1, y1);
  gl.texCoord2f(tu1, tv2);
  Vertex(x1, y2);
  gl.texCoord2f(tu2, tv2);
  Vertex(x2, y2);
  gl.texCoord2f(tu2, tv1);
  Vertex(x2, y1);
  gl.end();
}

void GFX2D::DrawTexturedFan(const float* uvxy, int count, uint32_t colour) {
  DrawTextured(kTriangleFan, uvxy, count, colour);
}

void GFX2D::DrawTexturedStrip(const float* uvxy, int count, uint32_t colour) {
  DrawTextured(kTriangleStrip, uvxy, count, colour);
}

// Each vertex is four floats: u, v, x, y. The count is in vertices, so a count of 4 reads 16
// floats; fewer than three make no triangle and draw nothing.
void GFX2D::DrawTextured(unsigned mode, const float* uvxy, int count, uint32_t colour) {
  if (uvxy == nullptr || count < 3) return;
  const GFX2DGL& gl = GetGFX2DGL();
  gl.begin(mode);
  Colour(gl, colour);
  for (int i = 0; i < count; ++i, uvxy += 4) {
    gl.texCoord2f(uvxy[0], uvxy[1]);
    Vertex(uvxy[2], uvxy[3]);
  }
  gl.end();
}

void GFX2D::SetClipRect(int left, int top, int right, int bottom) {
  m_clipLeft = left;
  m_clipTop = top;
  m_clipRight = right;
  m_clipBottom = bottom;
  SetScissorFromClip();
}

// Left and right both lie inside the clip, hence the added one: 10 to 19 is 10 pixels wide. GL
// places the box by its lower left corner, so the bottom edge is taken from the screen height.
void GFX2D::SetScissorFromClip() {
  GetGFX2DGL().scissor(m_clipLeft, static_cast<int>(m_height) - m_clipBottom,
                       m_clipRight - m_clipLeft + 1, m_clipBottom - m_clipTop + 1);
}

// Sets the scissor directly, since SetScissorFromClip would add one and ask for 801 pixels on a
// screen 800 wide.
void GFX2D::ResetClipRect() {
  m_clipLeft = 0;
  m_clipTop = 0;
  m_clipRight = static_cast<int>(m_width);
  m_clipBottom = static_cast<int>(m_height);
  GetGFX2DGL().scissor(0, 0, m_clipRight, m_clipBottom);
}

void GFX2D::GetClipRect(int* left, int* top, int* right, int* bottom) const {
  if (left) *left = m_clipLeft;
  if (top) *top = m_clipTop;
  if (right) *right = m_clipRight;
  if (bottom) *bottom = m_clipBottom;
}

// Leaves the clip rectangle as it was; ResetClipRect fits it to the new size.
void GFX2D::SetScreenSize(int width, int height) {
  m_width = static_cast<float>(width);
  m_height = static_cast<float>(height);
}
