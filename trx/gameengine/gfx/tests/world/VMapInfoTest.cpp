/*
 * Feeds VMapInfo a series of small XML files and checks what it keeps and what it prints. Each row
 * of the table is written to the same path and loaded into a new object: success leaves the root
 * element at hand, failure leaves no document and exactly one console line. The second test loads
 * twice into one object, so that a failure has something to drop.
 */
#include "gfx/world/VMapInfo.h"

#include "WorldFixture.h"

#include "baselib/xml/XmlDocument.h"

namespace world_test {
namespace {

using MapInfoTest = WorldTest;

struct InfoCase {
  const char* what;
  const char* bytes;  // null: no file
  bool loads;
  const char* line;  // the one line a failure prints
};

// The rows run from a file that cannot be opened, over a bad root, to the version number. Version
// 0 loads just as 1 does; 2 and 7 are refused.
constexpr InfoCase kInfoCases[] = {
    {"no file", nullptr, false, "?VMapInfo::Load(): failed to open \"base:Maps/info.xml\""},
    {"another root", "<mapinfo version=\"1\"/>", false,
     "?VMapInfo::Load(): missing or corrupt \"mapdata\" tag in \"base:Maps/info.xml\""},
    {"not XML", "mapdata version=1", false,
     "?VMapInfo::Load(): missing or corrupt \"mapdata\" tag in \"base:Maps/info.xml\""},
    {"cut short", "<mapdata version=\"1\"", false,
     "?VMapInfo::Load(): missing or corrupt \"mapdata\" tag in \"base:Maps/info.xml\""},
    {"empty", "", false,
     "?VMapInfo::Load(): missing or corrupt \"mapdata\" tag in \"base:Maps/info.xml\""},
    {"no version", "<mapdata/>", false,
     "?VMapInfo::Load(): missing \"version\" attribute in \"base:Maps/info.xml\""},
    {"version 2", "<mapdata version=\"2\"/>", false,
     "?VMapInfo::Load(): illegal fileversion 2 should be 1, in \"base:Maps/info.xml\""},
    {"version 7", "<mapdata version=\"7\"><x/></mapdata>", false,
     "?VMapInfo::Load(): illegal fileversion 7 should be 1, in \"base:Maps/info.xml\""},
    {"version 1", "<?xml version=\"1.0\"?><mapdata version=\"1\"><sky/></mapdata>", true, nullptr},
    {"version 0", "<mapdata version=\"0\"/>", true, nullptr},
};

TEST_F(MapInfoTest, LoadKeepsVersionOneAndRefusesTheRestWithItsLine) {
  for (const InfoCase& c : kInfoCases) {
    SCOPED_TRACE(c.what);
    // Without this the file of the row before would still be there for a row that wants none.
    std::filesystem::remove(BasePath("Maps/info.xml"));
    if (c.bytes) {
      ASSERT_NO_FATAL_FAILURE(WriteBaseFile("Maps/info.xml", c.bytes));
    }
    console.lines.clear();
    VMapInfo info;
    EXPECT_EQ(info.Load("base:Maps/info.xml"), c.loads);
    if (c.loads) {
      ASSERT_NE(info.GetMapData(), nullptr);
      EXPECT_TRUE(info.GetMapData()->Value() == u"mapdata");
      EXPECT_EQ(console.CountContaining("VMapInfo"), 0);
    } else {
      EXPECT_EQ(info.GetMapData(), nullptr);
      EXPECT_EQ(info.GetDocument(), nullptr);
      EXPECT_TRUE(console.Has(c.line));
      // Together with the exact text above, a count of 1 rules out a second message about the same
      // failure.
      EXPECT_EQ(console.CountContaining("VMapInfo"), 1);
    }
  }
}

TEST_F(MapInfoTest, AFailedLoadDropsTheDocumentOfAnEarlierOne) {
  VMapInfo info;
  // This load must succeed, or there would be no earlier document to lose.
  ASSERT_TRUE(info.Load("base:Maps/test.xml"));
  ASSERT_NE(info.GetMapData(), nullptr);
  ASSERT_NO_FATAL_FAILURE(WriteBaseFile("Maps/newer.xml", "<mapdata version=\"2\"/>"));
  EXPECT_FALSE(info.Load("base:Maps/newer.xml"));
  EXPECT_EQ(info.GetMapData(), nullptr);
  EXPECT_EQ(info.GetDocument(), nullptr);
}

}  // namespace
}  // namespace world_test
