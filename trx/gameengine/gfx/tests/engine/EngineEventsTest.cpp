/*
 * Checks that engine reports go to the installed listener and are dropped when none is installed,
 * before and after.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gfx/engine/EngineEvents.h"
#include "gfx_test/RecordingListener.h"

namespace {

using Recorder = gfx_test::RecordingListener;

TEST(EngineEventsTest, ReportsReachTheInstalledListenerOnly) {
  GetEngineEventListener().OnLoadEvent(64, 0);  // dropped: nothing installed
  Recorder recorder;
  SetEngineEventListener(&recorder);
  GetEngineEventListener().OnScreenSize(1024, 768);
  GetEngineEventListener().OnLoadEvent(4, 50);
  // The recorder is a local object, so it must be uninstalled before it goes out of scope.
  SetEngineEventListener(nullptr);
  GetEngineEventListener().OnLoadEvent(8, 0);  // dropped again
  EXPECT_EQ(recorder.sizes, (std::vector<std::pair<int, int>>{{1024, 768}}));
  EXPECT_EQ(recorder.events, (std::vector<std::pair<int, int>>{{4, 50}}));
}

}  // namespace
