/*
 * Tests the WAV and OGG decoders on small files that are built in memory, damaged where needed and
 * written through the test scene. A table of WAV headers pairs each file with the console line its
 * refusal must print. The OGG cases decode to 16-bit PCM and check byte counts, seeks in the
 * memory copy, chained streams and corrupt data. Throughout, -1 stands for a closed decoder or an
 * error and 0 for the end of the stream.
 */
#include "audio/decoders/ADecoder.h"
#include "audio/decoders/ADecoderOGG.h"
#include "audio/decoders/ADecoderWAV.h"
#include "audio_test/AudioScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using audio_test::AudioScene;
using audio_test::MakeOgg;
using audio_test::MakeWav;
using audio_test::WavSpec;

// Decoders made by CreateFromURL go back through Dispose, not through delete.
struct DecoderDeleter {
  void operator()(ADecoder* decoder) const {
    ADecoder* d = decoder;
    ADecoder::Dispose(d);
  }
};
using DecoderPtr = std::unique_ptr<ADecoder, DecoderDeleter>;

// 100 mono frames of 16 bits make the 200 bytes that the header table expects as size.
WavSpec ToneSpec() {
  WavSpec spec;
  spec.data = audio_test::SinePcm16(1, 22050, 100, 1000.0);
  return spec;
}

struct WavCase {
  const char* name;
  std::string bytes;
  // Empty when the file opens; else the line, with %s for the url.
  const char* line;
};

// Each case starts from a fresh valid spec and changes one thing, so a refusal can have only that
// cause.
std::vector<WavCase> WavCases() {
  std::vector<WavCase> cases;
  WavSpec spec = ToneSpec();
  spec.extraFormatBytes = 2;
  cases.push_back({"18-byte format chunk", MakeWav(spec), ""});
  spec = ToneSpec();
  spec.listChunk = true;
  cases.push_back({"LIST chunk before the data", MakeWav(spec), ""});
  spec = ToneSpec();
  spec.dataChunk = false;
  cases.push_back({"no data chunk", MakeWav(spec),
                   "?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%s'"});
  spec = ToneSpec();
  spec.data.clear();
  cases.push_back({"data size 0", MakeWav(spec),
                   "?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%s'"});
  spec = ToneSpec();
  // Read as a signed 32-bit number this is -2147483648.
  spec.declaredDataSize = 0x80000000LL;
  cases.push_back({"negative data size", MakeWav(spec),
                   "?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%s'"});
  spec = ToneSpec();
  // The RIFF header takes 12 bytes and the format chunk 24, so the data chunk starts at 36. The
  // cut keeps its 4-byte tag and only 2 of the 4 size bytes.
  cases.push_back({"data tag without its size", MakeWav(spec).substr(0, 36 + 4 + 2),
                   "?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%s'"});
  // One byte less than the 36 that come before the data chunk.
  cases.push_back({"35 bytes", MakeWav(ToneSpec()).substr(0, 35),
                   "?ADecoderWAV::StreamOpen(): '%s' has invalid header size"});
  // The offsets of the RIFF, WAVE and format tags; the second letter of one tag is spoiled at a
  // time.
  for (int offset : {0, 8, 12}) {
    std::string bytes = MakeWav(ToneSpec());
    bytes[static_cast<size_t>(offset) + 1] = 'X';
    cases.push_back({"wrong magic", bytes, "?ADecoderWAV::StreamOpen(): invalid magic in '%s'"});
  }
  for (int field : {0, 1, 2, 3}) {
    spec = ToneSpec();
    if (field == 0) spec.channels = 0;
    if (field == 1) spec.bitsPerSample = 0;
    if (field == 2) spec.bitsPerSample = 12;
    if (field == 3) spec.samplesPerSecond = 0;
    cases.push_back({"invalid format", MakeWav(spec),
                     "?ADecoderWAV::StreamOpen(): '%s' has an invalid format"});
  }
  return cases;
}

// Valid files must give the same 200 bytes whatever chunks precede the data, and invalid ones
// exactly one console line.
TEST(DecoderWav, HeaderTable) {
  AudioScene scene;
  int n = 0;
  for (const WavCase& c : WavCases()) {
    SCOPED_TRACE(c.name);
    const std::string url = scene.Write("case" + std::to_string(++n) + ".wav", c.bytes);
    // The lines are compared as a whole list below, so those of earlier steps have to go first.
    scene.console.lines.clear();
    ADecoderWAV decoder(0);
    const bool opens = std::string(c.line).empty();
    EXPECT_EQ(decoder.StreamOpen(BLString(url.c_str())), opens);
    if (opens) {
      EXPECT_EQ(decoder.GetSize(), 200);
      EXPECT_EQ(decoder.GetChannels(), 1);
      EXPECT_EQ(decoder.GetSamplesPerSecond(), 22050);
      EXPECT_EQ(decoder.GetBitsPerSample(), 16);
      std::vector<uint8_t> pcm(300);
      EXPECT_EQ(decoder.Read(200, pcm.data()), 200);
      EXPECT_EQ(std::string(pcm.begin(), pcm.begin() + 200), ToneSpec().data);
      // The reset must return to the first data byte, not to the start of the file, where the
      // header lies.
      EXPECT_EQ(decoder.StreamReset(), 0);
      EXPECT_EQ(decoder.Read(2, pcm.data()), 2);
      EXPECT_EQ(pcm[0], static_cast<uint8_t>(ToneSpec().data[0]));
    } else {
      EXPECT_EQ(scene.console.lines,
                std::vector<std::string>{BLString(c.line, url.c_str()).GetText()});
      // A failed open leaves the decoder closed.
      EXPECT_EQ(decoder.GetSize(), -1);
      EXPECT_EQ(decoder.StreamReset(), -1);
      EXPECT_EQ(decoder.GetChannels(), 0);
    }
  }
}

TEST(DecoderWav, AMissingFileIsNamed) {
  AudioScene scene;
  ADecoderWAV decoder(0);
  EXPECT_FALSE(decoder.StreamOpen(BLString(scene.Url("none.wav").c_str())));
  EXPECT_TRUE(
      scene.HasLine("?ADecoderWAV::StreamOpen(): failed to open '" + scene.Url("none.wav") + "'"));
  EXPECT_EQ(decoder.GetMaxRead(), -1);
}

TEST(Decoder, TheExtensionPicksTheDecoderInAnyCase) {
  AudioScene scene;
  DecoderPtr ogg(ADecoder::CreateFromURL(BLString("mod:/Audio/Music/x.OGG"), 0));
  EXPECT_NE(dynamic_cast<ADecoderOGG*>(ogg.get()), nullptr);
  EXPECT_EQ(ogg->IsInMemory(), 1);
  // The dot in the folder name must not be taken for the start of the extension.
  DecoderPtr wav(ADecoder::CreateFromURL(BLString("mod:/a.b/x.Wav"), 0));
  EXPECT_NE(dynamic_cast<ADecoderWAV*>(wav.get()), nullptr);
  EXPECT_EQ(ADecoder::CreateFromURL(BLString("mod:/Audio/x.mp3"), 0), nullptr);
  EXPECT_TRUE(
      scene.HasLine("?ADecoder::CreateFromURL(): not suitable decoder found for extension '.mp3'"));
}

class DecoderOgg : public testing::Test {
 protected:
  std::string WriteOgg(const std::string& name, const std::vector<uint8_t>& bytes) {
    return scene.Write(name, bytes);
  }
  AudioScene scene;
};

TEST_F(DecoderOgg, DecodesToSixteenBitsAndTheLastReadGivesTheRemainder) {
  // At 2 bytes a frame this gives 10000 bytes: two reads of 4096 and a last one of 1808, which is
  // 10000 % 4096.
  constexpr int kFrames = 5000;
  const std::string url = WriteOgg("tone.ogg", MakeOgg(1, 22050, kFrames, 440.0));
  ADecoderOGG decoder(0);
  ASSERT_TRUE(decoder.StreamOpen(BLString(url.c_str())));
  EXPECT_EQ(decoder.GetChannels(), 1);
  EXPECT_EQ(decoder.GetSamplesPerSecond(), 22050);
  EXPECT_EQ(decoder.GetBitsPerSample(), 16);
  // An open OGG decoder reports 0 here, while the WAV decoder reports its data bytes.
  EXPECT_EQ(decoder.GetSize(), 0);
  EXPECT_EQ(decoder.GetMaxRead(), 4096);
  EXPECT_NEAR(decoder.GetDuration(), kFrames / 22050.0f, 1e-4f);
  std::vector<uint8_t> pcm(8192);
  int total = 0;
  int last = 0;
  // Keeps the size of the last read that gave data; the closing 0 ends the loop before it is
  // stored.
  for (int n; (n = decoder.Read(4096, pcm.data())) > 0; total += n) last = n;
  EXPECT_EQ(total, kFrames * 2);
  EXPECT_EQ(last, kFrames * 2 % 4096);
  EXPECT_EQ(decoder.Read(4096, pcm.data()), 0);
  float seconds = 0.0f;
  EXPECT_TRUE(decoder.GetTime(&seconds));
  EXPECT_NEAR(seconds, kFrames / 22050.0f, 1e-4f);
  // A reset starts the file over.
  EXPECT_EQ(decoder.StreamReset(), 0);
  EXPECT_EQ(decoder.Read(4096, pcm.data()), 4096);
  EXPECT_TRUE(decoder.SetTime(0.0f));
}

TEST_F(DecoderOgg, SeeksWithCsOriginsAndRefusesPositionsOutsideTheCopy) {
  const std::vector<uint8_t> bytes = MakeOgg(1, 22050, 2000, 440.0);
  const std::string url = WriteOgg("seek.ogg", bytes);
  ADecoderOGG decoder(0);
  ASSERT_TRUE(decoder.StreamOpen(BLString(url.c_str())));
  const int64_t size = static_cast<int64_t>(bytes.size());
  // Origin 0 counts from the start, 1 from the current position and 2 backwards from the end, so
  // offset 3 from origin 2 lands on size - 3. The end itself is a valid position. A refused seek,
  // such as one with origin 3, returns -1 and leaves the position as it was.
  struct SeekCase {
    int64_t start;
    int64_t offset;
    int origin;
    int result;
    int64_t position;
  };
  const SeekCase cases[] = {
      {5, 0, 0, 0, 0},         {5, size, 0, 0, size},     {5, size + 1, 0, -1, 5},
      {5, -1, 0, -1, 5},       {5, 10, 1, 0, 15},         {5, -5, 1, 0, 0},
      {5, -6, 1, -1, 5},       {5, size - 5, 1, 0, size}, {5, size - 4, 1, -1, 5},
      {5, 0, 2, 0, size},      {5, size, 2, 0, 0},        {5, 3, 2, 0, size - 3},
      {5, size + 1, 2, -1, 5}, {5, -1, 2, -1, 5},         {5, 0, 3, -1, 5},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from origin " << c.origin);
    // Puts the position at a known place, so that a refused seek can be seen to keep it.
    ASSERT_EQ(decoder.SeekMemory(c.start, 0), 0);
    EXPECT_EQ(decoder.SeekMemory(c.offset, c.origin), c.result);
    EXPECT_EQ(decoder.TellMemory(), c.position);
  }
  uint8_t byte = 0;
  ASSERT_EQ(decoder.SeekMemory(0, 2), 0);
  EXPECT_EQ(decoder.ReadMemory(&byte, 1, 1), 0u);
  decoder.RewindMemory();
  EXPECT_EQ(decoder.ReadMemory(&byte, 1, 1), 1u);
  // An Ogg page begins with the letters OggS.
  EXPECT_EQ(byte, 'O');
}

// The duration counts both links, 6000 frames, but decoding ends after the 3000 mono frames: the
// stereo link would not fit the format already reported.
TEST_F(DecoderOgg, AChainedLinkInAnotherFormatEndsTheStream) {
  std::vector<uint8_t> bytes = MakeOgg(1, 22050, 3000, 440.0, 1);
  const std::vector<uint8_t> stereo = MakeOgg(2, 22050, 3000, 440.0, 2);
  bytes.insert(bytes.end(), stereo.begin(), stereo.end());
  const std::string url = WriteOgg("chain.ogg", bytes);
  ADecoderOGG decoder(0);
  ASSERT_TRUE(decoder.StreamOpen(BLString(url.c_str())));
  EXPECT_NEAR(decoder.GetDuration(), 6000 / 22050.0f, 1e-4f);
  std::vector<uint8_t> pcm(65536);
  EXPECT_EQ(decoder.Read(65536, pcm.data()), 3000 * 2);
  EXPECT_EQ(decoder.Read(4096, pcm.data()), 0);
}

// With equal formats one read crosses the border between the links: 3000 and 2000 frames give
// 10000 bytes.
TEST_F(DecoderOgg, ChainedLinksOfOneFormatPlayThrough) {
  std::vector<uint8_t> bytes = MakeOgg(1, 22050, 3000, 440.0, 1);
  const std::vector<uint8_t> more = MakeOgg(1, 22050, 2000, 440.0, 2);
  bytes.insert(bytes.end(), more.begin(), more.end());
  ADecoderOGG decoder(0);
  ASSERT_TRUE(decoder.StreamOpen(BLString(WriteOgg("chain.ogg", bytes).c_str())));
  std::vector<uint8_t> pcm(65536);
  EXPECT_EQ(decoder.Read(65536, pcm.data()), 5000 * 2);
}

TEST_F(DecoderOgg, DamagedFilesAreRefusedOrReportTheCorruptBitstream) {
  const std::string garbage = WriteOgg("garbage.ogg", std::vector<uint8_t>(100, 0x55));
  ADecoderOGG decoder(0);
  EXPECT_FALSE(decoder.StreamOpen(BLString(garbage.c_str())));
  EXPECT_TRUE(scene.HasLine("?ADecoderOGG::OpenStream(): failed to initialize ogg stream of '" +
                            garbage + "'"));
  // A closed decoder answers before it touches the buffer, so null is allowed here.
  EXPECT_EQ(decoder.Read(10, nullptr), -1);
  EXPECT_EQ(decoder.StreamReset(), -1);
  // The same decoder is opened again after each failure, so a failed open must leave it reusable.
  EXPECT_FALSE(decoder.StreamOpen(BLString(scene.Url("none.ogg").c_str())));
  EXPECT_TRUE(
      scene.HasLine("?ADecoderOGG::OpenStream(): failed to open '" + scene.Url("none.ogg") + "'"));

  // A page in the middle whose checksum no longer holds leaves a hole.
  std::vector<uint8_t> bytes = MakeOgg(1, 22050, 120000, 440.0);
  // The XOR with 0xFF changes the byte whatever its value. At seven tenths of the file it lies
  // well behind the headers, so the open below still succeeds.
  bytes[bytes.size() * 7 / 10] ^= 0xFF;
  ASSERT_TRUE(decoder.StreamOpen(BLString(WriteOgg("hole.ogg", bytes).c_str())));
  std::vector<uint8_t> pcm(4096);
  int result = 0;
  // Reads up to the first result that is not positive. The 240000 bytes of an intact file would
  // take 59 full reads, so the limit of 1000 only guards against a loop without end.
  for (int i = 0; i < 1000 && (result = decoder.Read(4096, pcm.data())) > 0; ++i) {
  }
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(scene.HasLine("!ADecoderOGG:Read(): error reading corrupt bitstream"));
}

}  // namespace
