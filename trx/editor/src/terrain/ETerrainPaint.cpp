// The terrain tool's changes of samples: dabs of the brush, sample blocks
// and imported heightmaps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "editor/terrain/ETerrainDialog.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor/terrain/ETerrainUndo.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/EScene.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

constexpr double kSampleRange = 65535.0;

// The 64-bit argument lets results outside the sample range arrive unwrapped: 100 - 300 gives 0
// and 65000 + 1000 gives 65535.
uint16_t ClampSample(int64_t v) {
  return static_cast<uint16_t>(std::max<int64_t>(0, std::min<int64_t>(v, 65535)));
}

void ShowImportFailure(const char* text) {
  if (XMessageBox* box = XGetMessageBox()) box->Show(nullptr, text, "Import failed", 0);
}

}  // namespace

void ETerrainTool::Paint(int x, int y) {
  EScene* scene = EScene::GetInstance();
  const ETerrainBrush* brush = m_dialog->GetBrush();
  if (scene == nullptr || brush == nullptr || !brush->IsUsable()) return;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  // The code below indexes the map by row times width plus column, so it must really hold that
  // many samples.
  if (width <= 0 || height <= 0 ||
      scene->GetHeightmap().size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  // 1: exactly size samples each way, the map's last column and row never.
  const int size = m_dialog->GetSize();
  // The odd sample goes to the far side: at x = 10, size 5 covers 8 to 12 and size 4 covers 8 to
  // 11. The ends x1 and y1 are exclusive.
  const int half = size / 2;
  const int odd = size % 2;
  int x0 = std::max(x - half, 0);
  int y0 = std::max(y - half, 0);
  // std::clamp needs its lower bound not above the upper, which holds as long as x and y lie on
  // the map.
  int x1 = std::clamp(x + half + odd, x0, width - 1);
  int y1 = std::clamp(y + half + odd, y0, height - 1);
  const bool soften = m_dialog->GetMode() == ETerrainBrushState::kSoften;
  // 3: Soften reads all eight neighbours of each sample.
  if (soften) {
    // Only the near edges need moving, because the exclusive ends already stop one short of the
    // last column and row. Raising the ends to the starts turns a dab that vanishes into an empty
    // one, which the next check drops.
    x0 = std::max(x0, 1);
    y0 = std::max(y0, 1);
    x1 = std::max(x1, x0);
    y1 = std::max(y1, y0);
  }
  if (x1 <= x0 || y1 <= y0) return;
  // 4: the step keeps what the dab overwrites.
  if (m_history != nullptr) {
    m_history->AddCommand(new ETerrainUndo(this, x0, y0, x1 - x0, y1 - y0), true);
  }
  // 5.
  PaintDab(x0, y0, x1, y1);
  // 6.
  UpdateRegion(x0, y0, x1 - x0, y1 - y0);
}

// Relies on Paint for a scene, a usable brush, a complete map and a clipped rectangle, and checks
// none of these again.
void ETerrainTool::PaintDab(int x0, int y0, int x1, int y1) {
  EScene* scene = EScene::GetInstance();
  const ETerrainBrush& brush = *m_dialog->GetBrush();
  const int width = scene->GetHeightmapWidth();
  const int size = m_dialog->GetSize();
  const int mode = m_dialog->GetMode();
  const double strength = m_dialog->GetStrength();
  // 2: brush texels per sample.
  const float sx = static_cast<float>(brush.width) / static_cast<float>(size + 1);
  // The brush is stretched over size + 1 steps. A brush 64 texels high at size 4 gives 12.8, so
  // the rows read at 0, 12.8, 25.6 and 38.4.
  const float sy = static_cast<float>(brush.height) / static_cast<float>(size + 1);
  std::vector<uint16_t>& map = scene->GetHeightmap();
  for (int r = 0; r < y1 - y0; ++r) {
    for (int c = 0; c < x1 - x0; ++c) {
      const int x = x0 + c;
      const int y = y0 + r;
      if (!IsEditable(x, y)) continue;
      const float fx = static_cast<float>(c) * sx;
      const float fy = static_cast<float>(r) * sy;
      const int ix = std::min(static_cast<int>(fx), brush.width - 1);
      const int iy = std::min(static_cast<int>(fy), brush.height - 1);
      uint16_t& sample = map[static_cast<size_t>(y) * width + x];
      if (mode == ETerrainBrushState::kSoften) {
        // The 3 x 3 mean weighted by the brush texel, changed in place:
        // later samples of the dab average softened ones.
        const double weight = strength / kSampleRange * brush.At(ix, iy);
        double sum = 0.0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx)
            sum += map[static_cast<size_t>(y + dy) * width + (x + dx)] / kSampleRange;
        }
        const double mean = sum * 0.11111111;
        const double h = sample / kSampleRange;
        // Weight 0 keeps the height and weight 1 takes the mean. A sample of 1000 with a mean of
        // 2000 and weight 0.25 comes to about 1250 before the cast drops the fraction.
        sample =
            ClampSample(static_cast<int64_t>((mean * weight + h * (1.0 - weight)) * kSampleRange));
        continue;
      }
      const double tx = fx - static_cast<float>(ix);
      const double ty = fy - static_cast<float>(iy);
      // At the brush's last column or row the neighbour is the same texel, which keeps the blend
      // of four texels inside the brush.
      const int ix1 = std::min(ix + 1, brush.width - 1);
      const int iy1 = std::min(iy + 1, brush.height - 1);
      // In double: a brush just below 1 must stay below 1, whatever the
      // weights.
      const double v = (1.0 - ty) * ((1.0 - tx) * brush.At(ix, iy) + tx * brush.At(ix1, iy)) +
                       ty * ((1.0 - tx) * brush.At(ix, iy1) + tx * brush.At(ix1, iy1));
      // The fraction is dropped: a brush value of 0.5 at strength 301 gives 150.
      const int64_t d = static_cast<int64_t>(v * strength);
      switch (mode) {
        case ETerrainBrushState::kLower:
          sample = ClampSample(static_cast<int64_t>(sample) - d);
          break;
        case ETerrainBrushState::kRaise:
          sample = ClampSample(static_cast<int64_t>(sample) + d);
          break;
        default:
          // The old height plays no part here: strength 40000 under a brush value of 0.5 sets
          // 20000.
          sample = ClampSample(d);
          break;
      }
    }
  }
}

// Combines a block of w x h samples, stored row by row, with the map. A false return leaves the
// map untouched. Masks are not consulted and no undo step is recorded, so a caller that needs
// either must see to it.
bool ETerrainTool::ApplyHeightBlock(int x, int y, int w, int h, const uint16_t* samples,
                                    size_t count, int operation) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || samples == nullptr || w < 1 || h < 1) return false;
  // Refusing unknown operations here is what lets the default case below stand for subtraction.
  if (operation != kCopy && operation != kAdd && operation != kSubtract) return false;
  // The block's size in 64 bits: a script's w x h must neither wrap nor
  // exceed what it handed over.
  const uint64_t total = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
  if (total > std::numeric_limits<size_t>::max() / sizeof(uint16_t) || count < total) return false;
  const int64_t width = scene->GetHeightmapWidth();
  const int64_t height = scene->GetHeightmapHeight();
  if (width <= 0 || height <= 0 ||
      scene->GetHeightmap().size() < static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  // In 64 bits the sums bx + bw and by + bh cannot overflow, even for extreme arguments.
  const int64_t bx = x, by = y, bw = w, bh = h;
  if (bx >= width || by >= height || bx + bw <= 0 || by + bh <= 0) return false;
  // Clipped as a dab: the columns and rows before the map dropped from both,
  // the end before the map's last column and row.
  const int64_t x0 = std::max<int64_t>(bx, 0);
  const int64_t y0 = std::max<int64_t>(by, 0);
  const int64_t x1 = std::min(bx + bw, width - 1);
  const int64_t y1 = std::min(by + bh, height - 1);
  if (x1 <= x0 || y1 <= y0) return false;
  std::vector<uint16_t>& map = scene->GetHeightmap();
  for (int64_t r = y0; r < y1; ++r) {
    // The source keeps its own row length bw, whatever was clipped. With x = -2 and w = 5 each row
    // skips two samples and puts the other three in columns 0 to 2.
    const uint16_t* source = samples + static_cast<size_t>((r - by) * bw + (x0 - bx));
    uint16_t* target = map.data() + static_cast<size_t>(r * width + x0);
    for (int64_t c = 0; c < x1 - x0; ++c) {
      switch (operation) {
        case kCopy:
          target[c] = source[c];
          break;
        case kAdd:
          // Adding and subtracting wrap at 65536 instead of clamping as the brush does, so
          // subtracting a block that was just added restores the heights.
          target[c] = static_cast<uint16_t>(target[c] + source[c]);
          break;
        default:
          target[c] = static_cast<uint16_t>(target[c] - source[c]);
          break;
      }
    }
  }
  UpdateRegion(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
               static_cast<int>(y1 - y0));
  return true;
}

bool ETerrainTool::ImportHeightmap(const char* path) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || path == nullptr) return false;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  int w = 0, h = 0, bpp = 24;
  // The first load passes no buffer and serves only to learn the size; the second fills a buffer
  // made to fit. The map is not written until both have succeeded.
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(path, w, h, bpp, nullptr) || w <= 0 ||
      h <= 0) {
    ShowImportFailure("Could not load the texture");
    return false;
  }
  if (w > width || h > height) {
    ShowImportFailure(
        BLString("Heightmap too large.\nMaximum size is %ix%i", width, height).GetText());
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  bpp = 24;
  int rw = w, rh = h;
  // The loop below reads three bytes per pixel in rows of w, so a different size or depth from
  // this load would misread the buffer.
  if (!Ostra::TextureManager.LoadTextureFileToBuffer(path, rw, rh, bpp, pixels.data()) || rw != w ||
      rh != h || bpp != 24) {
    ShowImportFailure("Could not load the texture");
    return false;
  }
  // Centres the image and leaves the heights around it alone: 256 columns on a map of 512 start at
  // 128. The size check above keeps both offsets from going negative.
  const int left = width / 2 - w / 2;
  const int top = height / 2 - h / 2;
  std::vector<uint16_t>& map = scene->GetHeightmap();
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      const uint8_t* p = &pixels[(static_cast<size_t>(i) * w + j) * 3];
      const int grey = (p[0] + p[1] + p[2]) / 3;
      // The factor 257 spreads 8 bits over the full 16: 0 stays 0, 128 becomes 32896 and 255
      // becomes 65535.
      map[static_cast<size_t>(i + top) * width + (j + left)] = static_cast<uint16_t>(grey * 257);
    }
  }
  RefreshTerrain(0, 0, width, height);
  return true;
}
