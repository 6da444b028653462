/*
 * Hands out records that describe a colour map or the world's heightfield, and writes changed data
 * back through them. One fixed name leads to the heightfield, other names to the texture table.
 * The handle stored in the record decides on the way back which of the two gets the data.
 */
#include "ostra71/texture/OstTextureManager.h"

#include "platform/TextCase.h"

#include <cstring>
#include <string>

#include "ostra71/system/OstError.h"
#include "texture/OstTextureAccess.h"
#include "world/OstWorldState.h"

namespace Ostra {
OstTextureManager_cl TextureManager;
}

namespace {

constexpr const char* kHeightfieldName = "Textures\\floor_nos3tc";

// Compares without regard to ASCII case or slash direction. It returns at the first difference, so
// it doesn't read beyond the end of the shorter name.
bool SameTextureName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char ca = *a == '/' ? '\\' : platform::AsciiLower(*a);
    const char cb = *b == '/' ? '\\' : platform::AsciiLower(*b);
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

bool GetTextureColorMapData(const char* name, OstTextureManipulationData_t& record) {
  const OstTextureObject_cl* t = OstTextureAccess::Find(name);
  if (!t) {
    const std::string line =
        std::string("?GetColorMapDataByTextureName failed to get colormap data of '") + name + "'";
    Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
    return false;
  }
  // The const is cast away because UpdateColorMap later writes to the texture through this handle.
  record.handle = const_cast<OstTextureObject_cl*>(t);
  record.width = static_cast<uint16_t>(t->GetWidth());
  record.height = static_cast<uint16_t>(t->GetHeight());
  // A texture that has no format yet is described as 24-bit RGB, so that a first update has a
  // layout to fill.
  record.format = t->GetFormat() ? t->GetFormat() : OST_TEXFORMAT_RGB;
  record.bpp = t->GetFormat() ? t->GetBitsPerPixel() : 24;
  record.rect = {0, 0, t->GetWidth(), t->GetHeight()};
  return true;
}

int UpdateTextureColorMap(const OstTextureManipulationData_t& record) {
  // The handle is looked up among the live textures before it is used as one.
  if (!record.handle || !OstTextureAccess::IsLive(record.handle) ||
      !OstTextureAccess::Update(static_cast<OstTextureObject_cl*>(record.handle), record)) {
    Ostra::Error.Report(OST_REPORT_WARNING, "?Could not update colormap!");
    return 0;
  }
  return 1;
}

}  // namespace

bool OstTextureManager_cl::GetColorMapDataByTextureName(
    const char* name, OstTextureManipulationData_t& record) const {
  if (!name) return false;
  if (!SameTextureName(name, kHeightfieldName)) return GetTextureColorMapData(name, record);
  OstHeightfield_t& h = OstGetWorldState().heightfield;
  record.width = static_cast<uint16_t>(h.GetWidth());
  record.height = static_cast<uint16_t>(h.GetHeight());
  record.bpp = 16;
  record.format = OST_TEXFORMAT_LUMINANCE16;
  record.rect = {0, 0, h.GetWidth(), h.GetHeight()};
  record.handle = &h;
  return true;
}

int OstTextureManager_cl::UpdateColorMap(const OstTextureManipulationData_t& record) {
  OstHeightfield_t& h = OstGetWorldState().heightfield;
  if (record.handle != &h) return UpdateTextureColorMap(record);
  if (!record.data || record.width != h.GetWidth() || record.height != h.GetHeight() ||
      record.bpp != 16)
    return 0;
  // An empty or negative rectangle stands for the whole map.
  const bool whole = record.rect.w <= 0 || record.rect.h <= 0;
  h.Update(static_cast<const uint16_t*>(record.data), whole ? 0 : record.rect.x,
           whole ? 0 : record.rect.y, whole ? h.GetWidth() : record.rect.w,
           whole ? h.GetHeight() : record.rect.h);
  return 1;
}
