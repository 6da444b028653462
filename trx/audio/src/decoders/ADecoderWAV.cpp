#include "audio/decoders/ADecoderWAV.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"

#include <cstdint>
#include <cstring>

namespace {

// The RIFF header, the "fmt " chunk header and the 16 bytes of PCM format.
constexpr int kWavHeaderBytes = 36;
// BLFile's seek origins.
constexpr int kSeekStart = 0;

uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

ADecoderWAV::~ADecoderWAV() {
  StreamClose();
}

void ADecoderWAV::Fail(const char* format, const BLString& url) {
  BLGetConsole()->PrintLog(format, url.GetText());
  StreamClose();
}

bool ADecoderWAV::StreamOpen(const BLString& url) {
  StreamClose();
  m_file = BLFileSystem::GetInstance()->Open(url.GetText(), BLFM_READ);
  if (m_file == nullptr) {
    BLGetConsole()->PrintLog("?ADecoderWAV::StreamOpen(): failed to open '%s'", url.GetText());
    return false;
  }
  uint8_t header[kWavHeaderBytes];
  if (m_file->Read(header, kWavHeaderBytes) < kWavHeaderBytes) {
    Fail("?ADecoderWAV::StreamOpen(): '%s' has invalid header size", url);
    return false;
  }
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0 ||
      std::memcmp(header + 12, "fmt ", 4) != 0) {
    Fail("?ADecoderWAV::StreamOpen(): invalid magic in '%s'", url);
    return false;
  }
  int size = 0;
  if (!FindDataChunk(&size) || size <= 0) {
    Fail("?ADecoderWAV::StreamOpen(): couldn't find 'data' chunk in '%s'", url);
    return false;
  }
  const int channels = ReadU16(header + 22);
  const int32_t rate = static_cast<int32_t>(ReadU32(header + 24));
  const int bits = ReadU16(header + 34);
  // A zero block alignment would divide by zero wherever a stream sizes its
  // chunks; other unusual layouts are refused where a buffer is made.
  if (channels == 0 || bits == 0 || bits % 8 != 0 || rate <= 0) {
    Fail("?ADecoderWAV::StreamOpen(): '%s' has an invalid format", url);
    return false;
  }
  m_dataStart = m_file->GetPosition();
  m_dataSize = size;
  m_channels = channels;
  m_samplesPerSecond = rate;
  m_bitsPerSample = bits;
  return true;
}

// The search steps one byte at a time (read four bytes, go back three), so
// any chunk layout before "data" is passed over. It reads ahead in blocks
// and then puts the file where the byte-wise walk would have left it.
bool ADecoderWAV::FindDataChunk(int* size) {
  constexpr int kBlock = 4096;
  uint8_t window[kBlock + 8];
  int held = 0;
  int windowStart = m_file->GetPosition();
  for (;;) {
    const int got = m_file->Read(window + held, kBlock);
    if (got <= 0 && held < 8) break;
    held += got > 0 ? got : 0;
    for (int i = 0; i + 4 <= held; ++i) {
      if (std::memcmp(window + i, "data", 4) != 0) continue;
      if (i + 8 > held) {
        // The size may still follow in the next block.
        if (got > 0) break;
        return false;
      }
      *size = static_cast<int32_t>(ReadU32(window + i + 4));
      m_file->Seek(windowStart + i + 8, kSeekStart);
      return true;
    }
    if (got <= 0) break;
    // Keep the last bytes, which may begin a "data" tag or hold its size.
    const int keep = held < 7 ? held : 7;
    std::memmove(window, window + held - keep, static_cast<size_t>(keep));
    windowStart += held - keep;
    held = keep;
  }
  return false;
}

void ADecoderWAV::StreamClose() {
  if (m_file != nullptr) BLFileSystem::GetInstance()->Close(m_file);
  m_channels = 0;
  m_samplesPerSecond = 0;
  m_bitsPerSample = 0;
  m_dataStart = -1;
  m_dataSize = -1;
}

int ADecoderWAV::StreamReset() {
  if (m_file == nullptr) return -1;
  m_file->Seek(m_dataStart, kSeekStart);
  return 0;
}

int ADecoderWAV::Read(int count, void* buffer) {
  if (m_file == nullptr || buffer == nullptr || count < 0) return -1;
  return m_file->Read(buffer, count);
}
