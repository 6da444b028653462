// Answers message boxes in place of the user and records what the last box
// showed: install AnswerMessageBox with platform::SetMessageBoxHook, passing
// the MessageBoxAnswer as the user data.
#pragma once

#include "platform/MessageBox.h"

#include <string>

namespace test_support {

struct MessageBoxAnswer {
  // The button "pressed" on every box.
  platform::MessageBoxResult answer = platform::MessageBoxResult::Ok;
  int numCalls = 0;
  // The last box; a null text or caption reads as "".
  std::string text, caption;
  platform::MessageBoxButtons buttons{};
  platform::MessageBoxIcon icon{};
};

// A platform::MessageBoxHook; user is the MessageBoxAnswer to fill in.
inline platform::MessageBoxResult AnswerMessageBox(const platform::MessageBoxRequest& r,
                                                   void* user) {
  auto* seen = static_cast<MessageBoxAnswer*>(user);
  ++seen->numCalls;
  seen->text = r.text ? r.text : "";
  seen->caption = r.caption ? r.caption : "";
  seen->buttons = r.buttons;
  seen->icon = r.icon;
  return seen->answer;
}

}  // namespace test_support
