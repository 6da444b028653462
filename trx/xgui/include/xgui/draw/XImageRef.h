// XImageRef: a picture by file name, loaded through the game's texture
// cache, drawn as a textured quad in screen pixels at its own size, scaled,
// or stretched into a rectangle, multiplied with a tint. It holds its
// texture's cache entry and releases it when it goes.
#pragma once

#include <cstdint>

#include "xgui/core/XRect.h"

class VTexture;

class XImageRef {
 public:
  XImageRef() = default;
  XImageRef(const XImageRef&) = delete;
  XImageRef& operator=(const XImageRef&) = delete;
  virtual ~XImageRef();

  // The texture of that name and its size; false, with "?Texture error"
  // printed and logged and the size kept, when the cache has none. A
  // texture loaded before is not released.
  bool Load(const char* fileName);
  void SetColor(uint32_t argb) { m_tint = argb; }
  uint32_t GetColor() const { return m_tint; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  bool HasTexture() const { return m_texture != nullptr; }

  // From (x, y) to (x + sx * width, y + sy * height); nothing without a
  // texture or a renderer.
  void Draw(float x, float y, float sx, float sy);
  // Stretched into the rectangle; nothing for a picture of size 0.
  void DrawRect(const XRect& rect);

 private:
  uint32_t m_tint = 0xFFFFFFFFu;
  float m_width = 0.0f;
  float m_height = 0.0f;
  VTexture* m_texture = nullptr;
};
