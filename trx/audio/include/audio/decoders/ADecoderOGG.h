// ADecoderOGG: Ogg Vorbis files through libvorbisfile, decoded from an
// in-memory copy of the whole file into 16-bit signed little-endian PCM.
// It reports no size, so it can only be streamed. A chained file plays its
// links while they keep the first link's channels and rate; a link in
// another format ends the stream.
#pragma once

#include "audio/decoders/ADecoder.h"

#include <cstdint>
#include <memory>

class ADecoderOGG : public ADecoder {
 public:
  // Always reads its file into memory, whatever the flag.
  explicit ADecoderOGG(int inMemory);
  ~ADecoderOGG() override;

  bool StreamOpen(const BLString& url) override;
  void StreamClose() override;
  int StreamReset() override;
  int Read(int count, void* buffer) override;
  int GetSize() override { return 0; }
  int GetMaxRead() override { return kMaxRead; }
  bool GetTime(float* seconds) override;
  bool SetTime(float seconds) override;
  // All links.
  float GetDuration() override;

  static constexpr int kMaxRead = 4096;

  // The in-memory reader vorbisfile calls through (public for its
  // callbacks): C's seek origins 0 start, 1 current, 2 end (the offset
  // counting back from the end).
  size_t ReadMemory(void* buffer, size_t size, size_t count);
  int SeekMemory(int64_t offset, int origin);
  long TellMemory() const;
  void RewindMemory() { m_position = 0; }
  bool HasMemory() const { return m_copy != nullptr; }

 private:
  struct State;

  void Fail(const char* format, const BLString& url);

  std::unique_ptr<State> m_state;
  std::unique_ptr<uint8_t[]> m_copy;
  int64_t m_size = 0;
  int64_t m_position = 0;
  // Set when a link in another format was reached; reads then give 0.
  bool m_formatEnded = false;
};
