// UIPlacement: where an element's frame sits in its parent (pivot and
// rotation), the rectangle it takes in that frame, its modulation colour and
// the bounds of what it drew since it was last combined. Placements are
// combined from the root down for every draw and pick, as values on the
// stack: nothing here allocates.
//
// UI space is 1024 x 768 units, y downward, for every screen size; the
// conversions read r_xres and r_yres at each call.
#pragma once

#include "baselib/math/BLColor.h"

class Bitmap;

// UI units to screen pixels and back.
float UIToScreenX(float x);
float UIToScreenY(float y);
float UIFromScreenX(float x);
float UIFromScreenY(float y);

// Alignments: 0 min (left, top), 1 center, 2 max (right, bottom), 3 fit.
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
};
UIRect UIAlignRect(float parentX, float parentY, float parentWidth, float parentHeight, float width,
                   float height, int alignH, int alignV);

class UIPlacement {
 public:
  UIPlacement();

  // Each rebuilds the matrix: rotation(-rotation) x translation(pivot).
  void SetPivot(float x, float y);
  void SetPivotX(float x);
  void SetPivotY(float y);
  void SetRotation(float degrees);
  void SetRect(float left, float top, float width, float height);
  void SetLeft(float left) { m_left = left; }
  void SetTop(float top) { m_top = top; }
  void SetWidth(float width) { m_width = width; }
  void SetHeight(float height) { m_height = height; }
  void SetColor(const BLColor& color) { m_color = color; }

  float GetPivotX() const { return m_pivotX; }
  float GetPivotY() const { return m_pivotY; }
  float GetLeft() const { return m_left; }
  float GetTop() const { return m_top; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  float GetRotation() const { return m_rotation; }
  const BLColor& GetColor() const { return m_color; }
  const float (&GetMatrix() const)[3][3] { return m_matrix; }

  // Makes this (a child placement) relative to what parent is relative to:
  // pivots add, the rectangles intersect (ignoring rotation; a negative size
  // means empty), rotations add, matrices multiply, colours modulate, and
  // the bounds start empty.
  void Combine(const UIPlacement& parent);
  // Moves the frame by (dx, dy) while the rectangle stays where it was
  // (a container's child offset).
  void Translate(float dx, float dy);
  // A local point to the parent frame (after Combine: to UI space), and back.
  void TransformPoint(float& x, float& y) const;
  void InverseTransformPoint(float& x, float& y) const;
  // Half-open: 0 <= local x - left < width, likewise for y.
  bool Contains(float x, float y) const;
  bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
  // (-2048, -1536) sized (4096, 3072): for elements their own rectangle must
  // not clip.
  void SetWideOpenRect();

  void ResetBounds();
  // Grows the bounds by a rectangle in UI units.
  void ExtendBounds(float x, float y, float width, float height);
  void GetBounds(float& minX, float& minY, float& maxX, float& maxY) const;
  // Each at least 0.
  void GetBoundsSize(float& width, float& height) const;

  // Shows mask over the local area (x, y, width, height) clipped to the
  // rectangle, with the texels of the clipped part (the texture covers the
  // bitmap's image size in UI units), colour modulated by the placement's.
  // Hidden when nothing of it is left, or when the image size is not
  // positive. rounding: whole pixels for the position and size.
  void DrawMask(Bitmap* mask, float x, float y, float width, float height, const BLColor& color,
                bool rounding);
  // One line of text in the local box (x, y, width, height), aligned
  // (vertical 3: the text takes the box height), clipped to the rectangle.
  // textHeight in UI units, spacing as the text manager takes it.
  void DrawText(const char16_t* text, const char* font, float textHeight, float spacing,
                const BLColor& color, int order, float x, float y, float width, float height,
                int alignH, int alignV);
  // Wrapped into the box's width with the line spacing.
  void DrawTextWrapped(const char16_t* text, const char* font, float textHeight, float spacing,
                       float lineSpacing, const BLColor& color, int order, float x, float y,
                       float width, float height);

 private:
  void RebuildMatrix();
  // The screen point of a UI point after the frame's rotation: minus the
  // pivot, through the matrix.
  void MapToScreen(float screenX, float screenY, float& outX, float& outY) const;
  void ApplyTextStyle(const char* font, float textHeightPixels, float spacing,
                      const BLColor& color) const;

  float m_pivotX = 0, m_pivotY = 0;
  float m_left = 0, m_top = 0;
  float m_width = -1, m_height = -1;
  float m_rotation = 0;
  float m_matrix[3][3];
  BLColor m_color{255, 255, 255, 255};
  float m_minX, m_minY, m_maxX, m_maxY;
};
