/*
 * Feeds marked-up text one character at a time through TextMarkup and checks the glyphs that come
 * out, with their colour, key flag and link. Parse collects them for most of the parser tests,
 * while FakeKeyNames answers the parser's questions about bound controls and logs them. The last
 * test goes through the text manager instead and checks where a key name and the glyph after it
 * are drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextFixture.h"
#include "gfx/text/TextKeyNames.h"
#include "text/TextMarkup.h"

namespace {

// Binds "Space" to the action "Fire" and "Ctrl" to "Editor.Fire".
class FakeKeyNames final : public TextKeyNames {
 public:
  // On false the name stays unwritten, and the parser then shows the action's own name.
  bool GetBoundControlName(const BLString& action, BLWString* name) const override {
    asked.emplace_back(action.GetText());
    if (action == "Fire")
      *name = u"Space";
    else if (action == "Editor.Fire")
      *name = u"Ctrl";
    else
      return false;
    return true;
  }
  // Every action asked for, bound or not, in order; mutable because the query is const.
  mutable std::vector<std::string> asked;
};

// Entry i of each list belongs to character i of the text, as the sink appends to all four.
struct Shown {
  std::u16string text;
  std::vector<bool> key;
  std::vector<int> color;
  std::vector<std::u16string> link;
};

Shown Parse(const std::u16string& text, const TextKeyNames& keys) {
  Shown out;
  TextMarkup markup;
  markup.Begin();
  auto sink = [&](const TextMarkupGlyph& g) {
    out.text += g.ch;
    out.key.push_back(g.key);
    out.color.push_back(g.color);
    out.link.push_back(markup.GetLink());
  };
  for (char16_t c : text) markup.Feed(c, keys, sink);
  // Brings out what an unfinished sequence still holds back; without it, "end" followed by a lone
  // § would lose the §.
  markup.End(sink);
  return out;
}

const std::u16string kSect = u"\u00A7";

TEST(TextMarkup, SequencesAndWhatTheyShow) {
  struct Case {
    std::u16string text;
    std::u16string shown;
    int lastColor;
  };
  // A colour of 100 is read but changes nothing, so b keeps 7, while -1 goes back to the manager's
  // colour. Broken or unfinished sequences come out as plain text.
  const Case cases[] = {
      {kSect + u"(7)a", u"a", 7},
      {kSect + u"(99)a", u"a", 99},
      {kSect + u"(100)a", u"a", -1},
      {kSect + u"(-2)a", u"a", -1},
      {kSect + u"(7)a" + kSect + u"(-1)b", u"ab", -1},
      {kSect + u"(7)a" + kSect + u"(100)b", u"ab", 7},
      // Character 200 interrupts the name: the sequence so far is shown, 200
      // is dropped, the rest is plain text.
      {kSect + u"[ab\u00C8c]", kSect + u"[abc]", -1},
      {kSect + u"(1\n2)", kSect + u"(12)", -1},
      {u"a\\nb", u"a\nb", -1},
      {u"a\\Nb", u"a\nb", -1},
      {u"a\nb", u"a\nb", -1},
      {u"a\\xb", u"a\\xb", -1},
      {kSect + u"xy", kSect + u"xy", -1},
      {kSect + kSect + u"(5)", kSect + kSect + u"(5)", -1},  // the second § is shown, not read
      {u"end" + kSect, u"end" + kSect, -1},
      {u"end\\", u"end\\", -1},
      {u"open" + kSect + u"(12", u"open" + kSect + u"(12", -1},
      {u"open" + kSect + u"[Fi", u"open" + kSect + u"[Fi", -1},
      {kSect + u"{x}" + kSect + u"{}ab", u"ab", -1},
  };
  FakeKeyNames keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Shown s = Parse(c.text, keys);
    EXPECT_TRUE(s.text == c.shown) << std::string(s.text.begin(), s.text.end());
    ASSERT_FALSE(s.color.empty());
    EXPECT_EQ(s.color.back(), c.lastColor);
    for (bool k : s.key) EXPECT_FALSE(k);
  }
}

TEST(TextMarkup, KeyReferencesShowTheBoundControlOrTheActionName) {
  FakeKeyNames keys;
  const Shown bound = Parse(kSect + u"[Fire]!", keys);
  EXPECT_TRUE(bound.text == u"Space!");
  EXPECT_EQ(bound.key, (std::vector<bool>{true, true, true, true, true, false}));
  const Shown context = Parse(kSect + u"[Editor.Fire]", keys);
  EXPECT_TRUE(context.text == u"Ctrl");
  const Shown unbound = Parse(kSect + u"[Jump]", keys);
  EXPECT_TRUE(unbound.text == u"Jump");
  // The key flag marks the reference, not a found binding: all four letters of "Jump" carry it.
  EXPECT_EQ(unbound.key, (std::vector<bool>(4, true)));
  EXPECT_EQ(keys.asked, (std::vector<std::string>{"Fire", "Editor.Fire", "Jump"}));
  EXPECT_TRUE(Parse(kSect + u"[Fire]", GetNoTextKeyNames()).text == u"Fire");
}

TEST(TextMarkup, LinkNamesUpToSixtyThreeCharacters) {
  FakeKeyNames keys;
  const Shown s = Parse(kSect + u"{go}a" + kSect + u"{}b", keys);
  EXPECT_EQ(s.link, (std::vector<std::u16string>{u"go", u""}));
  const std::u16string longest(63, u'n'), tooLong(64, u'm');
  EXPECT_EQ(Parse(kSect + u"{" + longest + u"}a", keys).link.back(), longest);
  // A name of 64 characters is not taken, and the link set before it stays in force.
  EXPECT_EQ(Parse(kSect + u"{go}" + kSect + u"{" + tooLong + u"}a", keys).link.back(), u"go");
}

TEST(TextMarkup, EveryTextStartsPlainWithTheManagersColour) {
  FakeKeyNames keys;
  TextMarkup markup;
  std::vector<int> colors;
  auto sink = [&](const TextMarkupGlyph& g) { colors.push_back(g.color); };
  markup.Begin();
  for (char16_t c : kSect + u"(3)a" + kSect + u"{l}" + kSect + u"(") markup.Feed(c, keys, sink);
  // Starts again without End, while colour 3, a link and an open parenthesis are still in the
  // parser. A leftover parenthesis would swallow b, and the list of just two colours shows that it
  // was not printed either.
  markup.Begin();
  for (char16_t c : std::u16string(u"b")) markup.Feed(c, keys, sink);
  markup.End(sink);
  EXPECT_EQ(colors, (std::vector<int>{3, -1}));
  EXPECT_TRUE(markup.GetLink().empty());
}

using TextKeyMarkup = text_test::TextTest;

TEST_F(TextKeyMarkup, AKeyNameIsDrawnInTheDefaultFontWithoutSpacingAfterIt) {
  FakeKeyNames keys;
  tm_->SetKeyNames(&keys);
  TextFont* font = tm_->SetFont("base:Fonts/t");
  tm_->SetRounding(false);
  tm_->SetCharSpacing(50);  // 2.5 pixels after each glyph of the font
  tm_->DrawText(0, 0, 0, (kSect + u"[Fire]A").c_str());
  TextFont* def = tm_->GetDefaultFont();
  ASSERT_NE(def, nullptr);
  const std::vector<OstMaskFrame_t> keyFrames = Collected(def);
  ASSERT_EQ(keyFrames.size(), 5u);  // "Space"
  EXPECT_EQ(keyFrames[0].texX, 32 * ('S' - 32));
  EXPECT_EQ(keyFrames[0].texY, 64);
  EXPECT_FLOAT_EQ(keyFrames[1].screenX, 16.0f);
  const std::vector<OstMaskFrame_t> frames = Collected(font);
  ASSERT_EQ(frames.size(), 1u);
  // With spacing after the key's letters the A would start at 5 x 18.5 = 92.5.
  EXPECT_FLOAT_EQ(frames[0].screenX, 80.0f);  // 5 x 16, no spacing
  EXPECT_FLOAT_EQ(tm_->GetLastExtent().x, 88.0f);

  // This also takes back the pointer to keys, which lives only as long as this test.
  tm_->SetKeyNames(nullptr);  // none bound: the action's name
  EXPECT_FLOAT_EQ(tm_->GetTextWidth((kSect + u"[Fire]").c_str()), 64.0f);
}

}  // namespace
