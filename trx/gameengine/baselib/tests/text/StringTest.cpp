// Behaviour the narrow and the wide string share runs as typed tests over
// both; what only one of them has is tested below the typed tests.
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// ASCII test texts as the string type's characters, and back.
template <class S>
struct Chars;

template <>
struct Chars<BLString> {
  using Char = char;
  // Returns a string by value, so a pointer from c_str() on the result lasts only to the end of
  // the full expression unless the result is stored.
  static std::string Of(const char* ascii) { return ascii; }
};

template <>
struct Chars<BLWString> {
  using Char = char16_t;
  // Widens character by character, which is right for ASCII only; bytes from 0x80 up would need a
  // code page conversion.
  static std::u16string Of(const char* ascii) {
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
  }
};

// The text from Of is gone when this returns, so the new string must hold its own copy.
template <class S>
S Make(const char* ascii) {
  return S(Chars<S>::Of(ascii).c_str());
}

// Narrows each character with a cast so that both string types compare with plain literals. A wide
// character above 0xff would lose its upper bits, so use it on ASCII results only.
template <class S>
std::string Ascii(const S& s) {
  std::string out;
  for (int i = 0; i < s.Length(); ++i) out += static_cast<char>(s.GetText()[i]);
  return out;
}

template <class S>
class BLStrings : public testing::Test {};

using StringTypes = testing::Types<BLString, BLWString>;
// Each TYPED_TEST below runs once for BLString and once for BLWString, with TypeParam as the
// string type.
TYPED_TEST_SUITE(BLStrings, StringTypes);

// GetBufferSize counts the terminator: 1 for an empty string, 4 for "abc". An int argument
// reserves room for that many characters and is not turned into text, so 10 gives 11.
TYPED_TEST(BLStrings, ConstructionSetsTextAndCapacity) {
  using S = TypeParam;
  using Char = typename Chars<S>::Char;
  const S empty;
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_EQ(empty.GetBufferSize(), 1);
  const S fromNull(static_cast<const Char*>(nullptr));
  EXPECT_EQ(fromNull.Length(), 0);
  EXPECT_EQ(fromNull.GetBufferSize(), 1);
  const S text = Make<S>("abc");
  EXPECT_EQ(Ascii(text), "abc");
  EXPECT_EQ(text.GetBufferSize(), 4);
  const S reserved(10);
  EXPECT_EQ(reserved.Length(), 0);
  EXPECT_EQ(reserved.GetBufferSize(), 11);
}

// op: 'M' Mid(a, b), 'L' Left(a), 'R' Right(a), 'D' Delete(a, b),
// 'I' Insert("XY", a).
struct EditCase {
  // For 'L', 'R' and 'I' the member b has no meaning and the rows leave it 0.
  char op;
  const char* text;
  int a;
  int b;
  const char* expected;
};

// Out-of-range positions and counts are clamped rather than refused. Mid(3, 10) on "abcdef" starts
// at 'd' and finds only three characters, giving "def"; Delete(2, 2) takes out 'c' and 'd', giving
// "abef".
constexpr EditCase kEdits[] = {
    {'M', "abcde", 10, 3, ""},      // start beyond the end
    {'M', "abcdef", 3, 10, "def"},  // count cut at the end
    {'M', "abcdef", 1, 2, "bc"},
    {'M', "abcdef", 6, 1, ""},  // start at the end
    {'M', "", 0, 5, ""},
    {'L', "abc", 10, 0, "abc"},  // count beyond the length
    {'L', "abc", 2, 0, "ab"},
    {'L', "abc", 0, 0, ""},
    {'R', "abc", 0, 0, ""},
    {'R', "abc", -4, 0, ""},
    {'R', "abc", 2, 0, "bc"},
    {'R', "abc", 9, 0, "abc"},
    {'D', "abcdef", 2, 100, "ab"},    // count cut at the end
    {'D', "abcdef", 6, 1, "abcdef"},  // pos at the end
    {'D', "abcdef", 1, 0, "abcdef"},
    {'D', "abcdef", 0, 2, "cdef"},
    {'D', "abcdef", 2, 2, "abef"},
    {'I', "abc", 99, 0, "abcXY"},  // beyond the end appends
    {'I', "abc", 3, 0, "abcXY"},
    {'I', "abc", 0, 0, "XYabc"},  // position 0 prepends
    {'I', "abc", -5, 0, "XYabc"},
    {'I', "abc", 1, 0, "aXYbc"},
    {'I', "", 0, 0, "XY"},
};

TYPED_TEST(BLStrings, SubstringsAndEdits) {
  using S = TypeParam;
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(testing::Message()
                 << c.op << "(" << c.a << ", " << c.b << ") on \"" << c.text << "\"");
    // Made anew for each row, since Delete and Insert change the string in place.
    S s = Make<S>(c.text);
    S result;
    switch (c.op) {
      case 'M':
        result = s.Mid(c.a, c.b);
        break;
      case 'L':
        result = s.Left(c.a);
        break;
      case 'R':
        result = s.Right(c.a);
        break;
      case 'D':
        // Delete and Insert work on s itself, so s is copied to result to pass through the same
        // checks as the substrings.
        s.Delete(c.a, c.b);
        result = s;
        break;
      case 'I':
        s.Insert(Make<S>("XY"), c.a);
        result = s;
        break;
    }
    EXPECT_EQ(Ascii(result), c.expected);
    // Strictly less, because the buffer must also have a place for the terminator.
    EXPECT_LT(result.Length(), result.GetBufferSize());
  }
}

TYPED_TEST(BLStrings, MidHasRoomForTheCountAsked) {
  using S = TypeParam;
  // The buffer follows the count asked for, not the text found: Mid(10, 3) is empty but has 3 + 1
  // places, and Mid(3, 10) holds "def" in 10 + 1.
  EXPECT_EQ(Make<S>("abcde").Mid(10, 3).GetBufferSize(), 4);
  EXPECT_EQ(Make<S>("abcdef").Mid(3, 10).GetBufferSize(), 11);
}

TYPED_TEST(BLStrings, DeleteShrinksTheBufferToItsResult) {
  using S = TypeParam;
  S s = Make<S>("abcdefgh");
  // Takes five characters from index 1, 'b' to 'f'. The three left and the terminator make a
  // buffer of 4, so spare room does not survive a Delete.
  s.Delete(1, 5);
  EXPECT_EQ(Ascii(s), "agh");
  EXPECT_EQ(s.GetBufferSize(), 4);
}

TYPED_TEST(BLStrings, FindAndReverseFind) {
  using S = TypeParam;
  using Char = typename Chars<S>::Char;
  EXPECT_EQ(S().Find(Char('a')), -1);
  const S s = Make<S>("abcabc");
  EXPECT_EQ(s.Find(Char('b')), 1);
  // The search runs from the end, but the index still counts from the front.
  EXPECT_EQ(s.ReverseFind(Char('b')), 4);
  EXPECT_EQ(s.Find(Char('z')), -1);
  EXPECT_EQ(s.ReverseFind(Char('z')), -1);
}

// Neither spelling is less than the other, so the ordering agrees with the equality and a sorted
// container would treat both as one key.
TYPED_TEST(BLStrings, ComparisonsIgnoreAsciiCase) {
  using S = TypeParam;
  const S lower = Make<S>("base");
  const S upper = Make<S>("BASE");
  EXPECT_TRUE(lower == upper);
  EXPECT_FALSE(lower != upper);
  EXPECT_FALSE(lower < upper);
  EXPECT_FALSE(upper < lower);
  EXPECT_TRUE(lower <= upper);
  EXPECT_TRUE(lower >= upper);
  EXPECT_TRUE(lower == Chars<S>::Of("BaSe").c_str());
  // Letters fold to lower case before they compare, so '_' (0x5f) sorts
  // before every letter, as with the runtime's _stricmp.
  EXPECT_TRUE(Make<S>("_x") < Make<S>("Ax"));
  // Folded, 'c' against 'd' decides. By raw codes 'a' (0x61) would already sort after 'A' (0x41)
  // and turn the result round.
  EXPECT_TRUE(Make<S>("abc") < Make<S>("ABD"));
  EXPECT_TRUE(Make<S>("ab") < Make<S>("abc"));
  EXPECT_TRUE(Make<S>("b") > Chars<S>::Of("A").c_str());
}

// Texts taken from the string itself are read before the old buffer goes.
TYPED_TEST(BLStrings, OwnTextAsArgument) {
  using S = TypeParam;
  S appended = Make<S>("abc");
  // The argument points into the string's own buffer of 4, which has to be replaced to hold the 7
  // places needed.
  appended.Append(appended.GetText());
  EXPECT_EQ(Ascii(appended), "abcabc");

  S inserted = Make<S>("abc");
  // The whole old text goes in after the first character: "a" + "abc" + "bc".
  inserted.Insert(inserted.GetText(), 1);
  EXPECT_EQ(Ascii(inserted), "aabcbc");

  S tail = Make<S>("abcdef");
  // The source starts in the middle of the buffer it is assigned to.
  tail = tail.GetText() + 2;
  EXPECT_EQ(Ascii(tail), "cdef");

  S self = Make<S>("abc");
  const S& alias = self;
  // Source and target are the same object here; clearing the target before reading the source
  // would lose the text.
  self = alias;
  self.Assign(alias);
  EXPECT_EQ(Ascii(self), "abc");
}

// Four characters need a buffer of 5, with no extra room for later appends. A string that already
// has room keeps it: roomy stays at 21 with three characters in it.
TYPED_TEST(BLStrings, AppendGrowsToExactlyWhatItNeeds) {
  using S = TypeParam;
  S s = Make<S>("ab");
  s += Make<S>("cd");
  EXPECT_EQ(Ascii(s), "abcd");
  EXPECT_EQ(s.GetBufferSize(), 5);
  S roomy(20);
  roomy += Chars<S>::Of("xyz").c_str();
  EXPECT_EQ(roomy.GetBufferSize(), 21);
  EXPECT_EQ(Ascii(roomy + Make<S>("!")), "xyz!");
  EXPECT_EQ(Ascii(roomy + Chars<S>::Of("?").c_str()), "xyz?");
}

TYPED_TEST(BLStrings, CopiesAreDeepAndKeepTheCapacity) {
  using S = TypeParam;
  using Char = typename Chars<S>::Char;
  S original(9);
  // Assigning a shorter text keeps the reserved buffer, so the copy below has a capacity of 10 to
  // take over, where "abc" alone would need 4.
  original = Chars<S>::Of("abc").c_str();
  S copy(original);
  EXPECT_EQ(copy.GetBufferSize(), 10);
  // Changing the copy would show in the original if the two shared a buffer.
  copy.Replace(Char('a'), Char('z'));
  EXPECT_EQ(Ascii(copy), "zbc");
  EXPECT_EQ(Ascii(original), "abc");

  S other = Make<S>("long text");
  other.Swap(original);
  EXPECT_EQ(Ascii(other), "abc");
  EXPECT_EQ(Ascii(original), "long text");
}

TYPED_TEST(BLStrings, IndexOutsideTheBufferIsHarmless) {
  using S = TypeParam;
  // The buffer of "ab" has 3 places, index 2 being the terminator, so 3 is the first index
  // outside. There operator[] gives 0 and GetAt gives null.
  const S s = Make<S>("ab");
  EXPECT_EQ(s[1], 'b');
  EXPECT_EQ(s[-1], 0);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s.GetAt(1), s.GetText() + 1);
  EXPECT_EQ(s.GetAt(3), nullptr);
}

// The formatting buffer holds 8192 characters with the terminator.
TYPED_TEST(BLStrings, LongFormattedOutputIsCutTo8191) {
  using S = TypeParam;
  using Char = typename Chars<S>::Char;
  // One character more than 8191 is enough to be cut; of these 9000 the last 809 are dropped.
  const std::basic_string<Char> long9000(9000, Char('x'));
  const std::basic_string<Char> exact(8191, Char('y'));
  // Kept in a variable so that the pointers from c_str() stay valid through all the calls below.
  const auto format = Chars<S>::Of("%s");

  S formatted;
  formatted.Format(format.c_str(), long9000.c_str());
  EXPECT_EQ(formatted.Length(), 8191);
  EXPECT_EQ(std::basic_string<Char>(formatted.GetText()), long9000.substr(0, 8191));

  const S constructed(format.c_str(), long9000.c_str());
  EXPECT_EQ(constructed.Length(), 8191);

  // 8191 characters and the terminator fill the 8192 places, the longest text that comes through
  // whole.
  formatted.Format(format.c_str(), exact.c_str());
  EXPECT_EQ(formatted.Length(), 8191);
  EXPECT_EQ(std::basic_string<Char>(formatted.GetText()), exact);
}

TYPED_TEST(BLStrings, FormatReplacesTheTextAndGrowsOnlyWhenNeeded) {
  using S = TypeParam;
  S s(40);
  // The string object itself is passed for %s, without GetText, and has to arrive as its text.
  s.Format(Chars<S>::Of("%d-%s").c_str(), 12, Make<S>("ab"));
  EXPECT_EQ(Ascii(s), "12-ab");
  EXPECT_EQ(s.GetBufferSize(), 41);
  // The width 5 is a minimum and does not cut the nine digits.
  s.Format(Chars<S>::Of("%05d").c_str(), 123456789);
  EXPECT_EQ(Ascii(s), "123456789");
  S small;
  small.Format(Chars<S>::Of("%d").c_str(), 12345);
  EXPECT_EQ(Ascii(small), "12345");
  // An empty string has a buffer of 1, so this one had to grow, to five digits and the terminator.
  EXPECT_EQ(small.GetBufferSize(), 6);
}

// A text with a percent sign is a text, not a format.
TYPED_TEST(BLStrings, PercentTextsAreStoredVerbatim) {
  using S = TypeParam;
  S assigned;
  assigned = Chars<S>::Of("50%").c_str();
  EXPECT_EQ(Ascii(assigned), "50%");
  // With a single argument the constructor copies the text. Were it taken as a format, these
  // conversions would read arguments that nobody passed.
  const S constructed(Chars<S>::Of("%d%s%n").c_str());
  EXPECT_EQ(Ascii(constructed), "%d%s%n");
  S inserted = Make<S>("abc");
  inserted.Insert(Chars<S>::Of("%d").c_str(), 0);
  EXPECT_EQ(Ascii(inserted), "%dabc");
  inserted.Append(Chars<S>::Of("%s").c_str());
  EXPECT_EQ(Ascii(inserted), "%dabc%s");
}

// IsEmpty is true only while the buffer has no room for text. After "abc" and then "" the buffer
// still has 4 places, so IsEmpty is false although Length is 0. Code that asks whether there are
// characters has to use Length.
TEST(BLString, IsEmptyLooksAtTheCapacity) {
  BLString s;
  EXPECT_TRUE(s.IsEmpty());
  s = "abc";
  s = "";
  EXPECT_FALSE(s.IsEmpty());
  EXPECT_EQ(s.GetBufferSize(), 4);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_TRUE(BLString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(BLString, CaseChangesTouchAsciiLettersOnly) {
  BLString s(
      "Gr\xd6\xdf"
      "e-Ab_1");
  s.MakeLower();
  EXPECT_STREQ(s.GetText(),
               "gr\xd6\xdf"
               "e-ab_1");
  s.MakeUpper();
  EXPECT_STREQ(s.GetText(),
               "GR\xd6\xdf"
               "E-AB_1");
  // Windows-1252 letters outside ASCII keep their case in comparisons too.
  EXPECT_FALSE(BLString("\xd6") == "\xf6");
}

// In a narrow format %S takes wide text, from a BLWString or a plain pointer, and converts it to
// Windows-1252, where the euro sign is the byte 0x80.
TEST(BLString, NarrowFormatConvertsWideArguments) {
  const BLWString name(u"Gr\u00f6\u00dfe.xml");
  const BLString line("Loaded %S", name);
  EXPECT_STREQ(line.GetText(),
               "Loaded Gr\xf6\xdf"
               "e.xml");
  BLString s;
  s.Format("%s/%S", BLString("base:"), u"\u20ac");
  EXPECT_STREQ(s.GetText(), "base:/\x80");
}

// The letters change sides in a wide format: %s takes the wide text and %S the narrow BLString.
TEST(BLWString, WideFormatTakesWideTextForPercentS) {
  const BLWString joined(u"%s%s", BLWString(u"Gr\u00f6"), u"\u00dfe");
  EXPECT_EQ(std::u16string(joined.GetText()), u"Gr\u00f6\u00dfe");
  BLWString s;
  s.Format(u"%S: %s", BLString("Name"), u"\u4e2d");
  EXPECT_EQ(std::u16string(s.GetText()), u"Name: \u4e2d");
}

TEST(BLStringConversion, GroesseRoundTripsThroughWindows1252) {
  BLString narrow(
      "Gr\xf6\xdf"
      "e");
  const std::u16string wide = narrow.ToWide();
  EXPECT_EQ(wide, u"Gr\u00f6\u00dfe");
  const BLWString back(wide.c_str());
  EXPECT_STREQ(back.ToNarrow().GetText(),
               "Gr\xf6\xdf"
               "e");
}

// Windows-1252's own characters in 0x80..0x9f survive both ways; a
// character the code page lacks becomes '?'.
TEST(BLStringConversion, CodePageCharactersAndMissingOnes) {
  // These bytes are the euro sign, two quotation marks and a dash in Windows-1252. Widening by
  // value, as for Latin-1, would give control characters.
  BLString narrow("\x80\x84\x93\x96");
  EXPECT_EQ(std::u16string(narrow.ToWide()), u"\u20ac\u201e\u201c\u2013");
  EXPECT_STREQ(BLWString(narrow.ToWide()).ToNarrow().GetText(), "\x80\x84\x93\x96");
  EXPECT_STREQ(BLWString(u"a\u4e2db").ToNarrow().GetText(), "a?b");
  EXPECT_EQ(std::u16string(BLString().ToWide()), u"");
}

TEST(BLStringConversion, WideToNarrowIntoABufferStaysInside) {
  char buffer[5];
  std::memset(buffer, '#', sizeof buffer);
  // Six characters meet a buffer of 5: four are written and the last place goes to the terminator.
  BLWideToNarrow(u"Gr\u00f6\u00dfe!", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Gr\xf6\xdf");
  BLWideToNarrow(nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
  buffer[0] = '#';
  // A size of 0 leaves no place even for the terminator, so the filler must survive.
  BLWideToNarrow(u"x", buffer, 0);
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
