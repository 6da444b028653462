// Comparing names without regard to case: ASCII letters fold, every other
// byte or unit compares as itself.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/TextCase.h"

namespace {

using platform::CompareNoCase;
using platform::EndsWithNoCase;
using platform::EqualNoCase;
using platform::StartsWithNoCase;

// Each byte as the UTF-16 unit of the same value, so the table serves the
// wide compare too.
std::u16string Widened(std::string_view text) {
  std::u16string wide;
  for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

struct OrderCase {
  const char* a;
  const char* b;
  int order;  // of a against b
};
constexpr OrderCase kOrderCases[] = {
    {"", "", 0},
    {"", "a", -1},
    {"readme.txt", "README.TXT", 0},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", 0},
    {"abc", "ABD", -1},
    {"abcd", "ABC", 1},  // a prefix sorts first
    // Folding is to lower case: '_' (0x5F) sorts before every letter.
    {"_a", "Aa", -1},
    {"a_", "AA", -1},
    {"Z", "[", 1},
    // The neighbours of the letters do not fold: '@' and '`', '[' and '{'.
    {"@", "`", -1},
    {"[", "{", -1},
    // Bytes above 0x7F compare as themselves, unsigned: no Latin-1 or
    // Windows-1252 letter folds, and each sorts after every ASCII byte.
    {"\xC4", "\xE4", -1},  // A and a with diaeresis
    {"\x8A", "\x9A", -1},  // S and s with caron
    {"\xE4", "a", 1},
    {"z", "\x80", -1},
    {"\xFF", "\xFF", 0},
};

TEST(CompareNoCase, AsciiLettersFoldAndOtherBytesCompareAsThemselves) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" ~ \"" << c.b << '"');
    EXPECT_EQ(CompareNoCase(std::string_view(c.a), std::string_view(c.b)), c.order);
    EXPECT_EQ(CompareNoCase(std::string_view(c.b), std::string_view(c.a)), -c.order);
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.order);
    EXPECT_EQ(CompareNoCase(c.b, c.a), -c.order);
    EXPECT_EQ(CompareNoCase(Widened(c.a).c_str(), Widened(c.b).c_str()), c.order);
    EXPECT_EQ(EqualNoCase(c.a, c.b), c.order == 0);
    EXPECT_EQ(platform::LessNoCase{}(c.a, c.b), c.order < 0);
    EXPECT_EQ(platform::EqualToNoCase{}(c.a, c.b), c.order == 0);
    if (c.order == 0) {
      EXPECT_EQ(platform::HashNoCase{}(c.a), platform::HashNoCase{}(c.b));
    }
  }
}

TEST(CompareNoCase, SizedTextsCompareEmbeddedNulsAndPointerTextsEndThere) {
  using namespace std::string_view_literals;
  EXPECT_EQ(CompareNoCase("a\0B"sv, "A\0b"sv), 0);
  EXPECT_EQ(CompareNoCase("a\0b"sv, "a\0c"sv), -1);
  EXPECT_EQ(CompareNoCase("a"sv, "a\0"sv), -1);
  EXPECT_FALSE(EqualNoCase("a"sv, "a\0"sv));
  EXPECT_EQ(CompareNoCase("a\0b", "a\0c"), 0);
}

TEST(CompareNoCase, WideUnitsBeyondLatin1CompareAsThemselves) {
  EXPECT_EQ(CompareNoCase(u"I", u"\u0130"), -1);  // capital I with dot above
  EXPECT_EQ(CompareNoCase(u"\u0130", u"\u0131"), -1);
  EXPECT_EQ(CompareNoCase(u"x\u20AC", u"X\u20AC"), 0);
  EXPECT_EQ(CompareNoCase(u"\uFFFF", u"\u00FF"), 1);
}

struct AffixCase {
  const char* text;
  const char* affix;
  bool starts;
  bool ends;
};
constexpr AffixCase kAffixCases[] = {
    {"", "", true, true},
    {"name", "", true, true},
    {"", "a", false, false},
    {"FALLBACK(water)", "fallback(", true, false},
    {"Textures\\Wall.DDS", ".dds", false, true},
    {"ab", "abc", false, false},  // the text ends inside the prefix
    {"abc", "abc", true, true},
    {"\xC4rger", "\xE4", false, false},
    {"_x", "Ax", false, false},
};

TEST(StartsWithNoCase, PrefixesAndSuffixesFoldAsciiLettersOnly) {
  for (const AffixCase& c : kAffixCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" ~ \"" << c.affix << '"');
    EXPECT_EQ(StartsWithNoCase(c.text, c.affix), c.starts);
    EXPECT_EQ(StartsWithNoCase(Widened(c.text).c_str(), Widened(c.affix)), c.starts);
    EXPECT_EQ(EndsWithNoCase(c.text, c.affix), c.ends);
  }
}

TEST(StartsWithNoCase, ReadsTheTextNoFurtherThanItsEnd) {
  // The text stops at its NUL although more bytes follow in memory; a prefix
  // that runs past it does not match them.
  const char buffer[] = {'A', 'b', '\0', 'c'};
  EXPECT_TRUE(StartsWithNoCase(buffer, "ab"));
  EXPECT_FALSE(StartsWithNoCase(buffer, std::string_view("ab\0c", 4)));
  const char16_t wide[] = {u'A', u'\0', u'b'};
  EXPECT_FALSE(StartsWithNoCase(wide, std::u16string_view(u"a\0b", 3)));
}

}  // namespace
