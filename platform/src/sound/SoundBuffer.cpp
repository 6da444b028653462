/*
 * Creates, fills, plays and adjusts sounds, each on an OpenAL source of its own. The sample memory
 * is held through a shared pointer, so duplicates play the same data and it goes away with its
 * last user. A sound with a ring is a stream, and its playing, locking and positioning are handed
 * to the stream functions. New data comes in by a lock, which gives out memory to write, and an
 * unlock, which passes it to OpenAL. Volume, pan and frequency are kept in the buffer as well as
 * set on the source, so they can be read back as they were given.
 */
#include "sound/SoundInternal.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Relies on ValidFormat having passed: any channel count but 1 is taken as stereo, and any sample
// size but 8 as 16 bits.
ALenum AlFormat(const SoundFormat& format) {
  if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// With these limits a frame is 1, 2 or 4 bytes, so WholeFrames cannot divide by zero, and
// SetSoundFrequency can divide by the sample rate.
bool ValidFormat(const SoundFormat& format) {
  return (format.channels == 1 || format.channels == 2) &&
         (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.samplesPerSecond > 0;
}

// OpenAL takes whole frames; a trailing partial frame is never heard.
int WholeFrames(const SoundFormat& format, int bytes) {
  // For 16-bit stereo a frame is 2 * 16 / 8 = 4 bytes, so 1003 bytes are cut to 1000.
  const int frameBytes = format.channels * format.bitsPerSample / 8;
  return bytes - bytes % frameBytes;
}

// Volumes are in hundredths of a decibel: 0 gives a gain of 1, -2000 gives 0.1, and -10000 still
// gives 0.00001 and not zero.
float GainOf(int volume) {
  return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

// The sources on the same memory, this one included.
std::vector<SoundBuffer*> SharersOf(SoundBuffer* buffer) {
  std::vector<SoundBuffer*> sharers;
  for (SoundBuffer* other : buffer->device->buffers) {
    // Compares the pointers and not the samples: two sounds with equal data in separate memory are
    // not sharers.
    if (other->pcm == buffer->pcm) sharers.push_back(other);
  }
  return sharers;
}

// A new source on pcm, registered with the device.
uint32_t MakeSource(SoundDevice* device, std::shared_ptr<SoundPcm> pcm, uint32_t caps,
                    SoundBuffer** out) {
  // Owned here until every step has worked, so an early return frees the record and drops its hold
  // on pcm.
  auto buffer = std::make_unique<SoundBuffer>();
  buffer->device = device;
  buffer->pcm = std::move(pcm);
  buffer->caps = caps;
  alGenSources(1, &buffer->source);
  if (CheckOpenAL() != kSoundOk) return kSoundErrBackend;
  alSourcei(buffer->source, AL_BUFFER, static_cast<ALint>(buffer->pcm->name));
  // Stereo data plays left to left and right to right, as written.
  alSourcei(buffer->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  // Reads the device, the caps and the stored placement, so those must be set before this call.
  ApplyPlacement(buffer.get());
  if (CheckOpenAL() != kSoundOk) {
    alDeleteSources(1, &buffer->source);
    return kSoundErrBackend;
  }
  // The device keeps a plain pointer, added only after success. ReleaseSoundBuffer must take it
  // out before the record is deleted.
  device->buffers.push_back(buffer.get());
  *out = buffer.release();
  return kSoundOk;
}

// Goes before the OpenAL calls of a function: it refuses null and selects the device the buffer
// belongs to.
uint32_t UseBuffer(SoundBuffer* buffer) {
  if (buffer == nullptr || !UseDevice(buffer->device)) return kSoundErrInvalidParam;
  return kSoundOk;
}

}  // namespace

// 8-bit samples are unsigned with their middle at 0x80, while 16-bit ones are signed with their
// middle at 0.
uint8_t SilenceByte(const SoundFormat& format) {
  return format.bitsPerSample == 8 ? 0x80 : 0;
}

// Runs when the last SoundBuffer on this memory is gone. OpenAL refuses to delete a buffer that a
// source still holds, so sources must let go of it first.
SoundPcm::~SoundPcm() {
  if (name != 0) alDeleteBuffers(1, &name);
}

// Sets the source's whole placement from the stored values, so it can be called again after any
// change to them.
void ApplyPlacement(SoundBuffer* buffer) {
  const ALuint s = buffer->source;
  if ((buffer->caps & kSoundCaps3D) == 0) {
    // A 2D sound sits on a circle round the listener's head: the middle for
    // pan 0, the left or right ear at the ends.
    const float x = static_cast<float>(buffer->pan) / 10000.0f;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    // Pan 6000 gives x = 0.6 and z = -0.8, which is ahead and to the right. The distance from the
    // head is 1 at every pan.
    alSource3f(s, AL_POSITION, x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x)));
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    return;
  }
  const Sound3DParams& p = buffer->applied;
  // Without 3D the source sits at the listener, with no loss over distance and a cone open all
  // round, so the direction it faces has no effect.
  if (p.mode == kSound3DOff) {
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(s, AL_CONE_INNER_ANGLE, 360.0f);
    alSourcef(s, AL_CONE_OUTER_ANGLE, 360.0f);
    return;
  }
  alSourcei(s, AL_SOURCE_RELATIVE, p.mode == kSound3DHeadRelative ? AL_TRUE : AL_FALSE);
  // The caller's z grows ahead of the listener, while OpenAL looks along negative z. Position,
  // velocity and direction are all flipped alike, so (0, 0, 5) becomes (0, 0, -5).
  alSource3f(s, AL_POSITION, p.position[0], p.position[1], -p.position[2]);
  alSource3f(s, AL_VELOCITY, p.velocity[0], p.velocity[1], -p.velocity[2]);
  alSource3f(s, AL_DIRECTION, p.coneOrientation[0], p.coneOrientation[1], -p.coneOrientation[2]);
  alSourcef(s, AL_CONE_INNER_ANGLE, static_cast<float>(p.insideConeAngle));
  alSourcef(s, AL_CONE_OUTER_ANGLE, static_cast<float>(p.outsideConeAngle));
  alSourcef(s, AL_CONE_OUTER_GAIN, GainOf(p.coneOutsideVolume));
  alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
  alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
  // Set on every pass, because the branch for 3D switched off leaves the factor at 0.
  alSourcef(s, AL_ROLLOFF_FACTOR, buffer->device->listenerApplied.rolloffFactor);
}

uint32_t CreateSoundBuffer(SoundDevice* device, const SoundFormat& format, int bytes, uint32_t caps,
                           SoundBuffer** out) {
  const SoundLock lock;
  if (out == nullptr) return kSoundErrInvalidParam;
  *out = nullptr;
  if (!ValidFormat(format) || bytes <= 0) return kSoundErrInvalidParam;
  // OpenAL places only mono sources in space, so a 3D sound with two channels is refused.
  if ((caps & kSoundCaps3D) != 0 && format.channels != 1) return kSoundErrInvalidParam;
  if (bytes > kSoundMaxBufferBytes) return kSoundErrOutOfMemory;
  if (!UseDevice(device)) return kSoundErrInvalidParam;
  auto pcm = std::make_shared<SoundPcm>();
  pcm->format = format;
  pcm->bytes = bytes;
  alGenBuffers(1, &pcm->name);
  if (CheckOpenAL() != kSoundOk) {
    // Keeps the destructor from deleting a buffer that was never made.
    pcm->name = 0;
    return kSoundErrBackend;
  }
  {
    // Filled with silence at full size, so the sound can be played before anything is written to
    // it.
    const std::vector<uint8_t> silence(static_cast<size_t>(bytes), SilenceByte(format));
    alBufferData(pcm->name, AlFormat(format), silence.data(), WholeFrames(format, bytes),
                 format.samplesPerSecond);
  }
  // On failure pcm is dropped here, and its destructor deletes the OpenAL buffer.
  if (CheckOpenAL() != kSoundOk) return kSoundErrOutOfMemory;
  return MakeSource(device, std::move(pcm), caps, out);
}

uint32_t CreateSoundStreamBuffer(SoundDevice* device, const SoundFormat& format, int bytes,
                                 int chunkBytes, uint32_t caps, SoundBuffer** out) {
  const SoundLock lock;
  if (out == nullptr) return kSoundErrInvalidParam;
  *out = nullptr;
  // The ring must divide into equal chunks of whole frames. In 16-bit stereo, 4000 bytes in chunks
  // of 1000 pass as four chunks, while 4100 bytes or chunks of 1002 are refused.
  if (!ValidFormat(format) || bytes <= 0 || chunkBytes <= 0 || bytes % chunkBytes != 0 ||
      WholeFrames(format, chunkBytes) != chunkBytes)
    return kSoundErrInvalidParam;
  if ((caps & kSoundCaps3D) != 0 && format.channels != 1) return kSoundErrInvalidParam;
  if (bytes > kSoundMaxBufferBytes) return kSoundErrOutOfMemory;
  if (!UseDevice(device)) return kSoundErrInvalidParam;
  // The memory record holds the format and size; the ring's chunks go to
  // OpenAL buffers of their own as they play.
  auto pcm = std::make_shared<SoundPcm>();
  pcm->format = format;
  pcm->bytes = bytes;
  const uint32_t made = MakeSource(device, std::move(pcm), caps, out);
  if (made != kSoundOk) return made;
  // The ring is what marks a buffer as a stream for the other functions. The lock is still held,
  // so no call under it sees the buffer without one.
  auto ring = std::make_unique<SoundRing>();
  ring->data.assign(static_cast<size_t>(bytes), SilenceByte(format));
  ring->chunkBytes = chunkBytes;
  ring->notifyId = NextNotifyId();
  (*out)->ring = std::move(ring);
  return kSoundOk;
}

// The copy shares the samples but has its own source, position, volume and pan. Its caps come from
// the caller and are not inherited.
uint32_t DuplicateSoundBuffer(SoundBuffer* source, uint32_t caps, SoundBuffer** out) {
  const SoundLock lock;
  if (out == nullptr) return kSoundErrInvalidParam;
  *out = nullptr;
  if (uint32_t r = UseBuffer(source); r != kSoundOk) return r;
  // A stream's samples are in its ring and not in the shared memory, so there is nothing to share.
  if (source->ring != nullptr) return kSoundErrUnsupported;
  if ((caps & kSoundCaps3D) != 0 && source->pcm->format.channels != 1) return kSoundErrInvalidParam;
  return MakeSource(source->device, source->pcm, caps, out);
}

void ReleaseSoundBuffer(SoundBuffer* buffer) {
  const SoundLock lock;
  if (buffer == nullptr) return;
  UseDevice(buffer->device);
  // The stream is released while its source still exists.
  if (buffer->ring != nullptr) ReleaseStream(buffer);
  alSourceStop(buffer->source);
  // Lets go of the memory before the record is deleted below, since that may delete the OpenAL
  // buffer too.
  alSourcei(buffer->source, AL_BUFFER, 0);
  alDeleteSources(1, &buffer->source);
  auto& list = buffer->device->buffers;
  list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
  delete buffer;
}

uint32_t GetSoundBufferCaps(SoundBuffer* buffer) {
  const SoundLock lock;
  return buffer != nullptr ? buffer->caps : 0;
}

uint32_t LockSoundBuffer(SoundBuffer* buffer, void** data, int* bytes) {
  const SoundLock lock;
  if (data == nullptr || bytes == nullptr) return kSoundErrInvalidParam;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  // The region starts at 0 and covers the whole ring, so it does not wrap and the second part can
  // be ignored.
  if (buffer->ring != nullptr) {
    int second = 0;
    void* rest = nullptr;
    return LockSoundRegion(buffer, 0, buffer->pcm->bytes, data, bytes, &rest, &second);
  }
  if (buffer->isLocked) return kSoundErrLocked;
  if (buffer->lost) return kSoundErrBufferLost;
  // The caller gets silence and not the present samples. Whatever is left unwritten becomes silent
  // at the unlock, so the whole sound has to be written each time.
  buffer->locked.assign(static_cast<size_t>(buffer->pcm->bytes), SilenceByte(buffer->pcm->format));
  // The pointer handed out holds until UnlockSoundBuffer, which empties this memory.
  buffer->isLocked = true;
  *data = buffer->locked.data();
  *bytes = buffer->pcm->bytes;
  return kSoundOk;
}

uint32_t UnlockSoundBuffer(SoundBuffer* buffer) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  if (buffer->ring != nullptr) return UnlockSoundRegion(buffer);
  if (!buffer->isLocked) return kSoundErrLocked;
  // OpenAL refills only a buffer no source holds: every sharer lets go of
  // it and takes it back at its position and in its state.
  struct Held {
    SoundBuffer* buffer;
    ALint state;
    ALint offset;
  };
  std::vector<Held> held;
  for (SoundBuffer* sharer : SharersOf(buffer)) {
    Held h{sharer, AL_INITIAL, 0};
    // State and offset are read before the stop, which would change both.
    alGetSourcei(sharer->source, AL_SOURCE_STATE, &h.state);
    alGetSourcei(sharer->source, AL_BYTE_OFFSET, &h.offset);
    // OpenAL does not let a playing or paused source change its buffer, so the stop comes first.
    alSourceStop(sharer->source);
    alSourcei(sharer->source, AL_BUFFER, 0);
    held.push_back(h);
  }
  const SoundPcm& pcm = *buffer->pcm;
  alBufferData(pcm.name, AlFormat(pcm.format), buffer->locked.data(),
               WholeFrames(pcm.format, pcm.bytes), pcm.format.samplesPerSecond);
  // Kept for the end, so that the sources get their memory back even when the refill failed.
  const uint32_t result = CheckOpenAL();
  for (const Held& h : held) {
    const ALuint s = h.buffer->source;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(pcm.name));
    if (h.state == AL_PLAYING || h.state == AL_PAUSED) {
      // Set before the play, so that the sound goes on from here. The size and format are
      // unchanged, so the old offset still fits.
      alSourcei(s, AL_BYTE_OFFSET, h.offset);
      alSourcePlay(s);
      // OpenAL pauses only a playing source, so a paused one has to be started first.
      if (h.state == AL_PAUSED) alSourcePause(s);
    }
  }
  buffer->locked.clear();
  buffer->locked.shrink_to_fit();
  buffer->isLocked = false;
  // An error from the refill comes before one from putting the sources back.
  return result != kSoundOk ? result : CheckOpenAL();
}

uint32_t PlaySoundBuffer(SoundBuffer* buffer, bool looping) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  if (buffer->lost) return kSoundErrBufferLost;
  // A ring always loops.
  if (buffer->ring != nullptr) return PlayStream(buffer);
  alSourcei(buffer->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  ALint state = AL_INITIAL;
  alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
  // Playing again only changes the looping; OpenAL would start over.
  if (state != AL_PLAYING) alSourcePlay(buffer->source);
  return CheckOpenAL();
}

// The next PlaySoundBuffer goes on from where this left off. A sound that is not playing is left
// as it is.
uint32_t StopSoundBuffer(SoundBuffer* buffer) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  if (buffer->ring != nullptr) return StopStream(buffer);
  ALint state = AL_INITIAL;
  alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
  // A pause keeps the position, as a stopped buffer does here.
  if (state == AL_PLAYING) alSourcePause(buffer->source);
  return CheckOpenAL();
}

uint32_t GetSoundStatus(SoundBuffer* buffer, uint32_t* status) {
  const SoundLock lock;
  if (status == nullptr) return kSoundErrInvalidParam;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  ALint state = AL_INITIAL;
  ALint looping = AL_FALSE;
  alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
  alGetSourcei(buffer->source, AL_LOOPING, &looping);
  *status = 0;
  // For a stream the ring's own flag counts and not the source's state, and a playing ring is
  // reported as looping.
  if (buffer->ring != nullptr) {
    if (buffer->ring->playing) *status |= kSoundStatusPlaying | kSoundStatusLooping;
  } else if (state == AL_PLAYING) {
    *status |= kSoundStatusPlaying;
    if (looping == AL_TRUE) *status |= kSoundStatusLooping;
  }
  if (buffer->lost) *status |= kSoundStatusLost;
  return CheckOpenAL();
}

uint32_t GetSoundPlayPosition(SoundBuffer* buffer, int* bytes) {
  const SoundLock lock;
  if (bytes == nullptr) return kSoundErrInvalidParam;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  // The cursor can run past the end of the ring, and the remainder brings it back inside: in a
  // ring of 4000 bytes, 9000 becomes 1000.
  if (buffer->ring != nullptr) {
    *bytes = static_cast<int>(StreamCursor(buffer) % buffer->pcm->bytes);
    return CheckOpenAL();
  }
  ALint offset = 0;
  alGetSourcei(buffer->source, AL_BYTE_OFFSET, &offset);
  *bytes = offset;
  return CheckOpenAL();
}

uint32_t SetSoundPlayPosition(SoundBuffer* buffer, int bytes) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  // The size itself is out of range: the last position in a sound of 4000 bytes is 3999.
  if (bytes < 0 || bytes >= buffer->pcm->bytes) return kSoundErrInvalidParam;
  if (buffer->ring != nullptr) return SetStreamPosition(buffer, bytes);
  ALint state = AL_INITIAL;
  alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
  // A source that ran to its end starts over from its beginning in OpenAL;
  // rewinding makes the offset the one the next play starts from.
  if (state == AL_STOPPED) alSourceRewind(buffer->source);
  alSourcei(buffer->source, AL_BYTE_OFFSET, bytes);
  return CheckOpenAL();
}

uint32_t SetSoundVolume(SoundBuffer* buffer, int volume) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  if ((buffer->caps & kSoundCapsVolume) == 0) return kSoundErrNoControl;
  if (volume < -10000 || volume > 0) return kSoundErrInvalidParam;
  buffer->volume = volume;
  // The lowest volume is made true silence, since GainOf would leave a small gain. A volume of
  // -600 gives about 0.5.
  alSourcef(buffer->source, AL_GAIN, volume <= -10000 ? 0.0f : GainOf(volume));
  return CheckOpenAL();
}

uint32_t GetSoundVolume(SoundBuffer* buffer, int* volume) {
  const SoundLock lock;
  if (volume == nullptr || buffer == nullptr) return kSoundErrInvalidParam;
  *volume = buffer->volume;
  return kSoundOk;
}

uint32_t SetSoundFrequency(SoundBuffer* buffer, int frequency) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  if ((buffer->caps & kSoundCapsFrequency) == 0) return kSoundErrNoControl;
  // Zero is let through as the request for the sound's own rate.
  if (frequency != 0 && (frequency < 100 || frequency > 200000)) return kSoundErrInvalidParam;
  buffer->frequency = frequency;
  const float own = static_cast<float>(buffer->pcm->format.samplesPerSecond);
  // A sound recorded at 22050 and set to 44100 gets pitch 2, so it plays twice as fast and an
  // octave higher.
  alSourcef(buffer->source, AL_PITCH, frequency == 0 ? 1.0f : static_cast<float>(frequency) / own);
  return CheckOpenAL();
}

// A stored 0 is reported as the sound's own rate, so the caller does not see the 0.
uint32_t GetSoundFrequency(SoundBuffer* buffer, int* frequency) {
  const SoundLock lock;
  if (frequency == nullptr || buffer == nullptr) return kSoundErrInvalidParam;
  *frequency = buffer->frequency != 0 ? buffer->frequency : buffer->pcm->format.samplesPerSecond;
  return kSoundOk;
}

uint32_t SetSoundPan(SoundBuffer* buffer, int pan) {
  const SoundLock lock;
  if (uint32_t r = UseBuffer(buffer); r != kSoundOk) return r;
  // A 3D sound takes its place from its 3D values, and ApplyPlacement does not read the pan for
  // it, so it is refused even with the pan cap.
  if ((buffer->caps & kSoundCapsPan) == 0 || (buffer->caps & kSoundCaps3D) != 0)
    return kSoundErrNoControl;
  if (pan < -10000 || pan > 10000) return kSoundErrInvalidParam;
  buffer->pan = pan;
  ApplyPlacement(buffer);
  return CheckOpenAL();
}

uint32_t GetSoundPan(SoundBuffer* buffer, int* pan) {
  const SoundLock lock;
  if (pan == nullptr || buffer == nullptr) return kSoundErrInvalidParam;
  *pan = buffer->pan;
  return kSoundOk;
}

uint32_t RestoreSoundBuffer(SoundBuffer* buffer) {
  const SoundLock lock;
  if (buffer == nullptr) return kSoundErrInvalidParam;
  if (!buffer->lost) return kSoundOk;
  // Each failing call uses up one of the count: with 2 set, two calls report the buffer lost and
  // the third restores it.
  if (buffer->failingRestores > 0) {
    --buffer->failingRestores;
    return kSoundErrBufferLost;
  }
  buffer->lost = false;
  return kSoundOk;
}

// Until RestoreSoundBuffer succeeds, playing the buffer is refused. A negative count is taken as
// 0, so the first restore works.
void MarkSoundBufferLost(SoundBuffer* buffer, int failingRestores) {
  const SoundLock lock;
  if (buffer == nullptr) return;
  buffer->lost = true;
  buffer->failingRestores = std::max(0, failingRestores);
  // A lost ring falls silent where it is.
  if (buffer->ring != nullptr && UseDevice(buffer->device)) StopStream(buffer);
}

}  // namespace platform
