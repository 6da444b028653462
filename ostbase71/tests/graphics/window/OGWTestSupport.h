// Shared by the window-layer tests: a started layer with a recording
// callback, and mode records.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ostbase71/graphics/window/OGW.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform_test/RequireEnvironment.h"

namespace ogwtest {

struct Seen {
  platform::Window* window;
  unsigned int message;
  uintptr_t wParam;
  intptr_t lParam;
};

inline std::vector<Seen>& SeenMessages() {
  static std::vector<Seen> seen;
  return seen;
}

inline long Record(platform::Window* window, unsigned int message, uintptr_t wParam,
                   intptr_t lParam) {
  SeenMessages().push_back({window, message, wParam, lParam});
  return 0;
}

inline bool Saw(unsigned int message) {
  for (const Seen& s : SeenMessages()) {
    if (s.message == message) return true;
  }
  return false;
}

inline OGWMode_t WindowedMode(int width, int height) {
  OGWMode_t m{};
  m.width = width;
  m.height = height;
  m.colorBits = 32;
  m.depthBits = 24;
  m.openGL = 1;
  m.doubleBuffer = 1;
  return m;
}

// Throws away whatever is queued, a posted quit included.
inline void DrainMessages() {
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(nullptr, &m)) {
  }
}

// A started layer (with a display) for each test, shut down afterwards
// without leaving a quit message behind for the next test.
class OGWLayer : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
    SeenMessages().clear();
    ASSERT_EQ(OGWInitialize("Tarvex window test", "Window Test", &Record), 0);
  }
  void TearDown() override {
    OGWDontQuit(1);
    OGWDeInitialize();
    OGWDontQuit(0);
    DrainMessages();
  }
};

}  // namespace ogwtest
