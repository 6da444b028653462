/*
 * Wraps InstallerUi::Message in fixed pairs of buttons and icon, so that callers pass just the
 * text and caption.
 */
#include "addonpack/InstallerUi.h"

namespace addonpack {

platform::MessageBoxResult ShowError(InstallerUi& ui, const char* text, const char* caption) {
  return ui.Message(
      {text, caption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error});
}

platform::MessageBoxResult ShowInformation(InstallerUi& ui, const char* text, const char* caption) {
  return ui.Message(
      {text, caption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information});
}

// Any result other than Yes counts as a refusal, so callers can guard a destructive step with it.
bool AskYesNo(InstallerUi& ui, const char* text, const char* caption) {
  return ui.Message({text, caption, platform::MessageBoxButtons::YesNo,
                     platform::MessageBoxIcon::Question}) == platform::MessageBoxResult::Yes;
}

}  // namespace addonpack
