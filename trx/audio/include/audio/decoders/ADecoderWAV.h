// ADecoderWAV: uncompressed RIFF WAVE files, read from the file as played.
// Only the 16-byte PCM layout of the format chunk is read; the data chunk is
// found by a byte-wise search, so chunks between "fmt " and "data" (and a
// longer format chunk) are skipped.
#pragma once

#include "audio/decoders/ADecoder.h"

class BLFile;

class ADecoderWAV : public ADecoder {
 public:
  explicit ADecoderWAV(int inMemory) : ADecoder(inMemory) {}
  ~ADecoderWAV() override;

  bool StreamOpen(const BLString& url) override;
  void StreamClose() override;
  int StreamReset() override;
  int Read(int count, void* buffer) override;
  // The data chunk's declared size.
  int GetSize() override { return m_dataSize; }
  int GetMaxRead() override { return m_dataSize; }
  bool GetTime(float*) override { return false; }
  bool SetTime(float) override { return false; }

 private:
  // Leaves the file just after the data chunk's size field; false when the
  // file holds no complete "data" chunk header.
  bool FindDataChunk(int* size);
  void Fail(const char* format, const BLString& url);

  BLFile* m_file = nullptr;
  int m_dataStart = -1;
  int m_dataSize = -1;
};
