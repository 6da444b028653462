/*
 * Draws a rectangle given in screen pixels, either filled or as a frame one pixel wide, as a
 * triangle strip without the projection matrix. Init builds the buffer and a hidden object,
 * SetGeometry turns pixels into vertices, and Show and Hide switch the object. Init has to run
 * before SetGeometry, which does nothing without a buffer. A separate helper shifts the brightness
 * of a packed colour.
 */
#include "environment/draw/EScreenQuad.h"

#include "gfx/engine/RendererVars.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/scene/EShaderCache.h"

#include <algorithm>
#include <cstddef>

namespace {

const OstMBVertexDescriptor_t& ScreenQuadDescriptor() {
  static const OstMBVertexDescriptor_t descriptor = [] {
    OstMBVertexDescriptor_t d;
    d.stride = sizeof(EScreenQuad::Vertex);
    d.posOffset = offsetof(EScreenQuad::Vertex, x);
    d.colorOffset = offsetof(EScreenQuad::Vertex, red);
    return d;
  }();
  return descriptor;
}

// Half the screen in whole pixels, at least 1 (a screen narrower than two
// pixels would divide by zero).
float HalfScreen(int size) {
  return static_cast<float>(std::max(1, size / 2));
}

// Clamps before narrowing, so 300 becomes 255 and -5 becomes 0 instead of wrapping round.
uint8_t ColourByte(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

static_assert(sizeof(EScreenQuad::Vertex) == 16, "a screen vertex is 16 bytes");

void EScreenQuad::Init(bool framed, int order, int suborder) {
  Release();
  m_framed = framed;
  m_meshBuffer =
      new OstMeshBuffer_cl(ScreenQuadDescriptor(), GetVertexCount(), OST_MB_PRIMTYPE_TRISTRIP);
  // A strip of n vertices holds n - 2 triangles: the 4 corners of a filled quad make 2.
  m_meshBuffer->SetPrimitiveCount(GetVertexCount() - 2);
  m_meshBuffer->SetUseProjectionMatrix(false);
  m_meshBuffer->EnableDefaultZBufferWriting(false);
  m_meshObject = new OstMeshBufferObject_cl(m_meshBuffer);
  m_meshObject->SetOrder(order, suborder);
  m_meshObject->SetEffect(EShaderCache::GetInstance()->GetEffect(kEffectFamily, 0));
  m_meshObject->SetVisible(false);
  m_shown = false;
}

void EScreenQuad::SetGeometry(float x1, float y1, float x2, float y2, int red, int green, int blue,
                              int alpha) {
  if (m_meshBuffer == nullptr) return;
  const float hw = HalfScreen(r_xres.GetInt());
  const float hh = HalfScreen(r_yres.GetInt());
  // Pixels map to -1..1 with y turned upwards. On an 800 x 600 screen hw is 400 and hh is 300, so
  // x = 100 gives -0.75 and y = 0 gives 1.
  const float left = (x1 - hw) / hw;
  const float right = (x2 - hw) / hw;
  const float top = -(y1 - hh) / hh;
  const float bottom = -(y2 - hh) / hh;
  const float px = 1.0f / hw;
  const float py = 1.0f / hh;

  struct Corner {
    float x, y;
  };
  Corner corners[kFramedVertices];
  if (m_framed) {
    // Outer corner, then the corner one pixel inside it, round the
    // rectangle and back to the start. (A pixel down is negative y.)
    const Corner frame[kFramedVertices] = {
        {left, top},     {left + px, top - py},     {right, top},   {right - px, top - py},
        {right, bottom}, {right - px, bottom + py}, {left, bottom}, {left + px, bottom + py},
        {left, top},     {left + px, top - py}};
    std::copy(std::begin(frame), std::end(frame), corners);
  } else {
    // Left and right edges alternate bottom and top, so the two triangles share a diagonal and
    // fill the rectangle.
    const Corner fill[kFilledVertices] = {
        {left, bottom}, {left, top}, {right, bottom}, {right, top}};
    std::copy(std::begin(fill), std::end(fill), corners);
  }
  const int count = GetVertexCount();
  for (int i = 0; i < count; ++i) {
    m_vertices[i] = {corners[i].x,      corners[i].y,     kDepth,           ColourByte(red),
                     ColourByte(green), ColourByte(blue), ColourByte(alpha)};
  }
  auto* out = static_cast<Vertex*>(m_meshBuffer->LockVertices());
  if (out != nullptr) std::copy(m_vertices, m_vertices + count, out);
  m_meshBuffer->UnLockVertices();
}

void EScreenQuad::Show() {
  // The flag spares the engine repeated calls. Init and Release reset it to hidden.
  if (m_shown) return;
  m_shown = true;
  if (m_meshObject != nullptr) m_meshObject->SetVisible(true);
}

void EScreenQuad::Hide() {
  if (!m_shown) return;
  m_shown = false;
  if (m_meshObject != nullptr) m_meshObject->SetVisible(false);
}

void EScreenQuad::Release() {
  // The object refers to the buffer, so it is deleted first.
  delete m_meshObject;
  m_meshObject = nullptr;
  delete m_meshBuffer;
  m_meshBuffer = nullptr;
  m_shown = false;
}

// A positive amount darkens and a negative one brightens; alpha is kept. If a channel would fall
// below 0, all three are raised by the shortfall, which keeps their differences: 0xff402010 with
// amount 32 gives 32, 0, -16, then 48, 16, 0, so 0xff301000. Channels above 255 are cut off.
uint32_t AdjustColorBrightness(uint32_t argb, int amount) {
  int red = static_cast<int>((argb >> 16) & 0xff) - amount;
  int green = static_cast<int>((argb >> 8) & 0xff) - amount;
  int blue = static_cast<int>(argb & 0xff) - amount;
  const int darkest = std::min({red, green, blue});
  if (darkest < 0) {
    red -= darkest;
    green -= darkest;
    blue -= darkest;
  }
  return (argb & 0xff000000u) | (static_cast<uint32_t>(ColourByte(red)) << 16) |
         (static_cast<uint32_t>(ColourByte(green)) << 8) | ColourByte(blue);
}
