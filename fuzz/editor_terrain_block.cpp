// Applies arbitrary sample blocks to the terrain tool's heightmap (33 x 33
// or 513 x 513, as the first byte says): x, y, w and h (32 bits each), the
// operation, the number of samples handed over and the samples come from the
// input. The heightmap afterwards must equal what a plain loop over every
// sample of the map gives: nothing for a refused block (too few samples, a
// size that does not fit, another operation, nothing on the map), else the
// block's samples copied, added or subtracted modulo 65536 where it covers
// the map short of its last column and row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EditorTerrainFuzz.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

template <class T>
T Take(const uint8_t*& data, size_t& size) {
  T value{};
  const size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

// The block applied sample by sample over the whole map.
bool Reference(std::vector<uint16_t>& map, int side, int64_t x, int64_t y, int64_t w, int64_t h,
               const std::vector<uint16_t>& samples, int operation) {
  if (w < 1 || h < 1 || operation < 0 || operation > 2) return false;
  if (static_cast<uint64_t>(samples.size()) < static_cast<uint64_t>(w) * static_cast<uint64_t>(h))
    return false;
  bool any = false;
  for (int64_t r = 0; r < side - 1; ++r) {
    for (int64_t c = 0; c < side - 1; ++c) {
      if (c < x || c >= x + w || r < y || r >= y + h) continue;
      any = true;
    }
  }
  if (!any) return false;
  for (int64_t r = 0; r < side - 1; ++r) {
    for (int64_t c = 0; c < side - 1; ++c) {
      if (c < x || c >= x + w || r < y || r >= y + h) continue;
      const uint16_t s = samples[static_cast<size_t>((r - y) * w + (c - x))];
      uint16_t& t = map[static_cast<size_t>(r * side + c)];
      if (operation == 2) t = s;
      if (operation == 1) t = static_cast<uint16_t>(t + s);
      if (operation == 0) t = static_cast<uint16_t>(t - s);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  terrain_fuzz::Fixture& f = terrain_fuzz::Get();
  const uint8_t shape = Take<uint8_t>(data, size);
  const int side = (shape & 1) != 0 ? 513 : 33;
  const int32_t x = Take<int32_t>(data, size);
  const int32_t y = Take<int32_t>(data, size);
  const int32_t w = Take<int32_t>(data, size);
  const int32_t h = Take<int32_t>(data, size);
  const int operation = Take<uint8_t>(data, size) % 4;
  const uint32_t declared = Take<uint32_t>(data, size);
  // The samples handed over: what the input holds, at most the count it
  // declares; the count passed is what is really there.
  std::vector<uint16_t> samples(std::min<size_t>(declared, size / 2));
  if (!samples.empty()) std::memcpy(samples.data(), data, samples.size() * 2);
  terrain_fuzz::SetMap(f, side, shape);
  std::vector<uint16_t> expected = f.scene->GetHeightmap();
  const bool want = Reference(expected, side, x, y, w, h, samples, operation);
  const uint16_t* block = samples.empty() ? nullptr : samples.data();
  Check(f.tool->ApplyHeightBlock(x, y, w, h, block, samples.size(), operation) == want);
  Check(f.scene->GetHeightmap() == expected);
  return 0;
}
