// The wildcard matcher against a plain recursive definition of '*' and '?',
// and on patterns far longer than any stack would hold one frame per '*' of.
#include "StringTestAccess.h"
#include "platform_test/SmallStackThread.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The definition itself: '*' takes nothing or one more character, '?' any
// one character, anything else itself. Exponential, so only for short texts.
bool ReferenceMatch(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    return ReferenceMatch(pattern.substr(1), text) ||
           (!text.empty() && ReferenceMatch(pattern, text.substr(1)));
  }
  return !text.empty() && (pattern[0] == '?' || pattern[0] == text[0]) &&
         ReferenceMatch(pattern.substr(1), text.substr(1));
}

// Every string of the alphabet's characters up to maxLength.
std::vector<std::string> AllStrings(std::string_view alphabet, size_t maxLength) {
  std::vector<std::string> all{""};
  for (size_t begin = 0; begin < all.size(); ++begin) {
    if (all[begin].size() == maxLength) continue;
    for (char c : alphabet) all.push_back(all[begin] + c);
  }
  return all;
}

// Scan matches the rest of the text as if a '*' stood before the pattern.
bool ScanResult(const std::string& pattern, const std::string& text) {
  const char* p = pattern.c_str();
  const char* t = text.c_str();
  return TestString::Scan(p, t);
}

TEST(VStringMatchReference, AgreesOnEveryShortPatternAndText) {
  const std::vector<std::string> patterns = AllStrings("ab*?", 6);
  const std::vector<std::string> texts = AllStrings("ab", 5);
  int disagreements = 0;
  for (const std::string& pattern : patterns) {
    for (const std::string& text : texts) {
      const bool expected = ReferenceMatch(pattern, text);
      const bool scanExpected = ReferenceMatch("*" + pattern, text);
      if (TestString::Match(pattern.c_str(), text.c_str()) == expected &&
          ScanResult(pattern, text) == scanExpected) {
        continue;
      }
      ADD_FAILURE() << '"' << pattern << "\" ~ \"" << text << "\" should be " << expected
                    << ", Scan " << scanExpected;
      if (++disagreements == 10) return;
    }
  }
}

struct TrickyCase {
  const char* pattern;
  const char* text;
  bool match;
};

constexpr TrickyCase kTrickyCases[] = {
    {"*aab", "aaaab", true},  // the retry moves on by one, not by the segment
    {"*abab", "abababab", true},
    {"*a?b*", "aaab", true},  // '?' inside a retried segment
    {"a*b*a", "abba", true},
    {"*?*?*?", "ab", false},
    {"??*??", "abcd", true},
    {"??*??", "abc", false},
    {"*x*", "x", true},
    {"*.*.*", "a.b", false},
    {"*.*.*", "a.b.c", true},
    {"*\\*", "dir\\file", true},  // a backslash is a plain character
    {"*\xe9", "caf\xe9", true},   // bytes above 0x7f compare as themselves
    {"*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
    {"*b*a*b", "bbbbbbbbbbbbbbbbbbba", false},
    {"*ab*ba*", "xxabxxbaxx", true},
    {"*ab*ba*", "xxbaxxabxx", false},
    {"a*?", "a", false},
    {"*a", "ba", true},
};

TEST(VStringMatchReference, TrickyPatternsAgreeWithTheDefinition) {
  for (const auto& c : kTrickyCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pattern << "\" ~ \"" << c.text << '"');
    ASSERT_EQ(ReferenceMatch(c.pattern, c.text), c.match);
    EXPECT_EQ(VString(c.text).Search(c.pattern), c.match);
    EXPECT_EQ(ScanResult(c.pattern, c.text), ReferenceMatch(std::string("*") + c.pattern, c.text));
  }
}

std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(VStringMatchReference, HundredsOfKilobytesOfStarGroupsOnASmallStack) {
  // A recursive matcher took a frame per group and overflowed on 100 KB.
  constexpr size_t kGroups = 150000;
  const std::string stars = Repeat("*a", kGroups);  // 300 KB
  const std::string as = Repeat("a", kGroups);
  const struct {
    std::string pattern;
    std::string text;
    bool match;
  } kCases[] = {
      {stars, as, true},
      {stars + "b", as, false},  // the text ends before the pattern
      {stars, as + "b", false},  // the text goes on after the last group
      {stars, Repeat("a", kGroups - 1), false},
      {Repeat("*?", kGroups), as, true},
      {Repeat("*?", kGroups), Repeat("a", kGroups - 1), false},
      {Repeat("*ab?", kGroups), Repeat("abc", kGroups), true},
      {Repeat("*ab?", kGroups), Repeat("abc", kGroups - 1) + "ab", false},
  };
  ASSERT_TRUE(test_support::RunWithStack(256 * 1024, [&] {
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message()
                   << c.pattern.size() << " bytes of pattern, " << c.text.size() << " of text");
      EXPECT_EQ(VString(c.text.c_str()).Search(c.pattern.c_str()), c.match);
      EXPECT_EQ(ScanResult(c.pattern, c.text), c.match);
    }
  }));
}

}  // namespace
