// What the installer's operations need of a user interface: message boxes,
// the wait window and a way to keep windows painting during long loops. The
// dialog program, the command line and the tests each supply their own.
#pragma once

#include "platform/MessageBox.h"

namespace addonpack {

class InstallerUi {
 public:
  virtual ~InstallerUi() = default;

  // Shows a box owned by the main window and returns the button chosen.
  // Texts are Windows-1252.
  virtual platform::MessageBoxResult Message(const platform::MessageBoxRequest& request) = 0;

  // The wait window around packing and unpacking; the main window takes no
  // input meanwhile.
  virtual void BeginWait() {}
  virtual void EndWait() {}

  // Handles at most one pending window event, called once per folder or file
  // of a long operation.
  virtual void PumpOnce() {}
};

// Shorthands for the boxes the operations show.
platform::MessageBoxResult ShowError(InstallerUi& ui, const char* text, const char* caption);
platform::MessageBoxResult ShowInformation(InstallerUi& ui, const char* text, const char* caption);
bool AskYesNo(InstallerUi& ui, const char* text, const char* caption);

}  // namespace addonpack
