/*
 * Saves a rectangle of heightmap samples when built and exchanges it with the live map in Undo.
 * The command has to be built before the edit touches the map, since the constructor copies the
 * heights as they are at that moment. Because Undo swaps instead of copying, the command then
 * holds the edited heights, and a second call puts the edit back.
 */
#include "editor/terrain/ETerrainUndo.h"

#include <algorithm>

#include "baselib/text/BLString.h"
#include "editor/terrain/ETerrainTool.h"
#include "world/scene/EScene.h"

namespace {

// The rectangle held to the scene's heightmap; false when nothing is left.
bool ClipToHeightmap(const EScene* scene, int& x, int& y, int& w, int& h) {
  // A null scene counts as a 0 by 0 map, so the emptiness test below returns before the pointer is
  // used.
  const int width = scene != nullptr ? scene->GetHeightmapWidth() : 0;
  const int height = scene != nullptr ? scene->GetHeightmapHeight() : 0;
  // The sums are 64-bit so that x + w cannot overflow. With x = -3, w = 10 and width = 100, the
  // result is x = 0, w = 7.
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + h, height);
  if (x1 <= x0 || y1 <= y0 ||
      scene->GetHeightmap().size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    w = h = 0;
    return false;
  }
  x = static_cast<int>(x0);
  y = static_cast<int>(y0);
  w = static_cast<int>(x1 - x0);
  h = static_cast<int>(y1 - y0);
  return true;
}

BLString StepName(int x, int y, int w, int h) {
  return BLString("Edit terrain: %i %i %i %i", x, y, w, h);
}

}  // namespace

ETerrainUndo::ETerrainUndo(ETerrainTool* tool, int x, int y, int w, int h)
    : EUndoCommand(StepName(x, y, w, h).GetText()), m_tool(tool), m_x(x), m_y(y), m_w(w), m_h(h) {
  const EScene* scene = EScene::GetInstance();
  int cx = x, cy = y, cw = w, ch = h;
  // A rectangle that clipping would change is not saved at all: the samples stay empty and Undo
  // becomes a no-op that still returns true.
  if (!ClipToHeightmap(scene, cx, cy, cw, ch) || cx != x || cy != y || cw != w || ch != h) {
    m_w = m_h = 0;
    return;
  }
  const int width = scene->GetHeightmapWidth();
  m_samples.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  const std::vector<uint16_t>& map = scene->GetHeightmap();
  for (int r = 0; r < h; ++r) {
    // Map rows are width samples apart, saved rows w apart. With width 256, x = 10 and y = 2, the
    // first row starts at 522.
    const size_t from = static_cast<size_t>(y + r) * width + x;
    std::copy(map.begin() + static_cast<std::ptrdiff_t>(from),
              map.begin() + static_cast<std::ptrdiff_t>(from + w),
              m_samples.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(r) * w));
  }
}

bool ETerrainUndo::Undo() {
  EScene* scene = EScene::GetInstance();
  int x = m_x, y = m_y, w = m_w, h = m_h;
  // A heightmap of another size since (a new map): the rectangle must
  // still lie whole inside it.
  if (m_samples.empty() || !ClipToHeightmap(scene, x, y, w, h) || w != m_w || h != m_h) return true;
  const int width = scene->GetHeightmapWidth();
  std::vector<uint16_t>& map = scene->GetHeightmap();
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      std::swap(map[static_cast<size_t>(y + r) * width + (x + c)],
                m_samples[static_cast<size_t>(r) * w + c]);
    }
  }
  if (m_tool != nullptr) {
    m_tool->UpdateRegion(x, y, w, h);
    m_tool->RequestDetailRefresh();
  }
  return true;
}

int ETerrainUndo::GetMemorySize() const {
  // Two bytes a sample plus a fixed 56, so a 10 by 10 rectangle reports 256 and an unsaved one 56.
  return 2 * m_w * m_h + 56;
}
