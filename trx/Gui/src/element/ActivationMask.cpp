/*
 * Keeps a mask of one bit per cell that tells which points of an element react. Load packs an
 * image into bits, and Test maps a point from the element's area to a cell and returns its bit.
 * With no mask, or after a failed load, Test accepts every point.
 */
#include "Gui/element/ActivationMask.h"

#include <algorithm>
#include <cmath>

#include "baselib/console/BLConsole.h"
#include "ostra71/texture/OstTextureManager.h"

bool ActivationMask::Load(const char* file, float width, float height, float x, float y,
                          float areaWidth, float areaHeight) {
  m_bits.clear();
  m_width = m_height = m_bytesPerRow = 0;
  m_x = x, m_y = y, m_areaWidth = areaWidth, m_areaHeight = areaHeight;
  int imageW = 0, imageH = 0, bpp = 32;
  // Called without a buffer to get the image's size and depth, which the allocation for the second
  // call needs.
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(file, imageW, imageH, bpp, nullptr)) {
    BLGetConsole()->PrintLog("?UISelectable::ActivationMask: Could not open '%s'\n", file);
    return false;
  }
  float w = std::floor(width + 0.5f), h = std::floor(height + 0.5f);
  // The mask is sized by its element, not by the picture: refuse sizes no
  // screen element has before allocating (NaN fails both comparisons).
  bool sized = w >= 1 && w <= kMaxSide && h >= 1 && h <= kMaxSide;
  std::vector<uint8_t> image;
  if (sized && imageW > 0 && imageH > 0 && bpp >= 8)
    image.resize(static_cast<size_t>(imageW) * static_cast<size_t>(imageH) *
                 static_cast<size_t>(bpp / 8));
  if (!sized || image.empty() ||
      !Ostra::TextureManager.LoadTextureFileToBuffer(file, imageW, imageH, bpp, image.data())) {
    BLGetConsole()->PrintLog("?UISelectable::ActivationMask: Could not load '%s'\n", file);
    return false;
  }
  m_width = static_cast<int>(w), m_height = static_cast<int>(h);
  m_bytesPerRow = (m_width + 7) / 8;
  m_bits.assign(static_cast<size_t>(m_bytesPerRow) * static_cast<size_t>(m_height), 0);
  size_t pixelBytes = static_cast<size_t>(bpp / 8);
  // Pixels are copied one to one, without scaling: those beyond the mask are dropped, and cells
  // beyond the image stay 0.
  for (int row = 0; row < std::min(m_height, imageH); ++row)
    for (int column = 0; column < std::min(m_width, imageW); ++column) {
      size_t at =
          (static_cast<size_t>(row) * static_cast<size_t>(imageW) + static_cast<size_t>(column)) *
          pixelBytes;
      if (image[at] >= 128)
        m_bits[static_cast<size_t>(row * m_bytesPerRow + column / 8)] |=
            static_cast<uint8_t>(1u << (column % 8));
    }
  return true;
}

// Lowest bit first, as Load writes it: column 10 is bit 2 of byte 1. There is no range check, so
// the caller clamps.
bool ActivationMask::Bit(int column, int row) const {
  return (m_bits[static_cast<size_t>(row * m_bytesPerRow + column / 8)] >> (column % 8)) & 1;
}

bool ActivationMask::Test(float x, float y) const {
  if (m_bits.empty()) return true;
  // Written as a negation so that NaN fails too; an area of zero size also ends here, before the
  // divisions.
  if (!(x >= m_x && x < m_x + m_areaWidth && y >= m_y && y < m_y + m_areaHeight)) return false;
  int column =
      static_cast<int>(std::floor((x - m_x) / m_areaWidth * static_cast<float>(m_width) + 0.5f));
  int row =
      static_cast<int>(std::floor((y - m_y) / m_areaHeight * static_cast<float>(m_height) + 0.5f));
  // Rounding can reach one past the end: with 100 columns over an area of 50, offset 49.9 gives
  // floor(100.3) = 100, clamped to 99.
  column = std::clamp(column, 0, m_width - 1);
  row = std::clamp(row, 0, m_height - 1);
  return Bit(column, row);
}
