/*
 * Checks the mixer's console variables, its set-up and restart, the names of speaker
 * configurations and the listener's axes against a sound output that the tests can steer and
 * query. A test that needs sound makes an AudioScene first and then calls Audio::Initialize, so
 * the scene can catch what the start prints. The variables live in one registry, so a test that
 * changes a_mixfrequency puts 22050 back before it ends. Failures are recognised by the exact line
 * they print.
 */
#include "audio/mixer/AEnvironment.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AManager.h"
#include "audio/helper/Audio.h"
#include "audio_test/AudioScene.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsoleVar.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioScene;

// A missing name is recorded as a failure, but null still goes back to the caller: ASSERT_NE
// cannot be used in a function that returns a value.
BLConsoleVar* Var(const char* name) {
  BLConsoleVar* var = BLConsoleVarRegistry::GetInstance()->Find(name);
  EXPECT_NE(var, nullptr) << name;
  return var;
}

const char kHint[] = "a_mixfrequency: Use 'restartaudio' to make the change take effect.\n";

TEST(Mixer, TheVariablesHaveTheirDefaultsAndFlags) {
  struct VarCase {
    const char* name;
    const char* value;
    int flags;
  };
  const VarCase cases[] = {
      {"a_mixchannels", "2", BLConsoleVar::kPersistent},
      {"a_mixfrequency", "22050", BLConsoleVar::kPersistent},
      {"a_mixbitrate", "16", BLConsoleVar::kPersistent},
      // Every start of the mixer sets it.
      {"a_mixspeakercfg", nullptr, BLConsoleVar::kReadOnly},
  };
  for (const VarCase& c : cases) {
    SCOPED_TRACE(c.name);
    BLConsoleVar* var = Var(c.name);
    ASSERT_NE(var, nullptr);
    // A null value skips the comparison, because EXPECT_STREQ would take it as a demand for a null
    // string.
    if (c.value != nullptr) {
      EXPECT_STREQ(var->GetString(), c.value);
    }
    // The flags are compared as a whole, so an extra flag fails the test as well as a missing one.
    EXPECT_EQ(var->GetFlags(), c.flags);
  }
}

// Audio::Initialize is not called here. The change is accepted without a hint, reloadsamples
// fails, restartaudio still reports success, and CreateSample gives null without printing a line.
TEST(Mixer, WhileDownNothingReactsToTheMixVariables) {
  AudioScene scene;
  BLConsoleVar* frequency = Var("a_mixfrequency");
  ASSERT_TRUE(frequency->SetInt(44100));
  EXPECT_TRUE(scene.console.lines.empty());
  frequency->SetInt(22050);
  EXPECT_FALSE(BLCommandRegistry::GetInstance()->Execute("reloadsamples"));
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("restartaudio"));
  EXPECT_EQ(
      AManager::GetInstance()->CreateSample(BLString(scene.WriteTone("a.wav", 100).c_str()), 16),
      nullptr);
  EXPECT_TRUE(scene.console.lines.empty());
}

TEST(Mixer, WhileUpAChangePrintsTheHintOnceWithoutLoggingIt) {
  AudioScene scene;
  ASSERT_TRUE(Audio::Initialize());
  BLConsoleVar* frequency = Var("a_mixfrequency");
  // Whatever the start printed is dropped, so the count below sees the change alone.
  scene.console.lines.clear();
  ASSERT_TRUE(frequency->SetInt(44100));
  EXPECT_EQ(scene.console.Count(kHint), 1);
  // The hint contains the word restartaudio, so finding it in the log would mean the hint had been
  // logged too.
  EXPECT_EQ(scene.log.Text().find("restartaudio"), std::string::npos);
  // restartaudio applies it.
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("restartaudio"));
  // The rate is read from the device and not from the variable, which already held 44100 before
  // the restart.
  EXPECT_EQ(platform::GetSoundOutputFormat(AMixer::GetInstance()->GetDevice()).samplesPerSecond,
            44100);
  // A refused format fails the set-up, not the command.
  frequency->SetInt(0);
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("restartaudio"));
  EXPECT_TRUE(scene.HasLine("?AMixer::SetupMixer(): SetFormat failed [0x80A10002]"));
  EXPECT_FALSE(AMixer::GetInstance()->SetupMixer());
  // The set-up reads the variable again, so a valid rate has to be back before SetupMixer can
  // succeed.
  frequency->SetInt(22050);
  EXPECT_TRUE(AMixer::GetInstance()->SetupMixer());
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("reloadsamples"));
}

// The low byte selects the kind and the bits from 16 up hold the stereo angle. 4 | 20 << 16 is
// 0x140004: kind 4, angle 20, "stereo-wide". Angles 0 and 30 both give plain "stereo", and 0x100
// has a low byte of 0, so it is named like 0.
TEST(Mixer, SpeakerConfigurationNames) {
  struct SpeakerCase {
    uint32_t config;
    const char* name;
  };
  const SpeakerCase cases[] = {
      {0, "directout"},
      {1, "headphones"},
      {2, "singlespeaker"},
      {3, "quadrophonic"},
      {4 | 5 << 16, "stereo-min"},
      {4 | 10 << 16, "stereo-narrow"},
      {4 | 20 << 16, "stereo-wide"},
      {4 | 180 << 16, "stereo-max"},
      {4 | 30 << 16, "stereo"},
      {4, "stereo"},
      {5, "surround"},
      {6, "5point1"},
      {7, "7point1"},
      {9, "unknown"},
      {0x100, "directout"},
  };
  for (const SpeakerCase& c : cases) {
    SCOPED_TRACE(c.config);
    EXPECT_STREQ(AMixer::SpeakerConfigName(c.config), c.name);
  }
}

TEST(Mixer, ReadSpeakerConfigStoresTheNameAndFailsOnlyWhenTheOutputCannotTell) {
  AudioScene scene;
  ASSERT_TRUE(Audio::Initialize());
  AMixer* mixer = AMixer::GetInstance();
  BLConsoleVar* name = Var("a_mixspeakercfg");
  EXPECT_STREQ(name->GetString(), "stereo");
  platform::SetSpeakerConfigAnswer(mixer->GetDevice(), platform::kSoundOk, 4 | 20 << 16);
  EXPECT_TRUE(mixer->ReadSpeakerConfig());
  EXPECT_STREQ(name->GetString(), "stereo-wide");
  // A kind without a name of its own is still a successful read and is stored as "unknown".
  platform::SetSpeakerConfigAnswer(mixer->GetDevice(), platform::kSoundOk, 9);
  EXPECT_TRUE(mixer->ReadSpeakerConfig());
  EXPECT_STREQ(name->GetString(), "unknown");
  // The answer carries 4, which would read as "stereo". The name staying "unknown" shows that a
  // failed query leaves the variable alone.
  platform::SetSpeakerConfigAnswer(mixer->GetDevice(), platform::kSoundErrUnsupported, 4);
  EXPECT_FALSE(mixer->ReadSpeakerConfig());
  EXPECT_STREQ(name->GetString(), "unknown");
}

// Three channels are refused, so Initialize returns false, yet IsInitialized is true afterwards. A
// caller therefore still has to call Destroy after a failed start.
TEST(Mixer, AnOutputThatCannotOpenFailsTheStartButCountsAsStarted) {
  AudioScene scene;
  platform::SoundOutput broken = AudioScene::LoopbackOutput();
  broken.channels = 3;
  AMixer::SetOutput(broken);
  EXPECT_FALSE(Audio::Initialize());
  EXPECT_TRUE(scene.HasLine("?AMixer::Initialize(): DirectSoundCreate8 failed [0x80A10002]"));
  EXPECT_TRUE(Audio::IsInitialized());
  EXPECT_FALSE(AMixer::GetInstance()->IsReady());
  Audio::Destroy();
  EXPECT_FALSE(Audio::IsInitialized());
  EXPECT_TRUE(scene.HasLine("Destroy Audio..."));
  EXPECT_EQ(AMixer::Existing(), nullptr);
}

TEST(Environment, TheListenerDefaultsComeBackInTheGamesAxes) {
  AudioScene scene;
  ASSERT_TRUE(Audio::Initialize());
  EXPECT_TRUE(scene.HasLine("Init Audio..."));
  AEnvironment* environment = AEnvironment::GetInstance();
  float f[3], t[3];
  ASSERT_TRUE(environment->GetOrientation(&f[0], &f[1], &f[2], &t[0], &t[1], &t[2]));
  // The listener looks along the game's y with z up.
  EXPECT_EQ(std::vector<float>(f, f + 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{0.0f, 0.0f, 1.0f}));
  platform::SoundListenerParams params;
  ASSERT_EQ(platform::GetSoundListener(AMixer::GetInstance()->GetDevice(), &params),
            platform::kSoundOk);
  EXPECT_FLOAT_EQ(params.distanceFactor, 0.02f);
  EXPECT_FLOAT_EQ(params.rolloffFactor, 10.0f);
  EXPECT_FLOAT_EQ(params.dopplerFactor, 1.0f);
  // The game's (x, y, z) is the output's (x, z, y).
  ASSERT_TRUE(environment->SetPosition(1.0f, 2.0f, 3.0f, true));
  ASSERT_EQ(platform::GetSoundListener(AMixer::GetInstance()->GetDevice(), &params),
            platform::kSoundOk);
  EXPECT_EQ(std::vector<float>(params.position, params.position + 3),
            (std::vector<float>{1.0f, 3.0f, 2.0f}));
  float p[3];
  ASSERT_TRUE(environment->GetPosition(&p[0], &p[1], &p[2]));
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
  // The last argument is false and no Commit follows, yet the getter already returns the new
  // velocity.
  ASSERT_TRUE(environment->SetVelocity(4.0f, 5.0f, 6.0f, false));
  ASSERT_TRUE(environment->GetVelocity(&p[0], &p[1], &p[2]));
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{4.0f, 5.0f, 6.0f}));
  // After Release the setters and Commit report failure, although the audio itself is still up.
  environment->Release();
  EXPECT_FALSE(environment->SetPosition(1.0f, 2.0f, 3.0f, true));
  EXPECT_FALSE(environment->Commit());
}

}  // namespace
