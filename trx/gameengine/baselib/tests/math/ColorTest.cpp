/*
 * Pins down the colour type's conversions: hexadecimal text, the packed 32-bit word, and floats,
 * plus its blending arithmetic. Text puts red first while the word holds red in its lowest byte,
 * so the two hex forms of a colour read in opposite order. The expected bytes also fix how results
 * are cut and clamped.
 */
#include "baselib/math/BLColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ReadCase {
  const char* text;
  BLColor expected;
};

TEST(BLColor, ReadsTheColourNotation) {
  const ReadCase kCases[] = {
      {"ff0000", {255, 0, 0, 255}},
      {"00ff00:80", {0, 255, 0, 128}},
      {"", {255, 255, 255, 255}},  // nothing readable: white
      {"nonsense", {255, 255, 255, 255}},
      {"102030:", {16, 32, 48, 255}},     // a colon without alpha
      {"102030 :40", {16, 32, 48, 255}},  // the colon must follow the digits
      {"0x0000ff:0x7f", {0, 0, 255, 127}},
      {"  ABCDEF:1ff", {171, 205, 239, 255}},  // only the low byte of alpha counts
      {"1ff0000", {255, 0, 0, 255}},           // red, green and blue are the low 24 bits
      {"80", {0, 0, 128, 255}},
  };
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.text);
    BLColor narrow;
    narrow.SetFromString(c.text);
    EXPECT_EQ(narrow, c.expected);
    // Widening character by character is enough because the cases are plain ASCII. Each case runs
    // through both the narrow and the wide reader, which must agree.
    const std::u16string wideText(c.text, c.text + std::char_traits<char>::length(c.text));
    BLColor wide;
    wide = wideText.c_str();
    EXPECT_EQ(wide, c.expected);
  }
  // Starts as something other than white, so the check proves that null text overwrites the
  // colour.
  BLColor fromNull(1, 2, 3, 4);
  fromNull.SetFromString(static_cast<const char*>(nullptr));
  EXPECT_EQ(fromNull, BLColor::White);
}

TEST(BLColor, WritesTheColourNotation) {
  EXPECT_STREQ(BLColor(255, 0, 0, 255).ToString().GetText(), "ff0000");
  // Alpha is written only when it is not 255; reading text without alpha gives 255 back, so
  // nothing is lost.
  EXPECT_STREQ(BLColor(1, 2, 3, 4).ToString().GetText(), "010203:04");
  BLColor back;
  // 0x0c and 0x00 need their leading zeros, or the digits after them would shift on reading.
  back.SetFromString(BLColor(0xab, 0x0c, 0x7f, 0x00).ToString().GetText());
  EXPECT_EQ(back, BLColor(0xab, 0x0c, 0x7f, 0x00));
}

TEST(BLColor, RedIsTheLowByteOfTheWord) {
  BLColor c;
  c = 0x44332211u;
  EXPECT_EQ(c, BLColor(0x11, 0x22, 0x33, 0x44));
  EXPECT_EQ(c.GetUInt32(), 0x44332211u);
  EXPECT_EQ(BLColor::Red.GetUInt32(), 0xff0000ffu);
}

TEST(BLColor, FloatsToBytes) {
  BLColor c;
  c.SetFromFloats(1.0f, 0.5f, 0.0f, 1.0f);
  EXPECT_EQ(c, BLColor(255, 127, 0, 255));
  // Outside 0..1 a component is full or nothing, never a wrapped byte.
  c.SetFromFloats(1.5f, -0.25f, NAN, 0.999f);
  // 0.999 gives 255, where a scale of 255 cut to a whole number would give 254. With 0.5 as 127
  // and 0.25 as 63, the values fit a scale just below 256, cut.
  EXPECT_EQ(c, BLColor(255, 0, 0, 255));
  c.SetGreenFloat(0.25f);
  EXPECT_EQ(c.g, 63);
}

TEST(BLColor, ModulateAndMoveTowards) {
  BLColor c(255, 128, 10, 200);
  c.Modulate(BLColor(128, 128, 255, 0));
  // Products over 255: 128 * 128 / 255 = 64.25 gives 64, and 255 leaves the other factor
  // unchanged.
  EXPECT_EQ(c, BLColor(128, 64, 10, 0));

  BLColor from(0, 100, 200, 255);
  from.MoveTowards(BLColor(100, 100, 0, 0), 0.25f);
  // Alpha moves from 255 by a quarter of -255 to 191.25, which is cut to 191.
  EXPECT_EQ(from, BLColor(25, 100, 150, 191));
  from.MoveTowards(BLColor(10, 20, 30, 40), 1.0f);
  EXPECT_EQ(from, BLColor(10, 20, 30, 40));
  // A factor beyond 1 overshoots only as far as the byte reaches.
  from.MoveTowards(BLColor(250, 0, 30, 40), 3.0f);
  // Red would be 10 + 3 * 240 = 730 and green 20 - 3 * 20 = -40; both stop at the ends of the
  // byte.
  EXPECT_EQ(from, BLColor(255, 0, 30, 40));
}

TEST(BLColor, ZeroIsUnset) {
  BLColor c = BLColor::Cyan;
  EXPECT_FALSE(c.IsZero());
  c.Clear();
  EXPECT_TRUE(c.IsZero());
  EXPECT_EQ(c, BLColor::TransparentBlack);
  // All four components count, so a colour with alpha 0 can still be set, while transparent black
  // cannot be told from unset.
  EXPECT_FALSE(BLColor::TransparentWhite.IsZero());
}

}  // namespace
