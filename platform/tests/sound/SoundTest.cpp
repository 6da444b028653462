/*
 * Checks the platform sound calls by playing through a loopback device, where the test itself
 * pulls the mixed output as 16-bit samples, so playback moves on by exactly the frames rendered. A
 * test takes a fresh device from the fixture, fills a buffer through lock, copy and unlock, starts
 * it, renders, and then compares level, channel balance or play position. The first group uses a
 * sine tone and measures loudness; the second derives from the same fixture and plays a ring whose
 * samples encode their own frame index, which makes exact positions visible in the output. Buffers
 * need the open device, and a change of state has to come before the render that should show it.
 */
#include "platform/Sound.h"
#include "platform_test/SoundLoopback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace platform;

// A tenth of a second at this rate is 2205 frames, which holds exactly 100 periods of the 1 kHz
// tone, so a looping buffer has no jump at its seam.
constexpr int kRate = 22050;
// Frames rendered before measuring, so that OpenAL's gain ramps have settled.
constexpr int kSettleFrames = 1024;
// Two full loops of the 2205-frame tone, or 200 periods: with no part period in the window, the
// RMS does not depend on where in the tone measuring starts.
constexpr int kMeasureFrames = 4410;

// Lets unique_ptr close the device through the library's own call. unique_ptr skips its deleter
// for a null pointer, so a failed open closes nothing.
struct DeviceCloser {
  void operator()(SoundDevice* device) const { CloseSoundDevice(device); }
};

// googletest builds a new fixture object for each test, so listener settings, output format and
// speaker answers set by one test do not reach the next.
class SoundLoopbackTest : public testing::Test {
 protected:
  void SetUp() override {
    SoundOutput output;
    output.loopback = true;
    output.samplesPerSecond = kRate;
    output.channels = 2;
    uint32_t result = 0;
    device_.reset(OpenSoundDevice(output, &result));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use device_
    // without checking it. The error code is printed in hex.
    ASSERT_NE(device_, nullptr) << std::hex << result;
  }

  // A mono 16-bit buffer holding a 1 kHz tone of a tenth of a second.
  SoundBuffer* ToneBuffer(uint32_t caps) {
    const std::vector<int16_t> tone = test_support::SineTone(kRate / 10, kRate, 1000.0);
    SoundBuffer* buffer = nullptr;
    const SoundFormat format{1, kRate, 16};
    // The size is in bytes: 2205 samples of two bytes make 4410. EXPECT is used because the ASSERT
    // macros return without a value and so do not compile in a function that returns a pointer.
    EXPECT_EQ(
        CreateSoundBuffer(device_.get(), format, static_cast<int>(tone.size() * 2), caps, &buffer),
        kSoundOk);
    if (buffer == nullptr) return nullptr;
    void* data = nullptr;
    int bytes = 0;
    EXPECT_EQ(LockSoundBuffer(buffer, &data, &bytes), kSoundOk);
    // The lock decides how much is copied, which relies on it reporting no more than the 4410
    // bytes the tone holds.
    std::memcpy(data, tone.data(), static_cast<size_t>(bytes));
    EXPECT_EQ(UnlockSoundBuffer(buffer), kSoundOk);
    return buffer;
  }

  // Renders and drops the settling frames, then returns the measured ones as interleaved stereo.
  // One call moves playback on by 1024 + 4410 = 5434 frames.
  std::vector<int16_t> Measure() {
    test_support::RenderFrames(device_.get(), kSettleFrames);
    return test_support::RenderFrames(device_.get(), kMeasureFrames);
  }

  // The RMS of a looping buffer heard alone.
  double HeardAlone(SoundBuffer* buffer) {
    // Looping is needed because a measurement takes 5434 frames while the tone lasts 2205; a
    // one-shot would fall silent part way and lower the RMS.
    EXPECT_EQ(PlaySoundBuffer(buffer, true), kSoundOk);
    const double rms = test_support::StereoRms(Measure());
    // Without the stop, this buffer would still sound during the next measurement and be mixed
    // into its level.
    StopSoundBuffer(buffer);
    return rms;
  }

  std::unique_ptr<SoundDevice, DeviceCloser> device_;
};

// -600 hundredths are -6 dB, an amplitude ratio of 10^(-6/20) = 0.501. The floor of 100 on the
// full level keeps the ratio from being taken between two near-silent signals.
TEST_F(SoundLoopbackTest, VolumeIsHundredthsOfDecibels) {
  SoundBuffer* full = ToneBuffer(kSoundCapsVolume);
  SoundBuffer* quieter = ToneBuffer(kSoundCapsVolume);
  ASSERT_EQ(SetSoundVolume(quieter, -600), kSoundOk);
  const double a = HeardAlone(full);
  const double b = HeardAlone(quieter);
  ASSERT_GT(a, 100.0);
  EXPECT_NEAR(b / a, 0.501, 0.01);
}

// The expected gain is min / (min + rolloff * (distance - min)). At 1800 it is 1; at 3600 it is
// 1800 / (1800 + 10 * 1800) = 1/11. The tolerance is 2 % of that ratio.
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
  // With the maximum at 3600, a distance of 7200 counts as 3600 and the ratio stays 1/11. Without
  // the clamp it would be 1800 / (1800 + 10 * 5400) = 1/31.
  ASSERT_EQ(SetSound3DPosition(buffer, 0.0f, 0.0f, 7200.0f, false), kSoundOk);
  EXPECT_NEAR(HeardAlone(buffer) / atMinimum, 1.0 / 11.0, 0.02 / 11.0);
}

// The source sits exactly at its minimum distance, so distance takes nothing off the level and the
// difference between the channels comes from direction. Channel 1 is the right one.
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

// The last argument of the 3D setters chooses between applying at once (false) and holding the
// change for the commit (true). Reading the parameters back already gives the staged position,
// while the sound stays on the right until CommitSoundSettings moves it to the left, without a
// restart.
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

// Play state belongs to each buffer: stopping the source leaves the copy playing and looping. The
// sample memory has to outlive the source, since the copy must still be audible after the source
// is released.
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

// The tone is 2205 frames long. After 1000 frames and a stop, the next 1000 must not move the
// position. Playing again continues from there, so another 2205 frames run past the end and the
// one-shot stops by itself.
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
  // Starts at a nonzero value so that a status call which wrote nothing could not pass for a
  // stopped buffer.
  uint32_t status = 1;
  ASSERT_EQ(GetSoundStatus(buffer, &status), kSoundOk);
  EXPECT_EQ(status, 0u);
}

TEST_F(SoundLoopbackTest, RefusalsHaveTheirCodes) {
  SoundBuffer* buffer = nullptr;
  EXPECT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{2, kRate, 16}, 400, kSoundCaps3D, &buffer),
            kSoundErrInvalidParam);
  // Two bytes over the limit is one whole mono 16-bit frame, so the size is the sole reason for
  // the refusal.
  EXPECT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{1, kRate, 16}, kSoundMaxBufferBytes + 2, 0,
                              &buffer),
            kSoundErrOutOfMemory);
  EXPECT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{0, kRate, 16}, 400, 0, &buffer),
            kSoundErrInvalidParam);
  // A refused create must leave the caller's pointer as it was.
  EXPECT_EQ(buffer, nullptr);
  // Volume, frequency and 3D position each need a capability requested at creation; this buffer
  // asked for none.
  SoundBuffer* plain = ToneBuffer(0);
  EXPECT_EQ(SetSoundVolume(plain, -100), kSoundErrNoControl);
  EXPECT_EQ(SetSoundFrequency(plain, 11025), kSoundErrNoControl);
  EXPECT_EQ(SetSound3DPosition(plain, 1.0f, 2.0f, 3.0f, false), kSoundErrNoControl);
  SoundBuffer* stereo = nullptr;
  // The same stereo format and size that failed above with the 3D capability succeeds without it,
  // and duplicating with that capability is refused again.
  ASSERT_EQ(CreateSoundBuffer(device_.get(), SoundFormat{2, kRate, 16}, 400, 0, &stereo), kSoundOk);
  EXPECT_EQ(DuplicateSoundBuffer(stereo, kSoundCaps3D, &buffer), kSoundErrInvalidParam);
  EXPECT_EQ(SetSoundOutputFormat(device_.get(), SoundFormat{2, 0, 16}), kSoundErrInvalidParam);
  // A zero vector gives no direction to face, so the orientation is refused even though the up
  // vector is valid.
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  EXPECT_EQ(SetSoundListenerOrientation(device_.get(), zero, up, false), kSoundErrInvalidParam);
}

// The count given to MarkSoundBufferLost is how many restores fail first: with 2, the third
// succeeds. Until then playing is refused.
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
  // Replaces the result of later GetSpeakerConfig calls, so a failing query can be tested.
  SetSpeakerConfigAnswer(device_.get(), kSoundErrUnsupported, 0);
  EXPECT_EQ(GetSpeakerConfig(device_.get(), &config), kSoundErrUnsupported);
}

TEST_F(SoundLoopbackTest, TheRateChangesWithTheOutputFormat) {
  ASSERT_EQ(SetSoundOutputFormat(device_.get(), SoundFormat{2, 44100, 16}), kSoundOk);
  EXPECT_EQ(GetSoundOutputFormat(device_.get()).samplesPerSecond, 44100);
  EXPECT_EQ(GetSoundOutputFormat(device_.get()).channels, 2);
}

}  // namespace

namespace {

using namespace platform;

// A stereo ring of four chunks of 256 frames whose frame i holds i + 1 on
// both channels, so that every rendered frame names the byte it came from.
class SoundStreamTest : public SoundLoopbackTest {
 protected:
  // 256 frames, each of two channels of two bytes.
  static constexpr int kChunkBytes = 1024;
  static constexpr int kRingBytes = 4 * kChunkBytes;
  static constexpr int kRingFrames = kRingBytes / 4;

  SoundBuffer* Ring() {
    SoundBuffer* ring = nullptr;
    EXPECT_EQ(CreateSoundStreamBuffer(device_.get(), SoundFormat{2, kRate, 16}, kRingBytes,
                                      kChunkBytes, 0, &ring),
              kSoundOk);
    if (ring == nullptr) return nullptr;
    void* first = nullptr;
    void* second = nullptr;
    int firstBytes = 0;
    int secondBytes = 0;
    // A region that starts at 0 and covers the whole ring does not wrap, so it must come back as
    // one part with a null second pointer.
    EXPECT_EQ(LockSoundRegion(ring, 0, kRingBytes, &first, &firstBytes, &second, &secondBytes),
              kSoundOk);
    EXPECT_EQ(firstBytes, kRingBytes);
    EXPECT_EQ(second, nullptr);
    auto* frames = static_cast<int16_t*>(first);
    for (int i = 0; i < kRingFrames; ++i)
      frames[2 * i] = frames[2 * i + 1] = static_cast<int16_t>(i + 1);
    EXPECT_EQ(UnlockSoundRegion(ring), kSoundOk);
    return ring;
  }

  // The ring frame each rendered frame came from (-1 for silence), read
  // off the left channel; OpenAL may dither by one step.
  static std::vector<int> Sources(const std::vector<int16_t>& rendered) {
    std::vector<int> frames;
    for (size_t i = 0; i < rendered.size(); i += 2) {
      const int v = rendered[i];
      // Undoes the i + 1 coding: 257 came from frame 256. Values from -1 to 1 count as silence
      // because of the dither, so frame 0, stored as 1, also reads as -1. Anything lower becomes
      // -2, which matches no ring frame.
      frames.push_back(v > 1 ? v - 1 : (v < -1 ? -2 : -1));
    }
    return frames;
  }

  // Whether frames continue the ring from start, looping, within a step.
  static ::testing::AssertionResult Continues(const std::vector<int>& frames, int start) {
    for (size_t i = 0; i < frames.size(); ++i) {
      const int expected = static_cast<int>((start + i) % kRingFrames);
      // Frames 0 and 1 hold 1 and 2, which with a step of dither can read as silence, so -1 is
      // accepted for those two. Elsewhere an unexpected silence fails.
      if (std::abs(frames[i] - expected) > 1 && !(expected < 2 && frames[i] == -1))
        return ::testing::AssertionFailure()
               << "frame " << i << " came from " << frames[i] << ", not " << expected;
    }
    return ::testing::AssertionSuccess();
  }
};

// The ring is started with looping set to false and must loop all the same. 2500 frames are two
// laps of 1024 plus 452, which puts the cursor at byte 1808.
TEST_F(SoundStreamTest, ARingPlaysLoopingAndItsCursorCountsTheBytesPlayed) {
  SoundBuffer* ring = Ring();
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(PlaySoundBuffer(ring, false), kSoundOk);
  uint32_t status = 0;
  ASSERT_EQ(GetSoundStatus(ring, &status), kSoundOk);
  EXPECT_EQ(status & (kSoundStatusPlaying | kSoundStatusLooping),
            kSoundStatusPlaying | kSoundStatusLooping);
  EXPECT_TRUE(Continues(Sources(test_support::RenderFrames(device_.get(), 2500)), 0));
  int cursor = -1;
  ASSERT_EQ(GetSoundPlayPosition(ring, &cursor), kSoundOk);
  EXPECT_EQ(cursor, (2500 % kRingFrames) * 4);
}

TEST_F(SoundStreamTest, WritesAheadOfTheCursorAreHeardAndWrappingRegionsComeInTwoParts) {
  SoundBuffer* ring = Ring();
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(PlaySoundBuffer(ring, true), kSoundOk);
  test_support::RenderFrames(device_.get(), 100);
  // Silence over the last chunk and the first, ahead of the cursor.
  void* first = nullptr;
  void* second = nullptr;
  int firstBytes = 0;
  int secondBytes = 0;
  // The region starts at byte 3072 and is 2048 long, so it passes the end of the ring: one chunk
  // comes in the first part and one, from offset 0, in the second.
  ASSERT_EQ(LockSoundRegion(ring, 3 * kChunkBytes, 2 * kChunkBytes, &first, &firstBytes, &second,
                            &secondBytes),
            kSoundOk);
  EXPECT_EQ(firstBytes, kChunkBytes);
  EXPECT_EQ(secondBytes, kChunkBytes);
  void* again = nullptr;
  int againBytes = 0;
  // A second lock is refused while the first is still held.
  EXPECT_EQ(LockSoundRegion(ring, 0, 4, &again, &againBytes, &again, &againBytes), kSoundErrLocked);
  std::memset(first, 0, static_cast<size_t>(firstBytes));
  std::memset(second, 0, static_cast<size_t>(secondBytes));
  ASSERT_EQ(UnlockSoundRegion(ring), kSoundOk);
  // The cursor stood at frame 100, inside the first chunk, when that chunk was overwritten. The
  // rest of it, up to frame 255, is still expected with its old samples; the zeros are heard on
  // the next lap. The 1400 frames split into 668 old, 512 silent and 220 from frame 256 on.
  const std::vector<int> frames = Sources(test_support::RenderFrames(device_.get(), 1400));
  // Frames 100..767 of the ring, then two silent chunks, then frame 256 on.
  EXPECT_TRUE(Continues({frames.begin(), frames.begin() + 668}, 100));
  for (size_t i = 668; i < 668 + 512; ++i) ASSERT_EQ(frames[i], -1) << i;
  EXPECT_TRUE(Continues({frames.begin() + 668 + 512, frames.end()}, 256));
}

TEST_F(SoundStreamTest, CrossedPositionsRaiseTheNotificationUntilItIsRead) {
  SoundBuffer* ring = Ring();
  ASSERT_NE(ring, nullptr);
  // The last byte of each chunk: 1023, 2047, 3071 and 4095.
  const int positions[] = {kChunkBytes - 1, 2 * kChunkBytes - 1, 3 * kChunkBytes - 1,
                           4 * kChunkBytes - 1};
  ASSERT_EQ(SetSoundNotifyPositions(ring, positions, 4), kSoundOk);
  EXPECT_GT(GetSoundNotifyId(ring), 0);
  ASSERT_EQ(PlaySoundBuffer(ring, true), kSoundOk);
  // Every chunk end, twice round the ring: only the crossing raises it.
  for (int chunk = 0; chunk < 8; ++chunk) {
    SCOPED_TRACE(chunk);
    // 192 frames stop short of the chunk's end and the next 64 complete its 256, so the crossing
    // falls in the second render. Taking the notification clears it, hence the false right after.
    test_support::RenderFrames(device_.get(), 192);
    EXPECT_FALSE(TakeSoundNotification(ring));
    test_support::RenderFrames(device_.get(), 64);
    EXPECT_TRUE(TakeSoundNotification(ring));
    EXPECT_FALSE(TakeSoundNotification(ring));
  }
}

TEST_F(SoundStreamTest, AStopKeepsThePositionAndASetPositionPlaysFromThere) {
  SoundBuffer* ring = Ring();
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(PlaySoundBuffer(ring, true), kSoundOk);
  test_support::RenderFrames(device_.get(), 300);
  ASSERT_EQ(StopSoundBuffer(ring), kSoundOk);
  int cursor = -1;
  ASSERT_EQ(GetSoundPlayPosition(ring, &cursor), kSoundOk);
  // 300 frames of four bytes.
  EXPECT_EQ(cursor, 1200);
  for (int f : Sources(test_support::RenderFrames(device_.get(), 300))) ASSERT_EQ(f, -1);
  ASSERT_EQ(PlaySoundBuffer(ring, true), kSoundOk);
  EXPECT_TRUE(Continues(Sources(test_support::RenderFrames(device_.get(), 400)), 300));
  // Byte 2048 is frame 512. The ring is still playing and had reached frame 700, so the jump must
  // take effect without a stop.
  ASSERT_EQ(SetSoundPlayPosition(ring, 2048), kSoundOk);
  EXPECT_TRUE(Continues(Sources(test_support::RenderFrames(device_.get(), 400)), 512));
}

TEST_F(SoundStreamTest, RingsRefuseWhatTheyCannotDo) {
  SoundBuffer* ring = nullptr;
  const SoundFormat format{2, kRate, 16};
  EXPECT_EQ(CreateSoundStreamBuffer(device_.get(), format, 1000, 300, 0, &ring),
            kSoundErrInvalidParam);  // chunks that do not divide the ring
  EXPECT_EQ(CreateSoundStreamBuffer(device_.get(), format, 1026, 513, 0, &ring),
            kSoundErrInvalidParam);  // a chunk of part frames
  EXPECT_EQ(CreateSoundStreamBuffer(device_.get(), format, 1024, 256, kSoundCaps3D, &ring),
            kSoundErrInvalidParam);  // 3D needs mono
  ring = Ring();
  ASSERT_NE(ring, nullptr);
  SoundBuffer* copy = nullptr;
  EXPECT_EQ(DuplicateSoundBuffer(ring, 0, &copy), kSoundErrUnsupported);
  void* first = nullptr;
  void* second = nullptr;
  int a = 0;
  int b = 0;
  // The offset is one past the last byte, 4095; it is refused and not wrapped round to 0.
  EXPECT_EQ(LockSoundRegion(ring, kRingBytes, 4, &first, &a, &second, &b), kSoundErrInvalidParam);
  const int outside = kRingBytes;
  EXPECT_EQ(SetSoundNotifyPositions(ring, &outside, 1), kSoundErrInvalidParam);
  // A count of 0 lets the first restore succeed. While lost, the ring refuses locking as well as
  // playing.
  MarkSoundBufferLost(ring, 0);
  EXPECT_EQ(PlaySoundBuffer(ring, true), kSoundErrBufferLost);
  EXPECT_EQ(LockSoundRegion(ring, 0, 4, &first, &a, &second, &b), kSoundErrBufferLost);
  EXPECT_EQ(RestoreSoundBuffer(ring), kSoundOk);
  EXPECT_EQ(PlaySoundBuffer(ring, true), kSoundOk);
}

}  // namespace
