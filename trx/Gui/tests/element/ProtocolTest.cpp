// Reading elements from XML: ids, attributes, sub-nodes, "if", children,
// nesting, pick masks, and the messages with their context.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui_test/GuiFixture.h"

namespace {

using gui_test::TestContainer;
using gui_test::TestElement;
using Lines = std::vector<std::string>;

// Neither an element, nor a define, nor a style sheet.
class TestBase : public UIBase {
 public:
  const char* GetClassName() const override { return "UITestBase"; }
};

class Protocol : public gui_test::GuiTest {
 protected:
  // Registered so that the tag TestBase creates an object at all; it is then turned away for not
  // being an element, which is another failure than an unknown tag.
  void SetUp() override {
    GuiTest::SetUp();
    BLRegisterClass<TestBase>("UITestBase");
  }
  // The cast is unchecked: use this only for layouts whose root is a container. A layout that
  // failed to load gives null.
  UIContainer* Root(const std::unique_ptr<UIBase>& base) {
    return base != nullptr ? static_cast<UIContainer*>(base->AsElement()) : nullptr;
  }
};

TEST_F(Protocol, AnElementWithoutASizeCoversTheUISpaceAndItsMargin) {
  auto e = LoadLayout("<TestElement id='e' x='3' y='4'/>");
  ASSERT_NE(e, nullptr);
  // The defaults are the UI space of 1024 by 768 with 1000 units added on each side, which makes
  // 3024 by 2768.
  EXPECT_EQ(e->AsElement()->GetWidth(), 3024);
  EXPECT_EQ(e->AsElement()->GetHeight(), 2768);
  EXPECT_EQ(e->GetTypeName(), "UITestElement");
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(Protocol, AttributesSetTheGeometryAndFlags) {
  // Names and words are given in mixed case on purpose, as both are read without regard to it. The
  // colour is red, green and blue in hex with the alpha after the colon, so 80 is 128.
  auto e = LoadLayout(
      "<TestElement id='e' X='1.5' y='abc' left='-2' top='12px' width='30' height='40' "
      "rotation='45' canbepicked='off' SLEEPING='Yes' alignH='right' alignV='middle' "
      "modulationColor='ff0000:80'/>");
  ASSERT_NE(e, nullptr);
  const UIElement* el = e->AsElement();
  const UIPlacement& p = el->GetPlacement();
  EXPECT_FLOAT_EQ(p.GetPivotX(), 1.5f);
  EXPECT_FLOAT_EQ(p.GetPivotY(), 0);  // no number: 0
  EXPECT_FLOAT_EQ(p.GetLeft(), -2);
  EXPECT_FLOAT_EQ(p.GetTop(), 12);  // the number's prefix
  EXPECT_FLOAT_EQ(p.GetRotation(), 45);
  EXPECT_FALSE(el->CanBePicked());
  EXPECT_TRUE(el->IsSleeping());
  EXPECT_EQ(el->GetAlignH(), 2);
  EXPECT_EQ(el->GetAlignV(), 1);
  EXPECT_EQ(p.GetColor(), BLColor(255, 0, 0, 128));
}

TEST_F(Protocol, AlignmentNamesReadAndShow) {
  struct Case {
    const char16_t* text;
    int align;
  } cases[] = {{u"min", 0}, {u"LEFT", 0},  {u"top", 0},    {u"center", 1}, {u"middle", 1},
               {u"max", 2}, {u"right", 2}, {u"Bottom", 2}, {u"fit", 3},    {u"diagonal", 1}};
  // The names for the two directions are interchangeable, and a word that is not known gives the
  // centre, 1, without failing.
  for (const Case& c : cases) EXPECT_EQ(UIBase::ParseAlign(c.text), c.align);
  EXPECT_STREQ(UIBase::AlignName(0), "min");
  EXPECT_STREQ(UIBase::AlignName(1), "center");
  EXPECT_STREQ(UIBase::AlignName(2), "max");
  EXPECT_STREQ(UIBase::AlignName(3), "fit");
  // A number outside 0 to 3 gives a question mark rather than reading past the names.
  EXPECT_STREQ(UIBase::AlignName(7), "?");
}

TEST_F(Protocol, AWordThatIsNoBooleanWarnsAndGivesFalse) {
  auto e = LoadLayout("<TestElement id='e' sleeping='maybe'/>");
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->AsElement()->IsSleeping());
  // Marked with "!" and not "?": the element is kept and the value simply counts as false.
  EXPECT_EQ(TakeLines(), Lines{"!Invalid boolean value 'maybe'"});
}

TEST_F(Protocol, AnElementWithoutIdFails) {
  EXPECT_EQ(LoadLayout("<TestElement x='1'/>"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"UITestElement: missing id"});
}

TEST_F(Protocol, AnUnknownAttributeFailsAndInASubNodeShowsItsContext) {
  // At the element's own node the message stands alone. Inside a sub-node the path of nodes down
  // to the place follows, between "Context:" and a line of dashes.
  EXPECT_EQ(LoadLayout("<TestElement id='e' colour='1'/>"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?Unknown attribute 'colour' in UITestElement 'e'"});
  // Geometry is read on the element's own node only.
  EXPECT_EQ(LoadLayout("<TestElement id='b'><state x='4'/></TestElement>"), nullptr);
  EXPECT_EQ(TakeLines(), (Lines{"?Unknown attribute 'x' in UITestElement 'b'",
                                "Context:", "   'state'", "--------"}));
}

TEST_F(Protocol, AnInvalidNodeFailsWithContextBelowTheFirstLevel) {
  EXPECT_EQ(LoadLayout("<TestElement id='e'><knob/></TestElement>"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?Invalid node 'knob' in UITestElement 'e'"});
  // The context names the node that holds the invalid one, here state, and not the knob itself.
  EXPECT_EQ(LoadLayout("<TestElement id='e'><state><knob/></state></TestElement>"), nullptr);
  EXPECT_EQ(TakeLines(), (Lines{"?Invalid node 'knob' in UITestElement 'e'",
                                "Context:", "   'state'", "--------"}));
}

// The XML reader itself leaves out what an "if" block of any platform but
// "windows" holds, so these trees are built in memory: what the element
// tree does with an "if" node that has children.
XmlElement* Child(XmlNode* parent, const char* tag, const char* id = nullptr,
                  const char* platform = nullptr) {
  auto* e = new XmlElement(tag);
  // An attribute whose value is null is left out altogether, which is not the same as setting it
  // to an empty text.
  if (id != nullptr) e->SetAttribute("id", id);
  if (platform != nullptr) e->SetAttribute("platform", platform);
  parent->AppendChild(e);
  // Returning the new element lets calls be nested: the inner call makes the "if" and the outer
  // one puts an element into it.
  return e;
}

TEST_F(Protocol, IfReadsWinSkipsConsoleAndReportsOthers) {
  XmlElement root("TestContainer");
  root.SetAttribute("id", "r");
  // The tag Nothing belongs to no element type and would fail the container if it were read. That
  // no line names it shows that a console block is passed over unread.
  Child(Child(&root, "if", nullptr, "console"), "Nothing", "n");
  Child(Child(&root, "if", nullptr, "WIN"), "TestElement", "a");
  // An unknown platform costs only its own block and a line; the container still loads.
  Child(Child(&root, "if", nullptr, "xbox"), "TestElement", "b");
  auto loaded = LoadElement(&root);
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded->FindById("a"), nullptr);
  EXPECT_EQ(loaded->FindById("b"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?UITestContainer 'r': Invalid platform 'xbox' in tag 'if'"});
}

TEST_F(Protocol, IfWithoutAPlatformFailsTheContainer) {
  // Unlike an unknown platform, a missing one fails the container that holds the "if", and with it
  // the whole layout here.
  EXPECT_EQ(LoadLayout("<TestContainer id='r'><if><TestElement id='a'/></if></TestContainer>"),
            nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?UITestContainer 'r': Missing attribute 'platform' in tag 'if'"});
}

TEST_F(Protocol, AFailingChildIsDroppedAndTheContainerGoesOn) {
  // Of five children three fail, for a missing id, an unknown attribute and a type that is no
  // element. Each leaves its line in the order of the file, and a and d stay in that order too.
  auto root = LoadLayout(
      "<TestContainer id='r'>"
      "<TestElement id='a'/><TestElement width='4'/><TestElement id='c' bogus='1'/>"
      "<TestBase id='t'/><TestElement id='d'/>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  const auto& children = Root(root)->GetChildren();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->GetId(), "a");
  EXPECT_EQ(children[1]->GetId(), "d");
  EXPECT_EQ(children[1]->GetParent(), Root(root));
  EXPECT_EQ(TakeLines(),
            (Lines{"UITestElement: missing id", "?Unknown attribute 'bogus' in UITestElement 'c'",
                   "?UITestContainer 'r': Subelement UITestBase not allowed"}));
}

TEST_F(Protocol, ATagWithoutAnElementTypeFailsTheContainer) {
  // A tag that names no type at all is an error of the container's own content, so the container
  // fails; a child that was created and then failed would only be dropped.
  EXPECT_EQ(LoadLayout("<TestContainer id='r'><Unheard id='u'/></TestContainer>"), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?Invalid node 'Unheard' in UITestContainer 'r'"});
}

TEST_F(Protocol, FindByIdSearchesDepthFirstWithoutCase) {
  auto root = LoadLayout(
      "<TestContainer id='r'>"
      "<TestContainer id='inner'><TestElement id='Same'/></TestContainer>"
      "<TestElement id='same'/>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  UIBase* found = root->FindById("SAME");
  ASSERT_NE(found, nullptr);
  // Both "Same" and "same" would match. The one in inner wins because inner comes first and is
  // searched to its end before the next child is looked at.
  EXPECT_EQ(found->AsElement()->GetParent()->GetId(), "inner");
  // The search starts with the object it is called on, so a root can find itself.
  EXPECT_EQ(root->FindById("R"), root.get());
  EXPECT_EQ(root->FindById("none"), nullptr);
}

TEST_F(Protocol, ClearDestroysEveryChildAndDefineThroughTheServices) {
  auto root = LoadLayout(
      "<TestContainer id='r'><Define id='d' x='1'/><TestElement id='a'/>"
      "<TestContainer id='b'><TestElement id='c'/></TestContainer></TestContainer>");
  ASSERT_NE(root, nullptr);
  // Set back to zero so that nothing destroyed while loading is counted.
  services.destroyed = 0;
  root->Clear();
  // The four are the define d, the elements a and b, and c inside b. The root itself is not
  // destroyed, only emptied, and its id goes too.
  EXPECT_EQ(services.destroyed, 4);
  EXPECT_TRUE(Root(root)->GetChildren().empty());
  EXPECT_EQ(root->GetId(), "");
}

TEST_F(Protocol, ShowAndHideGoThroughTheServices) {
  TestElement e;
  e.Show();
  e.Hide();
  EXPECT_EQ(services.shown, std::vector<UIElement*>{&e});
  EXPECT_EQ(services.removed, std::vector<UIElement*>{&e});
}

TEST_F(Protocol, TheDefaultServicesNameWhatTheyCannotCreate) {
  // Setting null brings back the default services, which have a CreateElement of their own.
  UIElementServices::Set(nullptr);
  EXPECT_EQ(UIElementServices::Get()->CreateElement("UINothing", false), nullptr);
  // With true as the second argument the failure is quiet, so the two calls leave one line.
  EXPECT_EQ(UIElementServices::Get()->CreateElement("UINothing", true), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?UIManager::CreateElement(): Could not create 'UINothing'"});
}

// Repeats the opening tag depth times, then the inner text, then as many closing tags, so the
// result is well formed for any depth, 0 included.
std::string Nested(const char* open, const char* close, int depth, const char* inner) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += open;
  xml += inner;
  for (int i = 0; i < depth; ++i) xml += close;
  return xml;
}

TEST_F(Protocol, NestingPastTheLimitFailsTheDeepElement) {
  // Containers in containers: the first one too deep fails and is dropped.
  std::string xml = "<TestContainer id='r'>" +
                    Nested("<TestContainer id='c'>", "</TestContainer>", 2048, "") +
                    "</TestContainer>";
  auto root = LoadLayout(xml);
  ASSERT_NE(root, nullptr);
  // One line for 2048 levels: the first container past the limit fails, and nothing below it is
  // read any more.
  EXPECT_EQ(TakeLines(), Lines{"?UITestContainer 'c': Nesting too deep"});
  int depth = 0;
  // Walks down the first children. The cast holds because every level of this layout contains
  // containers only.
  for (UIContainer* c = Root(root); !c->GetChildren().empty();
       c = static_cast<UIContainer*>(c->GetChildren()[0]))
    ++depth;
  // Counted without the root; with it, kMaxNesting containers stand inside each other.
  EXPECT_EQ(depth, UIBase::kMaxNesting - 1);

  // "if" in "if": the failure goes up to the container.
  XmlElement ifs("TestContainer");
  ifs.SetAttribute("id", "r");
  XmlElement* at = &ifs;
  // Each turn goes one level down, as Child returns the node it has just made.
  for (int i = 0; i < 2048; ++i) at = Child(at, "if", nullptr, "win");
  Child(at, "TestElement", "e");
  // An "if" is no element that could be dropped by itself. All of them belong to r, so here r
  // fails, where a nested container only lost its deepest part.
  EXPECT_EQ(LoadElement(&ifs), nullptr);
  EXPECT_EQ(TakeLines(), Lines{"?UITestContainer 'r': Nesting too deep"});
  // Sub-nodes in sub-nodes.
  xml = "<TestElement id='e'>" + Nested("<state>", "</state>", 2048, "") + "</TestElement>";
  EXPECT_EQ(LoadLayout(xml), nullptr);
  Lines lines = TakeLines();
  ASSERT_FALSE(lines.empty());
  // Only the first line is compared, as the context of a failure this deep follows it. Sub-nodes
  // are reported as an invalid node and not as nested too deep.
  EXPECT_EQ(lines[0], "?Invalid node 'state' in UITestElement 'e'");
}

TEST_F(Protocol, HitTestAndPickHoverUseTheRectangleAndThePickMask) {
  // Red set in the left half of a 4 x 2 picture.
  pictures->files["UI/mask.tga"] =
      gui_test::RedTga(4, 2, [](int i, int) { return i < 2 ? 200 : 10; });
  auto root = LoadLayout(
      "<TestContainer id='r' width='200' height='200'>"
      "<TestElement id='m' x='10' y='10' width='4' height='2' pickmask='UI/mask.tga'/>"
      "<TestContainer id='locked' x='50' y='50' width='20' height='20' canbepicked='false'>"
      "<TestElement id='inside' width='20' height='20'/></TestContainer>"
      "<TestElement id='under' width='100' height='100'/>"
      "</TestContainer>");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(TakeLines().empty());
  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  UIElement* hit = nullptr;
  UIContainer* r = Root(root);
  // Both m and under cover this point. The child that comes first in the file is in front and gets
  // the hit.
  ASSERT_TRUE(r->HitTest(11, 11, top, &hit));
  EXPECT_EQ(hit->GetId(), "m");
  // At 13.6 the point is still inside m but in the right half of its mask, where the red is only
  // 10. The element lets it through to what lies behind.
  ASSERT_TRUE(r->HitTest(13.6f, 11, top, &hit));
  EXPECT_EQ(hit->GetId(), "under");  // the mask is clear there
  // The point is inside r but on none of its children. Asked for an element, the container finds
  // none; asked with a null pointer, it only says whether the point is covered.
  EXPECT_FALSE(r->HitTest(150, 150, top, &hit));
  EXPECT_TRUE(r->HitTest(150, 150, top, nullptr));  // inside the container itself
  // Set to something other than null, so the check below shows that PickHover wrote to it.
  UIElement* hover = r;
  EXPECT_TRUE(r->PickHover(11, 11, top, false, &hover));
  EXPECT_EQ(hover, nullptr);  // plain elements cover but are not hovered
  EXPECT_FALSE(r->PickHover(11, 11, top, true, &hover));

  // A sleeping element is left out of the pick, so the same point now reaches the one behind.
  r->FindById("m")->AsElement()->Sleep();
  ASSERT_TRUE(r->HitTest(11, 11, top, &hit));
  EXPECT_EQ(hit->GetId(), "under");

  // A container that cannot be picked hides its children from the pick.
  ASSERT_TRUE(r->HitTest(55, 55, top, &hit));
  EXPECT_EQ(hit->GetId(), "under");
  r->FindById("locked")->AsElement()->SetCanBePicked(true);
  ASSERT_TRUE(r->HitTest(55, 55, top, &hit));
  EXPECT_EQ(hit->GetId(), "inside");
  // The flag works at the root as well: nothing in it can be hit, and not even its own rectangle
  // counts as covered.
  r->SetCanBePicked(false);
  hit = nullptr;
  EXPECT_FALSE(r->HitTest(55, 55, top, &hit));
  EXPECT_EQ(hit, nullptr);
  EXPECT_FALSE(r->HitTest(150, 150, top, nullptr));
}

TEST_F(Protocol, APickMaskThatCannotBeMadeIsReportedAndLeftOut) {
  pictures->files["UI/mask.tga"] = gui_test::RedTga(4, 2, [](int, int) { return 200; });
  // The first two files exist, but an element 100000 wide is too large for a mask and one 0.2 wide
  // has no whole pixel. Both say "load"; only the missing file says "open".
  struct Case {
    const char* xml;
    Lines lines;
  } cases[] = {
      {"<TestElement id='m' width='100000' height='2' pickmask='UI/mask.tga'/>",
       {"?UISelectable::ActivationMask: Could not load 'UI/mask.tga'",
        "?Could not load pick mask 'UI/mask.tga'"}},
      {"<TestElement id='m' width='0.2' height='2' pickmask='UI/mask.tga'/>",
       {"?UISelectable::ActivationMask: Could not load 'UI/mask.tga'",
        "?Could not load pick mask 'UI/mask.tga'"}},
      {"<TestElement id='m' width='4' height='2' pickmask='UI/none.tga'/>",
       {"?UISelectable::ActivationMask: Could not open 'UI/none.tga'",
        "?Could not load pick mask 'UI/none.tga'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto e = LoadLayout(c.xml);
    // A pick mask is an extra: without it the element still loads and simply has no bits to test.
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->AsElement()->GetPickMask().HasBits());
    // The filter below looks for "ask" so that it keeps both spellings, the "ActivationMask" of
    // the first line and the "mask" of the second.
    Lines lines = TakeLines();
    // The texture manager may add a line of its own for a missing file.
    lines.erase(
        std::remove_if(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find("ask") == std::string::npos; }),
        lines.end());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(Protocol, AMaskPointMapsOntoItsArea) {
  pictures->files["m.tga"] =
      gui_test::RedTga(3, 3, [](int i, int j) { return i == 2 && j == 0 ? 255 : 0; });
  ActivationMask mask;
  // The mask has 3 by 3 pixels for an area of 30 by 30 at (10, 10), so one pixel stands for 10
  // units. Only the one in the last column of the top row is set.
  ASSERT_TRUE(mask.Load("m.tga", 3, 3, 10, 10, 30, 30));
  EXPECT_EQ(mask.GetWidth(), 3);
  EXPECT_TRUE(mask.Test(38, 10));   // column floor(28/30*3 + .5) = 3, clamped to 2
  EXPECT_TRUE(mask.Test(31, 10));   // column floor(2.6) = 2
  EXPECT_FALSE(mask.Test(20, 10));  // column 1
  EXPECT_FALSE(mask.Test(40, 10));  // outside the area
  // The column is the set one, but the row is floor(20/30*3 + .5) = 2, and only row 0 has a set
  // pixel.
  EXPECT_FALSE(mask.Test(38, 30));
  // Pixels beyond the picture are clear.
  ASSERT_TRUE(mask.Load("m.tga", 5, 1, 0, 0, 5, 1));
  // The mask is now 5 wide and the picture 3, so column 4 has no picture behind it, while column 2
  // still shows the set pixel.
  EXPECT_FALSE(mask.Test(4, 0));
  EXPECT_TRUE(mask.Test(2, 0));
}

}  // namespace
