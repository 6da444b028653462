// Defines applied with "call", and style sheets included from files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Gui/element/UIDefine.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

class Defines : public gui_test::GuiTest {
 protected:
  // Gives null for a layout that failed to load and for an id that is not there, so a test can
  // check for a dropped element directly. The element belongs to the root's tree and must not
  // outlive it.
  UIElement* Find(const std::unique_ptr<UIBase>& root, const char* id) {
    UIBase* found = root != nullptr ? root->FindById(id) : nullptr;
    return found != nullptr ? found->AsElement() : nullptr;
  }
  // Counts the style sheets below c, not c itself. A sheet is a container too, so the recursion
  // also finds sheets included by sheets; for a plain element the cast gives null and the walk
  // ends there.
  int CountStyleSheets(const UIContainer* c) {
    int n = 0;
    for (const UIElement* child : c->GetChildren()) {
      if (child->IsStyleSheet()) ++n;
      if (const auto* inner = dynamic_cast<const UIContainer*>(child)) n += CountStyleSheets(inner);
    }
    return n;
  }
};

TEST_F(Defines, CallAppliesEachNamedDefineInOrderSkippingEmptyPieces) {
  // The pieces of "a;;b;" are a, nothing, b and nothing. First a sets x 5 and width 10, then b
  // sets x to 7 over it and calls c for height 3. As c stands after b in the file, names are
  // looked up when a define is applied and not when it is read.
  auto root = LoadLayout(
      "<TestContainer id='r'>"
      "<Define id='a' x='5' width='10'/><Define id='b' x='7' call='c'/><Define id='c' height='3'/>"
      "<TestElement id='e' call='a;;b;'/>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  UIElement* e = Find(root, "e");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetPlacement().GetPivotX(), 7);
  EXPECT_EQ(e->GetWidth(), 10);
  EXPECT_EQ(e->GetHeight(), 3);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Defines, NamesAreNotTrimmedAndAnUnknownDefineFailsTheElement) {
  // Splitting "a; b" gives "a" and " b" with its blank, and no define has that name. The element
  // is dropped even though its first piece was found, while the container around it stays.
  auto root = LoadLayout(
      "<TestContainer id='r'><Define id='a' x='5'/><Define id='b' y='5'/>"
      "<TestElement id='e' call='a; b'/></TestContainer>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Find(root, "e"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?Unknown define ' b' called in UITestElement 'e'"});
}

TEST_F(Defines, ARecursiveCallIsReportedAtItsFirstRepeatedEntry) {
  // In the second case the element calls one, one calls two, and two calls one again. The name
  // reported is the entry that came up twice, so it is one and not two.
  struct Case {
    const char* defines;
    Lines lines;
  } cases[] = {
      {"<Define id='self' x='1' call='self'/>", {"?Recursive UIDefine 'self' detected"}},
      {"<Define id='one' call='two'/><Define id='two' call='one'/>",
       {"?Recursive UIDefine 'one' detected"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defines);
    // The define to call is worked out from the expected message: a line naming self starts with
    // self, the other case with one.
    std::string first = c.lines[0].find("self") != std::string::npos ? "self" : "one";
    auto root = LoadLayout(std::string("<TestContainer id='r'>") + c.defines +
                           "<TestElement id='e' call='" + first + "'/></TestContainer>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Find(root, "e"), nullptr);
    EXPECT_EQ(TakeLines(), c.lines);
    // Nothing stays in use: a later call of a define that is fine works.
    for (UIDefine* d : static_cast<UIContainer*>(root->AsElement())->GetDefines()) {
      // Enter marks a define as being applied and refuses one that is already marked, which is how
      // the recursion is noticed. It must succeed here after the failed call, and Leave takes the
      // mark away again.
      EXPECT_TRUE(d->Enter());
      d->Leave();
    }
  }
}

TEST_F(Defines, ADefineReachesSubContainersButNotSiblings) {
  // A define is searched for from the calling element upwards through its containers. For "in" the
  // way is deep, then right, where top is found. For "sibling" it is right, then r; d sits in
  // left, which is not on that way.
  auto root = LoadLayout(
      "<TestContainer id='r'>"
      "<TestContainer id='left'><Define id='d' x='9'/></TestContainer>"
      "<TestContainer id='right'><Define id='top' y='4'/>"
      "<TestContainer id='deep'><TestElement id='in' call='top'/></TestContainer>"
      "<TestElement id='sibling' call='d'/></TestContainer>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(Find(root, "in"), nullptr);
  EXPECT_EQ(Find(root, "in")->GetPlacement().GetPivotY(), 4);
  EXPECT_EQ(Find(root, "sibling"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?Unknown define 'd' called in UITestElement 'sibling'"});
}

TEST_F(Defines, ADefineKeepsItsAttributesInOrderAndTakesNoChild) {
  auto root = LoadLayout(
      "<TestContainer id='r'><Define id='d' width='1' call='x' Height='2'/>"
      "<Define id='bad'><TestElement id='e'/></Define></TestContainer>");
  ASSERT_NE(root, nullptr);
  const auto& defines = static_cast<UIContainer*>(root->AsElement())->GetDefines();
  ASSERT_EQ(defines.size(), 1u);
  const UIDefine* d = defines[0];
  // The id is kept apart from the attributes, so the three are width, call and Height, at places 0
  // to 2.
  EXPECT_EQ(d->GetNumAttributes(), 3);
  // The values are wrapped in strings to compare their text; comparing the bare pointers would
  // compare addresses.
  EXPECT_EQ(BLWString(d->GetAttributeValue(u"WIDTH")), BLWString(u"1"));
  const char16_t* name = nullptr;
  const char16_t* value = nullptr;
  // The call to x is only stored here. No define x exists, and that goes unreported as long as
  // nobody applies this define.
  ASSERT_TRUE(d->GetAttributePair(1, &name, &value));
  EXPECT_EQ(BLWString(name), BLWString(u"call"));
  // Place 3 is one past the last attribute: the answer is false.
  EXPECT_FALSE(d->GetAttributePair(3, &name, &value));
  // Written as Height and found as height, so names are compared without case. An attribute that
  // is not there gives a null pointer and not an empty text.
  EXPECT_EQ(BLWString(d->GetAttributeValue(u"height")), BLWString(u"2"));
  EXPECT_EQ(d->GetAttributeValue(u"x"), nullptr);
  // The second define is dropped because of its child, which is why the list above holds one
  // entry.
  EXPECT_EQ(TakeLines(), Lines{"?Invalid node 'TestElement' in UIDefine 'bad'"});
}

TEST_F(Defines, AStyleSheetsDefinesAreSeenByItsContainer) {
  // The sheet s holds wide and includes t, which holds high. The element two levels down needs
  // both, so the search has to go up from c to r and from there into the sheet and the sheet
  // inside it.
  WriteBase("UI/styles/s.xml",
            "<stylesheet version='1'><Define id='wide' width='500'/>"
            "<StyleSheet file='base:UI/styles/t.xml'/></stylesheet>");
  WriteBase("UI/styles/t.xml",
            "<stylesheet version='1'><Define id='high' height='60'/></stylesheet>");
  auto root = LoadLayout(
      "<TestContainer id='r'><StyleSheet file='base:UI/styles/s.xml'/>"
      "<TestContainer id='c'><TestElement id='e' call='wide;high'/></TestContainer>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(TakeLines().empty());
  ASSERT_NE(Find(root, "e"), nullptr);
  EXPECT_EQ(Find(root, "e")->GetWidth(), 500);
  EXPECT_EQ(Find(root, "e")->GetHeight(), 60);
  // A style sheet has no id attribute in the layout; it can be found under a name made from its
  // file as written in the inclusion.
  UIBase* sheet = root->FindById("<stylesheet 'base:UI/styles/s.xml'>");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsStyleSheet());
}

TEST_F(Defines, AStyleSheetOnThePathAlreadyUnderAnySpellingIsSkipped) {
  // Three ways to meet a sheet again: s includes itself, a and b include each other, and the inner
  // container c includes s, which r above it already has. The spellings differ in case, slashes
  // and a "./" part, so paths have to be brought to one form before they are compared.
  WriteBase("UI/styles/s.xml",
            "<stylesheet version='1'><Define id='wide' width='500'/>"
            "<StyleSheet file='base:UI/styles/s.xml'/></stylesheet>");
  WriteBase("UI/styles/a.xml",
            "<stylesheet version='1'><StyleSheet file='base:UI/styles/b.xml'/></stylesheet>");
  WriteBase("UI/styles/b.xml",
            "<stylesheet version='1'><StyleSheet file='base:ui\\STYLES/./A.xml'/></stylesheet>");
  auto root = LoadLayout(
      "<TestContainer id='r'><StyleSheet file='base:UI/styles/s.xml'/>"
      "<StyleSheet file='base:UI/styles/a.xml'/>"
      "<TestContainer id='c'><StyleSheet file='base:ui/Styles/S.XML'/>"
      "<StyleSheet file='base:UI\\styles\\s.xml'/></TestContainer>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  // Skipping a sheet is normal and logs nothing, unlike the recursion of defines.
  EXPECT_TRUE(TakeLines().empty());
  // s once, a once with b inside it, and a not again inside b.
  EXPECT_EQ(CountStyleSheets(static_cast<UIContainer*>(root->AsElement())), 3);
}

TEST_F(Defines, StyleSheetFilesAreChecked) {
  WriteBase("v2.xml", "<stylesheet version='2'/>");
  WriteBase("none.xml", "<stylesheet/>");
  WriteBase("page.xml", "<page version='1'/>");
  WriteBase("broken.xml", "<stylesheet version='1'>");
  // Each inclusion fails for one reason and expects one line from the style sheet itself.
  struct Case {
    const char* inclusion;
    Lines lines;
  } cases[] = {
      {"<StyleSheet file='base:v2.xml'/>",
       {"?UIStyleSheet(base:v2.xml): Wrong version '2', expected 1"}},
      {"<StyleSheet file='base:none.xml'/>", {"?UIStyleSheet(base:none.xml): No version defined"}},
      {"<StyleSheet file='base:page.xml'/>",
       {"?UIStyleSheet(base:page.xml): First XML element is not 'stylesheet'"}},
      {"<StyleSheet file='base:missing.xml'/>",
       {"?UIStyleSheet: Could not load 'base:missing.xml'"}},
      {"<StyleSheet/>", {"?UIStyleSheet: Missing attribute 'file'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inclusion);
    auto root = LoadLayout(std::string("<TestContainer id='r'>") + c.inclusion +
                           "<TestElement id='after'/></TestContainer>");
    ASSERT_NE(root, nullptr);
    // The one child is "after": the failed sheet is dropped without a trace in the tree, and
    // reading goes on with the next element.
    EXPECT_EQ(static_cast<UIContainer*>(root->AsElement())->GetChildren().size(), 1u);
    Lines lines = TakeLines();
    // The XML reader may report an unreadable file in a line of its own.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) {
                                 return l.find("UIStyleSheet") == std::string::npos;
                               }),
                lines.end());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(Defines, TheGamesCommonStyleSheetLoadsWithoutALine) {
  // The file is read as bytes from the source tree, so the test sees exactly what is stored there,
  // line ends included.
  std::ifstream in(TARVEX_SOURCE_DATA_DIR "/base/UI/Game/styles/common.xml", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Loading looks in the fixture's base data, so the text is written there under the path the
  // inclusion names. Only this one file is copied; a sheet that it included would have to be
  // written as well.
  WriteBase("UI/Game/styles/common.xml", text);
  auto root = LoadLayout(
      "<TestContainer id='r'><StyleSheet file='base:UI/Game/styles/common.xml'/></TestContainer>");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(TakeLines().empty());
  const auto& children = static_cast<UIContainer*>(root->AsElement())->GetChildren();
  ASSERT_EQ(children.size(), 1u);
  // A sheet that loads but holds no define would also log nothing, so the quiet log alone is not
  // enough.
  EXPECT_FALSE(static_cast<UIContainer*>(children[0])->GetDefines().empty());
}

}  // namespace
