#include "baselib/xml/XmlDocument.h"

#include "xml/XmlTestFiles.h"
#include "xml/XmlTreeDump.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_parse_test {
namespace {

using xml_test::Dump;

struct Loaded {
  bool ok;
  int error;
  std::string tree;
};

Loaded Load(const std::string& bytes) {
  XmlDocument document;
  const bool ok = document.LoadBytes(bytes.data(), bytes.size());
  return {ok, document.ErrorId(), Dump(document)};
}

const char kFixture[] =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    "<!-- prototypes -->\n"
    "<spec name=\"truck\" size='3'>\n"
    "  <part>cab &amp; body</part>\n"
    "  <empty/>\n"
    "</spec>\n";

TEST(XmlParse, EncodingsLoadTheSameTree) {
  const std::string expected =
      "D:1.0/UTF-16/ C: prototypes  E:spec[name=truck][size=3]{E:part{T:cab & body} E:empty}";
  struct EncodingCase {
    const char* name;
    std::string bytes;
  };
  const EncodingCase kCases[] = {
      {"narrow", kFixture},
      {"FF FE", xml_test::Utf16Bytes(kFixture, false, "\xFF\xFE")},
      {"FE FF", xml_test::Utf16Bytes(kFixture, true, "\xFE\xFF")},
  };
  for (const EncodingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.bytes);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.error, 0);
    EXPECT_EQ(loaded.tree, expected);
  }
}

TEST(XmlParse, NarrowTextIsWindows1252) {
  XmlDocument document;
  const std::string bytes =
      "<a v=\"Gr\xF6\xDF"
      "e \x80\"/>";
  ASSERT_TRUE(document.LoadBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(std::u16string(document.FirstChildElement()->Attribute("v")),
            u"Gr\u00F6\u00DFe \u20AC");
}

// The reader decodes narrow bytes itself as it copies them: every byte above
// 127 must come out as the platform's conversion gives it, in names,
// values, unquoted values, texts and comments alike.
TEST(XmlParse, EveryNarrowByteDecodesAsThePlatformConvertsIt) {
  std::string high;
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  const std::u16string expected = platform::Windows1252ToUtf16(high);
  // Bytes that decode to letters may stand in a name after its first letter.
  std::string nameBytes = "n";
  std::u16string nameExpected = u"n";
  for (size_t i = 0; i < high.size(); ++i) {
    const char16_t unit = expected[i];
    if (unit >= 0xC0 && unit != 0xD7 && unit != 0xF7) {
      nameBytes += high[i];
      nameExpected += unit;
    }
  }
  const std::string bytes = "<" + nameBytes + " q=\"" + high + "\" u=" + high + " " + nameBytes +
                            "=\"1\">" + high + "<!--" + high + "--></" + nameBytes + ">";
  XmlDocument document;
  ASSERT_TRUE(document.LoadBytes(bytes.data(), bytes.size()));
  const XmlElement* element = document.FirstChildElement();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(std::u16string(element->Value().C_Str()), nameExpected);
  EXPECT_EQ(std::u16string(element->Attribute(u"q")), expected);
  EXPECT_EQ(std::u16string(element->Attribute(u"u")), expected);
  EXPECT_EQ(std::u16string(element->Attribute(nameExpected.c_str())), u"1");
  ASSERT_NE(element->FirstChild(), nullptr);
  EXPECT_EQ(std::u16string(element->FirstChild()->Value().C_Str()), expected);
  ASSERT_NE(element->LastChild(), nullptr);
  EXPECT_EQ(element->LastChild()->Type(), XmlNode::kComment);
  EXPECT_EQ(std::u16string(element->LastChild()->Value().C_Str()), expected);
}

TEST(XmlParse, MarksAndEmptyFiles) {
  struct MarkCase {
    const char* name;
    std::string bytes;
    bool ok;
    int error;
    const char* tree;
  };
  const MarkCase kCases[] = {
      {"only FF FE", std::string("\xFF\xFE"), false, 13, ""},
      {"only FE FF", std::string("\xFE\xFF"), false, 13, ""},
      {"no bytes", std::string(), false, 0, ""},
      {"white space only", " \r\n\t ", true, 0, ""},
      // UTF-16 without a mark is narrow text, which ends at its first zero.
      {"UTF-16LE without mark", xml_test::Utf16Bytes("<a/>", false, ""), true, 0, "U:"},
      // An odd length is narrow text too, however it begins.
      {"odd length", std::string("\xFF\xFE<a/>", 7), true, 0, ""},
      {"text before any tag", "words <a/>", true, 0, ""},
  };
  for (const MarkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.bytes);
    EXPECT_EQ(loaded.ok, c.ok);
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.tree, c.tree);
  }
}

TEST(XmlParse, EmptyDocumentErrorText) {
  XmlDocument document;
  EXPECT_FALSE(document.LoadBytes("\xFF\xFE", 2));
  EXPECT_TRUE(document.Error());
  EXPECT_EQ(std::u16string(document.ErrorDesc()), u"Error document empty.");
}

struct ParseCase {
  const char* text;
  const char* tree;
  int error;
};

TEST(XmlParse, Constructs) {
  const ParseCase kCases[] = {
      {"<a></A>", "E:a", 0},  // end tags compare without case
      {"<a b='1' b=\"2\"/>", "E:a[b=2]", 0},
      {"<a>two   words\n\n</a>", "E:a{T:two words}", 0},
      {"<a>\n  lead and trail \t </a>", "E:a{T:lead and trail}", 0},
      {"<a b=\"&#x41;\"/>", "E:a[b=A]", 0},
      {"<a>&foo; &amp;&lt;&gt;&quot;&apos; &AMP;</a>", "E:a{T:&foo; &<>\"' &AMP;}", 0},
      {"<a b=\"x  y\" c=bare d=/>", "E:a[b=x  y][c=bare][d=]", 0},
      {"<a><!-- keep  &lt;space&gt; --></a>", "E:a{C: keep  <space> }", 0},
      {"<!DOCTYPE spec SYSTEM \"x\"><a/>", "U:!DOCTYPE spec SYSTEM \"x\" E:a", 0},
      {"<?xml Version=\"1\" VERSION=\"2\" standalone='yes'?>", "D:1//yes", 0},
      {"<a>x<b/>y</a>", "E:a{T:x E:b T:y}", 0},
      {"<a:b-c_1 _x=\"1\"/>", "E:a:b-c_1[_x=1]", 0},
      {"</stray>", "U:/stray", 0},
      {"<!-- open", "C: open", 0},
      // A document that ends inside an open element after white space keeps
      // what was read.
      {"<a><b>t</b>\n", "E:a{E:b{T:t}}", 0},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const Loaded loaded = Load(c.text);
    EXPECT_EQ(loaded.error, 0);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.tree, c.tree);
  }
}

TEST(XmlParse, ErrorsKeepTheLastOneAndTheNodesMadeSoFar) {
  const ParseCase kCases[] = {
      {"<a></b>", "E:a", 9},
      {"<a/ >", "E:a", 8},
      {"<a b>", "E:a", 4},  // the attribute records 7, its element then 4
      {"<a b=\"open></a>", "E:a", 4},
      {"<a =\"1\"/>", "E:a", 4},  // an attribute without a name
      {"<a ", "E:a", 7},
      {"<a>", "E:a", 6},
      {"<a><b/>", "E:a{E:b}", 6},
      {"<a><b></c></a>", "E:a{E:b}", 6},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const Loaded loaded = Load(c.text);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.tree, c.tree);
  }
}

TEST(XmlParse, IncompleteCharacterReferenceIsALiteralAmpersand) {
  const ParseCase kCases[] = {
      // Near the end of a text a reference used to take six characters
      // whatever followed, reading past the text or eating the end tag.
      {"<a>&#x4</a>", "E:a{T:&#x4}", 0},       {"<a>&#x</a>", "E:a{T:&#x}", 0},
      {"<a b=\"&#x4\"/>", "E:a[b=&#x4]", 0},   {"<a b=\"&#x41\"/>", "E:a[b=&#x41]", 0},
      {"<a>&#xZZ;</a>", "E:a{T:&#xZZ;}", 0},   {"<a>&#x4g;</a>", "E:a{T:&#x4g;}", 0},
      {"<a>&#x6a;&#x6A;</a>", "E:a{T:jj}", 0},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const Loaded loaded = Load(c.text);
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.tree, c.tree);
  }
  // The text ends right after the reference's start.
  for (const char* text : {"<a>&#x", "<a>&#x4", "<a>&#x41", "<a b=\"&#x"}) {
    SCOPED_TRACE(text);
    XmlDocument document;
    const std::string bytes(text);
    document.LoadBytes(bytes.data(), bytes.size());
    const XmlElement* a = document.FirstChildElement("a");
    ASSERT_NE(a, nullptr);
  }
}

TEST(XmlParse, PlatformBlocks) {
  const ParseCase kCases[] = {
      // Taken: the block stays empty and its nodes become the parent's.
      {"<r><if platform=\"WINDOWS\"><a/><b/></if><c/></r>",
       "E:r{E:if[platform=WINDOWS] E:a E:b E:c}", 0},
      {"<IF PLATFORM=\"windows\"><a/></If>", "E:IF[PLATFORM=windows] E:a", 0},
      {"<r><if platform=\"WindowsXP\"><a/></if></r>", "E:r{E:if[platform=WindowsXP] E:a}", 0},
      {"<r><if platform=\"WINDOWS\"><if><a/></if><b/></if></r>",
       "E:r{E:if[platform=WINDOWS] E:if{E:a} E:b}", 0},
      // Not taken: nothing of the content, but a text after its last tag.
      {"<r><if platform=\"XBOX\"><a/><b/></if><c/></r>", "E:r{E:if[platform=XBOX] E:c}", 0},
      {"<r><if platform=\"XBOX\" more=\"1\"><a/> tail </if></r>",
       "E:r{E:if[platform=XBOX]{T:tail}}", 0},
      {"<r><if platform=\"XBOX\"><if><a/></if><b/></if><c/></r>", "E:r{E:if[platform=XBOX] E:c}",
       0},
      // Only "=" and a double quote directly after the name select the block.
      {"<r><if platform = \"WINDOWS\"><a/></if></r>", "E:r{E:if[platform=WINDOWS]}", 0},
      {"<r><if platform='WINDOWS'><a/></if></r>", "E:r{E:if[platform=WINDOWS]}", 0},
      // A saved document writes a block as an empty element or with its text
      // child; both read back as they were.
      {"<r><if platform=\"WINDOWS\" /><a/></r>", "E:r{E:if[platform=WINDOWS] E:a}", 0},
      {"<r><if platform=\"XBOX\" /><a/></r>", "E:r{E:if[platform=XBOX] E:a}", 0},
      {"<r><if platform=\"XBOX\">text only</if><a/></r>",
       "E:r{E:if[platform=XBOX]{T:text only} E:a}", 0},
      // A longer name is an ordinary element, closed by its own end tag.
      {"<r><ifdef platform=\"XBOX\"><a/></ifdef><b/></r>", "E:r{E:ifdef[platform=XBOX]{E:a} E:b}",
       0},
      // Another first attribute: an ordinary element.
      {"<r><if mode=\"x\" platform=\"XBOX\"><a/></if></r>", "E:r{E:if[mode=x][platform=XBOX]{E:a}}",
       0},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const Loaded loaded = Load(c.text);
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.tree, c.tree);
  }
}

TEST(XmlParse, PlatformBlockErrors) {
  const ParseCase kCases[] = {
      {"<r><if platform=\"WINDOWS\" x=\"1\"><a/></if></r>", "E:r{E:if[platform=WINDOWS]}", 6},
      {"<if platform=\"WINDOWS\" ><a/></if>", "E:if[platform=WINDOWS]", 4},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.text);
    const Loaded loaded = Load(c.text);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.tree, c.tree);
  }
}

TEST(XmlParse, ErrorsAreNeverCleared) {
  XmlDocument document;
  const std::string broken = "<a></b>";
  EXPECT_FALSE(document.LoadBytes(broken.data(), broken.size()));
  const std::string good = "<a/>";
  EXPECT_FALSE(document.LoadBytes(good.data(), good.size()));
  EXPECT_EQ(document.ErrorId(), 9);
  EXPECT_EQ(Dump(document), "E:a");
}

}  // namespace
}  // namespace xml_parse_test
