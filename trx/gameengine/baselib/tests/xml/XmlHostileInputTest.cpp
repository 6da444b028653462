// Documents shaped to exhaust the reader and the printer: deep nesting, many
// attributes, nested platform blocks, texts cut short, byte-order marks. All
// are made in memory by the tests.
#include "baselib/xml/XmlDocument.h"

#include "xml/XmlTreeDump.h"

#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace {

using xml_test::Dump;

// What is left of a load once its document is gone: the result, the error number and the tree as
// text.
struct Loaded {
  bool ok;
  int error;
  std::string tree;
};

// The tree is dumped even when the load fails, so tests can check what had been read up to the
// error.
Loaded Load(const std::string& bytes) {
  XmlDocument document;
  const bool ok = document.LoadBytes(bytes.data(), bytes.size());
  return {ok, document.ErrorId(), Dump(document)};
}

// Overrides a setting for one test; the default comes back at the end.
class SettingScope {
 public:
  // The key is kept as a string of its own, since the destructor needs it again.
  SettingScope(const char* key, const std::string& value) : m_key(key) {
    platform::SetSetting(m_key, value);
  }
  ~SettingScope() { platform::SetSetting(m_key, ""); }
  // A copy would put the default back when it is destroyed, while the first object is still in
  // use.
  SettingScope(const SettingScope&) = delete;
  SettingScope& operator=(const SettingScope&) = delete;

 private:
  std::string m_key;
};

// The count must not be negative: the cast to size_t would turn it into a huge reservation.
std::string Repeat(const std::string& piece, int count) {
  std::string text;
  text.reserve(piece.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// depth elements "a", each inside the one before.
std::string Nested(int depth) {
  return Repeat("<a>", depth) + Repeat("</a>", depth);
}

// The number of levels of a chain of first children.
int ChainDepth(const XmlNode* node) {
  int depth = 0;
  // A loop rather than recursion, because it also runs on the small stack; a null node gives 0.
  for (; node != nullptr; node = node->FirstChild()) ++depth;
  return depth;
}

// Runs work on a thread whose stack is far too small for one frame per
// level of the documents it handles.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // 64 KiB is 65536 bytes, so a document of 80000 levels leaves less than one byte of stack per
  // level, and one of 1500 levels about 43 bytes.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  // A lambda without captures converts to the function pointer that pthread_create takes; work
  // travels as the argument and is cast back to const before it is called.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  // Waiting here keeps work, and the caller's locals it refers to, alive until the thread has
  // finished.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The limit is inclusive: 4096 levels load and 4097 do not. The error number is the last one
// recorded, so the elements around the failing one replace its 4 with their own 6.
TEST(XmlDepth, DocumentsDeeperThanTheLimitAreRefused) {
  EXPECT_EQ(XmlDocument::MaxDepth(), 4096);
  struct DepthCase {
    int depth;
    bool ok;
    int error;
  };
  const DepthCase kCases[] = {
      {4096, true, 0},
      {4097, false, 6},  // the element too deep records 4, each around it 6
      {80000, false, 6},
  };
  for (const DepthCase& c : kCases) {
    SCOPED_TRACE(c.depth);
    XmlDocument document;
    const std::string text = Nested(c.depth);
    EXPECT_EQ(document.LoadBytes(text.data(), text.size()), c.ok);
    EXPECT_EQ(document.ErrorId(), c.error);
    // What was read stays, up to the element that was too deep.
    EXPECT_EQ(ChainDepth(document.FirstChild()), std::min(c.depth, 4097));
  }
  // A single element too deep is refused as an element.
  const SettingScope shallow(XmlDocument::kMaxDepthSetting, "1");
  EXPECT_EQ(Load("<a/>").error, 0);
  const Loaded two = Load("<a><b/></a>");
  EXPECT_FALSE(two.ok);
  EXPECT_EQ(two.error, 6);
  EXPECT_EQ(Load("<a><b>").error, 6);
  // The content of a taken block goes to the block's parent, so no enclosing element replaces the
  // error and the 4 of the inner block remains.
  const Loaded blocks = Load("<if platform=\"WINDOWS\"><if platform=\"WINDOWS\"></if></if>");
  EXPECT_FALSE(blocks.ok);
  EXPECT_EQ(blocks.error, 4);
}

TEST(XmlDepth, DeepDocumentsReadWriteAndDeleteWithoutRecursion) {
  const int depth = 80000;
  // The limit equals the depth exactly, which is just enough for the innermost element.
  const SettingScope deep(XmlDocument::kMaxDepthSetting, std::to_string(depth));
  const std::string text = Nested(depth);
  OnSmallStack([&] {
    // Created and deleted inside the function, so that the destructor also has to manage on the
    // small stack.
    auto* document = new XmlDocument();
    EXPECT_TRUE(document->LoadBytes(text.data(), text.size()));
    EXPECT_EQ(ChainDepth(document->FirstChild()), depth);
    XmlString streamed;
    document->StreamOut(streamed);
    // The innermost element has no children and is written in the short form, so one start tag and
    // one end tag fewer remain on each side.
    EXPECT_EQ(xml_test::Narrow(streamed),
              Repeat("<a>", depth - 1) + "<a />" + Repeat("</a>", depth - 1));
    delete document;
  });
}

TEST(XmlDepth, DeepDocumentsPrintWithoutRecursion) {
  // The saved layout indents each level by four spaces, so its length grows
  // with the square of the depth; a moderate depth keeps the text small.
  const int depth = 1500;
  std::u16string expected;
  // For a depth of 3 this builds "<a>", then "<a>" after 4 spaces, "<a />" after 8, "</a>" after 4
  // and "</a>", each on its own line.
  for (int i = 0; i < depth - 1; ++i) expected.append(4 * i, u' ').append(u"<a>\n");
  expected.append(4 * (depth - 1), u' ').append(u"<a />");
  for (int i = depth - 2; i >= 0; --i) expected.append(u"\n").append(4 * i, u' ').append(u"</a>");
  expected.append(u"\n");
  OnSmallStack([&] {
    XmlDocument document;
    XmlNode* parent = &document;
    // AppendChild returns the new node, which becomes the next parent. Building the tree by hand
    // leaves the parser and its depth limit out of this test.
    for (int i = 0; i < depth; ++i) parent = parent->AppendChild(new XmlElement("a"));
    XmlString printed;
    document.Print(printed, 0);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both huge texts on a mismatch.
    EXPECT_TRUE(std::u16string_view(printed.C_Str(), static_cast<size_t>(printed.Length())) ==
                expected);
  });
}

TEST(XmlAttributes, ManyAttributesKeepTheirOrderAndTheLastValueOfARepeatedName) {
  // Comparing each new name with all earlier ones would take about five billion comparisons for
  // this many attributes.
  const int count = 100000;
  std::string text = "<e";
  for (int i = 0; i < count; ++i)
    text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  // Repeats three names, two of them in capitals and one with single quotes; names match without
  // case, so these replace values instead of adding attributes.
  text += " N7=\"seven\" n99999='last' N20=\"twenty\"/>";
  XmlDocument document;
  ASSERT_TRUE(document.LoadBytes(text.data(), text.size()));
  const XmlElement* e = document.FirstChildElement();
  ASSERT_NE(e, nullptr);
  int numAttributes = 0;
  bool inOrder = true;
  for (const XmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
    inOrder = inOrder && a->Name() == XmlString(("n" + std::to_string(numAttributes)).c_str());
    ++numAttributes;
  }
  // Still 100000 after the three repeats, and each attribute keeps the place where its name first
  // appeared.
  EXPECT_EQ(numAttributes, count);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(std::u16string(e->Attribute("n7")), u"seven");
  EXPECT_EQ(std::u16string(e->Attribute("n20")), u"twenty");
  EXPECT_EQ(std::u16string(e->Attribute("n99999")), u"last");
  // The neighbour of a replaced attribute, to show that only the repeated name changed.
  EXPECT_EQ(std::u16string(e->Attribute("n99998")), u"99998");
}

// WINDOWS blocks are taken and blocks for other platforms are skipped. Either way the block itself
// stays in the tree as an empty element, and what it held follows it as siblings. Skipping must
// count nested blocks, even one without a platform, or the first end tag would close the outer
// block and let b through. A ">" inside a quoted value does not end a tag.
TEST(XmlPlatformBlocks, NestedBlocksCloseAtTheirOwnEndTags) {
  struct BlockCase {
    const char* text;
    const char* tree;
  };
  const BlockCase kCases[] = {
      // Not taken: each nested block, taken or not, needs its own end tag.
      {"<r><if platform=\"XBOX\"><if platform=\"PS2\"><a/></if></if><c/></r>",
       "E:r{E:if[platform=XBOX] E:c}"},
      {"<r><if platform=\"XBOX\"><if platform=\"WINDOWS\"><a/></if><b/></if><c/></r>",
       "E:r{E:if[platform=XBOX] E:c}"},
      {"<r><if platform=\"XBOX\"><if mode=\"x\"><a/></if><b/></if><c/></r>",
       "E:r{E:if[platform=XBOX] E:c}"},
      // ... unless it closes itself.
      {"<r><if platform=\"XBOX\"><if platform=\"PS2\"/><a/></if><c/></r>",
       "E:r{E:if[platform=XBOX] E:c}"},
      {"<r><if platform=\"XBOX\"><if platform=\"a>b\"><a/></if></if><c/></r>",
       "E:r{E:if[platform=XBOX] E:c}"},
      // Taken: the nodes of every level go to the parent.
      {"<r><if platform=\"WINDOWS\"><if platform=\"WINDOWS\"><a/></if><b/></if><c/></r>",
       "E:r{E:if[platform=WINDOWS] E:if[platform=WINDOWS] E:a E:b E:c}"},
      {"<r><if platform=\"WINDOWS\"><if platform=\"XBOX\"><a/></if><b/></if><c/></r>",
       "E:r{E:if[platform=WINDOWS] E:if[platform=XBOX] E:b E:c}"},
      {"<if platform=\"WINDOWS\"><if platform=\"WINDOWS\"><a/></if></if>",
       "E:if[platform=WINDOWS] E:if[platform=WINDOWS] E:a"},
  };
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const Loaded loaded = Load(c.text);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.error, 0);
    EXPECT_EQ(loaded.tree, c.tree);
  }
}

TEST(XmlPlatformBlocks, DeeplyNestedTakenBlocksCountAsLevels) {
  const int count = 40000;
  const std::string text = "<r>" + Repeat("<if platform=\"WINDOWS\">", count) + "<a/>" +
                           Repeat("</if>", count) + "<b/></r>";
  {
    XmlDocument document;
    // The blocks end up side by side in the tree, but 40000 of them still count as nested and
    // exceed the default limit of 4096.
    EXPECT_FALSE(document.LoadBytes(text.data(), text.size()));
    EXPECT_TRUE(document.Error());
  }
  // The root, the blocks and the element inside them.
  const SettingScope deep(XmlDocument::kMaxDepthSetting, std::to_string(count + 2));
  XmlDocument document;
  ASSERT_TRUE(document.LoadBytes(text.data(), text.size()));
  const XmlElement* r = document.FirstChildElement("r");
  ASSERT_NE(r, nullptr);
  int numBlocks = 0;
  const XmlNode* node = r->FirstChild();
  // Stops at the first node that is not a block, so node is left on the element from inside the
  // blocks.
  for (; node != nullptr && node->Value() == u"if"; node = node->NextSibling()) {
    EXPECT_EQ(node->FirstChild(), nullptr);
    ++numBlocks;
  }
  EXPECT_EQ(numBlocks, count);
  // The dump goes on through the following siblings, so it shows that a came out of the blocks and
  // stands before b.
  EXPECT_EQ(Dump(node), "E:a E:b");
}

// Error 7 is a start tag cut off at the top level, 6 the same damage inside another element, whose
// own error comes last, and 13 a text without a tag. Attributes read before the cut are kept,
// except that a skipped block keeps just its platform.
TEST(XmlDamage, CutStartTagsAndTextsWithoutTagsAreErrors) {
  struct DamageCase {
    const char* text;
    int error;
    const char* tree;
  };
  const DamageCase kCases[] = {
      {"<root attr='1'", 7, "E:root[attr=1]"},
      {"<root", 7, "E:root"},
      {"<root attr=1", 7, "E:root[attr=1]"},
      {"<r><root attr='1'", 6, "E:r{E:root[attr=1]}"},
      {"<if platform=\"XBOX\" more='1'", 7, "E:if[platform=XBOX]"},
      {"hello", 13, ""},
      {"  plain text, no tag at all\n", 13, ""},
  };
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.text);
    XmlDocument document;
    const std::string bytes(c.text);
    EXPECT_FALSE(document.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.ErrorId(), c.error);
    EXPECT_EQ(Dump(document), c.tree);
  }
  XmlDocument document;
  // The length 8 covers the whole text, which ends after the closing quote and before any ">".
  EXPECT_FALSE(document.LoadBytes("<a b='1'", 8));
  EXPECT_EQ(std::u16string(document.ErrorDesc()), u"Error reading Attributes.");
  XmlDocument plain;
  EXPECT_FALSE(plain.LoadBytes("text", 4));
  EXPECT_EQ(std::u16string(plain.ErrorDesc()), u"Error document empty.");
}

TEST(XmlEncoding, Utf8WithItsMarkIsConvertedToTheModelsText) {
  struct MarkCase {
    const char* name;
    std::string bytes;
    bool ok;
    int error;
    std::u16string value;
  };
  // The zero byte case needs the explicit length, because a string made from a plain literal would
  // stop at the zero: 3 bytes of mark, 10 of element, the zero and 2 bytes of a further tag make
  // 16. In the last case no mark opens the text, so each byte becomes one character.
  const MarkCase kCases[] = {
      {"text", "\xEF\xBB\xBF<t a=\"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x92\"/>", true, 0,
       u"Caf\u00E9 \u20AC \U0001F692"},
      {"white space first", "\xEF\xBB\xBF \n<t a=\"x\"/>", true, 0, u"x"},
      {"ends at a zero byte", std::string("\xEF\xBB\xBF<t a=\"x\"/>\0<u/>", 16), true, 0, u"x"},
      {"only the mark", "\xEF\xBB\xBF", false, 13, u""},
      {"a mark later is text", "<t a=\"\xEF\xBB\xBF\"/>", true, 0, u"\u00EF\u00BB\u00BF"},
  };
  for (const MarkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    XmlDocument document;
    EXPECT_EQ(document.LoadBytes(c.bytes.data(), c.bytes.size()), c.ok);
    EXPECT_EQ(document.ErrorId(), c.error);
    if (!c.ok) continue;
    ASSERT_NE(document.FirstChildElement("t"), nullptr);
    EXPECT_EQ(std::u16string(document.FirstChildElement("t")->Attribute("a")), c.value);
    // Nothing after the zero byte may turn up as a second element.
    EXPECT_EQ(document.FirstChildElement("t")->NextSibling(), nullptr);
  }
}

TEST(XmlSizeLimit, BytesBeyondTheSettingAreRefusedBeforeParsing) {
  const std::string text = "<a>" + std::string(100, 'x') + "</a>";
  XmlDocument fits;
  EXPECT_TRUE(fits.LoadBytes(text.data(), text.size()));
  // The text is 3 + 100 + 4 = 107 bytes long, so a limit of 106 is one byte too small.
  const SettingScope small(XmlDocument::kMaxFileBytesSetting, std::to_string(text.size() - 1));
  EXPECT_EQ(XmlDocument::MaxFileBytes(), text.size() - 1);
  XmlDocument refused;
  EXPECT_FALSE(refused.LoadBytes(text.data(), text.size()));
  EXPECT_EQ(refused.ErrorId(), 3);
  // The empty tree shows that no part of the text was parsed.
  EXPECT_EQ(Dump(refused), "");
}

}  // namespace
