// Hides the display variables (DISPLAY, WAYLAND_DISPLAY) for a scope and puts
// them back afterwards: a message box that no hook answers then prints to
// stderr and takes its default answer instead of waiting for a user, and
// services that need a display fail at once.
#pragma once

#include <stdlib.h>

#include <string>

namespace test_support {

class NoDisplay {
 public:
  NoDisplay() {
    for (int i = 0; i < kNumNames; ++i) {
      const char* value = ::getenv(kNames[i]);
      m_had[i] = value != nullptr;
      if (value) m_values[i] = value;
      ::unsetenv(kNames[i]);
    }
  }
  ~NoDisplay() {
    for (int i = 0; i < kNumNames; ++i) {
      if (m_had[i]) ::setenv(kNames[i], m_values[i].c_str(), 1);
    }
  }
  NoDisplay(const NoDisplay&) = delete;
  NoDisplay& operator=(const NoDisplay&) = delete;

 private:
  static constexpr int kNumNames = 2;
  static constexpr const char* kNames[kNumNames] = {"DISPLAY", "WAYLAND_DISPLAY"};
  bool m_had[kNumNames];
  std::string m_values[kNumNames];
};

}  // namespace test_support
