// BLSplitPath: a virtual or native path taken apart into device (with its
// colon, "base:"), directory (with its final separator, "/scripts/"), name
// ("startup") and extension (with its dot, ".script"). Any part may be empty;
// the four together are the path.
#pragma once

#include "baselib/text/BLString.h"

class BLSplitPath {
 public:
  // The device runs up to the first colon. The directory ends at the last
  // '/' or '\' after the device; the extension starts at the last dot after
  // the directory; the name lies between.
  explicit BLSplitPath(const BLString& path);

  BLString device;
  BLString directory;
  BLString name;
  BLString extension;
};
