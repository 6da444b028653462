/*
 * Checks the material table against real files in a temporary mod folder: loading, looking up,
 * adding, removing, refiling and saving. A test writes materials.xml, loads it into the table and
 * reads back names, values and console lines. Adding and removing also write the file, so several
 * tests load it into a second table to see what was really stored. Names are the keys, compared
 * without case, and each can be held once.
 */
#include "world/scene/ESceneSpecTables.h"

#include "scene/SpecFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SceneMaterials : public testing::Test {
 protected:
  void PutMaterials(const std::string& body) {
    files.Put("mods/demo/Specs/materials.xml", "<Materials>" + body + "</Materials>");
  }
  // Gives the names in the table's own key order, which is why the tests expect them sorted and
  // not in file order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : tables.GetMaterials()) names.emplace_back(entry.first.GetText());
    return names;
  }

  world_test::SpecFiles files;
  ESceneSpecTables tables;
};

TEST_F(SceneMaterials, FileWithoutStandardGainsIt) {
  PutMaterials("<material name=\"Wood\" combustion=\"300\"/>");
  tables.LoadMaterials();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "Wood"}));
  const EMaterial* standard = tables.FindMaterial("standard");  // names compare without case
  ASSERT_NE(standard, nullptr);
  EXPECT_FLOAT_EQ(standard->combustion, 10000.0f);
  EXPECT_FLOAT_EQ(standard->maxTemp, 200.0f);
  EXPECT_FLOAT_EQ(standard->chargeTime, 50.0f);
  EXPECT_FLOAT_EQ(standard->cooling, 10.0f);
  EXPECT_FALSE(standard->explode);
  EXPECT_FLOAT_EQ(tables.FindMaterial("Wood")->combustion, 300.0f);
  EXPECT_TRUE(files.console.lines.empty());
}

TEST_F(SceneMaterials, FirstOfTwoMaterialsOfOneNameCounts) {
  PutMaterials(
      "<material name=\"Wood\" combustion=\"300\"/><material name=\"Standard\" maxtemp=\"5\"/>"
      "<material name=\"WOOD\" combustion=\"900\"/>");
  // Three entries leave two: WOOD equals Wood without case, so its 900 is dropped and the earlier
  // 300 stays. Standard is in the file, so its maxtemp of 5 is kept and not replaced by the
  // built-in 200.
  tables.LoadMaterials();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "Wood"}));
  EXPECT_FLOAT_EQ(tables.FindMaterial("Wood")->combustion, 300.0f);
  EXPECT_FLOAT_EQ(tables.FindMaterial("Standard")->maxTemp, 5.0f);  // the file's own
}

TEST_F(SceneMaterials, MissingOrBrokenFileLogsAndLeavesTheTableEmpty) {
  PutMaterials("<material name=\"Wood\"/>");
  tables.LoadMaterials();
  // Wood and the added Standard. The table has to be filled here, or the empty table after the
  // failed load would prove nothing.
  ASSERT_EQ(Names().size(), 2u);
  std::filesystem::remove(files.root + "/mods/demo/Specs/materials.xml");
  tables.LoadMaterials();
  EXPECT_TRUE(tables.GetMaterials().empty());
  EXPECT_EQ(files.console.lines,
            (std::vector<std::string>{"!Failed to open material definitions."}));

  files.Put("mods/demo/Specs/materials.xml", "<Materials><material name=\"x\">");
  tables.LoadMaterials();
  EXPECT_TRUE(tables.GetMaterials().empty());
  // The console is not cleared in between, so the second line is the one for the broken file.
  EXPECT_EQ(files.console.lines.size(), 2u);
}

TEST_F(SceneMaterials, AddSavesAndATakenNameGivesNull) {
  PutMaterials("<material name=\"Wood\"/>");
  tables.LoadMaterials();
  EMaterial* metal = tables.AddMaterial("Metal");
  ASSERT_NE(metal, nullptr);
  // A new material starts at 1000, unlike the built-in Standard with 10000.
  EXPECT_FLOAT_EQ(metal->combustion, 1000.0f);
  EXPECT_EQ(tables.AddMaterial("wood"), nullptr);
  EXPECT_EQ(tables.AddMaterial("Metal"), nullptr);

  // The file was saved with the new material; loading it again gives the
  // same table, in name order.
  ESceneSpecTables again;
  again.LoadMaterials();
  std::vector<std::string> names;
  for (const auto& entry : again.GetMaterials()) names.emplace_back(entry.first.GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Metal", "Standard", "Wood"}));
  const std::string saved = files.Get("mods/demo/Specs/materials.xml");
  EXPECT_NE(saved.find("<Materials>"), std::string::npos) << saved;
  EXPECT_LT(saved.find("\"Metal\""), saved.find("\"Wood\""));

  // The second removal finds nothing and fails. The fresh table below shows that the first one
  // also rewrote the file.
  EXPECT_TRUE(tables.RemoveMaterial("Metal"));
  EXPECT_FALSE(tables.RemoveMaterial("Metal"));
  ESceneSpecTables third;
  third.LoadMaterials();
  EXPECT_EQ(third.FindMaterial("Metal"), nullptr);
}

TEST_F(SceneMaterials, InsertRefusesATakenName) {
  tables.LoadMaterials();  // no file: empty
  EMaterial* wood = new EMaterial();
  wood->name = "Wood";
  EXPECT_EQ(tables.InsertMaterial(wood), wood);
  EMaterial other;
  other.name = "WOOD";
  // The refused material is a local, so the table must not keep a pointer to it.
  EXPECT_EQ(tables.InsertMaterial(&other), nullptr);
  EXPECT_EQ(tables.FindMaterial("wood"), wood);
}

TEST_F(SceneMaterials, RefileOntoATakenNameKeepsTheOldKey) {
  PutMaterials(
      "<material name=\"Wood\" combustion=\"1\"/><material name=\"Metal\" combustion=\"2\"/>");
  tables.LoadMaterials();
  EMaterial* wood = tables.FindMaterial("Wood");
  ASSERT_NE(wood, nullptr);

  // The name is changed first and the material refiled after; until then the table still holds it
  // under Wood.
  wood->name = "Oak";
  EXPECT_TRUE(tables.RefileMaterial(wood));
  EXPECT_EQ(tables.FindMaterial("Oak"), wood);
  EXPECT_EQ(tables.FindMaterial("Wood"), nullptr);

  wood->name = "metal";
  // "metal" collides with Metal, so the entry stays under Oak and the name is set back to match
  // its key.
  EXPECT_FALSE(tables.RefileMaterial(wood));
  EXPECT_EQ(tables.FindMaterial("Oak"), wood);
  EXPECT_EQ(wood->name, "Oak");
  EXPECT_FLOAT_EQ(tables.FindMaterial("Metal")->combustion, 2.0f);
  // Standard, Oak and Metal: the refused refile neither lost nor doubled an entry.
  EXPECT_EQ(tables.GetMaterials().size(), 3u);

  EMaterial stranger;
  EXPECT_FALSE(tables.RefileMaterial(&stranger));
}

TEST_F(SceneMaterials, SaveThatCannotWriteReportsFailure) {
  PutMaterials("<material name=\"Wood\"/>");
  tables.LoadMaterials();
  const std::string specs = files.root + "/mods/demo/Specs";
  struct Case {
    const char* why;
    bool readOnlyFolder;
  };
  const Case cases[] = {{"the folder is read-only", true},
                        {"a folder holds the temporary name", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    files.console.lines.clear();
    if (c.readOnlyFolder) {
      if (geteuid() == 0) continue;  // permission bits do not stop root; the next case does
      std::filesystem::permissions(specs, std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::remove);
    } else {
      // A folder at this path cannot be opened as a file for writing, which makes the save fail
      // for root too.
      std::filesystem::create_directories(specs + "/materials.xml.tmp");
    }
    EXPECT_FALSE(tables.SaveMaterials());
    EXPECT_EQ(tables.AddMaterial("Glass") != nullptr, true);  // filed, though not saved
    // Two equal lines: one from SaveMaterials, one from the save inside AddMaterial.
    EXPECT_EQ(files.console.lines,
              (std::vector<std::string>(2, "?Could not save mod:Specs/materials.xml")));
    // Both obstacles are lifted before Glass is removed, because that removal saves again and has
    // to succeed. It also brings the file back to Standard and Wood, the two counted at the end.
    std::filesystem::permissions(specs, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(specs + "/materials.xml.tmp");
    EXPECT_TRUE(tables.RemoveMaterial("Glass"));
  }
  // What the file holds came from the saves that succeeded.
  ESceneSpecTables again;
  again.LoadMaterials();
  EXPECT_EQ(again.GetMaterials().size(), 2u);
}

}  // namespace
