/*
 * Builds the default renderer configuration by value; the struct is zeroed first, so a field
 * without an assignment here starts at 0.
 */
#include "ostra71/render/OstraConfig.h"

OstraConfig_t OstraConfig_Default() {
  OstraConfig_t c{};
  c.fFov = 160.0f;
  c.iClipFar = 32000;
  c.bClearScreen = 1;
  c.bObjectShadows = 1;
  c.bWorldShadows = 1;
  c.bObjectShadowing = 1;
  c.iObjectShadowDetail = 4;
  c.bCurvedSurfaces = 1;
  c.iCurvedSurfaceDetail = 2;
  c.iCurvedSurfaceLightingDetail = 2;
  c.iCurvedSurfaceCollisionAccuracy = 2;
  c.bHeightfieldLod = 1;
  c.iHeightfieldDetail = 3;
  c.iHeightfieldCollisionAccuracy = 4;
  c.iTextureDetail = 2;
  c.bTextureCompression = 1;
  c.iTextureFilter = 1;
  c.iObjectDetail = 4;
  c.bVolumetricLights = 1;
  c.bSpecularLights = 1;
  c.iReserved = 1;
  c.iGeometryMemoryLocation = 4;
  // Counted in bytes: 16 * 1048576 is 16777216, or 16 MiB.
  c.iGeometryMemoryBytes = 16 * 1048576;
  c.iBackend = 0;
  return c;
}
