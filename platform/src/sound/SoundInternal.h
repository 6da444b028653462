// What the sound sources share: the device with its context, the counted PCM
// memory behind buffers and their duplicates, and the staged 3D values.
#pragma once

#include "platform/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <vector>

namespace platform {

// One OpenAL buffer, shared by a buffer and its duplicates.
struct SoundPcm {
  ALuint name = 0;
  SoundFormat format;
  int bytes = 0;
  ~SoundPcm();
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
};

// Makes the device's context current (once per switch) and clears OpenAL's
// error flag; false when there is none.
bool UseDevice(SoundDevice* device);
// kSoundErrBackend when OpenAL recorded an error since UseDevice.
uint32_t CheckOpenAL();
// Sends a buffer's 2D placement or 3D values to its source.
void ApplyPlacement(SoundBuffer* buffer);
bool IsFinite3(const float v[3]);

}  // namespace platform
