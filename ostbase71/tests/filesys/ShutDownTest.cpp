#include "ostbase71/filesys/VFileSystem.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "platform/Settings.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace shut_down_test {

namespace {

using M = VFileSystemManager;

VFile* g_lateFile = nullptr;

// Runs after the static objects that were made after it was registered are
// already destroyed, as a client's own shut-down at exit does.
void ShutDownAtExit() {
  M::CloseFile(g_lateFile);
  if (M::DeInit() != 1) std::_Exit(3);
}

// The file layer's tables are first used only after the exit handler is
// registered, so they would be destroyed before it runs if they were
// ordinary statics.
TEST(FileSystemShutDown, ClosingFilesFromAnExitHandlerIsSafe) {
  test_support::ScratchDir scratch;
  EXPECT_EXIT(
      {
        std::atexit(ShutDownAtExit);
        platform::SetSetting("files.drive.S", scratch.Host());
        if (M::Init("S:\\") != 1) std::_Exit(2);
        g_lateFile = M::OpenFile("late.txt", VFILE_CREATE | VFILE_WRITE);
        if (!g_lateFile) std::_Exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace shut_down_test
