/*
 * Presents the world's terrain heightfield as a 16-bit texture: a lookup by name fills a record
 * with its size and address, and an update accepts samples only through a record that still
 * matches these.
 */
#include "ostra71/texture/OstTextureManager.h"

#include "platform/TextCase.h"
#include <cstring>

#include "world/OstWorldState.h"

namespace Ostra {
OstTextureManager_cl TextureManager;
}

namespace {

constexpr const char* kHeightfieldName = "Textures\\floor_nos3tc";

// Texture names are paths: besides ASCII case, a slash and a backslash count
// as the same separator, which the platform's name compare does not fold.
bool SameTextureName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char ca = *a == '/' ? '\\' : platform::AsciiLower(*a);
    const char cb = *b == '/' ? '\\' : platform::AsciiLower(*b);
    if (ca != cb) return false;
    // Reached only when both characters are equal, so a shorter name has already failed above and
    // neither string is read past its end.
    if (!ca) return true;
  }
}

}  // namespace

bool OstTextureManager_cl::GetColorMapDataByTextureName(
    const char* name, OstTextureManipulationData_t& record) const {
  if (!name || !SameTextureName(name, kHeightfieldName)) return false;
  OstHeightfield_t& h = OstGetWorldState().heightfield;
  record.width = static_cast<uint16_t>(h.GetWidth());
  record.height = static_cast<uint16_t>(h.GetHeight());
  record.bitsPerPixel = 16;
  record.texture = &h;
  return true;
}

int OstTextureManager_cl::UpdateColorMap(const OstTextureManipulationData_t& record) {
  OstHeightfield_t& h = OstGetWorldState().heightfield;
  if (!record.data || record.texture != &h || record.width != h.GetWidth() ||
      record.height != h.GetHeight() || record.bitsPerPixel != 16)
    return 0;
  // One empty side is enough to select the whole map, and the offsets are then ignored.
  const bool whole = record.updateWidth <= 0 || record.updateHeight <= 0;
  // Data is laid out as the full map even for a small rectangle: sample (2, 1) is read from index
  // 1 * 513 + 2 = 515.
  h.Update(static_cast<const uint16_t*>(record.data), whole ? 0 : record.updateX,
           whole ? 0 : record.updateY, whole ? h.GetWidth() : record.updateWidth,
           whole ? h.GetHeight() : record.updateHeight);
  return 1;
}
