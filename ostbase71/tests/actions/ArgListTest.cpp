/*
 * Checks how VArgList cuts text into words and reads them back as strings, flags, numbers, vectors
 * and matrices. Text goes in through AddArgumentString, which appends to the words already held;
 * the readers then take a position that counts from 1. GetArgumentString writes the words out as
 * text that parses to the same words again. The last three tests use static helpers that change
 * quotes and braces directly in a VString, with no list involved.
 */
#include "ostbase71/actions/VArgList.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Positions run from 1 to GetArgCount() inclusive, so a usual zero-based loop would read an empty
// word first and miss the last one.
Words ArgsOf(const VArgList& args) {
  Words words;
  for (int i = 1; i <= args.GetArgCount(); ++i) words.push_back(args.AsString(i));
  return words;
}

struct SplitCase {
  const char* text;
  Words words;
};

const SplitCase kSplitCases[] = {
    {"12 \"two words\" -flag", {"12", "two words", "-flag"}},
    {"\"say {hi}\"", {"say \"hi\""}},
    {"'single quoted' x", {"single quoted", "x"}},
    {"\"mixed' y", {"mixed", "y"}},        // either quote closes
    {"a\\\"b c", {"a\\\"b", "c"}},         // escaped: kept, not quoting
    {"\"\" x", {"", "x"}},                 // two quotes: an empty word
    {"a\tb  c", {"a\tb", "c"}},            // only spaces separate
    {"\"{a {b} c}\"", {"\"a {b} c\""}},    // only the outer braces turn
    {"\"{unbalanced\"", {"{unbalanced"}},  // left as it is
    {"{plain}", {"\"plain\""}},            // plain words turn too
    {"a\"b \"c", {"a\"b", "c"}},           // the last quote runs to the end
    {"   ", {}},
};

TEST(ArgList, SplitsWordsWithQuotesAndBraces) {
  for (const auto& c : kSplitCases) {
    SCOPED_TRACE(c.text);
    VArgList args;
    ASSERT_EQ(args.AddArgumentString(c.text), 1);
    EXPECT_EQ(ArgsOf(args), c.words);
  }
}

TEST(ArgList, OddQuotesAreRefusedAndChangeNothing) {
  VArgList args;
  ASSERT_EQ(args.AddArgumentString("a b"), 1);
  // Single and double quotes share one count. An odd total refuses the whole piece, so neither its
  // words nor its raw text are added.
  EXPECT_EQ(args.AddArgumentString("\"open"), 0);
  EXPECT_EQ(args.AddArgumentString("it's"), 0);
  EXPECT_EQ(ArgsOf(args), (Words{"a", "b"}));
  EXPECT_STREQ(args.GetRawText(), " a b");
  // An escaped quote does not count.
  EXPECT_EQ(args.AddArgumentString("\\\"x"), 1);
  EXPECT_EQ(ArgsOf(args), (Words{"a", "b", "\\\"x"}));
}

TEST(ArgList, PiecesJoinIntoOneRawText) {
  VArgList args;
  EXPECT_EQ(args.AddArgumentString(nullptr), 1);
  EXPECT_EQ(args.AddArgumentString(""), 1);
  EXPECT_EQ(args.GetArgCount(), 0);
  args.AddArgumentString("a");
  args.AddArgumentString("b");
  EXPECT_EQ(ArgsOf(args), (Words{"a", "b"}));
  // An accepted piece with words goes into the raw text behind a space, hence the leading one. The
  // null and empty pieces above left no trace.
  EXPECT_STREQ(args.GetRawText(), " a b");
  args.ClearArgs();
  EXPECT_EQ(args.GetArgCount(), 0);
  EXPECT_STREQ(args.GetRawText(), "");
}

TEST(ArgList, ArgumentStringQuotesWhatNeedsIt) {
  VArgList args;
  args.AddArgumentString("\"say {hi}\" x \"two words\"");
  VString out;
  ASSERT_EQ(args.GetArgumentString(out), 1);
  EXPECT_STREQ(out.AsChar(), "\"say {hi}\" x \"two words\"");
  ASSERT_EQ(args.GetRawArgumentString(out), 1);
  EXPECT_STREQ(out.AsChar(), "say \"hi\" x two words");
  EXPECT_STREQ(args.AsQuotedString(1).AsChar(), "\"say {hi}\"");
  EXPECT_STREQ(args.AsQuotedString(2).AsChar(), "x");
  EXPECT_STREQ(args.AsQuotedString(4).AsChar(), "");

  // Written out and parsed again, the words stay the same.
  ASSERT_EQ(args.GetArgumentString(out), 1);
  VArgList reparsed;
  ASSERT_EQ(reparsed.AddArgumentString(out.AsChar()), 1);
  EXPECT_EQ(ArgsOf(reparsed), ArgsOf(args));

  VArgList empty;
  out = "kept";
  EXPECT_EQ(empty.GetArgumentString(out), 0);
  EXPECT_EQ(empty.GetRawArgumentString(out), 0);
  EXPECT_STREQ(out.AsChar(), "kept");
}

TEST(ArgList, PositionsOutsideTheListReadEmptyAndZero) {
  VArgList args;
  args.AddArgumentString("7 -Mode");
  for (int i : {0, -1, 3, 1 << 30}) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(args.AsString(i), "");
    EXPECT_EQ(args.IsString(i), 0);
    EXPECT_EQ(args.AsInt(i), 0);
    EXPECT_EQ(args.SetAsString(i, "x"), 0);
  }
  EXPECT_EQ(args.IsFlag(2), 1);
  EXPECT_EQ(args.IsFlag(1), 0);
  // Flag names are given without the dash and match in any case. The second name is an
  // alternative: "m" finds nothing here, but "MODE" finds word 2.
  EXPECT_EQ(args.GetFlagIndex("mode", nullptr), 2);
  EXPECT_EQ(args.GetFlagIndex("m", "MODE"), 2);
  EXPECT_EQ(args.GetFlagIndex("other", nullptr), 0);
  EXPECT_EQ(args.SetAsString(1, "8"), 1);
  EXPECT_EQ(args.AsInt(1), 8);
}

struct NumberCase {
  const char* text;
  int isBool, isInt, isFloat, isDouble;
  int asInt;
  double asDouble;
};

const NumberCase kNumberCases[] = {
    {"1", 1, 1, 1, 1, 1, 1.0},       {"TRUE", 1, 0, 0, 0, 0, 0.0}, {"-12", 0, 1, 1, 1, -12, -12.0},
    {"2.5", 0, 1, 1, 1, 2, 2.5},      // an integer reader cuts the fraction
    {"1e300", 0, 0, 0, 1, 0, 1e300},  // too large for a float
    {"12abc", 0, 0, 0, 0, 0, 0.0},    // trailing text: no number, reads 0
    {"0x10", 0, 0, 0, 0, 0, 0.0},    {"", 0, 0, 0, 0, 0, 0.0},
};

TEST(ArgList, TypedReadersParseTheWholeWord) {
  for (const auto& c : kNumberCases) {
    SCOPED_TRACE(c.text);
    VArgList args;
    // The quotes turn the empty row into one empty word; unquoted it would add no word, and the
    // count check below would fail.
    args.AddArgumentString((std::string("\"") + c.text + "\"").c_str());
    ASSERT_EQ(args.GetArgCount(), 1);
    EXPECT_EQ(args.IsBool(1), c.isBool);
    EXPECT_EQ(args.IsInt(1), c.isInt);
    EXPECT_EQ(args.IsFloat(1), c.isFloat);
    EXPECT_EQ(args.IsDouble(1), c.isDouble);
    EXPECT_EQ(args.AsInt(1), c.asInt);
    EXPECT_EQ(args.AsDouble(1), c.asDouble);
    // Reading does not change the word.
    EXPECT_STREQ(args.AsString(1), c.text);
  }
}

TEST(ArgList, VectorsAndMatricesNeedAllTheirWords) {
  VArgList args;
  args.AddArgumentString("1 2.5 -3 x");
  EXPECT_EQ(args.IsVertex3d(1), 1);
  EXPECT_EQ(args.IsVertex3f(2), 0);  // "x" is no number
  EXPECT_EQ(args.IsVertex3d(3), 0);  // runs past the end
  const VVertex3d d = args.AsVertex3d(1);
  EXPECT_EQ(d.x, 1.0);
  EXPECT_EQ(d.y, 2.5);
  EXPECT_EQ(d.z, -3.0);
  const VVertex3f f = args.AsVertex3f(2);
  EXPECT_EQ(f.x, 2.5f);
  EXPECT_EQ(f.z, 0.0f);  // "x" reads 0
  // Starting at word 3 runs past the four words, so the vector is zero as a whole: x reads 0
  // although word 3 is -3.
  const VVertex3d none = args.AsVertex3d(3);
  EXPECT_EQ(none.x, 0.0);
  EXPECT_EQ(none.y, 0.0);

  VArgList eleven;
  eleven.AddArgumentString("1 2 3 4 5 6 7 8 9 10 11");
  EXPECT_EQ(eleven.IsMatrix4d(1), 0);
  const VMatrix4d identity = eleven.AsMatrix4d(1);
  EXPECT_EQ(identity[0][0], 1.0);
  EXPECT_EQ(identity[0][1], 0.0);
  EXPECT_EQ(identity[3][0], 0.0);

  VArgList twelve;
  twelve.AddArgumentString("1 2 3 4 5 6 7 8 9 10 11 12");
  EXPECT_EQ(twelve.IsMatrix4d(1), 1);
  // Words fill four rows of three: word n lands in row (n - 1) / 3, column (n - 1) % 3. Word 12
  // gives 11 / 3 = 3 and 11 % 3 = 2, so m[3][2].
  const VMatrix4d m = twelve.AsMatrix4d(1);
  EXPECT_EQ(m[0][1], 2.0);
  EXPECT_EQ(m[3][2], 12.0);
  // Word 5 sits at row 4 / 3 = 1, column 4 % 3 = 1. That is on the diagonal, so falling back to
  // the identity shows as 1, not 0.
  twelve.SetAsString(5, "five");
  EXPECT_EQ(twelve.IsMatrix4d(1), 0);
  EXPECT_EQ(twelve.AsMatrix4d(1)[1][1], 1.0);  // keeps the identity's value
}

TEST(ArgList, CopiesOwnTheirWords) {
  VArgList args;
  args.AddArgumentString("a b");
  VArgList copy(args);
  // Changed after the copy was made, so shared storage would show "changed" in the copy. Clearing
  // copy further down tests the assigned list the same way.
  args.SetAsString(1, "changed");
  EXPECT_EQ(ArgsOf(copy), (Words{"a", "b"}));
  VArgList assigned;
  assigned.AddArgumentString("old");
  assigned = copy;
  copy.ClearArgs();
  EXPECT_EQ(ArgsOf(assigned), (Words{"a", "b"}));
  EXPECT_STREQ(assigned.GetRawText(), " a b");
}

struct QuoteCase {
  const char* in;
  int result;
  const char* out;
};

// Braces are matched by depth: in {a {b}} the pair around b is nested and stays. Equal counts are
// not enough, since }{ closes before it opens; such text returns 0 and is left alone.
TEST(ArgList, ReduceInnerQuotesTurnsOnlyTheOuterBraces) {
  const QuoteCase cases[] = {
      {"{a}", 1, "\"a\""},           {"{a {b}} {c}", 1, "\"a {b}\" \"c\""},
      {"no braces", 1, "no braces"}, {"{open", 0, "{open"},
      {"close}", 0, "close}"},       {"}{", 0, "}{"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    VString text(c.in);
    EXPECT_EQ(VArgList::ReduceInnerQuotes(text), c.result);
    EXPECT_STREQ(text.AsChar(), c.out);
  }
  VString none;
  EXPECT_EQ(VArgList::ReduceInnerQuotes(none), 0);
}

TEST(ArgList, ExpandInnerQuotesAlternatesBraces) {
  const QuoteCase cases[] = {
      {"say \"hi\" and \"bye\"", 1, "say {hi} and {bye}"},
      {"one \" quote", 0, "one \" quote"},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    VString text(c.in);
    EXPECT_EQ(VArgList::ExpandInnerQuotes(text), c.result);
    EXPECT_STREQ(text.AsChar(), c.out);
  }
  // A VString that was never given text returns 0, while the empty string in the table above
  // returns 1.
  VString none;
  EXPECT_EQ(VArgList::ExpandInnerQuotes(none), 0);
}

// One search runs from the front and one from the back, each looking for a quote to escape. They
// stop independently: in x {"a"} the front search gives up at the brace, while the back search
// still escapes the closing quote.
TEST(ArgList, ConvertQuotesEscapesTheOutermostQuotes) {
  const QuoteCase cases[] = {
      {"\"a b\"", 0, "\\\"a b\\\""},
      {"x \"a\" y", 0, "x \\\"a\\\" y"},
      {"\"only", 0, "\\\"only"},            // one quote, escaped once
      {"x {\"a\"} y", 0, "x {\"a\"} y"},    // a brace stops both searches
      {"x {\"a\"}", 0, "x {\"a\\\"}"},      // the brace comes too late for the back search
      {"{\"a\"}", 0, "{\\\"a\\\"}"},        // nor do braces at either end
      {"x \\\"a\" y", 0, "x \\\"a\\\" y"},  // an escaped quote stops the front search
      {"none", 0, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    VString text(c.in);
    VArgList::ConvertQuotesToInnerQuotes(text);
    EXPECT_STREQ(text.AsChar(), c.out);
  }
}

}  // namespace
