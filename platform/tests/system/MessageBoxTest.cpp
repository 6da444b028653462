/*
 * Checks how a message box is answered when a hook or a missing display replaces the user, and
 * when a display counts as present. Answer is the hook: it copies the request into a Seen owned by
 * the test and returns the reply stored there. The display tests set DISPLAY, WAYLAND_DISPLAY and
 * XDG_RUNTIME_DIR through ScopedEnv, and nested scopes unwind in reverse order. One of them opens
 * a real Unix socket to stand for a Wayland server.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform_test/RequireEnvironment.h"

namespace {

// The test sets answer before the call, and Answer fills the rest. The strings are copies, so they
// can be compared after the request is gone.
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
  // The hook holds the address of the local seen, so it is removed before seen goes out of scope.
  platform::SetMessageBoxHook(nullptr);
  EXPECT_EQ(result, platform::MessageBoxResult::No);
  EXPECT_EQ(seen.text, "text");
  EXPECT_EQ(seen.caption, "caption");
  EXPECT_EQ(seen.buttons, platform::MessageBoxButtons::YesNo);
}

TEST(MessageBox, WithoutDisplayPrintsAndReturnsTheFirstButton) {
  // Copied at once, because unsetenv may invalidate the pointer that getenv returns.
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::internal::CaptureStderr();
  auto result =
      platform::ShowMessageBox({"no screen here", "Cap", platform::MessageBoxButtons::RetryCancel,
                                platform::MessageBoxIcon::Warning});
  std::string err = testing::internal::GetCapturedStderr();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(result, platform::MessageBoxResult::Retry);
  EXPECT_NE(err.find("no screen here"), std::string::npos);
}

// Sets (or, with null, unsets) one variable for a scope.
class ScopedEnv {
 public:
  // Keeps the name pointer without copying it, so the name must outlive the scope. had_ tells an
  // unset variable from an empty one, which gets its empty value back.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// A display variable that is set but names nothing that runs used to count as
// a display, so message boxes and windows waited for one that never answered.
TEST(HasDisplay, NeedsADisplayThatOpensNotJustAVariable) {
  struct Case {
    const char* display;
    const char* wayland;
  };
  // A null leaves that variable unset. Empty values must count as no display too.
  const Case kCases[] = {
      {nullptr, nullptr},
      {"", ""},
      {":9999", nullptr},  // no X server on that number
      {"/nonexistent/X0", nullptr},
      {nullptr, "tarvex-no-such-wayland-socket"},
      {nullptr, "/nonexistent/wayland-0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "DISPLAY=" << (c.display ? c.display : "<unset>")
                                    << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "<unset>"));
    ScopedEnv x("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_FALSE(platform::HasDisplay());
  }
}

TEST(HasDisplay, AWaylandSocketThatAcceptsCounts) {
  // The process id keeps runs at the same time out of each other's folder.
  const std::string dir =
      std::filesystem::path(testing::TempDir()) / ("tarvex_wayland_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/wayland-test";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and its last byte is never written, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Nothing here calls accept: the kernel completes a connection from the listen backlog, so
  // HasDisplay can connect from this same thread.
  ASSERT_EQ(listen(listener, 4), 0);
  {
    // Without DISPLAY, only the Wayland socket can make the answer true.
    ScopedEnv x("DISPLAY", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.c_str());
    {
      ScopedEnv wayland("WAYLAND_DISPLAY", path.c_str());
      EXPECT_TRUE(platform::HasDisplay());
    }
    {
      ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-test");  // named in XDG_RUNTIME_DIR
      EXPECT_TRUE(platform::HasDisplay());
    }
  }
  close(listener);
  std::filesystem::remove_all(dir);
}

TEST(HasDisplay, AnswersAfreshWhenTheVariablesChange) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  {
    ScopedEnv x("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // An answer remembered from the check above would still be true here, and one remembered from
    // here would fail the last check.
    EXPECT_FALSE(platform::HasDisplay());
  }
  EXPECT_TRUE(platform::HasDisplay());
}

}  // namespace
