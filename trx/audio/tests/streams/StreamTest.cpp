/*
 * Checks streamed sound by listening to it: a WAVE file whose samples count upward is streamed
 * into a loopback mixer, and the rendered samples are compared with the file frames they must have
 * come from. The fixture's Play acts as the game loop: it renders a step, then calls the manager's
 * Update, which gets the ring refilled. Tests that call scene.Render alone leave that servicing to
 * themselves. The scene has to exist before Audio::Initialize, as it selects the loopback output,
 * and it destroys the audio after TearDown.
 */
#include "audio/helper/Audio.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/streams/AStream.h"
#include "audio_test/AudioScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using audio_test::AudioScene;
using audio_test::kOutputRate;
using audio_test::MakeWav;
using audio_test::WavSpec;

// 22050 Hz 16-bit stereo: 4134 frames a chunk, 16 chunks a ring.
constexpr int kChunkFrames = 16536 / 4;
// 66144 frames, about three seconds at 22050 Hz. Neither a chunk nor a ring is a multiple of the
// ramp's 10000, so a refill that slips by one of either lands on different values.
constexpr int kRingFrames = 16 * kChunkFrames;
// Ramp values: frame i of a file holds Ramp(i) on both channels, so every
// rendered frame names the file frame it came from. Values below kQuiet
// are silence (OpenAL may dither by one step).
constexpr int kRampPeriod = 10000;
constexpr int kRampBase = 100;
constexpr int kQuiet = 50;
// Counts from 100 to 10099 and starts over, so it fits 16 bits and its lowest value stays clear of
// kQuiet. Frame 10334 gives 334 + 100 = 434. Frames a multiple of 10000 apart share a value.
int Ramp(int frame) {
  return frame % kRampPeriod + kRampBase;
}

// Counts the waits between restore tries. The hook returns at once, so a test with many tries
// spends no real time waiting.
int g_streamSleeps = 0;
void CountStreamSleep(unsigned) {
  ++g_streamSleeps;
}

class StreamTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failure here is fatal, and googletest then skips the test body.
    ASSERT_TRUE(Audio::Initialize());
    AManager::SetSleep(CountStreamSleep);
    g_streamSleeps = 0;
  }
  // The sleep hook is static and would otherwise stay in place for later tests.
  void TearDown() override { AManager::SetSleep(nullptr); }

  // A stereo 16-bit WAVE file of a counting ramp, frames long.
  std::string WriteRamp(const std::string& name, int frames) {
    // Four bytes a frame, two for each channel. The copies keep the host's byte order, so they
    // match the WAVE format on a little-endian host.
    std::string pcm(static_cast<size_t>(frames) * 4, '\0');
    for (int i = 0; i < frames; ++i) {
      const auto v = static_cast<int16_t>(Ramp(i));
      std::memcpy(&pcm[static_cast<size_t>(i) * 4], &v, 2);
      std::memcpy(&pcm[static_cast<size_t>(i) * 4 + 2], &v, 2);
    }
    WavSpec spec;
    spec.channels = 2;
    spec.data = pcm;
    return scene.Write(name, MakeWav(spec));
  }

  static AManager* Manager() { return AManager::GetInstance(); }

  // Volume 0 lets the ramp through unscaled, which Heard needs; a new stream otherwise starts at
  // -1300. Without ASC_VOLUME the call is refused and the refusal ignored. A null stream is handed
  // on for the tests of failed creation.
  AStream* Create(const std::string& file, int flags = ASC_VOLUME) {
    AStream* stream = Manager()->CreateStream(BLString(file.c_str()), flags);
    if (stream != nullptr) stream->SetVolume(0);
    return stream;
  }

  // Renders frames in steps, polling the notifications after each step as
  // the frames of the game would.
  std::vector<int> Play(int frames, int step) {
    std::vector<int> left;
    left.reserve(static_cast<size_t>(frames));
    while (frames > 0) {
      // The last step is cut to what is left: 10 frames in steps of 4 render 4, 4 and 2. The
      // larger the step, the later a chunk end is noticed.
      const int n = std::min(step, frames);
      const std::vector<int16_t> out = scene.Render(n);
      // The output is interleaved stereo, so the even samples are the left channel. The right one
      // is dropped, as the ramp files hold the same values on both.
      for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
      Manager()->Update();
      frames -= n;
    }
    return left;
  }

  // Whether rendered values are file frames from start on, each file frame
  // given by frameAt.
  template <class FrameAt>
  static testing::AssertionResult Heard(const std::vector<int>& left, size_t from, size_t to,
                                        FrameAt frameAt) {
    // The range is cut to the rendered length. The index given to frameAt counts from the start of
    // left, not from the start of the range.
    for (size_t i = from; i < to && i < left.size(); ++i) {
      const int expected = Ramp(frameAt(static_cast<int>(i)));
      if (std::abs(left[i] - expected) > 1)
        return testing::AssertionFailure()
               << "rendered frame " << i << " is " << left[i] << ", not " << expected;
    }
    return testing::AssertionSuccess();
  }
  static testing::AssertionResult Silent(const std::vector<int>& left, size_t from, size_t to) {
    for (size_t i = from; i < to && i < left.size(); ++i) {
      if (std::abs(left[i]) >= kQuiet)
        return testing::AssertionFailure() << "rendered frame " << i << " is " << left[i];
    }
    return testing::AssertionSuccess();
  }

  AudioScene scene;
};

TEST_F(StreamTest, ChunksAreThreeSixteenthsOfASecondInWholeFrames) {
  struct ChunkCase {
    int rate;
    int bits;
    int channels;
    int chunk;
    int buffer;
  };
  // Three sixteenths of 22050 is 4134.375, cut to 4134 whole frames; at 4 bytes a frame that is
  // 16536 bytes, and sixteen chunks are 264576. At 44100 Hz it is 8268 frames, and in 8-bit mono a
  // frame is one byte.
  const ChunkCase cases[] = {
      {22050, 16, 2, 16536, 264576},
      {44100, 16, 2, 33072, 529152},
      {22050, 8, 1, 4134, 66144},
  };
  for (const ChunkCase& c : cases) {
    SCOPED_TRACE(c.rate * 100 + c.bits);
    WavSpec spec;
    spec.channels = c.channels;
    spec.samplesPerSecond = c.rate;
    spec.bitsPerSample = c.bits;
    spec.data = std::string(64, '\x40');
    const std::string file = scene.Write("format.wav", MakeWav(spec));
    AStream* stream = Create(file);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetChunkSize(), c.chunk);
    EXPECT_EQ(stream->GetBufferSize(), c.buffer);
    EXPECT_EQ(AStream::ChunkSizeFor(c.channels, c.rate, c.bits), c.chunk);
    // Clears the caller's pointer too, which the next line checks. The stream is gone before the
    // next turn writes format.wav again.
    Manager()->ReleaseStream(stream);
    EXPECT_EQ(stream, nullptr);
  }
}

TEST_F(StreamTest, CreationStartsSilentAtItsVolumeInBothMapsAndIsFoundInAnyCase) {
  const std::string file = WriteRamp("Music.wav", 100);
  // Created directly, since Create would replace the starting volume with 0.
  AStream* stream = Manager()->CreateStream(BLString(file.c_str()), ASC_VOLUME);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->GetVolume(), -1300);
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_TRUE(Silent(Play(2048, 2048), 0, 2048));
  AStream* other = Create(file, ASC_NONE);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetId(), stream->GetId() + 1);
  EXPECT_FALSE(other->SetVolume(-100));  // without ASC_VOLUME
  // The file was written as Music.wav, so the lookup ignores case. Two streams of this file exist,
  // and the first one is found.
  EXPECT_EQ(Manager()->FindStreamByName(scene.Url("MUSIC.WAV").c_str()), stream);
  EXPECT_EQ(Manager()->FindStreamById(other->GetId()), other);
  EXPECT_EQ(Manager()->FindStreamById(99), nullptr);
  EXPECT_EQ(Manager()->GetStreamCount(), 2);
  // Shut-down releases the streams with the samples.
  Audio::Destroy();
  // Both stream pointers are dead from here on. The scene's destructor calls Audio::Destroy once
  // more, so a second call has to be harmless.
  EXPECT_EQ(AManager::Existing(), nullptr);
}

TEST_F(StreamTest, FilesThatCannotStreamNameTheirReason) {
  const std::string missing = scene.Url("missing.ogg");
  WavSpec stereo;
  stereo.channels = 2;
  stereo.data = std::string(64, '\0');
  const std::string stereoFile = scene.Write("stereo.wav", MakeWav(stereo));
  // No music.mp3 is written, yet the reason given is the decoder: the decoder is looked for before
  // the file is opened.
  EXPECT_EQ(Create(scene.Url("music.mp3")), nullptr);
  EXPECT_TRUE(
      scene.HasLine("?AStream::Prepare(): no decoder found for '" + scene.Url("music.mp3") + "'"));
  EXPECT_EQ(Create(missing), nullptr);
  EXPECT_TRUE(scene.HasLine("?AStream::Prepare(): failed to open stream file '" + missing + "'"));
  // Stereo streams well enough when flat, but is refused with ASC_3D.
  EXPECT_EQ(Create(stereoFile, ASC_3D | ASC_VOLUME), nullptr);
  EXPECT_TRUE(scene.HasLine("?AStream::Prepare(): CreateSoundBuffer failed for '" + stereoFile +
                            "' [0x80A10002]"));
  // Failed creations leave nothing registered.
  EXPECT_EQ(Manager()->GetStreamCount(), 0);
}

TEST_F(StreamTest, A3DStreamStartsNearWithFullCones) {
  WavSpec mono;
  // The spec's default of one channel is what lets ASC_3D succeed here.
  mono.data = std::string(64, '\0');
  AStream* stream = Create(scene.Write("mono.wav", MakeWav(mono)), ASC_3D | ASC_VOLUME);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->GetMinDistance(), 50.0f);
  EXPECT_EQ(stream->GetMaxDistance(), 500.0f);
  EXPECT_EQ(stream->Get3DMode(), 1);
  EXPECT_TRUE(stream->SetPosition(1.0f, 2.0f, 3.0f, true));
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  ASSERT_TRUE(stream->GetPosition(&x, &y, &z));
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(z, 3.0f);
  platform::Sound3DParams params;
  // Reads the position the output holds: the 3 set as z arrives in the second place, while
  // GetPosition above still answers in the game's order.
  ASSERT_EQ(platform::GetSound3DParams(stream->GetBuffer(), &params), platform::kSoundOk);
  EXPECT_EQ(params.position[1], 3.0f);  // the game's z is the output's y
  EXPECT_TRUE(stream->Set3DMode(0, true));
  EXPECT_EQ(stream->Get3DMode(), 0);
  EXPECT_FALSE(stream->SetPan(100));  // without ASC_PAN
}

TEST_F(StreamTest, ALoopingFileEndingMidChunkGoesOnWithItsFirstFrame) {
  // 2.5 chunks: shorter than the pre-fill, so the looping choice must hold
  // while the first half is written.
  const int frames = kChunkFrames * 5 / 2;
  AStream* stream = Create(WriteRamp("loop.wav", frames));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Play(true));
  // Two rings are 132288 frames, nearly 13 passes of the 10335-frame file. The seam shows in the
  // values: frame 10334 holds 434, and the next one must be 100 again.
  const std::vector<int> left = Play(2 * kRingFrames, kChunkFrames / 2);
  EXPECT_TRUE(Heard(left, 0, left.size(), [=](int f) { return f % frames; }));
  EXPECT_TRUE(stream->IsPlaying());
}

TEST_F(StreamTest, AShortFileRendersWholeThenSilenceAndStopsAtTheFirstWrap) {
  const int frames = 5 * kChunkFrames;
  AStream* stream = Create(WriteRamp("short.wav", frames));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Play(false));
  // After 15 chunks the file has been over for ten, but the stream still counts as playing,
  // because the end is acted on when the ring wraps at chunk 16. The three chunks rendered next
  // cross that wrap.
  std::vector<int> left = Play(kRingFrames - kChunkFrames, kChunkFrames / 2);
  EXPECT_TRUE(stream->IsPlaying());
  const std::vector<int> rest = Play(3 * kChunkFrames, kChunkFrames / 2);
  left.insert(left.end(), rest.begin(), rest.end());
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_TRUE(Heard(left, 0, frames, [](int f) { return f; }));
  EXPECT_TRUE(Silent(left, frames, left.size()));
  // Stopped means rewound: it plays again from its start.
  ASSERT_TRUE(stream->Play(false));
  EXPECT_TRUE(
      Heard(Play(kChunkFrames, kChunkFrames / 2), 0, kChunkFrames, [](int f) { return f; }));
}

TEST_F(StreamTest, AFileWhoseEndLiesPastAWrapIsHeardToItsLastFrame) {
  const int frames = kChunkFrames * 41 / 2;  // 20.5 chunks
  AStream* stream = Create(WriteRamp("long.wav", frames));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Play(false));
  // 31 chunks stop just short of the second wrap at 32. The file ends at 20.5, so stopping at the
  // first wrap, 16, would lose its last 4.5 chunks. The three chunks rendered next cross the
  // second wrap, and only then is the stream stopped.
  std::vector<int> left = Play(2 * kRingFrames - kChunkFrames, kChunkFrames / 2);
  EXPECT_TRUE(stream->IsPlaying());
  const std::vector<int> rest = Play(3 * kChunkFrames, kChunkFrames / 2);
  left.insert(left.end(), rest.begin(), rest.end());
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_TRUE(Heard(left, 0, frames, [](int f) { return f; }));
  EXPECT_TRUE(Silent(left, frames, left.size()));
}

TEST_F(StreamTest, TheSixteenNotificationsRiseInOrderOverTheRing) {
  AStream* stream = Create(WriteRamp("notify.wav", kRingFrames * 2));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Play(false));
  std::vector<int> chunks;
  // 516 frames, so one step can't pass two chunk ends and merge their notifications. The loop
  // takes 129 steps, 66564 frames, which is 420 past the ring's end; that is how the last entry
  // comes to be 0.
  const int step = kChunkFrames / 8;
  for (int rendered = 0; rendered < kRingFrames; rendered += step) {
    // Rendered without Update, or the manager would take the flags first. The ring isn't refilled
    // meanwhile, but only positions are read here.
    scene.Render(step);
    if (platform::TakeSoundNotification(stream->GetBuffer())) {
      int cursor = 0;
      platform::GetSoundPlayPosition(stream->GetBuffer(), &cursor);
      // The cursor is in bytes, so this gives the chunk just entered: 4644 frames are 18576 bytes,
      // and 18576 / 16536 is 1.
      chunks.push_back(cursor / stream->GetChunkSize());
    }
  }
  const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  EXPECT_EQ(chunks, expected);
}

TEST_F(StreamTest, FiveFramesASecondKeepThirtySecondsOfMusicWhole) {
  const int frames = 60000;
  AStream* stream = Create(WriteRamp("music.wav", frames));
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(stream->Play(true));
  // A step of 4410 frames is longer than a chunk of 4134, so about every fifteenth step passes two
  // chunk ends before the next Update. Both raise the same flag, and the music must still come out
  // whole. The 150 steps make 661500 frames, just over 11 passes of the file.
  const std::vector<int> left = Play(30 * kOutputRate, kOutputRate / 5);
  EXPECT_TRUE(Heard(left, 0, left.size(), [=](int f) { return f % frames; }));
}

TEST_F(StreamTest, OnlyTheFirstThirtyTwoValidStreamsAreWatchedOneRefillAFrame) {
  WavSpec spec;
  spec.bitsPerSample = 8;
  // Four chunks of one-byte frames; looping keeps the streams playing through the whole test.
  spec.data = std::string(4 * 4134, '\x90');
  const std::string file = scene.Write("small.wav", MakeWav(spec));
  std::vector<AStream*> streams;
  for (int i = 0; i < 33; ++i) {
    streams.push_back(Create(file));
    ASSERT_NE(streams.back(), nullptr);
    ASSERT_TRUE(streams.back()->Play(true));
  }
  // Every stream crosses its first chunk end.
  scene.Render(kChunkFrames + 64);
  const auto pending = [&](size_t i) {
    // Reading clears the flag: it is raised again for the next question.
    const bool raised = platform::TakeSoundNotification(streams[i]->GetBuffer());
    return raised;
  };
  // One poll refills the first; 31 more the rest of the first 32.
  Manager()->PollNotifications();
  EXPECT_FALSE(pending(0));
  EXPECT_TRUE(pending(1));
  // Forty polls are more than needed, so a flag still up on stream 32 isn't due to too few polls.
  // Asking clears it, so the next render has to raise it afresh.
  for (int i = 0; i < 40; ++i) Manager()->PollNotifications();
  EXPECT_TRUE(pending(32));  // never watched
  // A stream released in place gives its place to the next.
  scene.Render(kChunkFrames);
  // Unlike the manager's ReleaseStream, this leaves the object in the maps as an invalid entry.
  // Streams 0 to 4 and 6 to 32 are now the first 32 valid ones, so stream 32 becomes watched.
  streams[5]->Release();
  EXPECT_FALSE(streams[5]->IsValid());
  EXPECT_EQ(Manager()->FindStreamById(streams[5]->GetId()), streams[5]);
  for (int i = 0; i < 40; ++i) Manager()->PollNotifications();
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 5) continue;
    EXPECT_FALSE(pending(i));
    EXPECT_TRUE(streams[i]->IsPlaying());
  }
  EXPECT_FALSE(streams[5]->Play(true));
}

TEST_F(StreamTest, PauseKeepsThePositionAndContinueResumesThere) {
  AStream* stream = Create(WriteRamp("pause.wav", 3 * kRingFrames));
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->Pause());  // not playing: nothing
  EXPECT_FALSE(stream->IsPaused());
  ASSERT_TRUE(stream->Play(false));
  EXPECT_FALSE(stream->Continue());  // not paused: nothing
  // One chunk is played, so the pause falls at file frame 4134. The chunk rendered while paused
  // uses up none of the file: after Continue, rendered frame 0 is file frame 4134.
  Play(kChunkFrames, kChunkFrames / 2);
  ASSERT_TRUE(stream->Pause());
  EXPECT_TRUE(stream->IsPaused());
  EXPECT_FALSE(stream->IsPlaying());
  EXPECT_TRUE(Silent(Play(kChunkFrames, kChunkFrames / 2), 0, kChunkFrames));
  ASSERT_TRUE(stream->Continue());
  EXPECT_TRUE(Heard(Play(kRingFrames, kChunkFrames / 2), 0, kRingFrames,
                    [](int f) { return f + kChunkFrames; }));
}

TEST_F(StreamTest, ALostBufferIsRestoredABoundedNumberOfTimes) {
  AStream* stream = Create(WriteRamp("lost.wav", 2 * kRingFrames));
  ASSERT_NE(stream, nullptr);
  // 1000 is far above the bound, so Play gives up. It sleeps between tries but not after the last,
  // hence one sleep fewer than tries. The stream stays valid and can be played again below.
  platform::MarkSoundBufferLost(stream->GetBuffer(), 1000);
  EXPECT_FALSE(stream->Play(false));
  EXPECT_EQ(g_streamSleeps, AManager::kMaxRestoreTries - 1);
  EXPECT_TRUE(stream->IsValid());
  // Restored within the bound, it plays from its start.
  platform::MarkSoundBufferLost(stream->GetBuffer(), 3);
  ASSERT_TRUE(stream->Play(false));
  EXPECT_TRUE(
      Heard(Play(kChunkFrames, kChunkFrames / 2), 0, kChunkFrames, [](int f) { return f; }));
  // Lost for good during a refill: released in place, still mapped.
  platform::MarkSoundBufferLost(stream->GetBuffer(), 1000);
  // Giving up during a refill ends the stream, whereas a failed Play left it valid. Its map entry
  // remains, so polling has to step over invalid streams.
  EXPECT_FALSE(stream->HandleNotification());
  EXPECT_FALSE(stream->IsValid());
  EXPECT_EQ(Manager()->FindStreamById(stream->GetId()), stream);
  Manager()->PollNotifications();  // passes over it
}

}  // namespace
