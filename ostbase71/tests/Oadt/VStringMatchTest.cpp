/*
 * Checks wildcard matching of whole texts through the public Search and through the Match and Scan
 * members that TestString opens. '*' takes any run of characters, even an empty one, '?' takes
 * exactly one, and the pattern must reach the end of the text.
 */
#include "StringTestAccess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MatchCase {
  const char* pattern;
  const char* text;
  bool match;
};

// In "*ab*ab" against "abxabab", the second "ab" first fits at index 3 but leaves text over, so
// the matcher must move on to index 5.
constexpr MatchCase kMatchCases[] = {
    {"a*c", "abc", true},
    {"a*c", "ac", true},
    {"a*c", "abcd", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"", "", true},
    {"", "a", false},
    {"*", "", true},
    {"**", "", true},
    {"*", "anything", true},
    {"?", "", false},
    {"*?", "", false},
    {"*?", "x", true},
    {"abc", "abc", true},
    {"abc", "ABC", false},  // case-sensitive
    {"*.dds", "wall.dds", true},
    {"*.dds", "wall.ddsx", false},
    {"*a*b*c", "xxaxxbxxc", true},
    {"*a*b*c", "xxaxxcxxb", false},
    {"a**?*b", "ab", false},
    {"a**?*b", "axb", true},
    {"*ab", "aab", true},  // the first candidate position fails, a later one matches
    {"*ab*ab", "abxabab", true},
    {"a*", "b", false},
};

TEST(VStringSearch, WholeTextAgainstTheWildcards) {
  for (const auto& c : kMatchCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pattern << "\" ~ \"" << c.text << '"');
    EXPECT_EQ(VString(c.text).Search(c.pattern), c.match);
    EXPECT_EQ(TestString::Match(c.pattern, c.text), c.match);
  }
}

TEST(VStringSearch, StringWithoutBufferIsMatchedAsTheEmptyText) {
  VString s;
  EXPECT_TRUE(s.Search(""));
  EXPECT_TRUE(s.Search("*"));
  EXPECT_FALSE(s.Search("?"));
  // A null pattern acts like the empty one: it refuses "a" and matches a string without a buffer.
  EXPECT_FALSE(VString("a").Search(nullptr));
  EXPECT_TRUE(s.Search(nullptr));
}

TEST(VStringSearch, ScanConsumesOneStarRun) {
  // The star takes "a", '?' takes "b", and 'x' ends the text.
  const char* pattern = "*?x";
  const char* text = "abx";
  EXPECT_TRUE(TestString::Scan(pattern, text));
  pattern = "*?y";
  text = "abx";
  EXPECT_FALSE(TestString::Scan(pattern, text));
}

TEST(VStringSearch, ManyStarsFailQuickly) {
  // Backtracking over every star would take exponential time here: such a
  // matcher never finishes, and the test binary's time limit ends it.
  const std::string text(2000, 'a');
  EXPECT_FALSE(VString(text.c_str()).Search("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(VString((text + "b").c_str()).Search("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

}  // namespace
