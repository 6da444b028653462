/*
 * Plays a ring of PCM that the caller keeps rewriting, by copying it chunk by chunk into a short
 * queue of OpenAL buffers. Positions are absolute byte counts that run on past the ring's end and
 * are reduced modulo its size only to reach the data, which keeps cursor, queue and notifications
 * comparable across a wrap. FeedOne does the regular work: it raises notifications for the bytes
 * played since the last feed, takes back finished buffers and fills the queue again. It runs from
 * the device's feed as well as from play and seek, all under SoundMutex, and it leaves alone a
 * region the caller has locked.
 */
#include "sound/SoundInternal.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Chunks handed to OpenAL ahead of the cursor: enough to outlast the
// service thread's sleep many times over, few enough that what the caller
// writes a little ahead of the cursor is still heard.
constexpr size_t kQueueDepth = 3;

int g_lastNotifyId = 0;

ALenum AlFormatOf(const SoundFormat& format) {
  if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Copies bytes of the ring from an absolute position, wrapping at its end.
void CopyOut(const SoundRing& ring, int64_t from, uint8_t* to, int bytes) {
  // In a ring of 1000 bytes, 300 bytes from position 2900 start at 900: 100 are copied up to the
  // end, then 200 from the start. The ring must not be empty, as its size is the divisor.
  const int64_t size = static_cast<int64_t>(ring.data.size());
  int at = static_cast<int>(from % size);
  while (bytes > 0) {
    const int n = std::min(bytes, static_cast<int>(size) - at);
    std::memcpy(to, ring.data.data() + at, static_cast<size_t>(n));
    to += n;
    bytes -= n;
    at = 0;
  }
}

// Whether bytes from an absolute position meet the locked region.
bool Overlaps(const SoundRing& ring, int64_t from, int bytes) {
  const int64_t size = static_cast<int64_t>(ring.data.size());
  const int64_t at = from % size;
  // Both distances run forward around the ring: from the chunk to the lock, and from the lock to
  // the chunk. In a ring of 1000, a 200 byte chunk at 900 and a lock at 50 give lockAhead 150,
  // which is below 200, so they meet across the wrap.
  const int64_t lockAhead = ((ring.lockOffset - at) % size + size) % size;
  const int64_t lockBehind = ((at - ring.lockOffset) % size + size) % size;
  return lockAhead < bytes || lockBehind < ring.lockBytes;
}

// Raises the notification when a position lies in [from, to).
void Notify(SoundRing& ring, int64_t from, int64_t to) {
  const int64_t size = static_cast<int64_t>(ring.data.size());
  for (int p : ring.positions) {
    // This is the first absolute position at or after from that falls on p. With size 1000, from
    // 2900 and p 100 it is 2900 + 200 = 3100, so the notification is raised once to passes 3100.
    // Since to is excluded, a cursor standing exactly on p counts in the next range, and no
    // crossing is counted twice.
    const int64_t first = from + ((p - from % size) % size + size) % size;
    if (first < to) ring.pending = true;
  }
}

// Setting AL_BUFFER to 0 drops the whole queue, which OpenAL refuses while the source plays, hence
// the stop. The names are kept for reuse; the caller sets the ring's positions anew if it goes on.
void UnqueueAll(SoundBuffer* buffer) {
  SoundRing& ring = *buffer->ring;
  alSourceStop(buffer->source);
  alSourcei(buffer->source, AL_BUFFER, 0);
  ring.spare.insert(ring.spare.end(), ring.queued.begin(), ring.queued.end());
  ring.queued.clear();
}

void FeedOne(SoundBuffer* buffer) {
  SoundRing& ring = *buffer->ring;
  if (!ring.playing || buffer->lost) return;
  ALint state = AL_INITIAL;
  ALint processed = 0;
  alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
  alGetSourcei(buffer->source, AL_BUFFERS_PROCESSED, &processed);
  // The cursor is taken before buffers are unqueued, while queueStart, the queue and OpenAL's
  // offset still belong together.
  const int64_t cursor = StreamCursor(buffer);
  Notify(ring, ring.lastCursor, cursor);
  ring.lastCursor = cursor;
  // A source that ran dry has processed everything it held.
  if (state == AL_STOPPED) processed = static_cast<ALint>(ring.queued.size());
  for (ALint i = 0; i < processed && !ring.queued.empty(); ++i) {
    ALuint name = ring.queued.front();
    alSourceUnqueueBuffers(buffer->source, 1, &name);
    ring.queued.pop_front();
    ring.spare.push_back(name);
    // OpenAL's offset shrinks by the buffer removed, so queueStart grows by as much. With 400 byte
    // chunks, start 0 and offset 500 become start 400 and offset 100, and the cursor stays at 500.
    ring.queueStart += ring.chunkBytes;
  }
  if (state == AL_STOPPED) {
    // Dry: start again from the cursor.
    ring.queueStart = ring.fedEnd = cursor;
  }
  std::vector<uint8_t> chunk(static_cast<size_t>(ring.chunkBytes));
  const SoundFormat& format = buffer->pcm->format;
  while (ring.queued.size() < kQueueDepth) {
    // A chunk the caller is writing waits for the next feed.
    if (buffer->isLocked && Overlaps(ring, ring.fedEnd, ring.chunkBytes)) break;
    ALuint name = 0;
    if (!ring.spare.empty()) {
      name = ring.spare.back();
      ring.spare.pop_back();
    } else {
      alGenBuffers(1, &name);
      if (alGetError() != AL_NO_ERROR) return;
    }
    CopyOut(ring, ring.fedEnd, chunk.data(), ring.chunkBytes);
    // OpenAL copies the data, so one scratch chunk serves the whole loop. For the same reason,
    // what the caller writes over an already queued part is heard only when the ring comes round
    // again.
    alBufferData(name, AlFormatOf(format), chunk.data(), ring.chunkBytes, format.samplesPerSecond);
    alSourceQueueBuffers(buffer->source, 1, &name);
    ring.queued.push_back(name);
    ring.fedEnd += ring.chunkBytes;
  }
  // Playing a source that already plays would restart it from its first queued buffer. A paused
  // one goes on where it paused.
  if (state != AL_PLAYING) alSourcePlay(buffer->source);
}

}  // namespace

// The mutex is recursive because public calls use one another while holding it, as LockSoundRegion
// does with LockSoundBuffer.
std::recursive_mutex& SoundMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

int64_t StreamCursor(SoundBuffer* buffer) {
  SoundRing& ring = *buffer->ring;
  if (ring.queued.empty()) return ring.queueStart;
  ALint state = AL_INITIAL;
  alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
  // A stopped source reports offset 0 although it has played its whole queue, so the end of the
  // queue is the true position.
  if (state == AL_STOPPED) return ring.fedEnd;
  if (state == AL_INITIAL) return ring.queueStart;
  // OpenAL counts the offset from the first buffer still in the queue,
  // processed ones included.
  ALint offset = 0;
  alGetSourcei(buffer->source, AL_BYTE_OFFSET, &offset);
  return ring.queueStart + offset;
}

void FeedSoundStreams(SoundDevice* device) {
  if (!UseDevice(device)) return;
  for (SoundBuffer* buffer : device->buffers) {
    if (buffer->ring != nullptr) FeedOne(buffer);
  }
  alGetError();
}

uint32_t PlayStream(SoundBuffer* buffer) {
  SoundRing& ring = *buffer->ring;
  if (!ring.playing) {
    ring.playing = true;
    // Counting starts at the current cursor. While already playing, lastCursor is left alone, or
    // crossings since the last feed would be lost.
    ring.lastCursor = StreamCursor(buffer);
  }
  FeedOne(buffer);
  return CheckOpenAL();
}

uint32_t StopStream(SoundBuffer* buffer) {
  SoundRing& ring = *buffer->ring;
  if (ring.playing) {
    // The cursor stops where it is; crossings up to here still count.
    const int64_t cursor = StreamCursor(buffer);
    Notify(ring, ring.lastCursor, cursor);
    ring.lastCursor = cursor;
    // Pausing keeps the queue and the offset, so a later PlayStream resumes at the same byte.
    alSourcePause(buffer->source);
    ring.playing = false;
  }
  return CheckOpenAL();
}

uint32_t SetStreamPosition(SoundBuffer* buffer, int bytes) {
  SoundRing& ring = *buffer->ring;
  UnqueueAll(buffer);
  // All three positions move together, so the jump itself raises no notification and the next
  // chunk is read from the new place.
  ring.queueStart = ring.fedEnd = ring.lastCursor = bytes;
  if (ring.playing) FeedOne(buffer);
  return CheckOpenAL();
}

void ReleaseStream(SoundBuffer* buffer) {
  SoundRing& ring = *buffer->ring;
  // OpenAL does not delete buffers still attached to a source; unqueuing also gathers all names in
  // spare.
  UnqueueAll(buffer);
  if (!ring.spare.empty())
    alDeleteBuffers(static_cast<ALsizei>(ring.spare.size()), ring.spare.data());
  ring.spare.clear();
}

uint32_t LockSoundRegion(SoundBuffer* buffer, int offset, int bytes, void** first, int* firstBytes,
                         void** second, int* secondBytes) {
  const SoundLock lock;
  if (first == nullptr || firstBytes == nullptr || second == nullptr || secondBytes == nullptr)
    return kSoundErrInvalidParam;
  *first = *second = nullptr;
  *firstBytes = *secondBytes = 0;
  if (buffer == nullptr) return kSoundErrInvalidParam;
  if (buffer->ring == nullptr) {
    // A buffer without a ring can only be locked whole.
    if (offset != 0 || bytes != buffer->pcm->bytes) return kSoundErrInvalidParam;
    return LockSoundBuffer(buffer, first, firstBytes);
  }
  SoundRing& ring = *buffer->ring;
  const int size = static_cast<int>(ring.data.size());
  if (offset < 0 || offset >= size || bytes <= 0 || bytes > size) return kSoundErrInvalidParam;
  if (!UseDevice(buffer->device)) return kSoundErrInvalidParam;
  if (buffer->isLocked) return kSoundErrLocked;
  if (buffer->lost) return kSoundErrBufferLost;
  // The caller writes the ring itself; the feed leaves a locked region
  // alone until it is unlocked.
  buffer->isLocked = true;
  ring.lockOffset = offset;
  ring.lockBytes = bytes;
  *first = ring.data.data() + offset;
  *firstBytes = std::min(bytes, size - offset);
  // A region that passes the end comes back in two parts. In a ring of 1000, 300 bytes at offset
  // 900 give 100 bytes there and 200 at the start.
  if (*firstBytes < bytes) {
    *second = ring.data.data();
    *secondBytes = bytes - *firstBytes;
  }
  return kSoundOk;
}

uint32_t UnlockSoundRegion(SoundBuffer* buffer) {
  const SoundLock lock;
  if (buffer == nullptr) return kSoundErrInvalidParam;
  if (buffer->ring == nullptr) return UnlockSoundBuffer(buffer);
  if (!buffer->isLocked) return kSoundErrLocked;
  // Nothing is copied, as the caller wrote into the ring itself; the next feed may take the region
  // again.
  buffer->isLocked = false;
  return kSoundOk;
}

uint32_t SetSoundNotifyPositions(SoundBuffer* buffer, const int* positions, int count) {
  const SoundLock lock;
  if (buffer == nullptr || buffer->ring == nullptr) return kSoundErrNoControl;
  if (count < 0 || (count > 0 && positions == nullptr)) return kSoundErrInvalidParam;
  const int size = static_cast<int>(buffer->ring->data.size());
  // The whole list is checked before the old one is replaced, so a bad position changes nothing. A
  // count of zero clears the list.
  for (int i = 0; i < count; ++i) {
    if (positions[i] < 0 || positions[i] >= size) return kSoundErrInvalidParam;
  }
  buffer->ring->positions.assign(positions, positions + count);
  return kSoundOk;
}

int GetSoundNotifyId(SoundBuffer* buffer) {
  const SoundLock lock;
  return buffer != nullptr && buffer->ring != nullptr ? buffer->ring->notifyId : 0;
}

bool TakeSoundNotification(SoundBuffer* buffer) {
  const SoundLock lock;
  if (buffer == nullptr || buffer->ring == nullptr || !buffer->ring->pending) return false;
  // Reading clears the flag, so several crossings between two calls are reported as one.
  buffer->ring->pending = false;
  return true;
}

int NextNotifyId() {
  // Ids start at 1, which leaves 0 for GetSoundNotifyId to mean none.
  return ++g_lastNotifyId;
}

}  // namespace platform
