#include "StringTestAccess.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform_test/RequireEnvironment.h"

namespace {

// Parses text with the overload of the type letter; the value comes back as a
// double. *written tells whether the output variable changed from its
// sentinel.
bool ParseByLetter(const char* text, char letter, double* value, bool* written) {
  TestString s(text);
  bool ok = false;
  *written = true;
  switch (letter) {
#define TARVEX_PARSE_CASE(L, T, SENTINEL)          \
  case L: {                                        \
    T out = SENTINEL;                              \
    ok = s.GetVar(out);                            \
    *value = static_cast<double>(out);             \
    *written = !(out == static_cast<T>(SENTINEL)); \
    break;                                         \
  }
    TARVEX_PARSE_CASE('c', char, 99)
    TARVEX_PARSE_CASE('C', unsigned char, 99)
    TARVEX_PARSE_CASE('s', short, 9999)
    TARVEX_PARSE_CASE('S', unsigned short, 9999)
    TARVEX_PARSE_CASE('i', int, 9999)
    TARVEX_PARSE_CASE('I', unsigned int, 9999)
    TARVEX_PARSE_CASE('l', long, 9999)
    TARVEX_PARSE_CASE('L', unsigned long, 9999)
    TARVEX_PARSE_CASE('f', float, 9999)
    TARVEX_PARSE_CASE('d', double, 9999)
#undef TARVEX_PARSE_CASE
    default:
      ADD_FAILURE() << "no overload for " << letter;
  }
  return ok;
}

struct ParseCase {
  const char* text;
  char letter;
  bool ok;
  double value;  // checked when ok
};

constexpr ParseCase kParseCases[] = {
    // blanks, trailing garbage and truncation
    {" 12 ", 'i', true, 12},
    {"\t7\t", 'i', true, 7},
    {"12x", 'i', false, 0},
    {"", 'i', false, 0},
    {" \t ", 'i', false, 0},
    {"x12", 'i', false, 0},
    {"3.9", 'i', true, 3},
    {"-3.9", 'i', true, -3},
    {"5L", 'i', false, 0},
    // ranges, bounds included
    {"2147483647", 'i', true, 2147483647.0},
    {"-2147483648", 'i', true, -2147483648.0},
    {"2147483648", 'i', false, 0},
    {"-2147483649", 'i', false, 0},
    {"4294967295", 'I', true, 4294967295.0},
    {"4294967296", 'I', false, 0},
    {"-0", 'I', false, 0},  // the sign alone refuses
    {"32767", 's', true, 32767},
    {"32768", 's', false, 0},
    {"-32768", 's', true, -32768},
    {"65535", 'S', true, 65535},
    {"65536", 'S', false, 0},
    {"-1", 'S', false, 0},
    {"127", 'c', true, 127},
    {"-128", 'c', true, -128},
    {"128", 'c', false, 0},
    {"255", 'C', true, 255},
    {"256", 'C', false, 0},
    {" -5", 'C', false, 0},
    // long keeps the 32-bit range of the stored formats
    {"5L", 'l', true, 5},
    {"5l ", 'l', true, 5},
    {"5LL", 'l', false, 0},
    {"2147483648", 'l', false, 0},
    {"-2147483648L", 'l', true, -2147483648.0},
    {"4294967295L", 'L', true, 4294967295.0},
    {"4294967296", 'L', false, 0},
    {"-1", 'L', false, 0},
    // floating point
    {"1.5f", 'f', true, 1.5},
    {"1.5F", 'f', true, 1.5},
    {"1.5ff", 'f', false, 0},
    {"-2.25", 'f', true, -2.25},
    {"3.402823466e38", 'f', true, 3.402823466e38},
    {"3.5e38", 'f', false, 0},
    {"1e300", 'd', true, 1e300},
    {" 0.125f ", 'd', true, 0.125},
    {"1.5L", 'd', false, 0},
    {"abc", 'd', false, 0},
    {"nan", 'f', false, 0},
    // only the decimal form is a number: no hexadecimal, infinity or NaN texts
    {"0x10", 'i', false, 0},
    {"0X1F", 'L', false, 0},
    {"0x1p3", 'd', false, 0},
    {"nan", 'd', false, 0},
    {"-inf", 'd', false, 0},
    {"infinity", 'd', false, 0},
    {"+7", 'i', true, 7},
    {".5", 'd', true, 0.5},
    {"5.", 'd', true, 5},
    {"1e3", 'i', true, 1000},
    {"2.5E-1", 'd', true, 0.25},
    {"1e", 'd', false, 0},
    {"-", 'd', false, 0},
    {".", 'd', false, 0},
    {"\n5", 'i', true, 5},  // the number reader itself skips any white space
};

TEST(VStringNumericParse, TableOfTypeLettersRangesAndSuffixes) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" as " << c.letter);
    double value = 0;
    bool written = false;
    const bool ok = ParseByLetter(c.text, c.letter, &value, &written);
    EXPECT_EQ(ok, c.ok);
    if (c.ok && ok) {
      if (c.letter == 'f') {
        EXPECT_EQ(value, static_cast<double>(static_cast<float>(c.value)));
      } else {
        EXPECT_EQ(value, c.value);
      }
    }
  }
}

TEST(VStringNumericParse, OutOfRangeLeavesTheOutputUntouched) {
  constexpr ParseCase kOutOfRange[] = {
      {"2147483648", 'i', false, 0}, {"300", 'C', false, 0},  {"70000", 'S', false, 0},
      {"1e39", 'f', false, 0},       {"-129", 'c', false, 0}, {"12x", 'd', false, 0},
  };
  for (const auto& c : kOutOfRange) {
    SCOPED_TRACE(c.text);
    double value = 0;
    bool written = true;
    EXPECT_FALSE(ParseByLetter(c.text, c.letter, &value, &written));
    // A value in range with garbage after it is stored before the garbage is found.
    EXPECT_EQ(written, std::strcmp(c.text, "12x") == 0);
  }
}

TEST(VStringNumericParse, BooleanWordsExactly) {
  struct Case {
    const char* text;
    bool ok;
    bool value;
  };
  constexpr Case kCases[] = {
      {"true", true, true},    {" TRUE", true, true},    {"1", true, true},
      {"false", true, false},  {"\tFALSE", true, false}, {"0", true, false},
      {"true ", false, false}, {"yes", false, false},    {"True", false, false},
      {"-1", false, false},    {"", false, false},       {"2", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    TestString s(c.text);
    bool out = !c.value;
    EXPECT_EQ(s.GetVar(out), c.ok);
    EXPECT_EQ(out, c.ok ? c.value : !c.value);  // a refused word stores nothing
  }
}

TEST(VStringNumericParse, StringWithoutBufferParsesNothing) {
  TestString s;
  int i = 3;
  double d = 3;
  EXPECT_FALSE(s.GetVar(i));
  EXPECT_FALSE(s.GetVar(d));
  EXPECT_EQ(i, 3);
}

// Restores the decimal separator the string class has cached and the process
// locale after a test changed them.
class DecimalSeparatorTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(m_savedDecimal, VString::m_szDecimal, sizeof(m_savedDecimal));
    m_savedLocale = std::setlocale(LC_ALL, nullptr);
  }
  void TearDown() override {
    std::setlocale(LC_ALL, m_savedLocale.c_str());
    std::memcpy(VString::m_szDecimal, m_savedDecimal, sizeof(m_savedDecimal));
  }

  // Switches the process to an installed locale whose decimal separator is
  // ','; false when none is installed (scripts/install-deps.sh generates
  // de_DE.UTF-8).
  static bool UseCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
      if (SwitchTo(name)) return true;
    }
    return false;
  }

  static bool SwitchTo(const char* name) {
    if (!std::setlocale(LC_ALL, name) || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
      return false;
    }
    VString::m_szDecimal[0] = '\0';  // read again on next use
    return true;
  }

  char m_savedDecimal[4];
  std::string m_savedLocale;
};

TEST_F(DecimalSeparatorTest, CommaSeparatorParsesAndIsReplacedInTheString) {
  std::strcpy(VString::m_szDecimal, ",");
  TestString s(" 1,5");
  double d = 0;
  EXPECT_TRUE(s.GetVar(d));
  EXPECT_EQ(d, 1.5);
  EXPECT_STREQ(s.AsChar(), " 1.5");

  TestString f("-0,25f");
  float x = 0;
  EXPECT_TRUE(f.GetVar(x));
  EXPECT_EQ(x, -0.25f);
  EXPECT_STREQ(f.AsChar(), "-0.25f");
}

TEST_F(DecimalSeparatorTest, ConvertToAndFromLocale) {
  std::strcpy(VString::m_szDecimal, ",");
  VString s("1.5;2.25");
  s.ConvertToLocale();
  EXPECT_STREQ(s.AsChar(), "1,5;2,25");
  s.ConvertFromLocale();
  EXPECT_STREQ(s.AsChar(), "1.5;2.25");
  VString none;
  none.ConvertToLocale();
  EXPECT_EQ(none.GetChar(), nullptr);
}

TEST_F(DecimalSeparatorTest, SeparatorIsReadFromTheProcessLocale) {
  VString::m_szDecimal[0] = '\0';
  VString c("1.5");
  c.ConvertToLocale();  // the "C" locale of the test process
  EXPECT_STREQ(VString::m_szDecimal, ".");
  EXPECT_STREQ(c.AsChar(), "1.5");
}

TEST_F(DecimalSeparatorTest, CommaLocaleParsesAndNumbersStillFormatWithAPoint) {
  REQUIRE_ENVIRONMENT(UseCommaLocale(), "no locale with a ',' decimal separator is installed");
  TestString s("1,5");
  double d = 0;
  EXPECT_TRUE(s.GetVar(d));
  EXPECT_EQ(d, 1.5);
  EXPECT_STREQ(VString::m_szDecimal, ",");
  EXPECT_STREQ(s.AsChar(), "1.5");

  // Texts are written with '.' whatever the locale; ConvertToLocale applies it.
  VString f;
  f.FormatEx("%h %.2f", 1.5, 0.25);
  EXPECT_STREQ(f.AsChar(), "1.5 0.25");
  EXPECT_STREQ(VString(2.5).AsChar(), "2.5");
  f.ConvertToLocale();
  EXPECT_STREQ(f.AsChar(), "1,5 0,25");
  TestString g("0.75");  // a '.' still parses too
  EXPECT_TRUE(g.GetVar(d));
  EXPECT_EQ(d, 0.75);
}

}  // namespace
