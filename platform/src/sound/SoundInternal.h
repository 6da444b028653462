// What the sound sources share: the device with its context, the counted PCM
// memory behind buffers and their duplicates, and the staged 3D values.
#pragma once

#include "platform/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// One OpenAL buffer, shared by a buffer and its duplicates.
struct SoundPcm {
  ALuint name = 0;
  SoundFormat format;
  int bytes = 0;
  ~SoundPcm();
};

// The ring of a streaming buffer and the OpenAL buffers queued from it.
// Absolute positions count bytes since the last SetSoundPlayPosition's
// origin; the cursor is the absolute position modulo the ring's size.
struct SoundRing {
  std::vector<uint8_t> data;
  int chunkBytes = 0;
  std::deque<ALuint> queued;
  std::vector<ALuint> spare;
  int64_t queueStart = 0;  // the first queued buffer's absolute position
  int64_t fedEnd = 0;      // just after the last queued buffer
  int64_t lastCursor = 0;  // where the feed last saw the cursor
  bool playing = false;
  std::vector<int> positions;
  bool pending = false;
  int notifyId = 0;
  int lockOffset = 0;
  int lockBytes = 0;
};

// The one lock of the layer: every public call and the feed hold it.
std::recursive_mutex& SoundMutex();
struct SoundLock {
  std::lock_guard<std::recursive_mutex> guard{SoundMutex()};
};

struct SoundDevice {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int samplesPerSecond = 0;
  int channels = 0;
  // What GetSpeakerConfig answers once a test has set it.
  bool speakerOverride = false;
  uint32_t speakerResult = kSoundOk;
  uint32_t speakerConfig = 0;
  // The listener as OpenAL has it and as the next commit will make it.
  SoundListenerParams listenerApplied;
  SoundListenerParams listenerStaged;
  bool listenerDirty = false;
  std::vector<SoundBuffer*> buffers;
  // A real device's feeder of streaming buffers.
  std::thread service;
  std::condition_variable_any wake;
  bool stopping = false;
};

struct SoundBuffer {
  SoundDevice* device = nullptr;
  std::shared_ptr<SoundPcm> pcm;
  ALuint source = 0;
  uint32_t caps = 0;
  int volume = 0;
  int frequency = 0;
  int pan = 0;
  bool lost = false;
  int failingRestores = 0;
  // The bytes handed out by LockSoundBuffer; empty when not locked.
  std::vector<uint8_t> locked;
  bool isLocked = false;
  Sound3DParams applied;
  Sound3DParams staged;
  bool dirty = false;
  // Streaming buffers only.
  std::unique_ptr<SoundRing> ring;
};

// Makes the device's context current (once per switch) and clears OpenAL's
// error flag; false when there is none.
bool UseDevice(SoundDevice* device);
// kSoundErrBackend when OpenAL recorded an error since UseDevice.
uint32_t CheckOpenAL();
// Sends a buffer's 2D placement or 3D values to its source.
void ApplyPlacement(SoundBuffer* buffer);
bool IsFinite3(const float v[3]);
uint8_t SilenceByte(const SoundFormat& format);
// Hands each streaming buffer's next chunks to OpenAL and raises the
// notifications the cursor crossed.
void FeedSoundStreams(SoundDevice* device);
// The cursor of a streaming buffer, absolute.
int64_t StreamCursor(SoundBuffer* buffer);
// Streaming halves of the buffer calls.
uint32_t PlayStream(SoundBuffer* buffer);
uint32_t StopStream(SoundBuffer* buffer);
uint32_t SetStreamPosition(SoundBuffer* buffer, int bytes);
void ReleaseStream(SoundBuffer* buffer);
int NextNotifyId();

}  // namespace platform
