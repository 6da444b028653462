/*
 * Runs the free string helpers over small tables of inputs and exact expected results. Most tests
 * loop over a constexpr array and set a SCOPED_TRACE from the inputs, so a failure names its row.
 * Output arguments often start as "stale" or as 'Z' bytes, which shows whether a helper overwrote
 * them or left them alone. Results that a helper allocates go through Take, which frees them,
 * while results that point into the caller's text are compared as pointers.
 */
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/Oadt/VStringUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Frees a returned buffer and gives its text ("<null>" for null).
std::string Take(char* buffer) {
  // Building a std::string from a null pointer is undefined, so null is caught first. The marker
  // keeps "no result" apart from an empty one: GetBracketString gives "" for "f()" but null for
  // "plain".
  if (!buffer) return "<null>";
  // The text is copied before the buffer goes. free() requires the helpers to allocate with the
  // malloc family, not with new[].
  std::string s = buffer;
  free(buffer);
  return s;
}

TEST(StringUtil, VstricmpFoldsOnlyAsciiLettersAndAnswersMinusOneZeroOne) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  constexpr Case kCases[] = {
      {"abc", "ABD", -1},
      {"ABC", "abc", 0},
      {"abcd", "abc", 1},
      {"", "a", -1},
      {"", "", 0},
      {"b", "A", 1},
      {"a_", "A_", 0},
      {"[", "a", 1},        // '[' (0x5B) is above 'A' once 'a' is
                            // folded to upper case
      {"\xE4", "\xC4", 1},  // Windows-1252 letters are not folded
      {"\xFF", "a", 1},     // bytes compare as unsigned
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
    // The value is compared exactly, so an answer with only the right sign, such as a byte
    // difference, fails.
    EXPECT_EQ(vstricmp(c.a, c.b), c.result);
  }
}

TEST(StringUtil, VstristrFindsThePatternIgnoringCase) {
  const char* text = "Hello World";
  // The result points into the searched text and is not a copy: "Hello " is six characters long,
  // so "WORLD" is found at text + 6.
  EXPECT_EQ(vstristr(text, "WORLD"), text + 6);
  EXPECT_EQ(vstristr(text, "lo w"), text + 3);
  EXPECT_EQ(vstristr(text, "worlds"), nullptr);
  // An empty pattern is not found anywhere, unlike strstr, which would return the start of the
  // text.
  EXPECT_EQ(vstristr(text, ""), nullptr);
  EXPECT_EQ(vstristr("", "a"), nullptr);
  const char* repeated = "aab";
  EXPECT_EQ(vstristr(repeated, "AB"), repeated + 1);  // a false start is retried
}

TEST(StringUtil, VstrncpyCopiesAtMostSizeMinusOneAndTerminates) {
  struct Case {
    const char* source;
    unsigned size;
    const char* result;
  };
  constexpr Case kCases[] = {
      {"abcdef", 4, "abc"}, {"ab", 4, "ab"}, {"abc", 4, "abc"},
      {"abc", 1, ""},       {"", 4, ""},     {nullptr, 4, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.source ? c.source : "null") << " size " << c.size);
    char dest[8];
    // The fill makes any byte written past the given size visible.
    memset(dest, 'Z', sizeof dest);
    EXPECT_EQ(vstrncpy(dest, c.source, c.size), dest);
    EXPECT_STREQ(dest, c.result);
    // Checking starts at the size, not after the terminator. For "ab" with size 4, byte 3 may hold
    // anything, so padding within the given size is allowed.
    for (unsigned i = c.size; i < sizeof dest; ++i) EXPECT_EQ(dest[i], 'Z') << "byte " << i;
  }
  char untouched = 'Z';
  vstrncpy(&untouched, "abc", 0);  // no room even for the terminator
  EXPECT_EQ(untouched, 'Z');
}

TEST(StringUtil, EndsWithForms) {
  EXPECT_TRUE(EndsWith("name.dds", 's'));
  EXPECT_FALSE(EndsWith("", 's'));
  EXPECT_FALSE(EndsWith(static_cast<const char*>(nullptr), 's'));
  EXPECT_TRUE(EndsWith("name.dds", ".dds"));
  EXPECT_FALSE(EndsWith("name.DDS", ".dds"));
  EXPECT_FALSE(EndsWith("dds", ".dds"));  // suffix longer than the text
  // An empty suffix counts as present, although vstristr does not find an empty pattern.
  EXPECT_TRUE(EndsWith("abc", ""));
  EXPECT_TRUE(EndsWithI("name.DDS", ".dds"));
  EXPECT_FALSE(EndsWithI("name.dd", ".dds"));
}

TEST(StringUtil, AppendRelativePathPutsOneBackslashBetween) {
  struct Case {
    const char* path;
    const char* relative;
    const char* result;
  };
  // One leading separator of the relative part is dropped, and a backslash is added only when the
  // path is not empty and does not already end in a separator. Thus "data/" with "\x" keeps its
  // own '/' and becomes "data/x". Slashes inside the relative part stay as they are. An empty
  // relative part still adds the backslash.
  constexpr Case kCases[] = {
      {"data", "/tex/a.dds", "data\\tex/a.dds"},
      {"data\\", "x", "data\\x"},
      {"data/", "\\x", "data/x"},
      {"", "\\x", "x"},
      {"data", "x", "data\\x"},
      {"data", "", "data\\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.path << " + " << c.relative);
    VString path(c.path);
    AppendRelativePath(path, c.relative);
    EXPECT_STREQ(path.AsChar(), c.result);
  }
  VString path("data");
  // Null differs from the empty text here: the path stays unchanged and gets no backslash.
  AppendRelativePath(path, nullptr);
  EXPECT_STREQ(path.AsChar(), "data");
}

TEST(StringUtil, GetBracketStringReturnsTheOutermostPair) {
  struct Case {
    const char* text;
    char open, close;
    const char* result;
  };
  // The expected texts follow from counting depth. In "f(a(b)c)" the depth goes 1, 2, 1, 0, and
  // the text ends where it returns to 0, so the inner pair is kept. In "f(a)(b)" it is 0 after
  // "a", so the second pair is not reached.
  constexpr Case kCases[] = {
      {"f(a(b)c)", '(', ')', "a(b)c"}, {"f(a)(b)", '(', ')', "a"},
      {"f()", '(', ')', ""},           {"f)(a)", '(', ')', "<null>"},  // a close before any open
      {"f(a(b)", '(', ')', "<null>"},                                  // never closed at depth 1
      {"f|a|", '|', '|', "<null>"},                                    // same character for both
      {"plain", '(', ')', "<null>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Take(GetBracketString(c.text, c.open, c.close)), c.result);
  }
  EXPECT_EQ(GetBracketString(nullptr, '(', ')'), nullptr);
}

TEST(StringUtil, StringBeforeAndAfterACharacter) {
  const char* text = "key=value";
  EXPECT_EQ(Take(GetStringBefore(text, '=')), "key");
  EXPECT_EQ(GetStringAfter(text, '='), text + 4);
  // Without the character, the "before" form yields the whole text while the "after" form yields
  // null.
  char* whole = GetStringBefore(text, '#');
  // Take frees this pointer next, which is valid only for a separate allocation, never for the
  // literal.
  EXPECT_NE(whole, text);  // a copy
  EXPECT_EQ(Take(whole), "key=value");
  EXPECT_EQ(GetStringAfter(text, '#'), nullptr);
  EXPECT_EQ(GetStringBefore(nullptr, '='), nullptr);
  EXPECT_EQ(GetStringAfter(nullptr, '='), nullptr);
  // The whole leading run is skipped, but the later '/' stays.
  EXPECT_STREQ(IgnoreLeadingChar("//a/b", '/'), "a/b");
  EXPECT_EQ(IgnoreLeadingChar(nullptr, '/'), nullptr);
  EXPECT_EQ(Take(OstbaseStrDup("abc")), "abc");
  EXPECT_EQ(OstbaseStrDup(nullptr), nullptr);
}

TEST(StringUtil, IncrementNumberingAddsOrRaisesTheSuffix) {
  struct Case {
    const char* name;
    int digits;
    const char* result;
  };
  // The number after the last '_' is raised by one and padded to at least the given digits, so 999
  // grows to 1000. Text after the number is dropped: "Box_12x" reads 12 and gives "Box_013". If
  // text without a number follows the '_', as in "Box_a", a new suffix is added. The oversized
  // number is clamped to 2147483647 before the addition, so the sum 2147483648 needs a type wider
  // than a signed 32-bit int.
  constexpr Case kCases[] = {
      {"Box", 3, "Box_001"},
      {"Box_001", 3, "Box_002"},
      {"Box_", 3, "Box_001"},
      {"Box_a", 3, "Box_a_001"},
      {"Box_12x", 3, "Box_013"},
      {"", 3, "_001"},
      {"Box_999", 3, "Box_1000"},
      {"A_B_7", 2, "A_B_08"},
      {"Box_ 4", 3, "Box_005"},
      {"Box_5", 0, "Box_6"},
      {"Box_99999999999", 3, "Box_2147483648"},  // clamped instead of overflowing
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.name << "\" digits " << c.digits);
    VString name(c.name);
    IncrementNumbering(name, c.digits);
    EXPECT_STREQ(name.AsChar(), c.result);
  }
}

TEST(StringUtil, ParseParameterStringWritesTheAtForm) {
  struct Case {
    const char* path;
    int ok;
    const char* result;
  };
  // '[', '.' and ',' each become '@' and ']' is dropped, so "Color[2].x" turns into "Color@2@x".
  // Equal numbers of brackets are not enough: "a]1[" is refused.
  constexpr Case kCases[] = {
      {"Color[2].x", 1, "Color@2@x"},
      {"a,b", 1, "a@b"},
      {"name", 1, "name"},
      {"m[1][2]", 1, "m@1@2"},
      {"[1]", 0, ""},  // would begin with '@'
      {"a.", 0, ""},   // would end with '@'
      {"a[1", 0, ""},  // unbalanced
      {"a]1[", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // A refused path must also clear the old result, not just return 0.
    VString result("stale");
    EXPECT_EQ(ParseParameterString(c.path, result), c.ok);
    EXPECT_STREQ(result.AsChar(), c.result);
  }
  VString result;
  EXPECT_EQ(ParseParameterString(nullptr, result), 0);
}

TEST(StringUtil, ParseParameterStringRefusesPathsBeyondItsLimit) {
  struct Case {
    size_t length;
    int ok;
  };
  // The limit itself is still accepted; one character more is refused, and the result is then
  // empty.
  constexpr Case kCases[] = {{V_MAX_PARAMETER_PATH, 1}, {V_MAX_PARAMETER_PATH + 1, 0}, {5000, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters");
    const std::string path(c.length, 'p');
    VString result;
    EXPECT_EQ(ParseParameterString(path.c_str(), result), c.ok);
    EXPECT_EQ(static_cast<size_t>(result.GetLength()), c.ok ? c.length : 0);
  }
  // Dropped ']' do not count: the limit is on the converted form.
  std::string brackets = "a";
  while (brackets.size() + 3 <= 3000) brackets += "[1]";
  VString result;
  EXPECT_EQ(ParseParameterString(brackets.c_str(), result), 1);
  // The loop stops at 2998 characters, one 'a' and 999 groups. Each "[1]" shrinks to "@1", so the
  // result has 1 + 999 * 2 = 1999 characters.
  EXPECT_EQ(result.GetLength(), static_cast<int>(1 + (brackets.size() - 1) / 3 * 2));
}

TEST(StringUtil, SplitParameterStringCutsAtTheFirstAt) {
  struct Case {
    const char* path;
    const char* first;
    const char* rest;
  };
  constexpr Case kCases[] = {
      {"Color@2@x", "Color", "2@x"}, {"name", "name", ""}, {"@x", "", "x"}, {"", "", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // Both outputs must be overwritten, even when there is no '@' and the rest becomes empty.
    VString first("stale"), rest("stale");
    SplitParameterString(c.path, first, rest);
    EXPECT_STREQ(first.AsChar(), c.first);
    EXPECT_STREQ(rest.AsChar(), c.rest);
  }
}

TEST(StringUtil, SplitArrayStringReadsTheLeadingIndex) {
  struct Case {
    const char* path;
    int index;
    const char* rest;
  };
  // An '@' is required, so "12" alone gives -1 although it is a number. An empty number before the
  // '@' reads as index 0, so a caller cannot tell "@x" from "0@x".
  constexpr Case kCases[] = {
      {"12@x@y", 12, "x@y"},
      {"1a@x", -1, "x"},  // the rest is set before the number is refused
      {"@x", 0, "x"},
      {"12", -1, ""},
      {"", -1, ""},
      {"99999999999@x", 2147483647, "x"},  // saturates instead of overflowing
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    VString rest("stale");
    EXPECT_EQ(SplitArrayString(c.path, rest), c.index);
    EXPECT_STREQ(rest.AsChar(), c.rest);
  }
}

TEST(StringUtil, IsValidVariableName) {
  struct Case {
    const char* text;
    int valid;
  };
  // A digit is refused as the first character but allowed later, and a lone underscore is enough.
  // Byte 0xE4 is not accepted as a letter.
  constexpr Case kCases[] = {{"_a1", 1}, {"Abc", 1}, {"_", 1},     {"1a", 0},
                             {"a-b", 0}, {"", 0},    {nullptr, 0}, {"\xE4x", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(IsValidVariableName(c.text), c.valid);
  }
}

}  // namespace
