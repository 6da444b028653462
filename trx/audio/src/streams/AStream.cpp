/*
 * Plays a decoded file through a small ring buffer that is refilled while it sounds. Prepare()
 * must succeed first; it opens the decoder and creates a buffer of equal chunks with a
 * notification at the end of each. Play() fills the first chunks, then AManager's poll calls
 * HandleNotification(), which decodes into the chunk at m_writePosition and compares the play
 * cursor with m_lastPlayPosition to find the end. A serious error on this path releases buffer and
 * decoder, after which calls that need them return false or a default.
 */
#include "audio/streams/AStream.h"

#include "audio/decoders/ADecoder.h"
#include "audio/helper/AHelper.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "baselib/console/BLConsole.h"
#include "platform/Sound.h"

#include <cstring>

namespace {

bool Ok(uint32_t result) {
  return result == platform::kSoundOk;
}

}  // namespace

AStream::AStream(int id, const BLString& file, int flags)
    : m_id(id), m_name(file), m_flags(flags) {}

AStream::~AStream() {
  // The holder is an outside pointer to this stream. It is cleared only if it still points here,
  // so that one already reused for another stream is left alone.
  if (m_holder != nullptr && *m_holder == this) *m_holder = nullptr;
  Release();
}

// A chunk is 3/16 of a second, rounded down to whole sample frames so that no frame is split
// between chunks. For 2 channels, 44100 Hz and 16 bits, a frame is 4 bytes: 3 * 4 * 44100 / 16 =
// 33075, less the remainder 3, gives 33072. A format with a frame of 0 bytes yields 0 instead of a
// division by zero.
int AStream::ChunkSizeFor(int channels, int samplesPerSecond, int bitsPerSample) {
  const unsigned blockAlign = static_cast<unsigned>(channels * bitsPerSample / 8);
  if (blockAlign == 0) return 0;
  const unsigned chunk = (3u * blockAlign * static_cast<unsigned>(samplesPerSecond)) / 16u;
  return static_cast<int>(chunk - chunk % blockAlign);
}

bool AStream::Prepare() {
  // 1. the decoder
  m_decoder = ADecoder::CreateFromURL(m_name, 0);
  if (m_decoder == nullptr) {
    BLGetConsole()->PrintLog("?AStream::Prepare(): no decoder found for '%s'", m_name.GetText());
    return false;
  }
  if (!m_decoder->StreamOpen(m_name)) {
    BLGetConsole()->PrintLog("?AStream::Prepare(): failed to open stream file '%s'",
                             m_name.GetText());
    ADecoder::Dispose(m_decoder);
    return false;
  }
  // 2. the buffer
  m_channels = m_decoder->GetChannels();
  m_samplesPerSecond = m_decoder->GetSamplesPerSecond();
  m_bitsPerSample = m_decoder->GetBitsPerSample();
  m_chunkSize = ChunkSizeFor(m_channels, m_samplesPerSecond, m_bitsPerSample);
  // An exact multiple of the chunk size, which lets HandleNotification() lock any chunk as one
  // unbroken region.
  m_bufferSize = m_chunkSize * kNumPositions;
  platform::SoundDevice* device = AMixer::CurrentDevice();
  if (device == nullptr) {
    Release();
    return false;
  }
  const platform::SoundFormat format{m_channels, m_samplesPerSecond, m_bitsPerSample};
  const uint32_t created = platform::CreateSoundStreamBuffer(
      device, format, m_bufferSize, m_chunkSize, static_cast<uint32_t>(m_flags), &m_buffer);
  if (!Ok(created)) {
    BLGetConsole()->PrintLog("?AStream::Prepare(): CreateSoundBuffer failed for '%s' [0x%08X]",
                             m_name.GetText(), created);
    Release();
    return false;
  }
  // 3. the 3D defaults
  if ((m_flags & ASC_3D) != 0) {
    // The same buffer under a second name, not a second one to release.
    m_buffer3D = m_buffer;
    platform::Sound3DParams params;
    const uint32_t read = platform::GetSound3DParams(m_buffer3D, &params);
    if (!Ok(read)) {
      BLGetConsole()->PrintLog(
          "?AStream::Query3DBuffer(): failed to get paramters, stream '%s' [0x%08X]",
          m_name.GetText(), read);
      Release();
      return false;
    }
    // The values just read are dropped; the read serves only as a check that the buffer answers 3D
    // queries. Everything but the three fields below goes back to the structure's defaults.
    params = platform::Sound3DParams();
    params.minDistance = 50.0f;
    params.maxDistance = 500.0f;
    params.mode = platform::kSound3DNormal;
    const uint32_t set = platform::SetSound3DParams(m_buffer3D, params, false);
    if (!Ok(set)) {
      BLGetConsole()->PrintLog(
          "?AStream::Query3DBuffer(): failed to set paramters, stream '%s' [0x%08X]",
          m_name.GetText(), set);
      Release();
      return false;
    }
  }
  // 4. the notification positions: the last byte of every chunk
  m_notifyId = platform::GetSoundNotifyId(m_buffer);
  // AManager also files the stream under this id to find those it has to poll, so 0 can't be
  // accepted.
  if (m_notifyId == 0) {
    BLGetConsole()->PrintLog(
        "?AStream::Prepare(): Failed to query SoundNotify interface for '%s' [0x%08X]",
        m_name.GetText(), platform::kSoundErrNoControl);
    Release();
    return false;
  }
  int positions[kNumPositions];
  // With chunks of 33072 bytes the first two positions are 33071 and 66143.
  for (int i = 0; i < kNumPositions; ++i) positions[i] = m_chunkSize * (i + 1) - 1;
  const uint32_t notified = platform::SetSoundNotifyPositions(m_buffer, positions, kNumPositions);
  if (!Ok(notified)) {
    BLGetConsole()->PrintLog(
        "?AStream::Prepare(): Failed to set stream notify positions for '%s' [0x%08X]",
        m_name.GetText(), notified);
    Release();
    return false;
  }
  // 5.
  m_writePosition = 0;
  m_lastPlayPosition = 0;
  m_ended = false;
  m_looping = false;
  return true;
}

// Gives up buffer and decoder but not the object, which may still be registered with the manager.
// It runs more than once for a stream, since ReleaseStream() calls it and the destructor then
// calls it again; hence the cleared pointers.
void AStream::Release() {
  if (m_buffer != nullptr) platform::StopSoundBuffer(m_buffer);
  ADecoder::Dispose(m_decoder);
  m_buffer3D = nullptr;
  platform::ReleaseSoundBuffer(m_buffer);
  m_buffer = nullptr;
}

// The format must contain exactly one %s, for the stream name. The buffer is gone on return, so a
// caller has to unlock it beforehand and leave at once afterwards.
bool AStream::Fail(const char* format) {
  BLGetConsole()->PrintLog(format, m_name.GetText());
  Release();
  return false;
}

bool AStream::IsBufferLost() const {
  uint32_t status = 0;
  return m_buffer != nullptr && Ok(platform::GetSoundStatus(m_buffer, &status)) &&
         (status & platform::kSoundStatusLost) != 0;
}

// Blocks the caller: it sleeps between tries, at most kMaxRestoreTries - 1 times, as long as the
// buffer is still reported lost.
bool AStream::RestoreBuffer() {
  int tries = 0;
  while (platform::RestoreSoundBuffer(m_buffer) == platform::kSoundErrBufferLost) {
    if (++tries >= AManager::kMaxRestoreTries) return false;
    AManager::Sleep(AManager::kRestoreWaitMs);
  }
  return true;
}

// Also clears m_looping and m_paused, so Play() has to set the loop choice after this call, and a
// stopped stream can't be continued. m_startTime is kept.
void AStream::Rewind() {
  if (m_decoder != nullptr) m_decoder->StreamReset();
  m_writePosition = 0;
  m_lastPlayPosition = 0;
  m_ended = false;
  m_looping = false;
  m_endRemaining = 0;
  m_endPassed = false;
  m_paused = false;
  platform::SetSoundPlayPosition(m_buffer, 0);
}

bool AStream::ClearBuffer() {
  void* first = nullptr;
  void* second = nullptr;
  int firstBytes = 0;
  int secondBytes = 0;
  if (!Ok(platform::LockSoundRegion(m_buffer, 0, m_bufferSize, &first, &firstBytes, &second,
                                    &secondBytes)))
    return Fail("?AStream::ClearBuffer(): Lockbuffer failed for stream '%s'");
  // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for the other depths.
  std::memset(first, m_bitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(firstBytes));
  platform::UnlockSoundRegion(m_buffer);
  return true;
}

bool AStream::Play(bool loop) {
  if (m_buffer == nullptr) return false;
  if (IsBufferLost() && !RestoreBuffer()) {
    BLGetConsole()->PrintLog("?AStream::Play(): couldn't restore buffer of '%s'", m_name.GetText());
    return false;
  }
  Rewind();
  if (!ClearBuffer()) return false;
  // Has to follow Rewind(), which puts the decoder back to the start of the file.
  SetTime(m_startTime);
  // The looping choice holds already while the first half is written, so
  // that a looping file shorter than that repeats from its start.
  m_looping = loop;
  // While the buffer is stopped, each call writes one chunk and returns, since the top-up in
  // HandleNotification() applies only to a playing buffer.
  for (int i = 0; i < kPrefillChunks; ++i) {
    if (!HandleNotification()) return false;
  }
  if (m_buffer == nullptr) return false;
  // The buffer itself loops for every stream, because it is a ring; whether the file repeats is up
  // to m_looping.
  return Ok(platform::PlaySoundBuffer(m_buffer, true));
}

// Fills the whole chunk in every successful case, with silence where data runs out, so that no old
// sound is left in it. It returns false only if the read after a loop restart fails.
bool AStream::FillChunk(uint8_t* chunk) {
  const int silence = m_bitsPerSample == 8 ? 0x80 : 0;
  if (m_ended) {
    std::memset(chunk, silence, static_cast<size_t>(m_chunkSize));
    return true;
  }
  int read = m_decoder->Read(m_chunkSize, chunk);
  // A failed read is treated like the end of the data.
  if (read < 0) read = 0;
  if (read >= m_chunkSize) return true;
  // The file restarts within the chunk, so the loop has no gap: if 20000 of 33072 bytes were left,
  // the other 13072 come from its beginning. There is one restart per chunk; what the second read
  // leaves open becomes silence.
  if (m_looping) {
    m_decoder->StreamReset();
    const int rest = m_decoder->Read(m_chunkSize - read, chunk + read);
    if (rest < 0) return false;
    read += rest;
    if (read < m_chunkSize)
      std::memset(chunk + read, silence, static_cast<size_t>(m_chunkSize - read));
    return true;
  }
  std::memset(chunk + read, silence, static_cast<size_t>(m_chunkSize - read));
  m_ended = true;
  m_decoder->StreamReset();
  // The data ends read bytes into this chunk: that many bytes past the
  // cursor remain to be heard.
  int cursor = 0;
  platform::GetSoundPlayPosition(m_buffer, &cursor);
  // m_writePosition still points at the start of this chunk here. The double remainder keeps the
  // distance positive across the wrap: in a buffer of 400 with the chunk at 0, 30 bytes read and
  // the cursor at 350, -320 becomes 80, which is 50 up to the buffer's end plus 30.
  m_endRemaining = ((m_writePosition + read - cursor) % m_bufferSize + m_bufferSize) % m_bufferSize;
  m_endPassed = false;
  return true;
}

// Tells whether a stream whose data has ended should stop now. Movement is taken modulo the buffer
// size, so a full lap between two calls would go unnoticed.
bool AStream::ReachedEnd(int cursor) {
  if (!m_ended) return false;
  const int advanced = ((cursor - m_lastPlayPosition) % m_bufferSize + m_bufferSize) % m_bufferSize;
  const bool wrapped = cursor < m_lastPlayPosition;
  if (m_endPassed) return wrapped;
  if (advanced < m_endRemaining) {
    m_endRemaining -= advanced;
    return false;
  }
  // The last byte played in this step: the stream stops now when the wrap
  // came after it, else at the next wrap.
  m_endPassed = true;
  // Take a buffer of 400 and a cursor that went from 350 to 20, an advance of 70. With 40 bytes
  // remaining the end lay before the wrap, as 40 <= 50, and the stream stops. With 60 it lay after
  // the wrap, so the next one is awaited. With 80 the end isn't reached and 10 remain.
  return wrapped && m_endRemaining <= m_bufferSize - m_lastPlayPosition;
}

// Writes at least one chunk, and more if playback has nearly caught up. It returns true also when
// the stream has come to its end and was stopped; false means that the stream is unusable.
bool AStream::HandleNotification() {
  if (m_buffer == nullptr) return false;
  if (IsBufferLost()) {
    if (!RestoreBuffer())
      return Fail("?AStream::HandleNotification(): couldn't restore buffer of '%s'");
    // The old contents can't be relied on after a restore, so the ring starts again from silence.
    if (!ClearBuffer()) return false;
  }
  int chunksToWrite = 1;
  for (;;) {
    void* first = nullptr;
    void* second = nullptr;
    int firstBytes = 0;
    int secondBytes = 0;
    if (!Ok(platform::LockSoundRegion(m_buffer, m_writePosition, m_chunkSize, &first, &firstBytes,
                                      &second, &secondBytes)))
      return Fail("?AStream::HandleNotification(): Lockbuffer failed for stream '%s'");
    // A second region would mean that the chunk runs over the buffer's end, which can't happen
    // while position and buffer size are multiples of the chunk size.
    if (second != nullptr) {
      platform::UnlockSoundRegion(m_buffer);
      return Fail("?AStream::HandleNotification(): Invalid buffer size detected in '%s'");
    }
    if (!FillChunk(static_cast<uint8_t*>(first))) {
      platform::UnlockSoundRegion(m_buffer);
      return Fail("?AStream::HandleNotification(): Decoder error2 occured in '%s'");
    }
    platform::UnlockSoundRegion(m_buffer);
    m_writePosition = (m_writePosition + m_chunkSize) % m_bufferSize;
    int cursor = 0;
    if (!Ok(platform::GetSoundPlayPosition(m_buffer, &cursor)))
      return Fail("?AStream::HandleNotification(): GetCurrentPosition failed in '%s'");
    if (ReachedEnd(cursor)) {
      Stop();
      return true;
    }
    // Updated only after ReachedEnd(), which needs the previous cursor to measure the movement.
    m_lastPlayPosition = cursor;
    --chunksToWrite;
    if (chunksToWrite == 0 && IsPlaying()) {
      // Bytes written but not yet played. With chunks of 100 in a buffer of 400, write position 0
      // and cursor 310 give -310 + 400 = 90, less than one chunk. The count is then raised to
      // bring the lead up to kMaxChunksAhead, and measured again once those chunks are written.
      int ahead = m_writePosition - cursor;
      if (ahead < 0) ahead += m_bufferSize;
      if (ahead >= kMinChunksAhead * m_chunkSize) return true;
      chunksToWrite = kMaxChunksAhead - ahead / m_chunkSize;
    }
    if (chunksToWrite == 0) return true;
  }
}

// Leaves decoder, write position and buffer contents alone, so Continue() can go on in the middle
// of a chunk. It returns false if the stream is already paused or not playing.
bool AStream::Pause() {
  if (m_buffer == nullptr || m_paused || !IsPlaying()) return false;
  int position = 0;
  if (!Ok(platform::GetSoundPlayPosition(m_buffer, &position))) {
    BLGetConsole()->PrintLog("!AStream::Pause(): Failed to get sample position.");
    return false;
  }
  platform::StopSoundBuffer(m_buffer);
  m_pausePosition = position;
  m_paused = true;
  return true;
}

bool AStream::Continue() {
  if (m_buffer == nullptr || !m_paused) return false;
  if (!Ok(platform::SetSoundPlayPosition(m_buffer, m_pausePosition))) {
    BLGetConsole()->PrintLog("!AStream::Continue(): Failed to set resume position.");
    return false;
  }
  if (!Ok(platform::PlaySoundBuffer(m_buffer, true))) {
    BLGetConsole()->PrintLog("!AStream::Continue(): Failed to resume sample play.");
    return false;
  }
  // Cleared only after both platform calls succeeded, so a failed attempt can be repeated.
  m_paused = false;
  return true;
}

// Also rewinds, so unlike Pause() it can't be followed by Continue(). True means only that there
// was a buffer.
bool AStream::Stop() {
  if (m_buffer == nullptr) return false;
  platform::StopSoundBuffer(m_buffer);
  Rewind();
  return true;
}

bool AStream::IsPlaying() const {
  uint32_t status = 0;
  return m_buffer != nullptr && Ok(platform::GetSoundStatus(m_buffer, &status)) &&
         (status & platform::kSoundStatusPlaying) != 0;
}

bool AStream::SetTime(float seconds) {
  if (m_buffer == nullptr) return false;
  // Remembered even if the decoder can't seek now, because each Play() seeks here again. Chunks
  // already in the ring are not rewritten, so during playback they are heard before the new place.
  m_startTime = seconds;
  return m_decoder != nullptr && m_decoder->SetTime(seconds);
}

bool AStream::GetTime(float* seconds) const {
  return m_buffer != nullptr && m_decoder != nullptr && m_decoder->GetTime(seconds);
}

float AStream::GetDuration() const {
  return m_decoder != nullptr ? m_decoder->GetDuration() : 0.0f;
}

// Works only for streams created with ASC_VOLUME. The platform's own result isn't passed on,
// unlike in SetFrequency() and SetPan().
bool AStream::SetVolume(int volume) {
  if (m_buffer == nullptr || (m_flags & ASC_VOLUME) == 0) return false;
  platform::SetSoundVolume(m_buffer, volume);
  return true;
}

bool AStream::SetVolumeLinear(float volume) {
  return SetVolume(AHelper::VolumeToDecibel(volume));
}

int AStream::GetVolume() const {
  int volume = 0;
  if (m_buffer != nullptr) platform::GetSoundVolume(m_buffer, &volume);
  return volume;
}

bool AStream::SetFrequency(int frequency) {
  if (m_buffer == nullptr || (m_flags & ASC_FREQUENCY) == 0) return false;
  return Ok(platform::SetSoundFrequency(m_buffer, frequency));
}

// Gives 0 when the stream has no buffer or was created without ASC_FREQUENCY.
int AStream::GetFrequency() const {
  int frequency = 0;
  if (m_buffer != nullptr && (m_flags & ASC_FREQUENCY) != 0)
    platform::GetSoundFrequency(m_buffer, &frequency);
  return frequency;
}

bool AStream::SetPan(int pan) {
  if (m_buffer == nullptr || (m_flags & ASC_PAN) == 0) return false;
  return Ok(platform::SetSoundPan(m_buffer, pan));
}

int AStream::GetPan() const {
  int pan = 0;
  if (m_buffer != nullptr && (m_flags & ASC_PAN) != 0) platform::GetSoundPan(m_buffer, &pan);
  return pan;
}

// Swaps the second and third axes for the platform. Unlike ASample, an immediate call is applied
// directly, with no commit requested from AEnvironment.
bool AStream::SetPosition(float x, float y, float z, bool immediate) {
  return m_buffer3D != nullptr && Ok(platform::SetSound3DPosition(m_buffer3D, x, z, y, !immediate));
}

bool AStream::SetVelocity(float x, float y, float z, bool immediate) {
  return m_buffer3D != nullptr && Ok(platform::SetSound3DVelocity(m_buffer3D, x, z, y, !immediate));
}

bool AStream::SetMinDistance(float distance, bool immediate) {
  return m_buffer3D != nullptr &&
         Ok(platform::SetSound3DMinDistance(m_buffer3D, distance, !immediate));
}

bool AStream::SetMaxDistance(float distance, bool immediate) {
  return m_buffer3D != nullptr &&
         Ok(platform::SetSound3DMaxDistance(m_buffer3D, distance, !immediate));
}

// Reads from the buffer and undoes the swap: (1, 2, 3) was stored as (1, 3, 2) and comes back as
// (1, 2, 3). On failure the outputs are left untouched.
bool AStream::GetPosition(float* x, float* y, float* z) const {
  platform::Sound3DParams params;
  if (m_buffer3D == nullptr || !Ok(platform::GetSound3DParams(m_buffer3D, &params))) return false;
  *x = params.position[0];
  *y = params.position[2];
  *z = params.position[1];
  return true;
}

bool AStream::GetVelocity(float* x, float* y, float* z) const {
  platform::Sound3DParams params;
  if (m_buffer3D == nullptr || !Ok(platform::GetSound3DParams(m_buffer3D, &params))) return false;
  *x = params.velocity[0];
  *y = params.velocity[2];
  *z = params.velocity[1];
  return true;
}

float AStream::GetMinDistance() const {
  platform::Sound3DParams params;
  return m_buffer3D != nullptr && Ok(platform::GetSound3DParams(m_buffer3D, &params))
             ? params.minDistance
             : 0.0f;
}

float AStream::GetMaxDistance() const {
  platform::Sound3DParams params;
  return m_buffer3D != nullptr && Ok(platform::GetSound3DParams(m_buffer3D, &params))
             ? params.maxDistance
             : 0.0f;
}

// Mode 0 switches 3D off here, whereas ASample keeps the normal mode for it. Any value other than
// 0 and 2 selects the normal mode.
bool AStream::Set3DMode(int mode, bool immediate) {
  if (m_buffer3D == nullptr) return false;
  const int layerMode = mode == 0   ? platform::kSound3DOff
                        : mode == 2 ? platform::kSound3DHeadRelative
                                    : platform::kSound3DNormal;
  return Ok(platform::SetSound3DMode(m_buffer3D, layerMode, !immediate));
}

// The reverse of Set3DMode(); 0 also stands for a stream without a 3D buffer or a failed query.
int AStream::Get3DMode() const {
  platform::Sound3DParams params;
  if (m_buffer3D == nullptr || !Ok(platform::GetSound3DParams(m_buffer3D, &params))) return 0;
  return params.mode == platform::kSound3DNormal         ? 1
         : params.mode == platform::kSound3DHeadRelative ? 2
                                                         : 0;
}
