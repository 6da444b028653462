/*
 * Checks which stream manager the engine's file layer uses and who holds references to it. The
 * first test swaps managers around a running engine and follows both reference counts through each
 * step. The second installs a manager that records its directories and reads back what the file
 * layer passed on. Both put the earlier manager back before dropping their own reference.
 */
#include <gtest/gtest.h>

#include <string>

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"

namespace {

using image_test::MemoryStreamManager;
using image_test::ScopedMemoryManager;

// A manager that keeps its data directories, or refuses them.
class DirectoryManager : public MemoryStreamManager {
 public:
  int GetNumDataDirectories() override { return 8; }
  bool SetDataDirectory(int index, const char* path) override {
    // The refusal comes before the write, so a refused call leaves the stored paths as they were.
    if (refuse || index < 0 || index >= 8) return false;
    dirs[index] = path ? path : "";
    return true;
  }
  const char* GetDataDirectory(int index) override {
    return index >= 0 && index < 8 ? dirs[index].c_str() : nullptr;
  }
  std::string dirs[8];
  bool refuse = false;
};

TEST(OstFile, EngineKeepsItsManagerWhileTheProgramInstallsItsOwn) {
  ScopedMemoryManager engineManager;  // current when the engine starts
  // Counts are compared with this base, so the references the test's own holder keeps don't
  // matter.
  const int base = engineManager->GetRefCount();
  ASSERT_TRUE(Ostra::Init(nullptr));
  EXPECT_EQ(engineManager->GetRefCount(), base + 1);

  IVFileStreamManager* kept = Ostra::File.GetManager();
  EXPECT_EQ(kept, engineManager.get());
  auto* program = new MemoryStreamManager;
  // The test's own reference; SetManager adds the second and drops it again when another manager
  // is installed.
  program->AddRef();
  program->files["base:Maps/empty.o3d"] = {1, 2, 3};
  Ostra::File.SetManager(program);
  EXPECT_EQ(program->GetRefCount(), 2);
  EXPECT_EQ(engineManager->GetRefCount(), base);  // the engine's own reference remains
  IVFileInStream* in = Ostra::File.GetManager()->Open("base:Maps/empty.o3d");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->GetSize(), 3);
  in->Close();

  Ostra::File.SetManager(nullptr);  // ignored
  EXPECT_EQ(Ostra::File.GetManager(), program);
  Ostra::File.SetManager(kept);
  EXPECT_EQ(program->GetRefCount(), 1);
  program->Release();
  Ostra::DeInit();
  EXPECT_EQ(engineManager->GetRefCount(), base);
}

TEST(OstFile, SetDataDirectoryFillsIndicesZeroAndOneAsGiven) {
  auto* manager = new DirectoryManager;
  manager->AddRef();
  IVFileStreamManager* previous = Ostra::File.GetManager();
  // Installing another manager releases the current one, so this reference keeps it alive until it
  // is put back.
  previous->AddRef();
  Ostra::File.SetManager(manager);

  EXPECT_TRUE(Ostra::File.SetDataDirectory("base:", "base:basedata\\"));
  EXPECT_EQ(manager->dirs[0], "base:");
  EXPECT_EQ(manager->dirs[1], "base:basedata\\");
  // The manager would store a null path as an empty string, so an unchanged index 1 shows that
  // null was not passed on.
  EXPECT_TRUE(Ostra::File.SetDataDirectory("mod:", nullptr));
  EXPECT_EQ(manager->dirs[0], "mod:");
  EXPECT_EQ(manager->dirs[1], "base:basedata\\");
  manager->refuse = true;
  EXPECT_FALSE(Ostra::File.SetDataDirectory("mod:", "base:basedata\\"));

  Ostra::File.SetManager(previous);
  previous->Release();
  manager->Release();
}

}  // namespace
