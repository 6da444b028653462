/*
 * Exercises the XML classes on trees that are built, printed, saved, loaded, searched, changed and
 * cloned. A tree comes either from heap nodes linked by hand, as in BuildSample, or from parsed
 * bytes, and results are compared as printed text, file bytes or the compact string Dump makes of
 * a tree. The round-trip tests write a tree out, read it into a second document and compare the
 * two. Tests that touch host files each create their own ScratchDir, so they share no files.
 */
#include "baselib/xml/XmlDocument.h"

#include "xml/XmlTestFiles.h"
#include "xml/XmlTreeDump.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>

namespace {

using xml_test::Dump;

// Starts at indentation 0 and narrows the result, so that expectations can be plain string
// literals.
std::string Printed(const XmlNode& node) {
  XmlString out;
  node.Print(out, 0);
  return xml_test::Narrow(out);
}

std::string Streamed(const XmlNode& node) {
  XmlString out;
  node.StreamOut(out);
  return xml_test::Narrow(out);
}

// A failed load is reported together with its text but does not stop the calling test: an ASSERT
// here would only leave this helper anyway.
void Parse(XmlDocument& document, const std::string& text) {
  EXPECT_TRUE(document.LoadBytes(text.data(), text.size())) << text;
}

// The document a writer of the program builds: a declaration and a tree.
void BuildSample(XmlDocument& document) {
  // AppendChild takes a heap node and returns it as XmlNode*. Attributes need the XmlElement type,
  // which is why var is held in its own pointer before it is linked.
  document.AppendChild(new XmlDeclaration("1.0", "", ""));
  XmlNode* config = document.AppendChild(new XmlElement("config"));
  auto* var = new XmlElement("var");
  var->SetAttribute("name", "s_debug");
  var->SetAttribute("value", 1);
  config->AppendChild(var);
  auto* comment = new XmlComment();
  comment->SetValue("note");
  config->AppendChild(comment);
  XmlNode* title = config->AppendChild(new XmlElement("title"));
  title->AppendChild(new XmlText("Feuer & Flamme"));
  // Text followed by an element forces the printer to break the line after the text, while title,
  // with a text alone, stays on one line.
  XmlNode* mixed = config->AppendChild(new XmlElement("mixed"));
  mixed->AppendChild(new XmlText("a"));
  mixed->AppendChild(new XmlElement("b"));
}

TEST(XmlPrint, LayoutOfASavedDocument) {
  XmlDocument document;
  BuildSample(document);
  EXPECT_EQ(Printed(document),
            "<?xml version=\"1.0\" ?>\n"
            "<config>\n"
            "    <var name=\"s_debug\" value=\"1\" />\n"
            "    <!--note-->\n"
            "    <title>Feuer &amp; Flamme</title>\n"
            "    <mixed>a\n"
            "        <b />\n"
            "    </mixed>\n"
            "</config>\n");
  // StreamOut writes the same markup without line breaks or indentation.
  EXPECT_EQ(Streamed(document),
            "<?xml version=\"1.0\" ?><config><var name=\"s_debug\" value=\"1\" /><!--note-->"
            "<title>Feuer &amp; Flamme</title><mixed>a<b /></mixed></config>");
}

TEST(XmlPrint, EncodingOfValuesAndTexts) {
  struct EncodeCase {
    std::u16string value;
    const char* attribute;
    const char* text;
  };
  // The value decides the quote mark: one holding a double quote is printed in single quotes, any
  // other in double quotes. Both kinds of quote are escaped in either case, and in texts too. The
  // control character 7 becomes the reference &#x07;, while a reference already complete in the
  // value, such as &#x41;, passes through without its ampersand being escaped again.
  const EncodeCase kCases[] = {
      {u"plain", "v=\"plain\"", "plain"},
      {u"say \"hi\" it's", "v='say &quot;hi&quot; it&apos;s'", "say &quot;hi&quot; it&apos;s"},
      {u"it's", "v=\"it&apos;s\"", "it&apos;s"},
      {u"bell\u0007", "v=\"bell&#x07;\"", "bell&#x07;"},
      {u"a<b>&c", "v=\"a&lt;b&gt;&amp;c\"", "a&lt;b&gt;&amp;c"},
      {u"&#x41; kept", "v=\"&#x41; kept\"", "&#x41; kept"},
      // Only a complete reference is kept: markup cannot slip through.
      {u"&#x<b/>;", "v=\"&amp;#x&lt;b/&gt;;\"", "&amp;#x&lt;b/&gt;;"},
  };
  for (const EncodeCase& c : kCases) {
    SCOPED_TRACE(xml_test::Narrow(XmlString(c.value.c_str())));
    // A new element for each case holds just the one attribute, so FirstAttribute is the one under
    // test.
    XmlElement element("e");
    element.SetAttribute(u"v", c.value.c_str());
    XmlString attribute;
    element.FirstAttribute()->Print(attribute);
    EXPECT_EQ(xml_test::Narrow(attribute), c.attribute);
    XmlText text(c.value.c_str());
    EXPECT_EQ(Printed(text), c.text);
  }
}

// Compares trees, not text: escapes must decode to the original characters, and the line breaks
// and indentation added by Print must vanish again on reading.
TEST(XmlPrint, PrintedTextReadsBackAsTheSameTree) {
  XmlDocument document;
  BuildSample(document);
  XmlNode* config = document.FirstChildElement("config");
  auto* odd = new XmlElement("odd");
  odd->SetAttribute(u"q", u"both \" and ' and &#x<b/>;");
  // Reading a text trims its ends and folds runs of white space into one space, so only a text
  // with single inner spaces, like this one, can come back unchanged.
  odd->AppendChild(new XmlText(u"&#x<c/>; tab\u0007"));
  config->AppendChild(odd);
  auto* comment = new XmlComment();
  comment->SetValue(" a --> <b/> ");  // read from "<!-- a --&gt; <b/> -->"
  config->AppendChild(comment);
  XmlString printed;
  document.Print(printed, 0);
  XmlDocument reread;
  // The string keeps its own copy of the bytes, so nothing depends on how long the result of
  // ToNarrow lives.
  const std::string bytes = printed.ToNarrow().GetText();
  ASSERT_TRUE(reread.LoadBytes(bytes.data(), bytes.size())) << bytes;
  EXPECT_EQ(Dump(reread), Dump(document));
}

TEST(XmlPrint, SavedPlatformBlocksAndDeclarationsReadBack) {
  XmlDocument document;
  // The version holds a double quote, so the declaration must be printed in single quotes to be
  // readable again. Loading also resolves the platform blocks: the WINDOWS content moves up beside
  // its block, and of the XBOX content only the text after the last tag stays. Reading the saved
  // form must not resolve them a second time into something else.
  Parse(document,
        "<?xml version='1\"0'?><r><if platform=\"WINDOWS\"><a/></if>"
        "<if platform=\"XBOX\"><b/> tail</if></r>");
  const std::string tree = Dump(document);
  // Pinning the first tree keeps the later comparison from passing on two equally wrong trees.
  EXPECT_EQ(tree, "D:1\"0// E:r{E:if[platform=WINDOWS] E:a E:if[platform=XBOX]{T:tail}}");
  XmlString printed;
  document.Print(printed, 0);
  XmlDocument reread;
  const std::string bytes = printed.ToNarrow().GetText();
  ASSERT_TRUE(reread.LoadBytes(bytes.data(), bytes.size())) << bytes;
  EXPECT_EQ(Dump(reread), tree);
}

TEST(XmlSave, FileStartsWithTheMarkAndRoundTrips) {
  xml_test::ScratchDir dir;
  XmlDocument document;
  BuildSample(document);
  ASSERT_TRUE(document.SaveFile(dir.Path("first.xml").c_str()));
  const std::string first = dir.Read("first.xml");
  ASSERT_GE(first.size(), 4u);
  // The mark FF FE, then "<" as a 16-bit unit with its low byte first. The explicit length is
  // needed because the literal contains a zero byte.
  EXPECT_EQ(first.substr(0, 4), std::string("\xFF\xFE<\0", 4));

  XmlDocument reread;
  ASSERT_TRUE(reread.LoadFile(dir.Path("first.xml").c_str()));
  // LoadFile leaves the path in the document's value.
  EXPECT_EQ(xml_test::Narrow(reread.Value()), dir.Path("first.xml"));
  ASSERT_TRUE(reread.SaveFile(dir.Path("second.xml").c_str()));
  EXPECT_EQ(dir.Read("second.xml"), first);

  XmlElement empty("a");
  XmlDocument small;
  // Handed over by reference from the stack, unlike the heap nodes given to AppendChild.
  small.InsertEndChild(empty);
  ASSERT_TRUE(small.SaveFile(dir.Path("small.xml").c_str()));
  // The mark takes 2 bytes and the six characters "<a />" plus a line feed take 12, which makes
  // 14. The line ends in a lone line feed, with no carriage return.
  EXPECT_EQ(dir.Read("small.xml"), std::string("\xFF\xFE<\0a\0 \0/\0>\0\n\0", 14));
}

TEST(XmlSave, ReplacesAnExistingFileAndLeavesNoTemporary) {
  xml_test::ScratchDir dir;
  dir.Write("out.xml", "old");
  XmlDocument document;
  document.AppendChild(new XmlElement("new"));
  ASSERT_TRUE(document.SaveFile(dir.Path("out.xml").c_str()));
  XmlDocument reread;
  ASSERT_TRUE(reread.LoadFile(dir.Path("out.xml").c_str()));
  EXPECT_EQ(Dump(reread), "E:new");
  // Comparing the whole folder listing catches a leftover file under whatever name.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.xml"});
}

TEST(XmlSave, FailedWriteIsReportedAndKeepsTheOldFile) {
  xml_test::ScratchDir dir;
  dir.Write("keep.xml", "old contents");
  XmlDocument document;
  auto* root = new XmlElement("root");
  // 4096 characters lie far beyond the limit of 64 bytes set below, so neither save can fit.
  root->AppendChild(new XmlText(std::string(4096, 'x').c_str()));
  document.AppendChild(root);

  // The file system refuses bytes beyond the first 64 of any file.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
  // again without special rights.
  small.rlim_cur = 64;
  // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error
  // instead, which SaveFile has to notice.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved64 = document.SaveFile(dir.Path("keep.xml").c_str());
  const bool savedNew = document.SaveFile(dir.Path("new.xml").c_str());
  // The limit holds for the whole process, so it is lifted before any EXPECT can write a message
  // to a redirected log. It goes back before the signal handler does, so no write can meet the
  // limit with the default action in force.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(saved64);
  EXPECT_FALSE(savedNew);
  EXPECT_EQ(dir.Read("keep.xml"), "old contents");
  // Neither a partial new.xml nor a temporary file may remain.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.xml"});
}

TEST(XmlSave, UnwritablePlacesAreReported) {
  xml_test::ScratchDir dir;
  XmlDocument document;
  document.AppendChild(new XmlElement("a"));
  // Saving does not create the folders of a path.
  EXPECT_FALSE(document.SaveFile(dir.Path("missing/folder/a.xml").c_str()));
  // A read-only file is not replaced.
  dir.Write("locked.xml", "old");
  // This replaces the whole mode with owner read. The folder stays writable, and POSIX lets a
  // rename replace a read-only file there, so a save that works by renaming must check the target
  // itself. ScratchDir adds the write permission back before it cleans up.
  std::filesystem::permissions(dir.Path("locked.xml"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(document.SaveFile(dir.Path("locked.xml").c_str()));
  EXPECT_EQ(dir.Read("locked.xml"), "old");
}

TEST(XmlLoad, FileErrors) {
  xml_test::ScratchDir dir;
  XmlDocument missing;
  EXPECT_FALSE(missing.LoadFile(dir.Path("none.xml").c_str()));
  EXPECT_EQ(missing.ErrorId(), 2);
  EXPECT_EQ(std::u16string(missing.ErrorDesc()), u"Failed to open file");

  dir.Write("empty.xml", "");
  XmlDocument empty;
  EXPECT_FALSE(empty.LoadFile(dir.Path("empty.xml").c_str()));
  // An empty file makes the load fail without recording an error, so callers must test the return
  // value and not just Error().
  EXPECT_FALSE(empty.Error());

  // Names resolve without regard to case, as on the game's file system.
  dir.Write("Spec.XML", "<spec/>");
  XmlDocument found;
  EXPECT_TRUE(found.LoadFile(dir.Path("spec.xml").c_str()));
  EXPECT_EQ(Dump(found), "E:spec");
}

TEST(XmlLookup, NamesCompareWithoutCase) {
  XmlDocument document;
  Parse(document, "<root><spec Name=\"a\"/><other/><SPEC name=\"b\"/><!--spec--></root>");
  const XmlElement* root = document.FirstChildElement(u"ROOT");
  ASSERT_NE(root, nullptr);
  const XmlElement* first = root->FirstChildElement("SPEC");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::u16string(first->Attribute("NAME")), u"a");
  // Skips the element "other" in between. After the second match the search ends in null, because
  // the comment "spec" is not an element.
  const XmlElement* second = first->NextSiblingElement(u"spec");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::u16string(second->Attribute(u"name")), u"b");
  EXPECT_EQ(second->NextSiblingElement("spec"), nullptr);
  // The value lookups see every node kind: the comment's text is "spec".
  EXPECT_EQ(root->LastChild("Spec")->Type(), XmlNode::kComment);
  EXPECT_EQ(root->LastChild("Spec")->PreviousSibling("spec"), second);
  EXPECT_EQ(root->FirstChild("spec")->NextSibling("SPEC"), second);
  // Null starts the iteration at the first child; passing a child gives the one after it.
  EXPECT_EQ(root->NextChild(nullptr), first);
  EXPECT_EQ(root->NextChild(first)->ToElement()->Value(), u"other");
  EXPECT_EQ(first->GetDocument(), &document);
}

TEST(XmlElementAttributes, ValuesNumbersAndOrder) {
  XmlElement element("e");
  // Starts at a value other than 0 to show that a missing attribute still writes the number,
  // setting it to 0.
  int number = 7;
  EXPECT_EQ(element.Attribute("missing", &number), nullptr);
  EXPECT_EQ(number, 7 - 7);
  element.SetAttribute("b", "1");
  element.SetAttribute("a", -12);
  // Overwrites the value but keeps the first spelling and position: the dump shows [b=2] ahead of
  // a.
  element.SetAttribute("B", "2");  // the same attribute
  element.SetAttribute("n", " 42abc");
  element.SetAttribute("empty", "");
  EXPECT_EQ(Dump(&element), "E:e[b=2][a=-12][n= 42abc][empty=]");
  EXPECT_EQ(std::u16string(element.Attribute("n", &number)), u" 42abc");
  // Conversion skips the leading space and stops at the first character that is not a digit, so "
  // 42abc" gives 42.
  EXPECT_EQ(number, 42);
  // An empty value yields an empty string, a missing attribute null.
  EXPECT_EQ(std::u16string(element.Attribute("EMPTY")), u"");
  element.RemoveAttribute("A");
  element.RemoveAttribute("none");
  EXPECT_EQ(Dump(&element), "E:e[b=2][n= 42abc][empty=]");

  XmlAttribute attribute;
  attribute.SetDoubleValue(2.5);
  EXPECT_EQ(attribute.Value(), u"2.500000");
  EXPECT_DOUBLE_EQ(attribute.DoubleValue(), 2.5);
  attribute.SetValue(u"99999999999");
  // A number too large for int is clamped to the largest int rather than wrapped.
  EXPECT_EQ(attribute.IntValue(), 2147483647);
  attribute.SetIntValue(-3);
  EXPECT_EQ(attribute.IntValue(), -3);
}

TEST(XmlTree, ChildOperationsRefuseForeignChildren) {
  XmlDocument document;
  Parse(document, "<r><a/><b/><c/></r>");
  XmlElement* r = document.FirstChildElement("r");
  XmlDocument other;
  Parse(other, "<x/>");
  XmlNode* foreign = other.FirstChild();
  // Const and on the stack, yet inserted at both ends of r below: the insert functions link
  // copies, and the original stays without a document, as the last check shows.
  const XmlElement node("n");

  // Each operation must find the given child under r itself. One from another document yields null
  // or false, and its own tree stays as it was.
  EXPECT_EQ(r->InsertChildBefore(foreign, node), nullptr);
  EXPECT_EQ(r->InsertChildAfter(foreign, node), nullptr);
  EXPECT_EQ(r->ReplaceChild(foreign, node), nullptr);
  EXPECT_FALSE(r->RemoveChild(foreign));
  EXPECT_EQ(Dump(other), "E:x");

  XmlNode* b = r->FirstChild("b");
  EXPECT_NE(r->InsertChildBefore(r->FirstChild(), node), nullptr);
  EXPECT_NE(r->InsertChildAfter(r->LastChild(), node), nullptr);
  EXPECT_NE(r->InsertChildAfter(b, XmlText("t")), nullptr);
  EXPECT_EQ(Dump(document), "E:r{E:n E:a E:b T:t E:c E:n}");
  // Returns the new node, already linked in the place of the old one.
  XmlNode* replaced = r->ReplaceChild(b, XmlElement("B2"));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->Parent(), r);
  EXPECT_TRUE(r->RemoveChild(r->FirstChild()));
  EXPECT_TRUE(r->RemoveChild(r->LastChild()));
  EXPECT_EQ(Dump(document), "E:r{E:a E:B2 T:t E:c}");
  r->Clear();
  EXPECT_EQ(Dump(document), "E:r");
  EXPECT_EQ(node.GetDocument(), nullptr);
}

// A loaded tree lives in its document's memory, released at once on the
// next load and at the end. Whatever the caller changed or linked into it
// from the heap must be freed with it (the sanitizers of the test build
// report a leak or a use after free), and stay right until then. One change
// per case, since any change makes the document walk its tree.
TEST(XmlTree, ChangesToALoadedTreeLastUntilItIsReleased) {
  struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything and reach the tree
    // only through r.
    void (*change)(XmlElement* r);
    const char* tree;
  };
  const ChangeCase kCases[] = {
      {"attribute value",
       [](XmlElement* r) { r->FirstAttribute()->SetValue(u"a value longer than the one read"); },
       "E:r[a=a value longer than the one read][b=2]{E:c{T:text} E:d C:n}"},
      {"attribute number", [](XmlElement* r) { r->FirstAttribute()->Next()->SetIntValue(42); },
       "E:r[a=1][b=42]{E:c{T:text} E:d C:n}"},
      {"attribute name", [](XmlElement* r) { r->FirstAttribute()->SetName(u"renamed"); },
       "E:r[renamed=1][b=2]{E:c{T:text} E:d C:n}"},
      {"existing attribute", [](XmlElement* r) { r->SetAttribute("b", "43"); },
       "E:r[a=1][b=43]{E:c{T:text} E:d C:n}"},
      {"new attribute", [](XmlElement* r) { r->SetAttribute("e", "new"); },
       "E:r[a=1][b=2][e=new]{E:c{T:text} E:d C:n}"},
      {"narrow text",
       [](XmlElement* r) { r->FirstChildElement("c")->FirstChild()->SetValue("t2"); },
       "E:r[a=1][b=2]{E:c{T:t2} E:d C:n}"},
      {"cleared then set",
       [](XmlElement* r) {
         XmlNode* d = r->FirstChildElement("d");
         d->SetValue(u"");
         d->SetValue(u"renamed");
       },
       "E:r[a=1][b=2]{E:c{T:text} E:renamed C:n}"},
      {"appended child",
       [](XmlElement* r) { r->FirstChild("d")->AppendChild(new XmlElement("x")); },
       "E:r[a=1][b=2]{E:c{T:text} E:d{E:x} C:n}"},
      {"inserted clone", [](XmlElement* r) { r->InsertChildBefore(r->FirstChild(), XmlText("t")); },
       "E:r[a=1][b=2]{T:t E:c{T:text} E:d C:n}"},
      {"removed child", [](XmlElement* r) { r->RemoveChild(r->FirstChild("n")); },
       "E:r[a=1][b=2]{E:c{T:text} E:d}"},
      {"element read again",
       [](XmlElement* r) {
         // This buffer is gone by the time the tree is dumped, so the element read from it must
         // hold its own copies of names and values.
         char16_t element[] = u"<d q='v'><y/></d>";
         r->FirstChildElement("d")->Parse(element, r->GetDocument());
       },
       "E:r[a=1][b=2]{E:c{T:text} E:d[q=v]{E:y} C:n}"},
  };
  for (const ChangeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    XmlDocument document;
    // The second round loads over the tree changed in the first, which tests the release on
    // reload; the end of the document tests the final release. The same expected tree in both
    // rounds also shows that a load replaces the old content rather than adding to it.
    for (int round = 0; round < 2; ++round) {
      Parse(document, "<r a=\"1\" b='2'><c>text</c><d/><!--n--></r>");
      XmlElement* r = document.FirstChildElement("r");
      ASSERT_NE(r, nullptr);
      c.change(r);
      EXPECT_EQ(Dump(document), c.tree);
    }
  }
  // An element read on its own gets its children from the heap: they stay
  // when the document it reported to is gone.
  XmlElement alone("x");
  {
    XmlDocument errors;
    char16_t element[] = u"<x a='1'><y>z</y></x>";
    ASSERT_NE(alone.Parse(element, &errors), nullptr);
  }
  EXPECT_EQ(Dump(&alone), "E:x[a=1]{E:y{T:z}}");
}

TEST(XmlTree, CloneCopiesTheSubtreeAndUserData) {
  XmlDocument document;
  Parse(document, "<?xml version=\"1.0\"?><r a=\"1\"><b>t</b><!--c--><?pi?></r>");
  // Only the address matters: user data is copied as a bare pointer, so the original and its clone
  // share it.
  int tag = 0;
  document.FirstChildElement("r")->SetUserData(&tag);
  XmlNode* copy = document.Clone();
  ASSERT_NE(copy, nullptr);
  // Dump of a node goes on to its following siblings, so starting at the first child covers the
  // declaration and r, just as the dump of the document does.
  EXPECT_EQ(Dump(copy->FirstChild()), Dump(document));
  EXPECT_EQ(copy->FirstChildElement("r")->GetUserData(), &tag);
  EXPECT_NE(copy->FirstChildElement("r"), document.FirstChildElement("r"));
  // The clone is a separate heap tree that belongs to the caller.
  delete copy;
}

}  // namespace
