#include "ostbase71/Oadt/VString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace {

int FormatThroughArgList(VString& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = s.FormatArgList(format, args);
  va_end(args);
  return length;
}

TEST(VStringFormat, ReturnsAndStoresTheNewText) {
  VString s("previous");
  EXPECT_EQ(s.Format("%s-%d-%c", "ab", 12, 'z'), 7);
  EXPECT_STREQ(s.AsChar(), "ab-12-z");
  EXPECT_EQ(s.GetLength(), 7);
  EXPECT_EQ(FormatThroughArgList(s, "%05.1f", 2.26), 5);
  EXPECT_STREQ(s.AsChar(), "002.3");
}

// An empty result used to leave the previous text in place; it now empties
// the string (a buffer holding the empty text, equal to "").
TEST(VStringFormat, EmptyResultEmptiesTheString) {
  VString a("previous");
  EXPECT_EQ(a.Format("%s", ""), 0);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetLength(), 0);
  EXPECT_FALSE(a != "");

  VString b("previous");
  EXPECT_EQ(FormatThroughArgList(b, "%s", ""), 0);
  EXPECT_TRUE(b.IsEmpty());

  VString c("previous");
  EXPECT_EQ(c.FormatEx("%s", ""), 0);
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_FALSE(c != "");
}

TEST(VStringFormat, LongResultsUseGrowingWorkBuffers) {
  // Around the scratch size, within the first work buffer (9000), and past
  // several doublings.
  const int kLengths[] = {8191, 8192, 9000, 16383, 16384, 40000, 200000};
  for (int length : kLengths) {
    SCOPED_TRACE(length);
    const std::string text(static_cast<size_t>(length), 'x');
    VString s("previous");
    EXPECT_EQ(s.Format("%s", text.c_str()), length);
    EXPECT_EQ(s.GetLength(), length);
    EXPECT_EQ(std::string(s.AsChar()), text);
  }
}

TEST(VStringFormat, WidthPaddedLongResultKeepsItsLength) {
  VString s;
  EXPECT_EQ(s.Format("%9000d", 7), 9000);
  EXPECT_EQ(s.GetLength(), 9000);
  EXPECT_EQ(s.AsChar()[8999], '7');
}

TEST(VStringFormat, EachFormatStartsFromTheArgumentsAgain) {
  // The growing buffers format the same arguments more than once.
  const std::string text(20000, 'y');
  VString s;
  EXPECT_EQ(s.Format("%d:%s:%d", 11, text.c_str(), 22), 20006);
  EXPECT_EQ(std::string(s.AsChar(), 3), "11:");
  EXPECT_STREQ(s.AsChar() + 20003, ":22");
}

TEST(VStringFormat, ItsOwnTextAsArgument) {
  VString s("abc");
  s.Format("[%s]", s.AsChar());
  EXPECT_STREQ(s.AsChar(), "[abc]");
}

TEST(VStringFormatEx, TheDocumentedMixedExample) {
  VString s;
  EXPECT_EQ(s.FormatEx("%h|%h|%.3h|%d", 2.5, 100.0, 1.2, 7), 13);
  EXPECT_STREQ(s.AsChar(), "2.5|100|1.2|7");
  EXPECT_EQ(s.GetLength(), 13);
}

TEST(VStringFormatEx, HDropsTrailingZerosAfterFormattingLikeF) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  constexpr Case kCases[] = {
      {"%h", 1.5, "1.5"},
      {"%h", 2.0, "2"},
      {"%h", -0.0001, "-0.0001"},
      {"%h", 0.0, "0"},
      {"%.2h", 3.10, "3.1"},
      {"%10h", 1.5, "  1.5"},  // the width applies before the zeros go
      {"%+h", 2.0, "+2"},
      {"%.0h", 100.0, "100"},  // no fraction: the zeros of the integer stay
      {"%h", 1e6, "1000000"},
      {"%h", 0.0000001, "0"},
      {"x%hy", 1.25, "x1.25y"},
      {"%hd", 1.5, "1.5d"},       // 'h' is the conversion, never a length modifier
      {"%%h %h", 1.5, "%h 1.5"},  // "%%" is a literal percent sign
      {"100%% %h", 0.5, "100% 0.5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.format << " of " << c.value);
    VString s("previous");
    EXPECT_EQ(s.FormatEx(c.format, c.value), static_cast<int>(std::string(c.text).size()));
    EXPECT_STREQ(s.AsChar(), c.text);
  }
}

TEST(VStringFormatEx, StarWidthAndOtherConversionsPassThrough) {
  VString s;
  s.FormatEx("%*h|%s|%5.1h|%x|%ld|%e", 8, 0.75, "txt", 2.26, 255u, 123456789012L, 1.5);
  EXPECT_STREQ(s.AsChar(), "0.75|txt|  2.3|ff|123456789012|1.500000e+00");
}

TEST(VStringFormatEx, DirectiveWithoutConversionLetterIsKept) {
  VString s;
  s.FormatEx("%h %y", 1.5);
  EXPECT_STREQ(s.AsChar(), "1.5 %y");
}

TEST(VStringFormat, RefusedFormatEmptiesTheString) {
  const char* refused = "%s 50%";  // not a literal, so the compiler lets it through
  VString s("previous");
  EXPECT_EQ(s.Format(refused, "x"), 0);
  EXPECT_FALSE(s != "");
  VString t("previous");
  EXPECT_EQ(t.FormatEx("%h 50%", 1.5), 0);
  EXPECT_FALSE(t != "");
}

TEST(VStringFormatEx, MarkerTextInAnArgumentDoesNotBreakTheRebuild) {
  VString s;
  s.FormatEx("%h %s", 1.5, "QXW");
  EXPECT_STREQ(s.AsChar(), "1.5 QXW");  // the unpaired marker is kept as text
  s.FormatEx("%s", "aQXWb");
  EXPECT_STREQ(s.AsChar(), "aQXWb");
}

TEST(VStringFormatEx, LongResultIsRebuiltCompletely) {
  const std::string text(9000, 'z');
  VString s;
  const int length = s.FormatEx("%s%h%s%h", text.c_str(), 1.5, text.c_str(), 2.0);
  EXPECT_EQ(length, 18004);
  EXPECT_EQ(s.GetLength(), 18004);
  EXPECT_EQ(std::string(s.AsChar()), text + "1.5" + text + "2");
}

}  // namespace
