/*
 * Places UI rectangles in a 1024 by 768 space and draws bitmaps and text from it in screen pixels.
 * A placement holds a pivot, a rectangle relative to that pivot, a rotation, a colour and a matrix
 * built from pivot and rotation. Combine merges a parent into a copy of the child's placement,
 * which narrows the rectangle to their overlap; drawing then clips to it. Each draw also grows the
 * bounds, which Combine resets. Matrices use row vectors, so in a product the left one acts first.
 */
#include "Gui/element/UIPlacement.h"

#include <algorithm>
#include <cmath>

#include "gfx/draw/Bitmap.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/text/TextManager.h"

namespace {

constexpr float kUIWidth = 1024.0f;
constexpr float kUIHeight = 768.0f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kNoBound = 100000000.0f;

using Matrix3 = float[3][3];

void Multiply(const Matrix3& a, const Matrix3& b, Matrix3& out) {
  // Goes through a temporary because callers pass the same matrix as input and output.
  float r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = r[i][j];
}

void Translation(float tx, float ty, Matrix3& out) {
  out[0][0] = 1, out[0][1] = 0, out[0][2] = 0;
  out[1][0] = 0, out[1][1] = 1, out[1][2] = 0;
  // The offset sits in the bottom row, as row vectors need.
  out[2][0] = tx, out[2][1] = ty, out[2][2] = 1;
}

void Apply(const Matrix3& m, float& x, float& y) {
  float px = x * m[0][0] + y * m[1][0] + m[2][0];
  float py = x * m[0][1] + y * m[1][1] + m[2][1];
  float pw = x * m[0][2] + y * m[1][2] + m[2][2];
  if (pw != 0.0f && pw != 1.0f) px /= pw, py /= pw;
  x = px, y = py;
}

uint32_t ToArgb(const BLColor& c) {
  // Alpha goes into the top byte: a 255, r 16, g 32, b 48 becomes 0xFF102030.
  return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

BLColor Modulated(BLColor color, const BLColor& by) {
  color.Modulate(by);
  return color;
}

}  // namespace

float UIToScreenX(float x) {
  // The axes scale separately, so a wide screen stretches the layout. At 2048 pixels across, x 512
  // becomes 1024.
  return x * static_cast<float>(r_xres.GetInt()) / kUIWidth;
}
float UIToScreenY(float y) {
  return y * static_cast<float>(r_yres.GetInt()) / kUIHeight;
}
float UIFromScreenX(float x) {
  int w = r_xres.GetInt();
  // A resolution of 0 yields 0 and avoids the division.
  return w != 0 ? x / static_cast<float>(w) * kUIWidth : 0.0f;
}
float UIFromScreenY(float y) {
  int h = r_yres.GetInt();
  return h != 0 ? y / static_cast<float>(h) * kUIHeight : 0.0f;
}

UIRect UIAlignRect(float px, float py, float pw, float ph, float w, float h, int alignH,
                   int alignV) {
  UIRect r{px, py, w, h};
  // Mode 1 centres, 2 sets to the far edge and 3 stretches; other values keep the near edge and
  // the given size. With px 0, pw 800 and w 200, mode 1 gives x 300, mode 2 gives x 600, and mode
  // 3 gives width 800 at x 0.
  switch (alignH) {
    case 1:
      r.x = px + (pw - w) * 0.5f;
      break;
    case 2:
      r.x = px + pw - w;
      break;
    case 3:
      r.width = pw;
      break;
    default:
      break;
  }
  switch (alignV) {
    case 1:
      r.y = py + (ph - h) * 0.5f;
      break;
    case 2:
      r.y = py + ph - h;
      break;
    case 3:
      r.height = ph;
      break;
    default:
      break;
  }
  return r;
}

UIPlacement::UIPlacement() {
  Translation(0, 0, m_matrix);
  ResetBounds();
}

void UIPlacement::SetPivot(float x, float y) {
  m_pivotX = x, m_pivotY = y;
  RebuildMatrix();
}
void UIPlacement::SetPivotX(float x) {
  m_pivotX = x;
  RebuildMatrix();
}
void UIPlacement::SetPivotY(float y) {
  m_pivotY = y;
  RebuildMatrix();
}
void UIPlacement::SetRotation(float degrees) {
  m_rotation = degrees;
  RebuildMatrix();
}
void UIPlacement::SetRect(float left, float top, float width, float height) {
  // No rebuild is needed, since the matrix does not depend on the rectangle.
  m_left = left, m_top = top, m_width = width, m_height = height;
}

// Rotates about the local origin, then moves to the pivot. It starts from pivot and rotation
// alone, so using a pivot or rotation setter after Combine or Translate throws away what they put
// into the matrix.
void UIPlacement::RebuildMatrix() {
  // The angle is negated: at 90 degrees the local point (1, 0) turns to (0, -1).
  float a = -m_rotation * kDegToRad;
  float c = std::cos(a), s = std::sin(a);
  float rotation[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
  float translation[3][3];
  Translation(m_pivotX, m_pivotY, translation);
  Multiply(rotation, translation, m_matrix);
}

void UIPlacement::Combine(const UIPlacement& p) {
  // The pivots are added first, because the edges below are measured from the combined pivot.
  m_pivotX += p.m_pivotX, m_pivotY += p.m_pivotY;
  // Intersects both rectangles. A parent spanning 10 to 110 and a child with pivot 80 and width 50
  // give a child span of 90 to 140, so the overlap is 90 to 110 and the width 20. Rectangles that
  // do not overlap leave a negative size, which Contains then rejects for every point.
  float l = std::max(m_pivotX + m_left, p.m_pivotX + p.m_left);
  float t = std::max(m_pivotY + m_top, p.m_pivotY + p.m_top);
  float r = std::min(m_pivotX + m_left + m_width, p.m_pivotX + p.m_left + p.m_width);
  float b = std::min(m_pivotY + m_top + m_height, p.m_pivotY + p.m_top + p.m_height);
  m_width = r - l, m_height = b - t;
  m_left = l - m_pivotX, m_top = t - m_pivotY;
  m_rotation += p.m_rotation;
  // The child's matrix acts first and the parent's second, so a rotated parent carries the child
  // round with it.
  Multiply(m_matrix, p.m_matrix, m_matrix);
  m_color.Modulate(p.m_color);
  ResetBounds();
}

void UIPlacement::Translate(float dx, float dy) {
  m_pivotX += dx, m_pivotY += dy;
  // Pivot plus left stays the same, so the contents move while the clip rectangle stays in place.
  m_left -= dx, m_top -= dy;
  float translation[3][3];
  Translation(dx, dy, translation);
  // The shift stands on the left and is applied before the rotation, so it follows the rotated
  // axes.
  Multiply(translation, m_matrix, m_matrix);
}

void UIPlacement::TransformPoint(float& x, float& y) const {
  Apply(m_matrix, x, y);
}

void UIPlacement::InverseTransformPoint(float& x, float& y) const {
  const Matrix3& m = m_matrix;
  float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  // A matrix without an inverse leaves the point unchanged.
  if (det == 0.0f) return;
  float inv[3][3] = {
      {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
       (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
      {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
       (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
      {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
       (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det},
  };
  Apply(inv, x, y);
}

bool UIPlacement::Contains(float x, float y) const {
  InverseTransformPoint(x, y);
  float dx = x - m_left, dy = y - m_top;
  // Left and top edges belong to the rectangle, right and bottom do not, so a point on the border
  // of two adjoining rectangles hits one of them. A negative size matches nothing.
  return dx >= 0 && dx < m_width && dy >= 0 && dy < m_height;
}

void UIPlacement::SetWideOpenRect() {
  // Four times the UI size on each axis, centred on the pivot.
  SetRect(-2048, -1536, 4096, 3072);
}

void UIPlacement::ResetBounds() {
  // Deliberately inverted, minimum above maximum, so the first ExtendBounds replaces both.
  m_minX = m_minY = kNoBound;
  m_maxX = m_maxY = -kNoBound;
}

void UIPlacement::ExtendBounds(float x, float y, float width, float height) {
  m_minX = std::min(m_minX, x), m_minY = std::min(m_minY, y);
  m_maxX = std::max(m_maxX, x + width), m_maxY = std::max(m_maxY, y + height);
}

void UIPlacement::GetBounds(float& minX, float& minY, float& maxX, float& maxY) const {
  minX = m_minX, minY = m_minY, maxX = m_maxX, maxY = m_maxY;
}

void UIPlacement::GetBoundsSize(float& width, float& height) const {
  // Bounds that nothing has extended are still inverted, and the clamp turns them into size 0.
  width = std::max(0.0f, m_maxX - m_minX);
  height = std::max(0.0f, m_maxY - m_minY);
}

void UIPlacement::MapToScreen(float sx, float sy, float& outX, float& outY) const {
  // The input is a screen position laid out without rotation. Taking off the pivot makes it local,
  // and the matrix turns it and puts the pivot back. With pivot (100, 100) and 90 degrees, the UI
  // point (130, 100) becomes local (30, 0) and ends at (100, 70).
  float x = UIFromScreenX(sx) - m_pivotX, y = UIFromScreenY(sy) - m_pivotY;
  TransformPoint(x, y);
  outX = UIToScreenX(x), outY = UIToScreenY(y);
}

void UIPlacement::DrawMask(Bitmap* mask, float a, float b, float w, float h, const BLColor& color,
                           bool rounding) {
  if (mask == nullptr) return;
  if (IsEmpty()) {
    mask->SetVis(false);
    return;
  }
  // The area to cover and the clip rectangle are both brought to pixels before they are
  // intersected, still unrotated.
  float areaX = UIToScreenX(m_pivotX + a), areaY = UIToScreenY(m_pivotY + b);
  float areaW = UIToScreenX(w), areaH = UIToScreenY(h);
  float clipX = UIToScreenX(m_pivotX + m_left), clipY = UIToScreenY(m_pivotY + m_top);
  float clipW = UIToScreenX(m_width), clipH = UIToScreenY(m_height);
  float ix = std::max(areaX, clipX), iy = std::max(areaY, clipY);
  float iw = std::min(areaX + areaW, clipX + clipW) - ix;
  float ih = std::min(areaY + areaH, clipY + clipH) - iy;
  float imageW = 0, imageH = 0;
  mask->GetImageSize(imageW, imageH);
  // Also refuses NaN sizes: no comparison holds for them.
  if (!(iw > 0 && ih > 0 && imageW > 0 && imageH > 0)) {
    mask->SetVis(false);
    return;
  }
  int tw = 0, th = 0;
  mask->GetTextureSize(tw, th);
  // Texels per UI unit: the texture covers the image size.
  float fx = static_cast<float>(tw) / imageW, fy = static_cast<float>(th) / imageH;
  // Cuts the texture range by as much as the clip cut the area, so the picture stays in place and
  // is not squeezed. If the area begins 20 units left of the clip, and a 256 texel texture covers
  // an image 128 wide, the range starts at 20 * 2 = 40.
  float u0 = UIFromScreenX(ix - areaX), v0 = UIFromScreenY(iy - areaY);
  float u1 = UIFromScreenX(ix + iw - areaX), v1 = UIFromScreenY(iy + ih - areaY);
  mask->SetTextureRange(fx * u0, fy * v0, fx * u1, fy * v1);

  float px = 0, py = 0;
  MapToScreen(ix, iy, px, py);
  if (rounding) {
    float rx = std::floor(px + 0.5f), ry = std::floor(py + 0.5f);
    // Rounds the far edge and not the size, so adjoining masks meet without a gap. With px 10.4
    // and width 5.3 the edge lies at 15.7; px becomes 10 and the width 6, which puts the edge at
    // 16.
    iw = std::floor(iw + (px - rx) + 0.5f);
    ih = std::floor(ih + (py - ry) + 0.5f);
    px = rx, py = ry;
    // A sliver thinner than a pixel can round to nothing.
    if (iw <= 0 || ih <= 0) {
      mask->SetVis(false);
      return;
    }
  }
  mask->SetPos(px, py);
  mask->SetTargetSize(iw, ih);
  mask->SetRotationAngle(m_rotation);
  BLColor c = Modulated(color, m_color);
  mask->SetColor(c.r, c.g, c.b, c.a);
  mask->SetVis(true);
  ExtendBounds(UIFromScreenX(ix), UIFromScreenY(iy), UIFromScreenX(iw), UIFromScreenY(ih));
}

void UIPlacement::ApplyTextStyle(const char* font, float textHeightPixels, float spacing,
                                 const BLColor& color) const {
  // The style is state on the shared text manager, so it must be set again before each text is
  // measured or drawn.
  TextManager* text = TextManager::GetInstance();
  text->SetFont(font);
  text->SetColor(ToArgb(Modulated(color, m_color)));
  text->SetTextPixelHeight(textHeightPixels);
  text->SetCharSpacing(spacing);
}

void UIPlacement::DrawText(const char16_t* text, const char* font, float textHeight, float spacing,
                           const BLColor& color, int order, float a, float b, float w, float h,
                           int alignH, int alignV) {
  if (text == nullptr || IsEmpty()) return;
  TextManager* manager = TextManager::GetInstance();
  float boxX = UIToScreenX(m_pivotX + a), boxY = UIToScreenY(m_pivotY + b);
  float boxW = UIToScreenX(w), boxH = UIToScreenY(h);
  // Vertical mode 3 makes the text as tall as the box and ignores textHeight.
  float heightPixels = alignV == 3 ? boxH : UIToScreenY(textHeight);
  ApplyTextStyle(font, heightPixels, spacing, color);
  // The line height at the height just set, not the font's native one.
  float lineHeight = manager->GetTextHeight();
  // With a box of 40 and a line of 20 pixels, centring adds 10 and bottom alignment adds 20.
  if (alignV == 1) boxY += (boxH - lineHeight) * 0.5f;
  if (alignV == 2) boxY += boxH - lineHeight;
  // The width is measured in these two modes alone; other modes start at the left edge of the box,
  // so mode 3 does not stretch text sideways.
  if (alignH == 1 || alignH == 2) {
    float textWidth = manager->GetTextWidth(text);
    boxX += alignH == 1 ? (boxW - textWidth) * 0.5f : boxW - textWidth;
  }
  TextPoint clipOrigin{UIToScreenX(m_pivotX + m_left), UIToScreenY(m_pivotY + m_top)};
  TextPoint clipSize{UIToScreenX(m_width), UIToScreenY(m_height)};
  TextPoint position;
  MapToScreen(boxX, boxY, position.x, position.y);
  manager->DrawTextEx(position, order, m_rotation, clipOrigin, clipSize, text);
  // Must be read straight after drawing, as it describes the last text drawn by the shared
  // manager.
  TextPoint extent = manager->GetLastExtent();
  ExtendBounds(UIFromScreenX(position.x), UIFromScreenY(position.y), UIFromScreenX(extent.x),
               UIFromScreenY(extent.y));
}

void UIPlacement::DrawTextWrapped(const char16_t* text, const char* font, float textHeight,
                                  float spacing, float lineSpacing, const BLColor& color, int order,
                                  float a, float b, float w, float /*h*/) {
  if (text == nullptr || IsEmpty()) return;
  TextManager* manager = TextManager::GetInstance();
  ApplyTextStyle(font, UIToScreenY(textHeight), spacing, color);
  manager->SetLineSpacing(lineSpacing);
  TextPoint clipOrigin{UIToScreenX(m_pivotX + m_left), UIToScreenY(m_pivotY + m_top)};
  TextPoint clipSize{UIToScreenX(m_width), UIToScreenY(m_height)};
  TextPoint position;
  MapToScreen(UIToScreenX(m_pivotX + a), UIToScreenY(m_pivotY + b), position.x, position.y);
  // The box width is passed on for wrapping, but the box height is not used; the clip rectangle is
  // what limits the text vertically.
  manager->DrawTextBlock(text, order, position, UIToScreenX(w), clipOrigin, clipSize, m_rotation);
  TextPoint extent = manager->GetLastExtent();
  ExtendBounds(UIFromScreenX(position.x), UIFromScreenY(position.y), UIFromScreenX(extent.x),
               UIFromScreenY(extent.y));
}
