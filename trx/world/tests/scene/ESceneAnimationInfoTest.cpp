/*
 * Checks the table of animation records that the scene builds from the adult animation set and a
 * reference model, and the XML file that overrides and stores their mode and speed. The fixture
 * puts both model files into memory under the names the scene asks for and then starts the engine.
 * Each test loads the set and looks at the records, the saved file or the console lines. A failure
 * is arranged by removing or replacing a model in memory, or by blocking the file to be written.
 */
#include "world/scene/ESceneSpecTables.h"

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"
#include "ostra71_test/EngineFixture.h"
#include "scene/SpecFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, so the caller has to check for that.
std::vector<unsigned char> ReadDataFile(const std::string& relative) {
  std::ifstream in(std::string(TARVEX_BUILD_DATA_DIR) + "/" + relative, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// The engine running over the person models the model tool wrote into the
// build tree's data, under the names the scene loads them by.
class SceneAnimationInfo : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    // The models are in place before the engine starts. An empty one stops the setup here, so a
    // missing build step is reported by file name.
    for (const char* file :
         {"Models/Persons/adult_anim.glb", "Models/Persons/Fire Department/firefighternorm.O3O"}) {
      std::vector<unsigned char> bytes = ReadDataFile(std::string("base/") + file);
      ASSERT_FALSE(bytes.empty()) << file;
      models_->files[std::string("mod:") + file] = bytes;
    }
    EngineTest::SetUp();
  }

  struct Record {
    std::string name;
    int number, type;
    bool secondType;
    bool operator==(const Record& o) const {
      return name == o.name && number == o.number && type == o.type && secondType == o.secondType;
    }
  };
  // Copies the records in the table's own order, so comparing the result also checks the order and
  // the number of entries.
  std::vector<Record> Records() const {
    std::vector<Record> records;
    for (const auto& entry : tables.GetAnimationInfos()) {
      const EAnimationInfo& info = *entry.second;
      records.push_back({info.name.GetText(), info.number, info.sequenceType, info.secondType});
    }
    return records;
  }

  image_test::ScopedMemoryManager models_;
  world_test::SpecFiles files;
  ESceneSpecTables tables;
};

TEST_F(SceneAnimationInfo, OneRecordPerSequenceSkeletalFirst) {
  // Loading needs an entity of the reference model for a while. The count before and after shows
  // that it is removed again.
  const int entitiesBefore = Ostra::Game.CountModelInterfaces();
  ASSERT_TRUE(tables.LoadAdultAnimationSet());
  // Numbers run on across both kinds of sequence: the five of type 2 take 0 to 4, and the one of
  // type 1 continues with 5.
  EXPECT_EQ(Records(), (std::vector<Record>{
                           {"idle", 0, 2, false},
                           {"walk", 1, 2, false},
                           {"run", 2, 2, false},
                           {"crouch", 3, 2, false},
                           {"wave", 4, 2, false},
                           {"blink", 5, 1, true},
                       }));
  for (const auto& entry : tables.GetAnimationInfos()) {
    EXPECT_EQ(entry.second->mode, 1);
    EXPECT_FLOAT_EQ(entry.second->speed, 1.0f);
    EXPECT_EQ(entry.second->links[0], -1);
    EXPECT_EQ(entry.second->links[1], -1);
  }
  // The reference model's entity and model are gone again.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), entitiesBefore);
  EXPECT_TRUE(files.console.lines.empty());
  // Lookup by name ignores case. An empty name, or the number 6 just past the last record, gives
  // null.
  EXPECT_EQ(tables.FindAnimationInfo("CROUCH"), tables.GetAnimationInfo(3));
  EXPECT_EQ(tables.FindAnimationInfo(""), nullptr);
  EXPECT_EQ(tables.GetAnimationInfo(6), nullptr);
}

TEST_F(SceneAnimationInfo, FileSetsModeAndSpeedByNameOnlyWherePresent) {
  // Each entry covers one rule: a name in other case still matches, an absent attribute keeps its
  // default of 1, an unknown name adds no record, and an entry without a name changes nothing.
  files.Put("mods/demo/Specs/animationinfo.xml",
            "<animationinfo><adultset>"
            "<animation name=\"WALK\" mode=\"3\"/>"
            "<animation name=\"run\" speed=\"1.5\"/>"
            "<animation name=\"fly\" mode=\"9\" speed=\"9\"/>"
            "<animation mode=\"7\"/>"
            "</adultset></animationinfo>");
  ASSERT_TRUE(tables.LoadAdultAnimationSet());
  const EAnimationInfo* walk = tables.FindAnimationInfo("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->mode, 3);
  EXPECT_FLOAT_EQ(walk->speed, 1.0f);
  const EAnimationInfo* run = tables.FindAnimationInfo("run");
  EXPECT_EQ(run->mode, 1);
  EXPECT_FLOAT_EQ(run->speed, 1.5f);
  EXPECT_EQ(tables.GetAnimationInfos().size(), 6u);
  for (const auto& entry : tables.GetAnimationInfos()) {
    // The two records changed above are skipped. The others must still have the defaults, so a
    // stray 9 or 7 from the file would show here.
    if (entry.second == walk || entry.second == run) continue;
    EXPECT_EQ(entry.second->mode, 1) << entry.second->name.GetText();
    EXPECT_FLOAT_EQ(entry.second->speed, 1.0f);
  }
}

TEST_F(SceneAnimationInfo, SpeedIsSavedWithOneDecimalAndReadBack) {
  ASSERT_TRUE(tables.LoadAdultAnimationSet());
  // One decimal is kept, so 1.26 is written as 1.3. The rounded value is what a later load gets.
  tables.FindAnimationInfo("wave")->speed = 1.26f;
  tables.FindAnimationInfo("wave")->mode = 2;
  ASSERT_TRUE(tables.SaveAnimationInfo());
  const std::string saved = files.Get("mods/demo/Specs/animationinfo.xml");
  EXPECT_NE(saved.find("name=\"wave\" mode=\"2\" speed=\"1.3\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("name=\"idle\" mode=\"1\" speed=\"1.0\""), std::string::npos) << saved;
  EXPECT_LT(saved.find("\"idle\""), saved.find("\"blink\""));

  // A second table starts without the changes made above, so its values can only come from the
  // saved file.
  ESceneSpecTables again;
  ASSERT_TRUE(again.LoadAdultAnimationSet());
  EXPECT_FLOAT_EQ(again.FindAnimationInfo("wave")->speed, 1.3f);
  EXPECT_EQ(again.FindAnimationInfo("wave")->mode, 2);
}

TEST_F(SceneAnimationInfo, SaveThatCannotWriteReportsFailure) {
  ASSERT_TRUE(tables.LoadAdultAnimationSet());
  // A folder under the temporary file's name keeps that file from being created, which makes the
  // save fail without touching access rights.
  std::filesystem::create_directories(files.root + "/mods/demo/Specs/animationinfo.xml.tmp");
  EXPECT_FALSE(tables.SaveAnimationInfo());
  EXPECT_EQ(files.console.lines,
            (std::vector<std::string>{"?Could not save mod:/Specs/animationinfo.xml"}));
}

TEST_F(SceneAnimationInfo, MissingSetFileLeavesTheTableEmpty) {
  // Removes the set after the setup stored it, so only the animation file is missing and the
  // reference model is still there.
  models_->files.erase("mod:Models/Persons/adult_anim.glb");
  EXPECT_FALSE(tables.LoadAdultAnimationSet());
  EXPECT_EQ(files.console.lines, (std::vector<std::string>{"?Could not load adult animation set"}));
  EXPECT_TRUE(tables.GetAnimationInfos().empty());
  EXPECT_EQ(tables.GetAdultAnimationSet(), nullptr);
}

TEST_F(SceneAnimationInfo, SetIncompatibleWithTheReferenceModelLeavesTheTableEmpty) {
  // A set that moves a bone the reference model does not have.
  std::ifstream in(std::string(TARVEX_TEST_MODELS_DIR) + "/animal_anim.glb", std::ios::binary);
  models_->files["mod:Models/Persons/adult_anim.glb"] =
      std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  // The set itself loads, so the call returns true, unlike with a missing file. The mismatch shows
  // only in the console line and the empty table, so callers cannot rely on the result alone.
  ASSERT_TRUE(tables.LoadAdultAnimationSet());
  EXPECT_EQ(files.console.lines,
            (std::vector<std::string>{"?AdultAnimationSet incompatible with reference model in "
                                      "EScene::SetupAdultAnimationSet()"}));
  EXPECT_TRUE(tables.GetAnimationInfos().empty());
}

}  // namespace
