#include "ostbase71/system/VClipBoard.h"

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "support/NoDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::NoDisplay;

TEST(ClipBoard, TextIsReadBackThroughThePlatform) {
  if (!platform::HasDisplay()) GTEST_SKIP() << "no display";
  // Engine text is Windows-1252: 0xE4 is a-umlaut, 0x80 the euro sign.
  const char kText[] = "Tarvex clip \xe4\x80 1";
  ASSERT_EQ(VClipBoard::SetText(kText), 1);
  std::string back;
  ASSERT_TRUE(platform::GetClipboardText(back));
  EXPECT_EQ(back, kText);

  ASSERT_EQ(VClipBoard::SetText(""), 1);
  EXPECT_EQ(VClipBoard::SetText(nullptr), 0);
}

TEST(ClipBoard, FailsAtOnceWithoutADisplay) {
  NoDisplay hidden;
  EXPECT_EQ(VClipBoard::SetText("text"), 0);
  std::string back = "old";
  EXPECT_FALSE(platform::GetClipboardText(back));
  EXPECT_EQ(back, "");
}

}  // namespace
