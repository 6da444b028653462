// Internal to the window layer: the key table and the maps from scan codes
// and virtual keys to key codes, which depend on the keyboard layout.
#pragma once

#include <cstdint>

#include "ostbase71/graphics/window/OGWInput.h"

struct OGWKeyMaps {
  uint8_t byScanCode[256];    // 0: no key code
  uint8_t byVirtualKey[256];  // keys without the extended flag
  uint8_t byExtendedVirtualKey[256];
};

// Builds the key table and the maps for a German or another layout.
void OGWBuildKeyTables(bool german);
const OGWKeyMaps& OGWGetKeyMaps();
