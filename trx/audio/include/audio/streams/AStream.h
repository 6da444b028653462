// AStream: a long sound played from its decoder through a three-second
// streaming buffer that is refilled chunk by chunk while it plays. The
// buffer notifies when its cursor crosses the end of a chunk; AManager polls
// those notifications once per frame and lets one signalled stream refill
// itself (HandleNotification). AManager makes, owns and releases streams
// (AManager::CreateStream, AManager::ReleaseStream).
//
// Every operation answers false (or does nothing) without a buffer: a
// stream whose refill failed has released its buffer and decoder and stays
// silent until its owner releases it. 3D positions are the game's (z up)
// and reach the output as (x, z, y). Main thread only.
#pragma once

#include "baselib/text/BLString.h"

namespace platform {
struct SoundBuffer;
}
class ADecoder;

class AStream {
 public:
  // Notification positions of the ring: one at the last byte of each chunk.
  static constexpr int kNumPositions = 16;
  // Refills (one chunk each) that Play writes before the buffer starts.
  static constexpr int kPrefillChunks = 8;
  // The writer stays this many chunks ahead of the cursor at most, and tops
  // up only when it is less than kMinChunksAhead ahead.
  static constexpr int kMaxChunksAhead = 15;
  static constexpr int kMinChunksAhead = 8;

  AStream(int id, const BLString& file, int flags);
  ~AStream();
  AStream(const AStream&) = delete;
  AStream& operator=(const AStream&) = delete;

  // The chunk for a format: 3/16 s of whole frames (bytes).
  static int ChunkSizeFor(int channels, int samplesPerSecond, int bitsPerSample);

  // Opens the decoder, makes the buffer with its notification positions and
  // the 3D defaults; false (after its "?" line) with everything released.
  bool Prepare();
  // From the start time, looping the file when loop is set.
  bool Play(bool loop);
  bool Pause();
  bool Continue();
  // Stops and rewinds.
  bool Stop();
  void Release();
  bool IsPlaying() const;
  bool IsValid() const { return m_buffer != nullptr; }
  bool IsPaused() const { return m_paused; }
  // One refill; false when the stream failed (it is then released).
  bool HandleNotification();

  // Seconds; also the start time of the next Play.
  bool SetTime(float seconds);
  bool GetTime(float* seconds) const;
  float GetDuration() const;

  // Hundredths of a decibel; needs ASC_VOLUME.
  bool SetVolume(int volume);
  bool SetVolumeLinear(float volume);
  int GetVolume() const;
  bool SetFrequency(int frequency);
  int GetFrequency() const;
  bool SetPan(int pan);
  int GetPan() const;
  // ASC_3D only; deferred until the listener's next commit unless immediate.
  bool SetPosition(float x, float y, float z, bool immediate);
  bool SetVelocity(float x, float y, float z, bool immediate);
  bool SetMinDistance(float distance, bool immediate);
  bool SetMaxDistance(float distance, bool immediate);
  bool GetPosition(float* x, float* y, float* z) const;
  bool GetVelocity(float* x, float* y, float* z) const;
  float GetMinDistance() const;
  float GetMaxDistance() const;
  // 0 no 3D processing, 1 normal, 2 head-relative.
  bool Set3DMode(int mode, bool immediate);
  int Get3DMode() const;

  int GetId() const { return m_id; }
  const BLString& GetName() const { return m_name; }
  int GetFlags() const { return m_flags; }
  int GetChunkSize() const { return m_chunkSize; }
  int GetBufferSize() const { return m_bufferSize; }
  // The buffer's notification id (AManager's event map key); 0 without one.
  int GetNotifyId() const { return m_notifyId; }
  platform::SoundBuffer* GetBuffer() const { return m_buffer; }
  // The holder's pointer to this stream, cleared when the manager deletes
  // the stream (as at shut-down); null for none.
  void SetHolder(AStream** holder) { m_holder = holder; }

 private:
  void Rewind();
  bool ClearBuffer();
  // A lost buffer is restored a bounded number of times.
  bool RestoreBuffer();
  bool IsBufferLost() const;
  // Fills one chunk at the write position; false on a decoder failure.
  bool FillChunk(uint8_t* chunk);
  // Whether a stream that ended has now played all of its data and wrapped.
  bool ReachedEnd(int cursor);
  bool Fail(const char* format);

  int m_id;
  BLString m_name;
  int m_flags;
  int m_channels = 0;
  int m_samplesPerSecond = 0;
  int m_bitsPerSample = 0;
  ADecoder* m_decoder = nullptr;
  int m_bufferSize = 0;
  int m_chunkSize = 0;
  int m_notifyId = 0;
  platform::SoundBuffer* m_buffer = nullptr;
  float m_startTime = 0.0f;
  bool m_paused = false;
  int m_pausePosition = 0;
  platform::SoundBuffer* m_buffer3D = nullptr;
  int m_writePosition = 0;
  int m_lastPlayPosition = 0;
  bool m_ended = false;
  bool m_looping = false;
  // Where the data ended: the bytes still to play when the decoder ran dry,
  // and whether the cursor has passed them, so that the stream stops at the
  // first wrap after its last byte played.
  int m_endRemaining = 0;
  bool m_endPassed = false;
  AStream** m_holder = nullptr;
};
