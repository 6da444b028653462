/*
 * Follows samples from loading to playback: when they share decoded data, how 3D moves take
 * effect, which files are refused, how lost buffers come back and what remains when the audio ends
 * first. AManager creates, counts and releases the samples, while slots and engine sounds hold on
 * to them. Many checks render the output and measure its loudness, so they prove what is heard and
 * not only what the state says.
 */
#include "audio/mixer/AEnvironment.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AGameSound.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio/helper/Audio.h"
#include "audio_test/AudioScene.h"

#include "ostra71/math/OstVector.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioScene;
using audio_test::MakeWav;
using audio_test::WavSpec;
using test_support::ChannelRms;
using test_support::StereoRms;

// Neither set contains ASC_FX, which would keep later samples of the same file from sharing the
// data.
constexpr int k2D = ASC_VOLUME;
constexpr int k3D = ASC_3D | ASC_VOLUME;

// Stands in for the wait between two restore tries, so a test can count the waits and spends no
// time on them.
int g_sleeps = 0;
void CountSleep(unsigned) {
  ++g_sleeps;
}

class SampleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Audio::Initialize());
    tone = scene.WriteTone("tone.wav", 2205);
    AManager::SetSleep(CountSleep);
    g_sleeps = 0;
  }
  void TearDown() override { AManager::SetSleep(nullptr); }

  ASample* Create(const std::string& file, int flags) {
    return AManager::GetInstance()->CreateSample(BLString(file.c_str()), flags);
  }
  // Loudness of the right channel over the left after the update.
  double RightOverLeft() {
    // The first 1024 frames are thrown away, so the change to the new position does not blur the
    // measurement. The left side counts as at least 1.0, which avoids a division by zero when it
    // is silent.
    scene.Render(1024);
    const std::vector<int16_t> out = scene.Render(2048);
    return ChannelRms(out, 2, 1) / std::max(1.0, ChannelRms(out, 2, 0));
  }

  AudioScene scene;
  std::string tone;
};

// A 2D sample can share the data of a 3D one, but not the other way round. The second name is
// written in capitals, so the file is also matched without regard to case.
TEST_F(SampleTest, SharingFollowsTheFileTheFlagsAndTheDimension) {
  struct ShareCase {
    const char* name;
    int first;
    int second;
    bool duplicate;
  };
  const ShareCase cases[] = {
      {"2D over 2D", k2D, k2D, true},
      {"3D over 2D decodes again", k2D, k3D, false},
      {"2D over 3D", k3D, k2D, true},
      {"3D over 3D", k3D, k3D, true},
      {"over an FX sample", k2D | ASC_FX, k2D, false},
  };
  int expectedId = 0;
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASample* first = Create(tone, c.first);
    ASample* second = Create(scene.Url("TONE.WAV"), c.second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Ids keep counting across the cases, from 1 to 10, and are not reused after a release.
    EXPECT_EQ(first->GetId(), ++expectedId);
    EXPECT_EQ(second->GetId(), ++expectedId);
    EXPECT_FALSE(first->IsDuplicate());
    EXPECT_EQ(second->IsDuplicate(), c.duplicate);
    EXPECT_EQ(second->Is3D(), (c.second & ASC_3D) != 0);
    // Both samples have to go before the next case, or its first sample would find one to share
    // with and be a duplicate itself. ReleaseSample also sets the caller's pointer to null.
    AManager::GetInstance()->ReleaseSample(first);
    AManager::GetInstance()->ReleaseSample(second);
    EXPECT_EQ(first, nullptr);
  }
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 0);
}

TEST_F(SampleTest, ADuplicatePlaysOnItsOwnAndOutlivesItsSource) {
  ASample* source = Create(tone, k2D);
  ASample* copy = Create(tone, k2D);
  ASSERT_TRUE(copy->IsDuplicate());
  ASSERT_TRUE(source->Play(true));
  ASSERT_TRUE(copy->Play(true));
  ASSERT_TRUE(copy->Stop());
  EXPECT_FALSE(copy->IsPlaying());
  EXPECT_TRUE(source->IsPlaying());
  // The copy plays again before its source is released, so the loudness measured at the end comes
  // from the copy alone.
  ASSERT_TRUE(copy->Resume());
  AManager::GetInstance()->ReleaseSample(source);
  EXPECT_TRUE(copy->IsPlaying());
  EXPECT_GT(StereoRms(scene.Render(2048)), 100.0);
}

TEST_F(SampleTest, ThreeDSamplesStartWithTheDefaultsAlsoWhenDuplicated) {
  // The first sample is not released, so the second round makes a duplicate of it. The duplicate
  // must get the same distances, cones and mode as a freshly decoded sample.
  for (int i = 0; i < 2; ++i) {
    ASample* sample = Create(tone, k3D);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->IsDuplicate(), i == 1);
    EXPECT_EQ(sample->Get3DMode(), 1);
    EXPECT_EQ(sample->GetMinDistance(), 1800.0f);
    EXPECT_EQ(sample->GetMaxDistance(), 2800.0f);
    platform::Sound3DParams params;
    ASSERT_EQ(platform::GetSound3DParams(sample->GetBuffer(), &params), platform::kSoundOk);
    EXPECT_EQ(params.insideConeAngle, 360);
    EXPECT_EQ(params.outsideConeAngle, 360);
    EXPECT_EQ(params.mode, platform::kSound3DNormal);
  }
}

// The last argument of the setters chooses: true takes effect at the next Audio::Update, false
// waits for the commit, which Update makes once about 0.2 s have passed. At 0.19 s the move to the
// left is not heard yet, at 0.21 s it is.
TEST_F(SampleTest, ADeferredMoveWaitsForTheCommitAndAnImmediateOneForTheNextUpdate) {
  ASample* sample = Create(tone, k3D);
  ASSERT_TRUE(sample->SetMinDistance(100.0f, false));
  ASSERT_TRUE(sample->SetPosition(100.0f, 0.0f, 0.0f, true));
  Audio::Update();
  ASSERT_TRUE(sample->Play(true));
  EXPECT_GT(RightOverLeft(), 2.0);
  // The game's x is the listener's right, as the default listener looks
  // along the game's y.
  ASSERT_TRUE(sample->SetPosition(-100.0f, 0.0f, 0.0f, false));
  scene.clock.AdvanceSeconds(0.19);
  Audio::Update();
  EXPECT_GT(RightOverLeft(), 2.0);
  scene.clock.AdvanceSeconds(0.02);
  Audio::Update();
  EXPECT_LT(RightOverLeft(), 0.5);
  ASSERT_TRUE(sample->SetPosition(100.0f, 0.0f, 0.0f, true));
  // Even an immediate move is not heard until Audio::Update runs. The clock does not have to
  // advance for it.
  EXPECT_LT(RightOverLeft(), 0.5);
  Audio::Update();
  EXPECT_GT(RightOverLeft(), 2.0);
  float x, y, z;
  sample->GetPosition(&x, &y, &z);
  EXPECT_EQ(x, 100.0f);
}

TEST_F(SampleTest, TheThreeDModes) {
  ASample* sample = Create(tone, k3D);
  // Mode 0 ties the sample to the listener; mode 2 ends that again.
  ASSERT_TRUE(sample->Set3DMode(0));
  EXPECT_TRUE(sample->FollowsListener());
  EXPECT_EQ(sample->Get3DMode(), 0);
  ASSERT_TRUE(sample->Set3DMode(2));
  EXPECT_FALSE(sample->FollowsListener());
  // This sample can share its data with the 3D one above, yet it refuses the 3D calls, since its
  // own flags decide.
  ASample* flat = Create(tone, k2D);
  EXPECT_FALSE(flat->Set3DMode(1));
  EXPECT_FALSE(flat->SetPosition(1.0f, 2.0f, 3.0f, false));
  // A sample made without ASC_VOLUME keeps its volume.
  ASample* fixed = Create(tone, ASC_NONE);
  EXPECT_FALSE(fixed->SetVolume(-100));
  EXPECT_TRUE(flat->SetVolume(-100));
  EXPECT_EQ(flat->GetVolume(), -100);
}

TEST_F(SampleTest, RefusedFilesNameTheirReason) {
  const std::string ogg = scene.Write("music.ogg", audio_test::MakeOgg(1, 22050, 2000, 440.0));
  EXPECT_EQ(Create(ogg, k2D), nullptr);
  EXPECT_TRUE(scene.HasLine("?AManager::CreateSample(): decoder supports streaming only for '" +
                            ogg + "'"));
  // No such file was written. The message about the decoder shows that the name is judged before
  // the file is opened.
  EXPECT_EQ(Create(scene.Url("x.mp3"), k2D), nullptr);
  EXPECT_TRUE(scene.HasLine("?AManager::CreateSample(): no decoder found for '" +
                            scene.Url("x.mp3") + "'"));
  EXPECT_EQ(Create(scene.Url("none.wav"), k2D), nullptr);
  EXPECT_TRUE(scene.HasLine("?AManager::CreateSample(): failed to decode file '" +
                            scene.Url("none.wav") + "'"));
  const std::string stereo = scene.WriteTone("stereo.wav", 100, 2);
  // A 3D buffer has to be mono, so the stereo file fails here but loads as a 2D sample below.
  EXPECT_EQ(Create(stereo, k3D), nullptr);
  EXPECT_TRUE(scene.HasLine("?AManager::CreateSample(): failed to create sound buffer for '" +
                            stereo + "'"));
  EXPECT_NE(Create(stereo, k2D), nullptr);
  // A declared size far beyond the file is not allocated.
  WavSpec huge;
  huge.data = "abcd";
  // The header claims 2147483632 bytes where the file holds 4.
  huge.declaredDataSize = 0x7FFFFFF0;
  const std::string big = scene.Write("big.wav", MakeWav(huge));
  EXPECT_EQ(Create(big, k2D), nullptr);
  EXPECT_TRUE(
      scene.HasLine("?AManager::SampleCreateBuffer(): CreateSoundBuffer failed [0x80A10004]"));
  EXPECT_TRUE(
      scene.HasLine("?AManager::CreateSample(): failed to create sound buffer for '" + big + "'"));
  // Only the stereo 2D sample is left; the refused ones leave no entry behind.
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 1);
}

TEST_F(SampleTest, WhatTheFileLacksIsSilence) {
  struct TailCase {
    const char* name;
    int bits;
    std::string data;
  };
  // Silence is 0x80 in 8-bit WAVE data, which is unsigned, and 0 in 16-bit data. Filling the
  // missing half with the wrong value would be heard as a jump between the two halves.
  const TailCase cases[] = {
      {"8-bit", 8, std::string(1000, '\x80')},
      {"16-bit", 16, std::string(2000, '\0')},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    WavSpec spec;
    spec.bitsPerSample = c.bits;
    spec.data = c.data;
    // The data chunk says twice what the file holds.
    spec.declaredDataSize = static_cast<int64_t>(c.data.size() * 2);
    ASample* sample = Create(scene.Write(std::string(c.name) + ".wav", MakeWav(spec)), k2D);
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->Play(true));
    EXPECT_LT(StereoRms(scene.Render(4096)), 1.0);
    AManager::GetInstance()->ReleaseSample(sample);
  }
}

TEST_F(SampleTest, ALostBufferIsRestoredOnPlayAndTheRestoreIsBounded) {
  ASample* sample = Create(tone, k2D);
  // The buffer refuses to be restored three times, so Play waits three times and then succeeds.
  // The loudness check shows that the sound data is back as well.
  platform::MarkSoundBufferLost(sample->GetBuffer(), 3);
  EXPECT_TRUE(sample->IsBufferLost());
  EXPECT_TRUE(sample->Play(false));
  EXPECT_EQ(g_sleeps, 3);
  EXPECT_GT(StereoRms(scene.Render(2048)), 100.0);
  platform::MarkSoundBufferLost(sample->GetBuffer(), 1000000);
  g_sleeps = 0;
  EXPECT_FALSE(sample->Play(false));
  // There is a wait between tries but none after the last, hence one less than the number of
  // tries.
  EXPECT_EQ(g_sleeps, AManager::kMaxRestoreTries - 1);
  EXPECT_TRUE(
      scene.HasLine("?AManager::SampleRestore(): couldn't restore buffer of '" + tone + "'"));
}

TEST_F(SampleTest, ReloadRefillsTheOriginalsAndShutdownEmptiesTheSlots) {
  ASoundSlot slot;
  ASoundSlot copy;
  ASSERT_TRUE(slot.Load(BLString(tone.c_str()), k2D));
  ASSERT_TRUE(copy.Load(BLString(tone.c_str()), k2D));
  EXPECT_TRUE(copy.GetSample()->IsDuplicate());
  AManager::GetInstance()->ReloadSamples();
  ASSERT_TRUE(slot.GetSample()->Play(true));
  EXPECT_GT(StereoRms(scene.Render(2048)), 100.0);
  // Loading again replaces the slot's sample.
  ASSERT_TRUE(copy.Load(BLString(tone.c_str()), k3D));
  // The slot gave up its old sample, so the count stays at 2 and does not rise to 3.
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 2);
  // A failed load leaves the slot empty; the sample it held before is gone too.
  EXPECT_FALSE(copy.Load(BLString(scene.Url("none.wav").c_str()), k2D));
  EXPECT_EQ(copy.GetSample(), nullptr);
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 1);
  // The end of the audio clears the slot's pointer, so the Release that follows finds nothing to
  // give back.
  Audio::Destroy();
  EXPECT_EQ(slot.GetSample(), nullptr);
  slot.Release();
}

}  // namespace

namespace {

TEST_F(SampleTest, AnEngineSoundIsASampleInASlotOfItsOwn) {
  // The caller owns the returned sound and deletes it. A file that cannot be loaded gives null, as
  // checked below.
  GameSound* sound = LoadGameSound(tone.c_str(), GAME_ENTITY_SOUND_FLAGS);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 1);
  sound->SetRolloff(10.0f, 20.0f);
  sound->SetPosition(OstVector_cl(1.0f, 2.0f, 3.0f));
  sound->Play(true);
  EXPECT_TRUE(sound->IsPlaying());
  sound->Stop();
  EXPECT_FALSE(sound->IsPlaying());
  EXPECT_EQ(LoadGameSound(scene.Url("none.wav").c_str(), GAME_ENTITY_SOUND_FLAGS), nullptr);
  // A sound that outlives the audio does nothing.
  Audio::Destroy();
  sound->Play(true);
  EXPECT_FALSE(sound->IsPlaying());
  // Deleting the sound has to work after the audio and its samples are gone.
  delete sound;
}

}  // namespace
