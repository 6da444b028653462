#include "ostbase71/system/VClipBoard.h"

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform_test/NoDisplay.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using test_support::NoDisplay;

TEST(ClipBoard, TextIsReadBackThroughThePlatform) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  // Engine text is Windows-1252: 0xE4 is a-umlaut, 0x80 the euro sign.
  const char kText[] = "Tarvex clip \xe4\x80 1";
  ASSERT_EQ(VClipBoard::SetText(kText), 1);
  std::string back;
  ASSERT_TRUE(platform::GetClipboardText(back));
  EXPECT_EQ(back, kText);

  ASSERT_EQ(VClipBoard::SetText(""), 1);
  EXPECT_EQ(VClipBoard::SetText(nullptr), 0);
}

// Once a process has opened the display its video stays up, whatever the
// variables say later; so the case without a display runs in a fresh child
// process that never had one. The child reports what it saw on stderr.
TEST(ClipBoard, FailsAtOnceWithoutADisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NoDisplay hidden;
        const int set = VClipBoard::SetText("text");
        std::string back = "old";
        const bool got = platform::GetClipboardText(back);
        std::fprintf(stderr, "set=%d got=%d back='%s'\n", set, got ? 1 : 0, back.c_str());
        std::fflush(stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "set=0 got=0 back=''");
}

}  // namespace
