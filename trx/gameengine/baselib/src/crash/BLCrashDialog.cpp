/*
 * Joins the crash report and the additional information into one text, with null taken as empty,
 * and shows it in an error box until that call returns.
 */
#include "baselib/crash/BLCrashHandler.h"

#include "platform/MessageBox.h"

#include <string>

int ShowCrashDialog(const char* report, const char* errorInfo) {
  std::string text = report != nullptr ? report : "";
  text += "\n\nAdditional error information:\n";
  if (errorInfo != nullptr) text += errorInfo;
  const platform::MessageBoxRequest request{text.c_str(), "Fatal error",
                                            platform::MessageBoxButtons::Ok,
                                            platform::MessageBoxIcon::Error};
  platform::ShowMessageBox(request);
  return 0;
}
