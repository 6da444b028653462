#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/load/LoadManager.h"
#include "baselib/system/BLClock.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"
#include "framework/actions/ActionDispatcher.h"
#include "framework/game/GameFramework.h"
#include "framework/lightgrid/EMapGrid.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "gfx_test/BaseDataFolder.h"
#include "gfx_test/TestPictures.h"
#include "ostra71/render/OstScreenMask.h"
#include "ostra71_test/ModelFixture.h"
#include "baselib_test/RecordingConsole.h"

namespace {

using test_support::RecordingConsole;

// A clock the test moves by hand, in milliseconds.
class ManualClock : public BLClock {
 public:
  uint64_t GetCounter() const override { return now; }
  uint64_t GetFrequency() const override { return 1000; }
  uint64_t now = 1000;
};

// The loading screen: at each update the task the sequence is at, the
// task's progress, and whether the bitmaps were reloaded by then (the free
// bitmap is gone).
class RecordingDisplay : public LoadDisplay {
 public:
  void Begin() override {}
  void Update(LoadSequence* sequence) override {
    LoadTaskInfo* task = sequence->GetCurrentTask();
    const bool reloaded = BitmapManager::GetInstance()->GetNumFree() == 0;
    steps.push_back(std::string(task ? "at ID_LOAD_MAP " : "done ") +
                    std::to_string(GameFramework::GetLoadMapTask().GetProgress()) +
                    (reloaded ? " reloaded" : " not reloaded"));
  }
  void End() override {}
  std::vector<std::string> steps;
};

class Framework : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    files_->files["logo.dds"] = gfx_test::Dds24(16, 8, 100);
    ModelTest::SetUp();
    BLSetConsole(&console);
    BLTimerManager::CreateInstance(&clock);
    LoadProgressNotifier::CreateInstance();
  }
  void TearDown() override {
    GameFramework::Destroy();
    LoadProgressNotifier::DestroyInstance();
    BitmapManager::DestroyInstance();
    BLSetConsole(nullptr);
    ModelTest::TearDown();
  }

  RecordingConsole console;
  // Kept for the binary's life: the framework's timer stays until exit.
  static inline ManualClock clock;
};

TEST_F(Framework, InitRegistersTheLoadCallbackAndMakesTheTimerGridAndDispatcher) {
  ASSERT_TRUE(GameFramework::Init());
  EXPECT_EQ(console.Count("Init GameFramework..."), 1);
  EXPECT_EQ(LoadProgressNotifier::GetInstance()->GetMask(&GameFramework::OnLoadEvent), 14);
  ASSERT_NE(GameFramework::GetTimer(), nullptr);
  EXPECT_EQ(GameFramework::GetTimer()->GetResolution(), 1000);
  EXPECT_NE(EMapGrid::Existing(), nullptr);
  EXPECT_NE(ActionDispatcher::Existing(), nullptr);

  // The per-frame callback takes the timer's ticks of the frame (counted
  // from now: the timer stays from an earlier test).
  BLTimer* timer = GameFramework::GetTimer();
  BLTimerManager::GetInstance()->Update();
  timer->UpdateDelta();
  clock.now += 250;
  BLTimerManager::GetInstance()->Update();
  UpdateChain::GetInstance()->Run();
  EXPECT_EQ(timer->GetDeltaTicks(), 250);

  GameFramework::Destroy();
  EXPECT_EQ(console.Count("Destroy GameFramework..."), 1);
  // The callback is gone: the next frame's ticks are not taken.
  clock.now += 100;
  BLTimerManager::GetInstance()->Update();
  UpdateChain::GetInstance()->Run();
  EXPECT_EQ(timer->GetDeltaTicks(), 250);
  // A second start keeps the one timer.
  ASSERT_TRUE(GameFramework::Init());
  EXPECT_EQ(GameFramework::GetTimer(), timer);
}

TEST_F(Framework, TheShutDownFreesTheGridCells) {
  gfx_test::BaseDataFolder folder;
  folder.Make("framework");
  {
    // A grid file of one cell of 100 for the box (0, 0, 0)..(100, 100, 100).
    std::ofstream out(folder.Root() + "/base/m.grid", std::ios::binary);
    const float cell = 100.0f;
    const int32_t version = 2;
    out.write(reinterpret_cast<const char*>(&version), 4);
    for (int n = 0; n < 3; ++n) out.write(reinterpret_cast<const char*>(&cell), 4);
    out.write("0123456789", 10);
  }
  ASSERT_TRUE(GameFramework::Init());
  EMapGrid* grid = EMapGrid::GetInstance();
  ASSERT_TRUE(grid->Load("base:m", OstVector_cl(0, 0, 0), OstVector_cl(100, 100, 100)));
  ASSERT_TRUE(grid->HasCells());
  GameFramework::Destroy();
  EXPECT_FALSE(grid->HasCells());
  EXPECT_EQ(EMapGrid::Existing(), grid);  // the object stays
  folder.Remove();
}

TEST_F(Framework, OneCallOfAllThreeEventsReloadsBeginsSetsHalfAndEndsInThatOrder) {
  ASSERT_TRUE(GameFramework::Init());
  // A released bitmap waits in the free list until the reload deletes it.
  Bitmap* b = BitmapManager::GetInstance()->GetBitmap("logo", Bitmap::kKindPlain, OST_MASK_ALPHA);
  ASSERT_NE(b, nullptr);
  b->AddRef();
  b->Release();
  ASSERT_EQ(BitmapManager::GetInstance()->GetNumFree(), 1);

  LoadSequence sequence;
  sequence.AddTask(u"ID_LOAD_MAP");
  RecordingDisplay display;
  sequence.Start(&display);
  display.steps.clear();
  float percent = 50.0f;
  LoadProgressNotifier::GetInstance()->Notify(2 | 4 | 8, &percent);
  sequence.Stop();

  const std::vector<std::string> expected = {"at ID_LOAD_MAP 0.000000 reloaded",
                                             "at ID_LOAD_MAP 0.500000 reloaded",
                                             "done 1.000000 reloaded"};
  EXPECT_EQ(display.steps, expected);
}

TEST_F(Framework, WithoutASequenceTheEventsChangeNothing) {
  ASSERT_TRUE(GameFramework::Init());
  float percent = 50.0f;
  GameFramework::OnLoadEvent(4, &percent);
  EXPECT_EQ(GameFramework::GetLoadMapTask().GetProgress(), 1.0f);
  GameFramework::OnLoadEvent(4, nullptr);  // progress without data is ignored
}

}  // namespace
