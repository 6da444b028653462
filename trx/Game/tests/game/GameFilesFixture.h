// The Game's tests on the real file devices: a scratch folder as the
// program's folder with its local, base, mod and per-user save devices, and
// the Game's record written to and read from a file there.
#pragma once

#include "game/GameFakes.h"

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib_test/ConsoleVarScope.h"
#include "environment/sky/SkyVars.h"
#include "platform_test/ScratchDir.h"
#include "world/mapactors/EMissionConditions.h"
#include "world/serializer/ESerializer.h"

#include <memory>
#include <string>

namespace game_test {

class GameFilesFixture : public GameFixture {
 protected:
  void SetUp() override {
    BLResetFileSettings();
    BLGetFileSettings().execDir = (dir.Host() + "/").c_str();
    dir.MakeDirs("base");
    local = std::make_unique<FSDeviceLocal>();
    base = std::make_unique<BLFSDeviceBase>();
    mod = std::make_unique<BLFSDeviceMod>();
    save = std::make_unique<BLFSDeviceSave>();
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    GetMissionConditions()->Clear();
    save.reset();
    mod.reset();
    base.reset();
    local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
  }

  std::string RecordUrl() const { return "local:" + dir.Host("record.bin"); }
  // The Game's record alone, at a stream version.
  std::string WriteRecord(int version) {
    {
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(RecordUrl().c_str(), nullptr, 0));
      out.SetVersion(version);
      recordWritten = game->SerializeTo(out);
    }
    return dir.Read("record.bin");
  }
  bool ReadRecord(int version) {
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    if (!in.OpenRead(RecordUrl().c_str(), &header, &size)) return false;
    delete[] header;
    in.SetVersion(version);
    return game->SerializeFrom(in);
  }

  test_support::ScratchDir dir;
  std::unique_ptr<FSDeviceLocal> local;
  std::unique_ptr<BLFSDeviceBase> base;
  std::unique_ptr<BLFSDeviceMod> mod;
  std::unique_ptr<BLFSDeviceSave> save;
  bool recordWritten = false;
  baselib_test::ConsoleVarScope shadowObject_{tx_shadow_object, 64.0f};
  baselib_test::ConsoleVarScope shadowTerrain_{tx_shadow_terrain, 128.0f};
};

}  // namespace game_test
