// Models in a zip package that the base library's file system mounts: the
// engine reads them through whatever stream manager is current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71_test/ModelFixture.h"
#include "ostbase71_test/ZipTestSupport.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/filesys/VFileWrapperStreamManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"
#include "ostra71_test/EngineFixture.h"

namespace {

// Packs built models into a zip in a scratch directory, mounts that directory and loads models and
// an animation set by paths that run through the package. The fixture mounts first, makes its own
// stream manager current and then starts the engine; it stops the engine before it puts the old
// manager back and unmounts. Texts from the engine's error callback gather in one list, so the
// tests check both what loads and how often a failed load reports.
std::string Built(const char* file) {
  const std::vector<unsigned char> b = ostra_test::ReadBuiltModel(file);
  return std::string(b.begin(), b.end());
}

class ZipModels : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    // The first half of a real model: the member unpacks as the zip describes it, but the model
    // data inside ends too early.
    std::string cut = Built("box.o3o");
    cut.resize(cut.size() / 2);
    dir_.Write("data/pack.zip",
               ziptest::MakeZip({{"Models/box.o3o", Built("box.o3o")},
                                 {"Models/person.o3o", Built("person.o3o"), false},
                                 {"Models/cut.o3o", cut},
                                 {"Models/Persons/adult_anim.glb", Built("adult_anim.glb")}}));
    ASSERT_EQ(VFileSystemManager::Init(dir_.Win("data").c_str()), 1);
    previous_ = Ostbase_GetFileStreamManager();
    // A reference of our own on the outgoing manager keeps it alive while the wrapper is current,
    // so that TearDown can put it back.
    previous_->AddRef();
    wrapper_->AddRef();
    Ostbase_SetFileStreamManager(wrapper_);
    EngineTest::SetUp();
    Ostra::Error.AddCallback(&Collect, this);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Ostbase_SetFileStreamManager(previous_);
    previous_->Release();
    wrapper_->Release();
    VFileSystemManager::DeInit();
  }
  static int Collect(const char* text, int, void* user) {
    static_cast<ZipModels*>(user)->reports.emplace_back(text);
    return 0;
  }

  test_support::ScratchDir dir_;
  VFileWrapperStreamManager* wrapper_ = new VFileWrapperStreamManager;
  IVFileStreamManager* previous_ = nullptr;
  std::vector<std::string> reports;
};

TEST_F(ZipModels, ModelsAndAnimationSetsLoadFromAMountedPackage) {
  struct Case {
    const char* file;
    int numVertices;
  };
  const Case cases[] = {
      {"pack.zip\\Models\\box.o3o", 8},
      {"pack.zip\\models\\PERSON.O3O", 40},  // a stored member, found without case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OstBaseEntity_cl* e =
        Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, c.file);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetModel()->GetNumOfVertices(), c.numVertices);
    // The name comes back as the caller spelled it, PERSON.O3O included, not as the package spells
    // its member.
    EXPECT_STREQ(e->GetModel()->GetModelFileName(), c.file);
  }
  OstSkeletalAnimationSet_cl* set =
      OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet("pack.zip\\Models\\Persons\\adult_anim");
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->IsCompatibleWith(Ostra::Game.GetEntity(1)->GetModel()));
  set->Release();
  EXPECT_TRUE(reports.empty());
}

TEST_F(ZipModels, ADamagedOrMissingMemberGivesNoModelAndOneReport) {
  for (const char* file : {"pack.zip\\Models\\cut.o3o", "pack.zip\\Models\\none.o3o"}) {
    SCOPED_TRACE(file);
    // Cleared for each file, so the size check below counts the reports of one load.
    reports.clear();
    EXPECT_EQ(Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, file), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(file), std::string::npos) << reports[0];
  }
  // A load that fails part way through must not leave its model interface behind.
  EXPECT_EQ(Ostra::Game.CountModelInterfaces(), 0);
}

}  // namespace
