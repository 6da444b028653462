// The text conversions: Windows-1252, UTF-8, UTF-16 and code page 437.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Text.h"

namespace {

using platform::Cp437ToWindows1252;
using platform::Utf16ToUtf8;
using platform::Utf16ToWindows1252;
using platform::Utf8ToUtf16;
using platform::Utf8ToWindows1252;
using platform::Windows1252ToCp437;
using platform::Windows1252ToUtf16;
using platform::Windows1252ToUtf8;

// Windows-1252 0x80..0x9F as the characters themselves; the undefined five are
// the C1 controls of the same value.
constexpr char16_t kHighHalf[32] = {u'€',    u'\x81', u'‚', u'ƒ', u'„', u'…',    u'†', u'‡',
                                    u'ˆ',    u'‰',    u'Š', u'‹', u'Œ', u'\x8D', u'Ž', u'\x8F',
                                    u'\x90', u'‘',    u'’', u'“', u'”', u'•',    u'–', u'—',
                                    u'˜',    u'™',    u'š', u'›', u'œ', u'\x9D', u'ž', u'Ÿ'};

// Only 0x80..0x9F go through the table; every other byte equals its UTF-16 unit. 0x80 takes index
// 0, the euro sign, while 0xE4 stays U+00E4. The argument must lie in 0..255.
char16_t ExpectedUnit(int byte) {
  return (byte >= 0x80 && byte < 0xA0) ? kHighHalf[byte - 0x80] : static_cast<char16_t>(byte);
}

TEST(Windows1252, EveryByteConvertsBothWays) {
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
    const std::string narrow(1, static_cast<char>(b));
    const std::u16string wide(1, ExpectedUnit(b));
    EXPECT_EQ(Windows1252ToUtf16(narrow), wide);
    EXPECT_EQ(Utf16ToWindows1252(wide), narrow);
    // The expected UTF-8 comes from the UTF-16 converter, so this line holds two conversions
    // against each other. Literal UTF-8 bytes are checked in the tests below.
    EXPECT_EQ(Windows1252ToUtf8(narrow), Utf16ToUtf8(wide));
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(narrow)), narrow);
  }
}

// A C1 control keeps its value through all three encodings: byte 0x81 is U+0081, which UTF-8
// splits into 0xC2 (upper bits) and 0x81 (lower six bits).
TEST(Windows1252, UndefinedBytesTravelAsTheirC1Controls) {
  struct Case {
    char byte;
    const char* utf8;
  };
  constexpr Case kCases[] = {
      {'\x81', "\xC2\x81"}, {'\x8D', "\xC2\x8D"}, {'\x8F', "\xC2\x8F"},
      {'\x90', "\xC2\x90"}, {'\x9D', "\xC2\x9D"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Windows1252ToUtf8(std::string(1, c.byte)), c.utf8);
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), std::string(1, c.byte));
  }
}

TEST(Windows1252, WholeTextWithNulsRoundTrips) {
  std::string all;
  // Byte 0 comes first, so a conversion that took the text as NUL-terminated would return an empty
  // string and fail here.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToWindows1252(Windows1252ToUtf16(all)), all);
}

TEST(Windows1252, CharactersItLacksBecomeQuestionMarks) {
  struct Case {
    const char* name;
    std::u16string_view wide;
  };
  // These views are built from literals and end at the first NUL, so a row cannot hold U+0000.
  const Case kCases[] = {
      {"U+0080, a C1 control whose byte is the euro sign", u"\x80"},
      {"U+0100", u"\u0100"},
      {"U+4E2D", u"\u4E2D"},
      {"U+FFFD", u"\uFFFD"},
      {"U+1F600, one character of two units", u"\U0001F600"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // One question mark stands for one character, not for one unit or byte: U+1F600 is two UTF-16
    // units and four UTF-8 bytes, yet gives a single "?".
    EXPECT_EQ(Utf16ToWindows1252(c.wide), "?");
    EXPECT_EQ(Utf8ToWindows1252(Utf16ToUtf8(c.wide)), "?");
  }
}

// Each row: UTF-8 bytes, what they decode to, and the Windows-1252 text.
struct Utf8Case {
  const char* name;
  std::string_view utf8;
  std::u16string_view utf16;
  // A replaced piece shows up here as "?", one for each U+FFFD in utf16.
  std::string_view narrow;
};
// Bytes that begin a valid sequence but are cut short become one U+FFFD together: E2 82 before 'A'
// gives one. A byte that cannot follow its lead is not taken with it: in E0 80 AF the 80 is out of
// range after E0, so each of the three bytes is replaced by itself.
const Utf8Case kUtf8Cases[] = {
    {"smallest two-byte", "\xC2\x80", u"\u0080", "?"},
    {"smallest three-byte", "\xE0\xA0\x80", u"\u0800", "?"},
    {"last before the surrogates", "\xED\x9F\xBF", u"\uD7FF", "?"},
    {"largest three-byte", "\xEF\xBF\xBF", u"\uFFFF", "?"},
    {"smallest four-byte", "\xF0\x90\x80\x80", u"\U00010000", "?"},
    {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", "?"},
    {"stray continuation", "a\x80z", u"a\uFFFDz", "a?z"},
    {"lead that starts nothing", "\xFF", u"\uFFFD", "?"},
    {"lead above U+10FFFF", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", "????"},
    {"cut short before ASCII", "\xE2\x82\x41", u"\uFFFDA", "?A"},
    {"cut short at the end", "x\xE2\x82", u"x\uFFFD", "x?"},
    {"four-byte cut short", "\xF0\x9F\x98x", u"\uFFFDx", "?x"},
    {"two-byte cut short at the end", "\xC3", u"\uFFFD", "?"},
    {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", "??"},
    {"overlong A", "\xC1\x81", u"\uFFFD\uFFFD", "??"},
    {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD", "??"},
    {"three-byte overlong", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", "???"},
    {"four-byte overlong", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD", "????"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "???"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", "????"},
    {"euro sign then undefined byte's control", "\xE2\x82\xAC\xC2\x81", u"\u20AC\u0081",
     "\x80\x81"},
};

TEST(Utf8, DecodesWellFormedAndReplacesEachMalformedPiece) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    // The direct route to Windows-1252 must split malformed input at the same places as the route
    // to UTF-16, or the number of question marks would differ.
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.narrow);
  }
}

// U+FFFD is encoded as EF BF BD, which is itself well formed. "a\x80z" becomes a, EF BF BD, z on
// the first pass, and a second pass must leave those five bytes as they are.
TEST(Utf8, RepairedTextIsStable) {
  for (const Utf8Case& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    const std::string once = Utf16ToUtf8(Utf8ToUtf16(c.utf8));
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(once)), once);
    EXPECT_EQ(Utf8ToUtf16(once), c.utf16);
  }
}

TEST(Utf16, PairsJoinAndLoneSurrogatesAreReplaced) {
  struct Case {
    const char* name;
    std::u16string_view utf16;
    std::string_view utf8;
    std::string_view narrow;
  };
  const Case kCases[] = {
      {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "?"},
      {"largest pair", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF", "?"},
      {"lone high at the end", u"a\xD800", "a\xEF\xBF\xBD", "a?"},
      {"lone low", u"\xDC00", "\xEF\xBF\xBD", "?"},
      {"high before a letter", u"\xD800\x41", "\xEF\xBF\xBD\x41", "?A"},
      {"low before high", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD", "??"},
      {"high, then a pair", u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80", "??"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(Utf16ToWindows1252(c.utf16), c.narrow);
  }
}

TEST(CodePage437, UpperHalfSpotChecks) {
  struct Case {
    unsigned char cp437;
    unsigned char cp1252;
    const char* name;
  };
  // A '?' in the second column marks a character that Windows-1252 does not have.
  constexpr Case kCases[] = {
      {0x80, 0xC7, "C cedilla"},  {0x81, 0xFC, "u umlaut"},     {0x82, 0xE9, "e acute"},
      {0x84, 0xE4, "a umlaut"},   {0x8E, 0xC4, "A umlaut"},     {0x94, 0xF6, "o umlaut"},
      {0x99, 0xD6, "O umlaut"},   {0x9A, 0xDC, "U umlaut"},     {0x9F, 0x83, "f hook"},
      {0xA5, 0xD1, "N tilde"},    {0xAB, 0xBD, "one half"},     {0xE1, 0xDF, "sharp s"},
      {0xE6, 0xB5, "micro"},      {0xF8, 0xB0, "degree"},       {0xFF, 0xA0, "no-break space"},
      {0x9E, '?', "peseta sign"}, {0xB0, '?', "light shade"},   {0xC4, '?', "box line"},
      {0xE0, '?', "alpha"},       {0xFC, '?', "superscript n"}, {'A', 'A', "ASCII"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both sides are compared as unsigned char: where char is signed, 0xC7 would otherwise turn
    // into -57.
    EXPECT_EQ(static_cast<unsigned char>(Cp437ToWindows1252(static_cast<char>(c.cp437))), c.cp1252);
    // Question mark rows have no way back: 0x9E and 0xB0 both end up as '?', so the original byte
    // is lost.
    if (c.cp1252 != '?') {
      EXPECT_EQ(static_cast<unsigned char>(Windows1252ToCp437(static_cast<char>(c.cp1252))),
                c.cp437);
    }
  }
}

TEST(CodePage437, WindowsCharactersItLacksBecomeQuestionMarks) {
  for (unsigned char b : {0x80, 0x81, 0x9D, 0xC0, 0xFE}) {  // euro, undefined, À, þ
    SCOPED_TRACE(static_cast<int>(b));
    EXPECT_EQ(Windows1252ToCp437(static_cast<char>(b)), '?');
  }
}

// Code page 437's 0xFC is a superscript n: it must not pass through as the
// Windows-1252 'ü' that 0x81 stands for.
TEST(CodePage437, NoTwoBytesShareALetter) {
  // If two bytes gave the same Windows-1252 letter, the way back could return only one of them and
  // the other would fail the round trip.
  for (int b = 0; b < 256; ++b) {
    const char windows = Cp437ToWindows1252(static_cast<char>(b));
    // Bytes without a counterpart are passed over, but the real question mark, 0x3F, is still
    // checked.
    if (windows == '?' && b != '?') continue;
    SCOPED_TRACE(b);
    EXPECT_EQ(static_cast<unsigned char>(Windows1252ToCp437(windows)), b);
  }
}

}  // namespace
