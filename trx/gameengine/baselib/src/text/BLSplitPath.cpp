#include "baselib/text/BLSplitPath.h"

BLSplitPath::BLSplitPath(const BLString& path) {
  const int length = path.Length();
  const int colon = path.Find(':');
  const int deviceEnd = colon + 1;  // 0 without a device

  // Both separators count, so that a path such as "mod:/Maps\sub\a.txm"
  // keeps its whole directory; only separators after the device do.
  int directoryEnd = deviceEnd;
  for (int i = length - 1; i >= deviceEnd; --i) {
    if (path[i] == '/' || path[i] == '\\') {
      directoryEnd = i + 1;
      break;
    }
  }

  int extensionStart = length;
  for (int i = length - 1; i >= directoryEnd; --i) {
    if (path[i] == '.') {
      extensionStart = i;
      break;
    }
  }

  device = path.Left(deviceEnd);
  directory = path.Mid(deviceEnd, directoryEnd - deviceEnd);
  name = path.Mid(directoryEnd, extensionStart - directoryEnd);
  extension = path.Mid(extensionStart, length - extensionStart);
}
