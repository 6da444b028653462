/*
 * Pins down what BLVsnprintf and BLVsnwprintf write and return for char and char16_t buffers.
 * Narrow and Wide wrap the calls and hand back the formatted text, which the table tests compare
 * with fixed strings. Bounded passes on the raw return value and leaves the buffer to the caller,
 * for the tests about overflow, null formats and absent terminators. The tables are filled before
 * their loops start, so an expectation that fails inside Narrow or Wide is reported without the
 * label of its row.
 */
#include "baselib/text/BLFormat.h"

#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Formats into a local buffer and returns the text. A negative length fails the expectation and
// gives an empty string, so the comparison afterwards has something valid to read.
std::string Narrow(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int length = BLVsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  EXPECT_GE(length, 0) << format;
  // The length comes from the call and not from a search for the terminator, since output that
  // fills the buffer exactly has none.
  return std::string(buffer, length < 0 ? 0 : static_cast<size_t>(length));
}

std::u16string Wide(const char16_t* format, ...) {
  char16_t buffer[256];
  va_list args;
  va_start(args, format);
  // The count is in characters; sizeof buffer would give bytes, which is more than the buffer can
  // hold.
  const int length = BLVsnwprintf(buffer, 256, format, args);
  va_end(args);
  EXPECT_GE(length, 0);
  return std::u16string(buffer, length < 0 ? 0 : static_cast<size_t>(length));
}

struct NarrowCase {
  const char* what;
  std::string got;
  const char* expected;
};

TEST(BLFormat, NarrowFormatsFollowTheWindowsRuntime) {
  // Some expected texts are split in two because a hex escape swallows every hex digit behind it:
  // "\xdf" followed by 'e' in one literal would be a single escape. In the rows, %hd keeps the low
  // 16 bits of 65537 (0x10001), which is 1, and %hhu the low 8 bits of 257 (0x101), also 1. A
  // precision switches the zero flag off for integers, so %08.3d of 7 is padded with spaces.
  const NarrowCase kCases[] = {
      {"%S takes wide text", Narrow("Loaded %S", u"Gr\u00f6\u00dfe.txt"),
       "Loaded Gr\xf6\xdf"
       "e.txt"},
      {"%s takes narrow text", Narrow("[%s]", "abc"), "[abc]"},
      {"%hs is narrow", Narrow("%hS|%hs", "a", "b"), "a|b"},
      {"%ls and %ws are wide", Narrow("%ls|%ws", u"a", u"b"), "a|b"},
      {"euro sign in Windows-1252", Narrow("%S", u"\u20ac"), "\x80"},
      {"no Windows-1252 form", Narrow("%S", u"\u4e2d"), "?"},
      {"a surrogate pair is one character", Narrow("%S|", u"\U0001F600"), "?|"},
      {"a lone surrogate", Narrow("%S", u"\xd800x"), "?x"},
      {"null narrow", Narrow("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"null wide", Narrow("%S", static_cast<const char16_t*>(nullptr)), "(null)"},
      {"width", Narrow("%5s|%-5s|", "ab", "ab"), "   ab|ab   |"},
      {"zero flag pads strings", Narrow("%05s", "ab"), "000ab"},
      {"precision on wide text", Narrow("%.2S", u"\u00e4bc"),
       "\xe4"
       "b"},
      {"precision counts a pair once", Narrow("%.2S", u"\U0001F600ab"), "?a"},
      {"signs", Narrow("%d %+d % d", -5, 5, 5), "-5 +5  5"},
      {"zero padding after the sign", Narrow("%05d", -42), "-0042"},
      {"precision", Narrow("%.3d|%8.3d|%08.3d", 7, 7, 7), "007|     007|     007"},
      {"precision 0 of 0", Narrow("[%.0d]", 0), "[]"},
      {"hex", Narrow("%x %X %#X", 255, 255, 255), "ff FF 0XFF"},
      {"alternate hex of 0", Narrow("%#x", 0), "0x0"},
      {"alternate octal", Narrow("%#o %#o", 8, 0), "010 0"},
      {"unsigned of -1", Narrow("%u", -1), "4294967295"},
      {"I64", Narrow("%I64d %I64x", -9000000000LL, 0x123456789abcULL), "-9000000000 123456789abc"},
      {"ll and I32", Narrow("%lld %I32d", 9000000000LL, -3), "9000000000 -3"},
      {"h cuts", Narrow("%hd %hhu", 65537, 257), "1 1"},
      {"size_t", Narrow("%zu %Iu", static_cast<size_t>(1) << 40, static_cast<size_t>(7)),
       "1099511627776 7"},
      {"pointer carries all 64 bits",
       Narrow("%p", reinterpret_cast<void*>(static_cast<uintptr_t>(0x12345678abcULL))),
       "0000012345678ABC"},
      {"characters", Narrow("%c%C%lc", 'A', u'\u00f6', u'\u20ac'), "A\xf6\x80"},
      {"floats", Narrow("%f|%.2f|%08.2f", 1.5, 2.3456, -1.5), "1.500000|2.35|-0001.50"},
      {"exponent and g", Narrow("%e|%G", 12345.678, 0.0001), "1.234568e+04|0.0001"},
      {"float left", Narrow("%-8.1f|", 2.0), "2.0     |"},
      {"width and precision from arguments", Narrow("%*d|%-*d|%.*f", 4, 1, -3, 2, 1, 0.27),
       "   1|2  |0.3"},
      {"percent", Narrow("100%%"), "100%"},
      {"unknown conversion stays", Narrow("%y|%5k"), "%y|%5k"},
      {"cut-off conversion stays", Narrow("abc%-"), "abc%-"},
  };
  for (const NarrowCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }
}

// In a wide format %s reads char16_t text and %S reads char text, the reverse of the narrow
// function. %hs and %ls mean the same in both.
TEST(BLFormat, WideFormatsSwapTheStringLetters) {
  struct WideCase {
    const char* what;
    std::u16string got;
    std::u16string expected;
  };
  // The char '\x80' arrives promoted to int, negative where char is signed, and must still come
  // out as the euro sign.
  const WideCase kCases[] = {
      {"%s takes wide text", Wide(u"%s%s", u"Gr\u00f6", u"\u00dfe"), u"Gr\u00f6\u00dfe"},
      {"%S takes narrow text",
       Wide(u"%S",
            "Gr\xf6\xdf"
            "e \x80"),
       u"Gr\u00f6\u00dfe \u20ac"},
      {"%hs is narrow", Wide(u"%hs", "a"), u"a"},
      {"%ls is wide", Wide(u"%ls", u"\u4e2d"), u"\u4e2d"},
      {"characters", Wide(u"%c%C", u'\u4e2d', '\x80'), u"\u4e2d\u20ac"},
      {"numbers", Wide(u"%05d|%x|%.1f", -42, 255, 2.26), u"-0042|ff|2.3"},
      {"null", Wide(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
  };
  for (const WideCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.expected);
  }
}

// Returns the length untouched and checks nothing, so that tests can look at -1 and at the bytes
// left in the buffer.
int Bounded(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = BLVsnprintf(buffer, count, format, args);
  va_end(args);
  return length;
}

// The count convention the game's buffers rely on: -1 on overflow, and no
// terminator when the output fills the buffer exactly or overflows it.
TEST(BLFormat, CountConventionOfTheRuntime) {
  char buffer[8];
  // The filler shows which bytes a call left alone.
  std::memset(buffer, '#', sizeof buffer);
  // Four characters and the terminator fit in 5.
  EXPECT_EQ(Bounded(buffer, 5, "%s", "abcd"), 4);
  EXPECT_STREQ(buffer, "abcd");

  std::memset(buffer, '#', sizeof buffer);
  // Five characters fill the count exactly: the result is 5, not -1, and buffer[5] keeps its
  // filler. The comparison needs an explicit length because no terminator was written.
  EXPECT_EQ(Bounded(buffer, 5, "%s", "abcde"), 5);
  EXPECT_EQ(std::string(buffer, 6), "abcde#");

  std::memset(buffer, '#', sizeof buffer);
  // Seven digits do not fit in 5, yet the first five are written before -1 is returned.
  EXPECT_EQ(Bounded(buffer, 5, "%d", 1234567), -1);
  EXPECT_EQ(std::string(buffer, 6), "12345#");

  // With a count of 0, one character is already an overflow, while an empty text fits exactly.
  // Neither call may touch the null buffer.
  EXPECT_EQ(Bounded(nullptr, 0, "x"), -1);
  EXPECT_EQ(Bounded(nullptr, 0, ""), 0);
}

// A width far beyond the buffer is counted, not written.
TEST(BLFormat, HugeWidthOverflowsWithoutWritingPastTheBuffer) {
  char buffer[4] = {'#', '#', '#', '#'};
  // The width is the largest 32-bit int. Right-aligning the digit puts blanks in front, so the
  // three bytes allowed are all blanks and the fourth keeps its filler.
  EXPECT_EQ(Bounded(buffer, 3, "%2147483647d", 1), -1);
  EXPECT_EQ(std::string(buffer, 4), "   #");
  // This width does not even fit in 64 bits; it must count as an overflow and not wrap round to a
  // small width that would fit.
  EXPECT_EQ(Bounded(buffer, 3, "%99999999999999999999s", "x"), -1);
}

TEST(BLFormat, NullFormatFormatsNothing) {
  char buffer[4] = {'#', '#', '#', '#'};
  // A null format acts like an empty one: the length is 0 and, as there is room, the terminator is
  // written.
  EXPECT_EQ(Bounded(buffer, sizeof buffer, nullptr), 0);
  EXPECT_EQ(buffer[0], 0);
}

// "%n" would write through a pointer taken from the arguments; it writes
// nothing and the arguments after it stay in their places.
TEST(BLFormat, PercentNWritesNothing) {
  int target = 77;
  // The pointer must be consumed although nothing is stored through it; otherwise %d would read
  // part of the pointer and not 5.
  EXPECT_EQ(Narrow("ab%n%d", &target, 5), "ab5");
  EXPECT_EQ(target, 77);
}

// Game texts are written with '.' whatever locale the desktop set.
TEST(BLFormat, DecimalPointIgnoresTheLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text behind the
  // returned pointer.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // German numbers use a decimal comma. Without that locale in force the test would pass even if
  // the formatter followed the locale.
  REQUIRE_ENVIRONMENT(german, "the locale de_DE.UTF-8 is not installed");
  const std::string text = Narrow("%.2f", 1.25);
  // The locale belongs to the whole process, so it is put back before the result is checked and
  // before other tests run.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(text, "1.25");
}

}  // namespace
