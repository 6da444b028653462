/*
 * Shows the place of a failed assertion in an error box and returns 1 for Yes, 0 for any other
 * result.
 */
#include "ostbase71/core/VAssert.h"

#include "platform/MessageBox.h"

#include <cstdio>

extern "C" int VAssert(const char* file, int line) {
  char text[1024];
  // A path too long for text is cut, still null-terminated.
  std::snprintf(
      text, sizeof(text),
      "Debug Assertion occurred!\n\nFile: %s\nLine %i\n\n(Press yes to debug the application)",
      file ? file : "", line);
  platform::MessageBoxRequest request{text, "Debug Assertion!", platform::MessageBoxButtons::YesNo,
                                      platform::MessageBoxIcon::Error};
  return platform::ShowMessageBox(request) == platform::MessageBoxResult::Yes ? 1 : 0;
}
