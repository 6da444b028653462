/*
 * Tests the fire children of a prototype: their ids, the two XML forms of their fires, and the
 * smut patches, whose cells live in a separate .smu file next to the prototype. The XML gives a
 * patch's width and height, and the cells of all patches follow one another in the .smu file, so
 * the sizes decide where each patch begins. Parse reads a text as if it came from a given file,
 * because the smut path is derived from that name. Save writes or removes the .smu file according
 * to whether cells exist.
 */
#include "world/prototypes/EPrototype.h"

#include "FakeTerrainSpecs.h"
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"
#include "scene/SpecFiles.h"
#include "serializer/SerializerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using world_test::Bytes;

// Returns "<absent>" for a missing attribute, which keeps it apart from an attribute that is
// present but empty.
std::string FireChildText(const char16_t* value) {
  return value ? XmlString(value).ToNarrow().GetText() : "<absent>";
}

// Shared setup: a test folder, a fresh fire child counter, file access for the XML code and a
// recording console.
class FireChildren : public world_test::FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    EFireChildInfo::ResetIdCounter();
    // The file access is a global setting, so the earlier one is kept and put back in TearDown for
    // whatever runs next.
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(nullptr);
    XmlSetFileAccess(previousAccess_);
    FileTest::TearDown();
  }
  std::unique_ptr<EPrototype> Parse(const std::string& text, const std::string& file = "p.txp") {
    XmlDocument document;
    EXPECT_TRUE(document.LoadBytes(text.data(), text.size()));
    // The file name matters even though the text comes from memory: reading a smut patch looks for
    // the .smu file beside it.
    auto p = std::make_unique<EPrototype>(0, "Objects", "", Url(file).c_str());
    if (const XmlElement* root = document.FirstChildElement()) p->ReadXml(*root);
    return p;
  }
  static std::unique_ptr<XmlDocument> Written(EPrototype& p) {
    auto document = std::make_unique<XmlDocument>();
    // The root is created with new and then handed to the document, which the caller keeps alive
    // while looking at the elements.
    XmlElement* root = new XmlElement("Prototype");
    p.WriteXml(*root);
    document->AppendChild(root);
    return document;
  }
  static std::string Print(const XmlNode& node) {
    XmlString out;
    node.Print(out, 0);
    return out.ToNarrow().GetText();
  }
  // at() throws for an index that doesn't exist, so a test with too few fire children fails with a
  // clear error.
  static EFireChildInfo* Info(EPrototype& p, size_t i) { return p.fireChildren.at(i)->GetInfo(); }

  world_test::FakeTerrainSpecs terrain;
  world_test::RecordingConsole console;
  XmlFileAccess* previousAccess_ = nullptr;
};

// A given id is kept, and the counter moves past it. A missing id and an id of -1 both mean that a
// new one is assigned, so after 7 the next two are larger and still ascending.
TEST_F(FireChildren, IdsKeepGivenValuesAndTheCounterPassesThem) {
  auto p = Parse(
      "<Prototype Name=\"a\"><Children><FireChild Name=\"one\" ID=\"7\"/>"
      "<FireChild Name=\"two\"/><FireChild Name=\"three\" ID=\"-1\"/></Children></Prototype>");
  ASSERT_EQ(p->fireChildren.size(), 3u);
  EXPECT_EQ(Info(*p, 0)->id, 7);
  EXPECT_GT(Info(*p, 1)->id, 7);
  EXPECT_GT(Info(*p, 2)->id, Info(*p, 1)->id);
  EXPECT_EQ(p->FindFireChildById(7), Info(*p, 0));
  EXPECT_EQ(p->FindFireChildById(1000), nullptr);
}

// The older form packs one small and one large fire into attributes with the prefixes S and L,
// such as SPosX; the newer one uses an element for each fire. Both must give the same data and the
// same output, which uses elements only.
TEST_F(FireChildren, OldAndElementFormsReadTheSameAndTheElementFormIsWritten) {
  auto old = Parse(
      "<Prototype Name=\"a\"><FireChild Name=\"f\" ID=\"3\" SmallFire=\"s.eff\" SPosX=\"1\" "
      "SRotZ=\"2\" LargeFire=\"l.eff\" LPosY=\"3\"/></Prototype>");
  auto element = Parse(
      "<Prototype Name=\"a\"><Children><FireChild Name=\"f\" ID=\"3\">"
      "<SmallFire Effect=\"s.eff\" PosX=\"1\" RotZ=\"2\"/><LargeFire Effect=\"l.eff\" PosY=\"3\"/>"
      "</FireChild></Children></Prototype>");
  for (EPrototype* p : {old.get(), element.get()}) {
    const EFireChildInfo& info = *Info(*p, 0);
    ASSERT_EQ(info.smallFires.size(), 1u);
    ASSERT_EQ(info.largeFires.size(), 1u);
    EXPECT_STREQ(info.smallFires[0].effect.GetText(), "s.eff");
    EXPECT_FLOAT_EQ(info.smallFires[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(info.smallFires[0].rotation.z, 2.0f);
    EXPECT_FLOAT_EQ(info.largeFires[0].position.y, 3.0f);
    // Neither text has a Smutpatch element, so these are the values a fire child has without one.
    EXPECT_FLOAT_EQ(info.rayRadius, 10.0f);
    EXPECT_EQ(info.smutWidth, 0);
  }
  auto a = Written(*old);
  auto b = Written(*element);
  EXPECT_EQ(Print(*a), Print(*b));
  const XmlElement* fc =
      a->FirstChildElement()->FirstChildElement("Children")->FirstChildElement("FireChild");
  ASSERT_NE(fc, nullptr);
  EXPECT_EQ(FireChildText(fc->Attribute("SmallFire")), "<absent>");
  ASSERT_NE(fc->FirstChildElement("SmallFire"), nullptr);
  // Positions are written with four decimals, so 1 becomes "1.0000".
  EXPECT_EQ(FireChildText(fc->FirstChildElement("SmallFire")->Attribute("PosX")), "1.0000");
}

// A patch is only as good as its cells: with no p.smu to read, the width 2, the height 3 and the
// ray radius 4 from the text are all given up, and the radius returns to 10.
TEST_F(FireChildren, WithoutSmutFileAPatchEndsEmptyAndIsNotWritten) {
  console.lines.clear();
  auto p = Parse(
      "<Prototype Name=\"a\"><Children><FireChild Name=\"f\"><Smutpatch width=\"2\" height=\"3\" "
      "rayradius=\"4\"/></FireChild></Children></Prototype>");
  const EFireChildInfo& info = *Info(*p, 0);
  EXPECT_EQ(info.smutWidth, 0);
  EXPECT_EQ(info.smutHeight, 0);
  EXPECT_EQ(info.smutCells, nullptr);
  EXPECT_FLOAT_EQ(info.rayRadius, 10.0f);
  // A missing smut file is the usual case, not an error.
  EXPECT_TRUE(console.lines.empty()) << console.lines.front();
  auto written = Written(*p);
  const XmlElement* fc =
      written->FirstChildElement()->FirstChildElement("Children")->FirstChildElement("FireChild");
  EXPECT_EQ(fc->FirstChildElement("Smutpatch"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Host("p.smu")));
}

// Follows the .smu file through its life: written by Save, read back by position, and removed once
// no cells are left.
TEST_F(FireChildren, SmutFileIsWrittenBesideAndReadBack) {
  EPrototype p(0, "Objects", "bin", Url("bin.txp").c_str());
  EFireChildInfo* first = new EFireChildInfo("a", OstVector_cl(), 5, 50, "Wood");
  SmutCell* cells = new SmutCell[2];
  // Marks the very last byte of the two-cell patch, so a file that is short or shifted by one byte
  // doesn't pass.
  cells[1].bytes[39] = 0x77;
  // The cell array is handed over with its size, 2 by 1, and is not deleted by the test.
  first->SetSmutData(cells, 2, 1);
  EFireChildInfo* gap = new EFireChildInfo("b", OstVector_cl(), 5, 50, "Wood");
  gap->SetSmutData(nullptr, 1, 1);  // a size but no cells keeps its place
  EFireChildInfo* last = new EFireChildInfo("c", OstVector_cl(), 5, 50, "Wood");
  SmutCell* lastCells = new SmutCell[1];
  lastCells[0].bytes[0] = 0x42;
  last->SetSmutData(lastCells, 1, 1);
  p.AddFireChild(first);
  p.AddFireChild(gap);
  p.AddFireChild(last);
  ASSERT_TRUE(p.Save());
  // Two cells for the first patch, one for the gap and one for the last give 4 cells of 40 bytes,
  // or 160 bytes. The gap is filled with a default cell so that the cells after it stay in place.
  EXPECT_EQ(Read("bin.smu").size(), 4u * 40u);

  // This constructor reads the prototype from the file just saved.
  EPrototype back(0, "Objects", Url("bin.txp").c_str(), true);
  ASSERT_EQ(back.fireChildren.size(), 3u);
  ASSERT_NE(Info(back, 0)->smutCells, nullptr);
  EXPECT_EQ(Info(back, 0)->smutCells[1].bytes[39], 0x77);
  EXPECT_TRUE(console.lines.empty());

  // A reader that knows every patch size (as the binary form does) finds
  // the last cells after the gap's default cells.
  EPrototype sized(0, "Objects", "bin", Url("bin.txp").c_str());
  // With these sizes the first patch takes bytes 0 to 79 and the gap 80 to 119, so the last patch
  // begins at byte 120, where the 0x42 was written.
  const int sizes[3][2] = {{2, 1}, {1, 1}, {1, 1}};
  for (const auto& size : sizes) {
    EFireChildInfo* info = new EFireChildInfo();
    // Sets only the size; LoadSmutData then fills in the cells, going by these sizes in the order
    // of the fire children.
    info->SetSmutData(nullptr, size[0], size[1]);
    sized.AddFireChild(info);
  }
  sized.LoadSmutData();
  ASSERT_NE(Info(sized, 1)->smutCells, nullptr);
  EXPECT_EQ(Info(sized, 1)->smutCells[0].bytes[0], 0);
  ASSERT_NE(Info(sized, 2)->smutCells, nullptr);
  EXPECT_EQ(Info(sized, 2)->smutCells[0].bytes[0], 0x42);

  // No cells any more: the smut file goes.
  for (auto& slot : back.fireChildren) slot->GetInfo()->SetSmutData(nullptr, 0, 0);
  // Saving without cells has to delete the file of the earlier save, or its old cells would be
  // left beside the prototype.
  ASSERT_TRUE(back.Save());
  EXPECT_FALSE(std::filesystem::exists(Host("bin.smu")));
}

// A patch whose size doesn't fit its file must end empty, with one message naming the file. For -2
// by -2 the product is 4 cells, exactly the 160 bytes present, so each side has to be checked for
// its sign. For 2147483647 squared, 32-bit arithmetic wraps to 1 cell, which would seem to fit as
// well.
TEST_F(FireChildren, DamagedSmutPatchesAreRefused) {
  struct Case {
    const char* size;
    size_t fileBytes;
  };
  const Case cases[] = {
      {"width=\"2\" height=\"2\"", 3 * 40},                    // cut short
      {"width=\"100000\" height=\"1\"", 4 * 40},               // more than the file
      {"width=\"-2\" height=\"-2\"", 4 * 40},                  // negative
      {"width=\"2147483647\" height=\"2147483647\"", 4 * 40},  // overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Cleared for each case, so the count of one message below applies to this case alone.
    console.lines.clear();
    // The file has to exist before Parse, because the cells are loaded while the XML is read.
    Write("d.smu", Bytes(c.fileBytes, 0));
    auto p = Parse(std::string("<Prototype Name=\"a\"><FireChild Name=\"f\"><Smutpatch ") + c.size +
                       "/></FireChild></Prototype>",
                   "d.txp");
    const EFireChildInfo& info = *Info(*p, 0);
    EXPECT_EQ(info.smutCells, nullptr);
    EXPECT_EQ(info.smutWidth, 0);
    EXPECT_EQ(info.smutHeight, 0);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("d.smu"), std::string::npos);
  }
}

// Only a dot after the last separator starts the extension, and both the slash and the backslash
// count as separators. "bin.v2.txp" loses just its last part, and a name without a dot gets ".smu"
// added.
TEST_F(FireChildren, SmutPathReplacesTheFileNamesExtension) {
  struct Case {
    const char* file;
    const char* smut;
  };
  const Case cases[] = {
      {"mod:Prototypes/bin.txp", "mod:Prototypes/bin.smu"},
      {"mod:Proto.types/bin.txp", "mod:Proto.types/bin.smu"},
      {"mod:Proto.types\\bin.v2.txp", "mod:Proto.types\\bin.v2.smu"},
      {"bin", "bin.smu"},
  };
  for (const Case& c : cases) {
    EPrototype p(0, "Objects", "x", c.file);
    EXPECT_STREQ(p.GetSmutPath().GetText(), c.smut);
  }
}

// A save that can't store the cells has to return false and say so on the console, or the loss
// would go unnoticed.
TEST_F(FireChildren, SaveReportsAnUnwritableSmutFile) {
  std::filesystem::create_directories(Host("ro"));
  EPrototype p(0, "Objects", "x", Url("ro/x.txp").c_str());
  EFireChildInfo* info = new EFireChildInfo("a", OstVector_cl(), 5, 50, "Wood");
  // Real cells are needed here, since without them Save would have no smut file to write.
  info->SetSmutData(new SmutCell[1], 1, 1);
  p.AddFireChild(info);
  // A folder where the smut file would go makes its write fail.
  std::filesystem::create_directories(Host("ro/x.smu"));
  EXPECT_FALSE(p.Save());
  // Stops the test if nothing was reported, because back() must not be called on an empty list.
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back()[0], '?');
}

}  // namespace
