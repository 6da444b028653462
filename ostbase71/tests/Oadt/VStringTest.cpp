/*
 * Checks the string class VString in its edge states. Two empty forms run through the tests: a
 * string without a buffer, where GetChar returns null, and one whose buffer holds an empty text.
 * Both read as "" with length 0, but the comparison operators tell them apart. The other theme is
 * that the length follows the visible text, even after a NUL was written into the buffer or a
 * count ran past its source. Each test builds its own strings, so their order does not matter.
 */
#include "StringTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

TEST(VStringEmptyForms, WithoutBufferEqualsAndDiffersFromTheEmptyText) {
  VString s;
  const VString& readOnly = s;
  EXPECT_STREQ(s.AsChar(), "");
  // Pointers are compared here, not texts: the conversion hands out the class's own empty text and
  // leaves the string without a buffer.
  EXPECT_EQ(static_cast<const char*>(readOnly), VString::GetEmptyString());
  EXPECT_EQ(s.GetChar(), nullptr);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_TRUE(s == "");
  EXPECT_TRUE(s != "");  // a string without buffer differs from every text
}

TEST(VStringEmptyForms, BufferHoldingEmptyTextEqualsItByBothOperators) {
  VString s;
  s = "";
  ASSERT_NE(s.GetChar(), nullptr);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_TRUE(s == "");
  EXPECT_FALSE(s != "");

  VString fromNull;
  // Assigning null creates a buffer with an empty text, while constructing from null leaves the
  // string without one. The cast gives nullptr the type const char*, so the text overload is
  // chosen.
  fromNull = static_cast<const char*>(nullptr);
  ASSERT_NE(fromNull.GetChar(), nullptr);
  EXPECT_FALSE(fromNull != "");

  VString copyOfBufferless;
  copyOfBufferless = VString();
  ASSERT_NE(copyOfBufferless.GetChar(), nullptr);
  EXPECT_FALSE(copyOfBufferless != "");
}

TEST(VStringEmptyForms, BuildersThatLeaveNoBuffer) {
  EXPECT_EQ(VString(static_cast<const char*>(nullptr)).GetChar(), nullptr);
  // The copy constructor carries the missing buffer over, unlike copy assignment, which creates an
  // empty one.
  EXPECT_EQ(VString(VString()).GetChar(), nullptr);
  VString s("abc");
  s.Reset();
  EXPECT_EQ(s.GetChar(), nullptr);
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(VStringComparison, NullTextIsNeverEqualAndAlwaysUnequal) {
  VString withoutBuffer;
  VString emptyBuffer("");
  VString text("abc");
  for (const VString* s : {&withoutBuffer, &emptyBuffer, &text}) {
    EXPECT_FALSE(*s == static_cast<const char*>(nullptr));
    EXPECT_TRUE(*s != static_cast<const char*>(nullptr));
  }
}

TEST(VStringComparison, ByteWiseAndCaseSensitive) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // The two high bytes are one letter's lower and upper case in Latin-1 and must still differ.
  // "abc" and "abcd" stand in both orders, so a compare that stops at the end of either side
  // fails.
  constexpr Case kCases[] = {
      {"abc", "abc", true}, {"abc", "ABC", false},  {"abc", "abcd", false},  {"abcd", "abc", false},
      {"", "", true},       {"\xe4", "\xe4", true}, {"\xe4", "\xc4", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
    VString a(c.a);
    EXPECT_EQ(a == c.b, c.equal);
    EXPECT_EQ(a != c.b, !c.equal);
    EXPECT_EQ(a == VString(c.b), c.equal);
    EXPECT_EQ(a != VString(c.b), !c.equal);
  }
}

TEST(VStringComparison, AnotherStringWithoutBufferComparesAsANullText) {
  VString a("");
  VString withoutBuffer;
  EXPECT_FALSE(a == withoutBuffer);
  EXPECT_TRUE(a != withoutBuffer);
  EXPECT_FALSE(withoutBuffer == withoutBuffer);
}

TEST(VStringConstruction, NumbersAndCharacters) {
  EXPECT_STREQ(VString(1.0).AsChar(), "1");
  EXPECT_STREQ(VString(0.5).AsChar(), "0.5");
  EXPECT_STREQ(VString(42).AsChar(), "42");
  EXPECT_STREQ(VString(-7).AsChar(), "-7");
  VString c('x');
  EXPECT_STREQ(c.AsChar(), "x");
  EXPECT_EQ(c.GetLength(), 1);
}

TEST(VStringAssignment, CopiesNeverShareABuffer) {
  VString a("name");
  VString b(a);
  VString c;
  c = a;
  // On char pointers EXPECT_NE compares addresses, so this proves separate buffers, not different
  // texts.
  EXPECT_NE(a.GetChar(), b.GetChar());
  EXPECT_NE(a.GetChar(), c.GetChar());
  b.GetChar()[0] = 'N';
  EXPECT_STREQ(a.AsChar(), "name");
}

TEST(VStringAssignment, FromItsOwnText) {
  VString s("abcdef");
  // The source points into the string's own buffer, so the assignment must read it before that
  // buffer is freed or overwritten.
  s = s.AsChar() + 2;
  EXPECT_STREQ(s.AsChar(), "cdef");
  s = s;
  EXPECT_STREQ(s.AsChar(), "cdef");
  s.Left(s.AsChar() + 1, 2);
  EXPECT_STREQ(s.AsChar(), "de");
}

TEST(VStringAssignment, DoubleReplacesTheText) {
  VString s("old");
  s = 2.0;
  EXPECT_STREQ(s.AsChar(), "2");
  EXPECT_EQ(s.GetLength(), 1);
}

TEST(VStringAppend, EmptyOrNullAppendsNothing) {
  VString s("ab");
  char* before = s.GetChar();
  s += "";
  s += static_cast<const char*>(nullptr);
  s += VString();
  EXPECT_EQ(s.GetChar(), before);
  EXPECT_STREQ(s.AsChar(), "ab");

  VString none;
  none += "";
  EXPECT_EQ(none.GetChar(), nullptr);
}

TEST(VStringAppend, TextCharacterNumberAndItself) {
  VString s;
  s += "ab";
  s += 'c';
  s += 1.5;
  EXPECT_STREQ(s.AsChar(), "abc1.5");
  EXPECT_EQ(s.GetLength(), 6);
  // The source is the very buffer that has to grow: 6 characters become 12, the second half taken
  // from the old text.
  s += s;
  EXPECT_STREQ(s.AsChar(), "abc1.5abc1.5");
  EXPECT_EQ(s.GetLength(), 12);
}

// Callers cut a text in place through GetChar (a path at its last backslash,
// a name at a marker); what is appended afterwards must follow the visible
// text, not the bytes behind the cut.
TEST(VStringAppend, FollowsATextCutShortThroughTheRawBuffer) {
  struct Case {
    const char* text;
    int cutAt;  // index where a NUL is written into the text
    const char* appended;
    const char* expected;
  };
  // In the first row the NUL at index 3 leaves "dir" visible out of 12 characters. An append at
  // the old length 12 would put its text behind that NUL, where AsChar does not show it.
  constexpr Case kCases[] = {
      {"dir\\file.tex", 3, "\\x.dds", "dir\\x.dds"},
      {"abc", 0, "z", "z"},
      {"abc", 2, "", "ab"},  // an empty append changes nothing, the cut stays
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text << " cut at " << c.cutAt << " + " << c.appended);
    VString s(c.text);
    s.GetChar()[c.cutAt] = '\0';
    s += c.appended;
    EXPECT_STREQ(s.AsChar(), c.expected);
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected)));
  }
  // The appended string may itself have been cut short.
  VString head("ab");
  VString tail("cd\\ef");
  // The tail shrinks to "cd", so head then holds 4 characters. If all 5 of the tail were counted,
  // the "g" would land behind the NUL and vanish.
  tail.GetChar()[2] = '\0';
  head += tail;
  head += "g";
  EXPECT_STREQ(head.AsChar(), "abcdg");
}

TEST(VStringLeft, TakesTheFirstCharactersOrEmptiesWithoutBuffer) {
  struct Case {
    const char* source;
    int count;
    const char* expected;  // null: empty without buffer
  };
  // A count past the end takes the whole source. A null source, or a count of zero or less, drops
  // the buffer instead of leaving an empty text in it.
  constexpr Case kCases[] = {
      {"abcdef", 3, "abc"}, {"abcdef", 6, "abcdef"}, {"abc", 0, nullptr},
      {"abc", -2, nullptr}, {nullptr, 3, nullptr},   {"ab", 5, "ab"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.source ? c.source : "(null)") << ", " << c.count);
    VString s("previous");
    s.Left(c.source, c.count);
    if (!c.expected) {
      EXPECT_EQ(s.GetChar(), nullptr);
      EXPECT_EQ(s.GetLength(), 0);
    } else {
      EXPECT_STREQ(s.AsChar(), c.expected);
      EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected)));
    }
  }
}

TEST(VStringLeft, CountBeyondTheSourceDoesNotHideLaterAppends) {
  VString s;
  // Only 2 characters exist, so the length must become 2; with 5, the "x" would land behind the
  // terminating NUL.
  s.Left("ab", 5);
  s += "x";
  EXPECT_STREQ(s.AsChar(), "abx");
  EXPECT_EQ(s.GetLength(), 3);
}

TEST(VStringLeft, CountBeyondTheSourceKeepsTheRealLengthInCopies) {
  VString left;
  left.Left("ab", 5);
  const VString copied(left);
  VString assigned("a longer previous text");
  assigned = left;
  // The strings are read as const, so the length must already be right in each copy.
  for (const VString* s : {&std::as_const(left), &copied, &std::as_const(assigned)}) {
    EXPECT_STREQ(s->AsChar(), "ab");
    EXPECT_EQ(s->GetLength(), 2);
  }
  VString appended(copied);
  appended += "x";
  EXPECT_STREQ(appended.AsChar(), "abx");
  EXPECT_EQ(appended.GetLength(), 3);
}

TEST(VStringCase, OnlyAsciiLettersChange) {
  VString s("aZ09_\xe4\xc4");
  s.ToUpper();
  EXPECT_STREQ(s.AsChar(), "AZ09_\xe4\xc4");
  s.ToLower();
  EXPECT_STREQ(s.AsChar(), "az09_\xe4\xc4");
  VString none;
  none.ToUpper();
  EXPECT_EQ(none.GetChar(), nullptr);
}

TEST(VStringEndsWith, LastCharacterOnly) {
  EXPECT_TRUE(VString("path/").EndsWith('/'));
  EXPECT_FALSE(VString("path").EndsWith('/'));
  // The terminating NUL does not count as a last character.
  EXPECT_FALSE(VString("").EndsWith('\0'));
  EXPECT_FALSE(VString().EndsWith('/'));
}

TEST(VStringVarToString, SixteenSignificantDigitsInTheFormOfGcvt) {
  struct Case {
    double value;
    const char* text;
  };
  // Trailing zeros are dropped but the exponent form keeps its point, and exponents have three
  // digits: 0.05 gives "5.e-002". The 17-digit value is rounded to 16 digits, so its mantissa ends
  // in 457 instead of 4567.
  const Case kCases[] = {
      {1.0, "1"},
      {1.5, "1.5"},
      {2.0, "2"},
      {-0.25, "-0.25"},
      {0.0, "0"},
      {100.0, "100"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {1234567890123456.0, "1234567890123456"},  // 16 digits still in fixed form
      {12345678901234567.0, "1.234567890123457e+016"},
      {0.05, "5.e-002"},  // below 0.1 the exponent form is used
      {1e-10, "1.e-010"},
      {-1.5e300, "-1.5e+300"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text);
    TestString s("old");
    s.VarToString(c.value);
    EXPECT_STREQ(s.AsChar(), c.text);
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.text)));
  }
}

TEST(VStringVarToString, ExtremesStayWithinTheBuffer) {
  const double kValues[] = {-1.7976931348623157e308, 4.9406564584124654e-324,
                            -2.2250738585072014e-308, -9999999999999999.0, 0.1234567890123456};
  for (double v : kValues) {
    TestString s;
    s.VarToString(v);
    // The longest text here has a sign, a digit, the point, 15 digits and a five-character
    // exponent: 23 characters.
    EXPECT_LT(s.GetLength(), 32);
    if (v == -1.7976931348623157e308) continue;  // rounds up past the largest double
    const double back = std::strtod(s.AsChar(), nullptr);
    // Rounding to 16 significant digits is off by at most 5e-16 of the value, so 1e-15 leaves
    // room. For the smallest double the product underflows to 0, and the text must read back
    // exactly.
    EXPECT_LE(std::fabs(back - v), std::fabs(v) * 1e-15) << s.AsChar();
  }
}

}  // namespace
