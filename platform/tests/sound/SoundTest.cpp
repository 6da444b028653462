#include "platform/Sound.h"
#include "platform_test/SoundLoopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace platform;

constexpr int kRate = 22050;
// Frames rendered before measuring, so that OpenAL's gain ramps have settled.
constexpr int kSettleFrames = 1024;
constexpr int kMeasureFrames = 4410;

struct DeviceCloser {
  void operator()(SoundDevice* device) const { CloseSoundDevice(device); }
};

class SoundLoopbackTest : public testing::Test {
 protected:
  void SetUp() override {
    SoundOutput output;
    output.loopback = true;
    output.samplesPerSecond = kRate;
    output.channels = 2;
    uint32_t result = 0;
    device_.reset(OpenSoundDevice(output, &result));
    ASSERT_NE(device_, nullptr) << std::hex << result;
  }

  // A mono 16-bit buffer holding a 1 kHz tone of a tenth of a second.
  SoundBuffer* ToneBuffer(uint32_t caps) {
    const std::vector<int16_t> tone = test_support::SineTone(kRate / 10, kRate, 1000.0);
    SoundBuffer* buffer = nullptr;
    const SoundFormat format{1, kRate, 16};
    EXPECT_EQ(
        CreateSoundBuffer(device_.get(), format, static_cast<int>(tone.size() * 2), caps, &buffer),
        kSoundOk);
    if (buffer == nullptr) return nullptr;
    void* data = nullptr;
    int bytes = 0;
    EXPECT_EQ(LockSoundBuffer(buffer, &data, &bytes), kSoundOk);
    std::memcpy(data, tone.data(), static_cast<size_t>(bytes));
    EXPECT_EQ(UnlockSoundBuffer(buffer), kSoundOk);
    return buffer;
  }

  std::vector<int16_t> Measure() {
    test_support::RenderFrames(device_.get(), kSettleFrames);
    return test_support::RenderFrames(device_.get(), kMeasureFrames);
  }

  // The RMS of a looping buffer heard alone.
  double HeardAlone(SoundBuffer* buffer) {
    EXPECT_EQ(PlaySoundBuffer(buffer, true), kSoundOk);
    const double rms = test_support::StereoRms(Measure());
    StopSoundBuffer(buffer);
    return rms;
  }

  std::unique_ptr<SoundDevice, DeviceCloser> device_;
};

TEST_F(SoundLoopbackTest, VolumeIsHundredthsOfDecibels) {
  SoundBuffer* full = ToneBuffer(kSoundCapsVolume);
  SoundBuffer* quieter = ToneBuffer(kSoundCapsVolume);
  ASSERT_EQ(SetSoundVolume(quieter, -600), kSoundOk);
  const double a = HeardAlone(full);
  const double b = HeardAlone(quieter);
  ASSERT_GT(a, 100.0);
  EXPECT_NEAR(b / a, 0.501, 0.01);
}

TEST_F(SoundLoopbackTest, DistanceAttenuationIsInverseFromTheMinimumWithTheListenersRolloff) {
  SoundListenerParams listener;
  listener.rolloffFactor = 10.0f;
  ASSERT_EQ(SetSoundListener(device_.get(), listener, false), kSoundOk);
  SoundBuffer* buffer = ToneBuffer(kSoundCaps3D);
  Sound3DParams params;
  params.minDistance = 1800.0f;
  params.maxDistance = 100000.0f;
  params.position[2] = 1800.0f;
  ASSERT_EQ(SetSound3DParams(buffer, params, false), kSoundOk);
  const double atMinimum = HeardAlone(buffer);
  ASSERT_EQ(SetSound3DPosition(buffer, 0.0f, 0.0f, 3600.0f, false), kSoundOk);
  const double twiceAsFar = HeardAlone(buffer);
  ASSERT_GT(atMinimum, 100.0);
  EXPECT_NEAR(twiceAsFar / atMinimum, 1.0 / 11.0, 0.02 / 11.0);
  // Beyond the maximum nothing gets quieter.
  ASSERT_EQ(SetSound3DMaxDistance(buffer, 3600.0f, false), kSoundOk);
  ASSERT_EQ(SetSound3DPosition(buffer, 0.0f, 0.0f, 7200.0f, false), kSoundOk);
  EXPECT_NEAR(HeardAlone(buffer) / atMinimum, 1.0 / 11.0, 0.02 / 11.0);
}

TEST_F(SoundLoopbackTest, ASourceOnTheListenersRightIsLouderOnTheRight) {
  SoundBuffer* buffer = ToneBuffer(kSoundCaps3D);
  Sound3DParams params;
  params.minDistance = 100.0f;
  params.position[0] = 100.0f;
  ASSERT_EQ(SetSound3DParams(buffer, params, false), kSoundOk);
  ASSERT_EQ(PlaySoundBuffer(buffer, true), kSoundOk);
  const std::vector<int16_t> out = Measure();
  EXPECT_GT(test_support::ChannelRms(out, 2, 1), 2.0 * test_support::ChannelRms(out, 2, 0));
}

TEST_F(SoundLoopbackTest, DeferredChangesWaitForTheCommit) {
  SoundBuffer* buffer = ToneBuffer(kSoundCaps3D);
  Sound3DParams params;
  params.minDistance = 100.0f;
  params.position[0] = 100.0f;
  ASSERT_EQ(SetSound3DParams(buffer, params, false), kSoundOk);
  ASSERT_EQ(SetSound3DPosition(buffer, -100.0f, 0.0f, 0.0f, true), kSoundOk);
  Sound3DParams staged;
  ASSERT_EQ(GetSound3DParams(buffer, &staged), kSoundOk);
  EXPECT_EQ(staged.position[0], -100.0f);
  ASSERT_EQ(PlaySoundBuffer(buffer, true), kSoundOk);
  std::vector<int16_t> out = Measure();
  EXPECT_GT(test_support::ChannelRms(out, 2, 1), test_support::ChannelRms(out, 2, 0));
  ASSERT_EQ(CommitSoundSettings(device_.get()), kSoundOk);
  out = Measure();
  EXPECT_GT(test_support::ChannelRms(out, 2, 0), test_support::ChannelRms(out, 2, 1));
}

TEST_F(SoundLoopbackTest, ADuplicateSharesTheMemoryButPlaysOnItsOwn) {
  SoundBuffer* source = ToneBuffer(0);
  SoundBuffer* copy = nullptr;
  ASSERT_EQ(DuplicateSoundBuffer(source, 0, &copy), kSoundOk);
  ASSERT_EQ(PlaySoundBuffer(source, true), kSoundOk);
  ASSERT_EQ(PlaySoundBuffer(copy, true), kSoundOk);
  ASSERT_EQ(StopSoundBuffer(source), kSoundOk);
  uint32_t status = 0;
  ASSERT_EQ(GetSoundStatus(copy, &status), kSoundOk);
  EXPECT_EQ(status, kSoundStatusPlaying | kSoundStatusLooping);
  ASSERT_EQ(GetSoundStatus(source, &status), kSoundOk);
  EXPECT_EQ(status, 0u);
  ReleaseSoundBuffer(source);
  ASSERT_EQ(GetSoundStatus(copy, &status), kSoundOk);
  EXPECT_EQ(status & kSoundStatusPlaying, kSoundStatusPlaying);
  EXPECT_GT(test_support::StereoRms(Measure()), 100.0);
}

TEST_F(SoundLoopbackTest, StopKeepsThePositionAndAOneShotEnds) {
  SoundBuffer* buffer = ToneBuffer(0);
  ASSERT_EQ(PlaySoundBuffer(buffer, false), kSoundOk);
  test_support::RenderFrames(device_.get(), 1000);
  ASSERT_EQ(StopSoundBuffer(buffer), kSoundOk);
  int position = 0;
  ASSERT_EQ(GetSoundPlayPosition(buffer, &position), kSoundOk);
  EXPECT_GT(position, 0);
  test_support::RenderFrames(device_.get(), 1000);
  int later = 0;
  ASSERT_EQ(GetSoundPlayPosition(buffer, &later), kSoundOk);
  EXPECT_EQ(later, position);
  ASSERT_EQ(PlaySoundBuffer(buffer, false), kSoundOk);
  test_support::RenderFrames(device_.get(), kRate / 10);
  uint32_t status = 1;
  ASSERT_EQ(GetSoundStatus(buffer, &status), kSoundOk);
  EXPECT_EQ(status, 0u);
}

TEST_F(SoundLoopbackTest, RefusalsHaveTheirCodes) {
  SoundBuffer* buffer = nullptr;
  EXPECT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{2, kRate, 16}, 400, kSoundCaps3D, &buffer),
            kSoundErrInvalidParam);
  EXPECT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{1, kRate, 16}, kSoundMaxBufferBytes + 2, 0,
                              &buffer),
            kSoundErrOutOfMemory);
  EXPECT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{0, kRate, 16}, 400, 0, &buffer),
            kSoundErrInvalidParam);
  EXPECT_EQ(buffer, nullptr);
  SoundBuffer* plain = ToneBuffer(0);
  EXPECT_EQ(SetSoundVolume(plain, -100), kSoundErrNoControl);
  EXPECT_EQ(SetSoundFrequency(plain, 11025), kSoundErrNoControl);
  EXPECT_EQ(SetSound3DPosition(plain, 1.0f, 2.0f, 3.0f, false), kSoundErrNoControl);
  SoundBuffer* stereo = nullptr;
  ASSERT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{2, kRate, 16}, 400, 0, &stereo), kSoundOk);
  EXPECT_EQ(DuplicateSoundBuffer(stereo, kSoundCaps3D, &buffer), kSoundErrInvalidParam);
  EXPECT_EQ(SetSoundOutputFormat(device_.get(), SoundFormat{2, 0, 16}), kSoundErrInvalidParam);
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  EXPECT_EQ(SetSoundListenerOrientation(device_.get(), zero, up, false), kSoundErrInvalidParam);
}

TEST_F(SoundLoopbackTest, ALostBufferPlaysAgainOnlyAfterARestore) {
  SoundBuffer* buffer = ToneBuffer(0);
  MarkSoundBufferLost(buffer, 2);
  uint32_t status = 0;
  ASSERT_EQ(GetSoundStatus(buffer, &status), kSoundOk);
  EXPECT_EQ(status, kSoundStatusLost);
  EXPECT_EQ(PlaySoundBuffer(buffer, false), kSoundErrBufferLost);
  EXPECT_EQ(RestoreSoundBuffer(buffer), kSoundErrBufferLost);
  EXPECT_EQ(RestoreSoundBuffer(buffer), kSoundErrBufferLost);
  EXPECT_EQ(RestoreSoundBuffer(buffer), kSoundOk);
  EXPECT_EQ(PlaySoundBuffer(buffer, false), kSoundOk);
}

TEST_F(SoundLoopbackTest, TheSpeakerConfigurationIsStereoUnlessATestSaysOtherwise) {
  uint32_t config = 0;
  ASSERT_EQ(GetSpeakerConfig(device_.get(), &config), kSoundOk);
  EXPECT_EQ(config, kSpeakerStereo);
  SetSpeakerConfigAnswer(device_.get(), kSoundErrUnsupported, 0);
  EXPECT_EQ(GetSpeakerConfig(device_.get(), &config), kSoundErrUnsupported);
}

TEST_F(SoundLoopbackTest, TheRateChangesWithTheOutputFormat) {
  ASSERT_EQ(SetSoundOutputFormat(device_.get(), SoundFormat{2, 44100, 16}), kSoundOk);
  EXPECT_EQ(GetSoundOutputFormat(device_.get()).samplesPerSecond, 44100);
  EXPECT_EQ(GetSoundOutputFormat(device_.get()).channels, 2);
}

}  // namespace
