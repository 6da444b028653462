#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Seen {
  std::string text, caption;
  platform::MessageBoxButtons buttons{};
  platform::MessageBoxResult answer{};
};

platform::MessageBoxResult Answer(const platform::MessageBoxRequest& r, void* user) {
  auto* seen = static_cast<Seen*>(user);
  seen->text = r.text;
  seen->caption = r.caption;
  seen->buttons = r.buttons;
  return seen->answer;
}

TEST(MessageBox, HookAnswersInsteadOfTheUser) {
  Seen seen;
  seen.answer = platform::MessageBoxResult::No;
  platform::SetMessageBoxHook(&Answer, &seen);
  auto result = platform::ShowMessageBox(
      {"text", "caption", platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Error});
  platform::SetMessageBoxHook(nullptr);
  EXPECT_EQ(result, platform::MessageBoxResult::No);
  EXPECT_EQ(seen.text, "text");
  EXPECT_EQ(seen.caption, "caption");
  EXPECT_EQ(seen.buttons, platform::MessageBoxButtons::YesNo);
}

TEST(MessageBox, WithoutDisplayPrintsAndReturnsTheFirstButton) {
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  auto result = platform::ShowMessageBox({"no screen here", "Cap",
                                          platform::MessageBoxButtons::RetryCancel,
                                          platform::MessageBoxIcon::Warning});
  std::string err = testing::internal::GetCapturedStderr();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(result, platform::MessageBoxResult::Retry);
  EXPECT_NE(err.find("no screen here"), std::string::npos);
}

}  // namespace
