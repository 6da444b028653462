// What the audio tests share: the console's lines and the log recorded, a
// scratch folder reached through "local:" and holding a program folder with
// "base:" and "mod:" (the mod "demo"), XML read through the file system,
// the timer manager on a clock the
// test moves, and the mixer opening OpenAL's loopback device (22050 Hz,
// 16-bit stereo) instead of a sound card. Audio::Destroy runs at the end.
#pragma once

#include "audio/mixer/AMixer.h"
#include "audio/helper/Audio.h"
#include "audio_test/AudioFixtures.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/FakeClock.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"
#include "platform/Sound.h"
#include "platform_test/ScratchDir.h"
#include "platform_test/SoundLoopback.h"

#include <memory>
#include <string>
#include <vector>

namespace audio_test {

constexpr int kOutputRate = 22050;

class AudioScene {
 public:
  AudioScene() {
    BLSetFilePrint(Quiet);
    scratch.MakeDirs("base");
    scratch.MakeDirs("mods/demo");
    BLResetFileSettings();
    BLGetFileSettings().execDir = (scratch.Host() + "/").c_str();
    BLGetFileSettings().mod = "demo";
    m_local = std::make_unique<FSDeviceLocal>();
    m_base = std::make_unique<BLFSDeviceBase>();
    m_mod = std::make_unique<BLFSDeviceMod>();
    m_previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    BLTimerManager::DestroyInstance();
    BLTimerManager::CreateInstance(&clock);
    AMixer::SetOutput(LoopbackOutput());
  }
  ~AudioScene() {
    Audio::Destroy();
    AMixer::SetOutput(platform::SoundOutput());
    BLTimerManager::DestroyInstance();
    BLSetConsole(nullptr);
    XmlSetFileAccess(m_previousAccess);
    m_mod.reset();
    m_base.reset();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
    BLSetFilePrint(nullptr);
  }
  AudioScene(const AudioScene&) = delete;
  AudioScene& operator=(const AudioScene&) = delete;

  static platform::SoundOutput LoopbackOutput() {
    platform::SoundOutput output;
    output.loopback = true;
    output.samplesPerSecond = kOutputRate;
    output.channels = 2;
    return output;
  }

  // Writes bytes to the scratch folder and answers its virtual path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    scratch.Write(name, bytes);
    return Url(name);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }
  std::string Url(const std::string& name) const { return "local:" + scratch.Host(name); }
  // Writes bytes below the mod's folder and answers "mod:/relative".
  std::string WriteMod(const std::string& relative, const std::string& bytes) const {
    scratch.Write("mods/demo/" + relative, bytes);
    return "mod:/" + relative;
  }

  // A mono 16-bit WAVE file of a 1 kHz tone, frames long.
  std::string WriteTone(const std::string& name, int frames, int channels = 1) const {
    WavSpec spec;
    spec.channels = channels;
    spec.data = SinePcm16(channels, kOutputRate, frames, 1000.0);
    return Write(name, MakeWav(spec));
  }

  bool HasLine(const std::string& line) const { return console.Count(line) > 0; }

  // Renders frames of the mixer's loopback output.
  std::vector<int16_t> Render(int frames) const {
    return test_support::RenderFrames(AMixer::GetInstance()->GetDevice(), frames);
  }

  test_support::ScratchDir scratch;
  test_support::RecordingConsole console;
  FakeClock clock;
  test_support::LogCapture log;

 private:
  static void Quiet(const char*) {}

  std::unique_ptr<FSDeviceLocal> m_local;
  std::unique_ptr<BLFSDeviceBase> m_base;
  std::unique_ptr<BLFSDeviceMod> m_mod;
  XmlFileAccess* m_previousAccess = nullptr;
};

}  // namespace audio_test
