// ActivationMask: one bit per mask pixel over an area relative to an
// element's position; where a selectable (or a pick mask) reacts to the
// mouse. A mask without bits accepts every point.
#pragma once

#include <cstdint>
#include <vector>

class ActivationMask {
 public:
  // Sides accepted for a mask, in pixels.
  static constexpr int kMaxSide = 4096;

  // Reads file (through the engine's texture manager, 32 bits a pixel) as a
  // mask of floor(width + 0.5) x floor(height + 0.5) pixels over the area
  // (x, y, areaWidth, areaHeight): a mask pixel is set where the first byte
  // (red) of the image pixel at the same column and row is 128 or more;
  // pixels beyond the image are clear. False with one "?" line when the
  // file cannot be opened or read, or when a side is below 1 or above
  // kMaxSide (the mask is then left without bits).
  bool Load(const char* file, float width, float height, float x, float y, float areaWidth,
            float areaHeight);
  // The point relative to the element's position.
  bool Test(float x, float y) const;

  bool HasBits() const { return !m_bits.empty(); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  bool Bit(int column, int row) const;

  std::vector<uint8_t> m_bits;
  int m_width = 0, m_height = 0;
  int m_bytesPerRow = 0;
  float m_x = 0, m_y = 0, m_areaWidth = 0, m_areaHeight = 0;
};
