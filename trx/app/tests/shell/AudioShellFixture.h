// The shell tests that hear the program's audio: the mod "demo" in a
// scratch folder (its files written first, then StartAudio), the XML read
// from the file system, the audio started on OpenAL's loopback device and the
// program's scene made, which connects the seams.
#pragma once

#include "GameModes.h"
#include "ShellFixture.h"
#include "audio/helper/Audio.h"
#include "audio/mixer/AMixer.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "baselib/xml/XmlFileAccess.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace shell_test {

class AudioShellFixture : public ShellFixture {
 protected:
  // The mod's files are in the scratch folder by now.
  void StartAudio() {
    BLGetFileSettings().execDir = (scratch.Host() + "/").c_str();
    BLGetFileSettings().mod = "demo";
    mod = std::make_unique<BLFSDeviceMod>();
    previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    platform::SoundOutput output;
    output.loopback = true;
    AMixer::SetOutput(output);
    ASSERT_TRUE(Audio::Initialize());
    RemoveFake<GameScene>();
    RemoveFake<ASoundtrackPlayer>();
    CreateGameObjects();
  }
  void TearDown() override {
    ShellFixture::TearDown();
    Audio::Destroy();
    AMixer::SetOutput(platform::SoundOutput());
    XmlSetFileAccess(previousAccess);
    mod.reset();
  }

  test_support::ScratchDir scratch;
  std::unique_ptr<BLFSDeviceMod> mod;
  XmlFileAccess* previousAccess = nullptr;
};

}  // namespace shell_test
