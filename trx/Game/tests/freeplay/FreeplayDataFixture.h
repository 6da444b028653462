// What the free-play data tests share: the file devices over a data folder
// ("base:" is its base/), every document read through the file system, a
// recording console and the prototype manager rescanned over the folder.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/RecordingConsole.h"
#include "world/prototypes/EPrototypeManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace freeplay_test {

class DataFolderTest : public testing::Test {
 protected:
  // execDir: the folder holding base/, with a trailing slash. Creators the
  // prototypes need must be registered before.
  void UseDataFolder(const char* execDir) {
    BLResetFileSettings();
    BLGetFileSettings().execDir = execDir;
    local = std::make_unique<FSDeviceLocal>();
    base = std::make_unique<BLFSDeviceBase>();
    mod = std::make_unique<BLFSDeviceMod>();
    previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    EPrototypeManager::DestroyInstance();
    EPrototypeManager::GetInstance()->Rescan();
  }
  void TearDown() override {
    EPrototypeManager::DestroyInstance();
    mod.reset();
    base.reset();
    local.reset();
    BLFileSystem::DestroyInstance();
    XmlSetFileAccess(previousAccess);
    BLSetConsole(nullptr);
    BLResetFileSettings();
  }

  test_support::RecordingConsole console;

 private:
  std::unique_ptr<FSDeviceLocal> local;
  std::unique_ptr<BLFSDeviceBase> base;
  std::unique_ptr<BLFSDeviceMod> mod;
  XmlFileAccess* previousAccess = nullptr;
};

}  // namespace freeplay_test
