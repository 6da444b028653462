/*
 * Opens an OpenAL device, real or loopback, and keeps the listener as two copies: the staged one
 * takes each accepted change, the applied one is what OpenAL has been told. Immediate calls change
 * both, deferred calls only the staged one until CommitSoundSettings copies it over. A real device
 * gets a thread that feeds its streaming buffers, while a loopback device is fed from RenderSound
 * as the caller pulls samples. OpenAL's current context and error flag are shared state, so this
 * work runs under SoundMutex, and UseDevice has to come before the OpenAL calls whose outcome
 * CheckOpenAL reports.
 */
#include "sound/SoundInternal.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// The context last made current, kept so that UseDevice can skip a needless switch. It is guarded
// by SoundMutex and must be updated wherever alcMakeContextCurrent is called, or OpenAL calls
// would reach the wrong device.
ALCcontext* g_currentContext = nullptr;

using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderFormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderSamplesFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using ResetDeviceFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, const ALCint*);

template <class Fn>
Fn LoopbackFunction(ALCdevice* device, const char* name) {
  // Extension functions are looked up at run time and may be null, so callers test the result
  // before calling it. The function that opens a loopback device is looked up with a null device,
  // since none exists yet.
  return reinterpret_cast<Fn>(alcGetProcAddress(device, name));
}

// The attributes a context or reset asks for: a loopback device needs its
// whole render format; HRTF stays off so that output is plain panning.
std::vector<ALCint> OutputAttributes(const SoundDevice& device) {
  std::vector<ALCint> attributes;
  // The list is made of name and value pairs ended by a single 0. A stereo loopback device at
  // 44100 gets four format entries, six common ones and the 0, eleven in all; a real device gets
  // only the last seven.
  if (device.loopback) {
    attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT,
                                         device.channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT});
  }
  // No limiter either: its look-ahead would delay every sound, and full-scale
  // output clips as any mixer's does.
  attributes.insert(attributes.end(), {ALC_FREQUENCY, device.samplesPerSecond, ALC_HRTF_SOFT,
                                       ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0});
  return attributes;
}

void ApplyListener(SoundDevice* device) {
  const SoundListenerParams& l = device->listenerApplied;
  // OpenAL's z axis points the other way from the one these parameters use, so z is negated in
  // every vector: position (1, 2, 3) is sent as (1, 2, -3).
  alListener3f(AL_POSITION, l.position[0], l.position[1], -l.position[2]);
  alListener3f(AL_VELOCITY, l.velocity[0], l.velocity[1], -l.velocity[2]);
  const ALfloat orientation[6] = {l.front[0], l.front[1], -l.front[2],
                                  l.top[0],   l.top[1],   -l.top[2]};
  alListenerfv(AL_ORIENTATION, orientation);
  // OpenAL wants the speed in the caller's distance units per second. With a distanceFactor of 0.5
  // metres per unit that is 343.3 / 0.5 = 686.6.
  alSpeedOfSound(343.3f / l.distanceFactor);
  alDopplerFactor(l.dopplerFactor);
  // OpenAL keeps the rolloff per source.
  for (SoundBuffer* buffer : device->buffers) {
    if ((buffer->caps & kSoundCaps3D) != 0) ApplyPlacement(buffer);
  }
}

bool NonZero3(const float v[3]) {
  return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f;
}

// An orientation needs two directions: zero vectors have none.
bool ValidListener(const SoundListenerParams& l) {
  // The distance factor must be above zero because ApplyListener divides by it. Rolloff and
  // Doppler factors may be zero, which turns the effect off.
  return IsFinite3(l.position) && IsFinite3(l.velocity) && IsFinite3(l.front) && IsFinite3(l.top) &&
         NonZero3(l.front) && NonZero3(l.top) && std::isfinite(l.distanceFactor) &&
         l.distanceFactor > 0.0f && std::isfinite(l.rolloffFactor) && l.rolloffFactor >= 0.0f &&
         std::isfinite(l.dopplerFactor) && l.dopplerFactor >= 0.0f;
}

// Changes the staged listener, and with deferred false the applied one too.
template <class Change>
uint32_t ChangeListener(SoundDevice* device, bool deferred, Change change) {
  if (!UseDevice(device)) return kSoundErrInvalidParam;
  // The change is tried on a copy, so a rejected value leaves both listeners as they were.
  SoundListenerParams staged = device->listenerStaged;
  change(staged);
  if (!ValidListener(staged)) return kSoundErrInvalidParam;
  device->listenerStaged = staged;
  if (deferred) {
    device->listenerDirty = true;
    return kSoundOk;
  }
  // The change itself is repeated on the applied listener instead of copying the staged one, so
  // that earlier deferred changes keep waiting. After a deferred position and then an immediate
  // velocity, OpenAL has the new velocity but still the old position until the commit.
  change(device->listenerApplied);
  ApplyListener(device);
  return CheckOpenAL();
}

void Copy3(float* to, const float* from) {
  std::copy(from, from + 3, to);
}

// A real device's service thread: feeds the streaming buffers every few
// milliseconds until the device closes.
void ServeStreams(SoundDevice* device) {
  constexpr auto kInterval = std::chrono::milliseconds(5);
  std::unique_lock<std::recursive_mutex> lock(SoundMutex());
  while (!device->stopping) {
    FeedSoundStreams(device);
    // The wait gives up the mutex, which lets other threads' calls in between feeds. It gives up
    // one level only, so this thread must hold the recursive mutex just once here.
    device->wake.wait_for(lock, kInterval, [device] { return device->stopping; });
  }
}

}  // namespace

bool IsFinite3(const float v[3]) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool UseDevice(SoundDevice* device) {
  if (device == nullptr || device->context == nullptr) return false;
  if (g_currentContext != device->context) {
    alcMakeContextCurrent(device->context);
    g_currentContext = device->context;
  }
  // OpenAL keeps the first error until it is read, so one left by earlier work would otherwise be
  // blamed on the current call.
  alGetError();
  return true;
}

uint32_t CheckOpenAL() {
  return alGetError() == AL_NO_ERROR ? kSoundOk : kSoundErrBackend;
}

// Success is told by the returned pointer: a device can be returned with kSoundErrBackend in
// result when setting up its listener recorded an error. The caller owns the device and ends it
// with CloseSoundDevice.
SoundDevice* OpenSoundDevice(const SoundOutput& output, uint32_t* result) {
  const SoundLock lock;
  uint32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  if (output.samplesPerSecond <= 0 || (output.channels != 1 && output.channels != 2)) {
    *result = kSoundErrInvalidParam;
    return nullptr;
  }
  auto device = std::make_unique<SoundDevice>();
  device->loopback = output.loopback;
  device->samplesPerSecond = output.samplesPerSecond;
  // The requested channel count matters only for loopback; a real device is recorded as stereo
  // even when mono was asked for.
  device->channels = output.loopback ? output.channels : 2;
  if (output.loopback) {
    auto open = LoopbackFunction<LoopbackOpenFn>(nullptr, "alcLoopbackOpenDeviceSOFT");
    if (open != nullptr) device->device = open(nullptr);
    auto supported = device->device != nullptr
                         ? LoopbackFunction<RenderFormatSupportedFn>(
                               device->device, "alcIsRenderFormatSupportedSOFT")
                         : nullptr;
    if (supported == nullptr ||
        !supported(device->device, device->samplesPerSecond,
                   device->channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
      // The handle is only compared with null after it is closed, to tell a device that cannot
      // render the format from one that never opened.
      if (device->device != nullptr) alcCloseDevice(device->device);
      *result = device->device != nullptr ? kSoundErrUnsupported : kSoundErrNoDevice;
      return nullptr;
    }
  } else {
    device->device = alcOpenDevice(nullptr);
    if (device->device == nullptr) {
      *result = kSoundErrNoDevice;
      return nullptr;
    }
  }
  const std::vector<ALCint> attributes = OutputAttributes(*device);
  device->context = alcCreateContext(device->device, attributes.data());
  if (device->context == nullptr) {
    alcCloseDevice(device->device);
    *result = kSoundErrNoDevice;
    return nullptr;
  }
  UseDevice(device.get());
  // Gain falls as reference / (reference + rolloff * (distance - reference)), with the distance
  // clamped first. With reference and rolloff both 1, a source 4 units away plays at 1/4, and one
  // closer than 1 unit gets no louder than full gain.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  ApplyListener(device.get());
  *result = CheckOpenAL();
  SoundDevice* opened = device.release();
  // The thread starts last, when the device is complete. It then blocks on SoundMutex until this
  // call lets go of it.
  if (!opened->loopback) opened->service = std::thread(ServeStreams, opened);
  return opened;
}

void CloseSoundDevice(SoundDevice* device) {
  if (device == nullptr) return;
  if (device->service.joinable()) {
    {
      // The flag is set under the mutex so that the thread cannot test it, miss the change and
      // then go to sleep past the notification.
      const SoundLock lock;
      device->stopping = true;
    }
    device->wake.notify_all();
    // The thread needs the mutex to leave its wait, so the join happens without it. A caller that
    // holds SoundMutex here would deadlock.
    device->service.join();
  }
  const SoundLock lock;
  // Buffers go while their context still exists and is current. The loop relies on
  // ReleaseSoundBuffer taking each buffer off the device's list.
  UseDevice(device);
  while (!device->buffers.empty()) ReleaseSoundBuffer(device->buffers.back());
  alcMakeContextCurrent(nullptr);
  // Without this reset, a later context created at the same address would be taken for the current
  // one and never be made so.
  g_currentContext = nullptr;
  alcDestroyContext(device->context);
  alcCloseDevice(device->device);
  delete device;
}

uint32_t GetSpeakerConfig(SoundDevice* device, uint32_t* config) {
  const SoundLock lock;
  if (device == nullptr || config == nullptr) return kSoundErrInvalidParam;
  // A set answer wins over the channel count, and its config is written even when its result is an
  // error.
  if (device->speakerOverride) {
    *config = device->speakerConfig;
    return device->speakerResult;
  }
  if (device->channels != 2) return kSoundErrUnsupported;
  *config = kSpeakerStereo;
  return kSoundOk;
}

void SetSpeakerConfigAnswer(SoundDevice* device, uint32_t result, uint32_t config) {
  const SoundLock lock;
  if (device == nullptr) return;
  device->speakerOverride = true;
  device->speakerResult = result;
  device->speakerConfig = config;
}

uint32_t SetSoundOutputFormat(SoundDevice* device, const SoundFormat& format) {
  const SoundLock lock;
  if (device == nullptr || format.samplesPerSecond <= 0 || format.channels <= 0 ||
      format.bitsPerSample <= 0)
    return kSoundErrInvalidParam;
  auto reset = LoopbackFunction<ResetDeviceFn>(device->device, "alcResetDeviceSOFT");
  if (reset == nullptr) return kSoundErrUnsupported;
  const int previous = device->samplesPerSecond;
  // OutputAttributes reads the rate from the device, so the new one is stored first and put back
  // if the reset is refused. Only the rate is taken from the format; the channel count stays as
  // opened.
  device->samplesPerSecond = format.samplesPerSecond;
  const std::vector<ALCint> attributes = OutputAttributes(*device);
  if (!reset(device->device, attributes.data())) {
    device->samplesPerSecond = previous;
    return kSoundErrUnsupported;
  }
  return kSoundOk;
}

uint32_t RenderSound(SoundDevice* device, int16_t* samples, int frames) {
  const SoundLock lock;
  if (device == nullptr || !device->loopback || samples == nullptr || frames < 0)
    return kSoundErrInvalidParam;
  auto render = LoopbackFunction<RenderSamplesFn>(device->device, "alcRenderSamplesSOFT");
  if (render == nullptr) return kSoundErrUnsupported;
  // The streaming buffers are fed between small blocks, as the service
  // thread would feed them while a device plays.
  const int channels = device->channels;
  while (frames > 0) {
    const int block = std::min(frames, kSoundFeedFrames);
    FeedSoundStreams(device);
    render(device->device, samples, block);
    // The pointer counts samples, not frames: 100 stereo frames move it on by 200.
    samples += static_cast<ptrdiff_t>(block) * channels;
    frames -= block;
  }
  // One more feed raises the notifications crossed in the last block and refills the queues. With
  // zero frames it is the only feed.
  FeedSoundStreams(device);
  return kSoundOk;
}

SoundFormat GetSoundOutputFormat(SoundDevice* device) {
  const SoundLock lock;
  SoundFormat format;
  if (device == nullptr) return format;
  format.channels = device->channels;
  format.samplesPerSecond = device->samplesPerSecond;
  format.bitsPerSample = 16;
  return format;
}

uint32_t GetSoundListener(SoundDevice* device, SoundListenerParams* params) {
  const SoundLock lock;
  // The staged listener is returned, so a deferred change can be read back before it is committed.
  if (device == nullptr || params == nullptr) return kSoundErrInvalidParam;
  *params = device->listenerStaged;
  return kSoundOk;
}

uint32_t SetSoundListener(SoundDevice* device, const SoundListenerParams& params, bool deferred) {
  const SoundLock lock;
  return ChangeListener(device, deferred, [&](SoundListenerParams& l) { l = params; });
}

uint32_t SetSoundListenerPosition(SoundDevice* device, float x, float y, float z, bool deferred) {
  const SoundLock lock;
  const float v[3] = {x, y, z};
  return ChangeListener(device, deferred, [&](SoundListenerParams& l) { Copy3(l.position, v); });
}

uint32_t SetSoundListenerVelocity(SoundDevice* device, float x, float y, float z, bool deferred) {
  const SoundLock lock;
  const float v[3] = {x, y, z};
  return ChangeListener(device, deferred, [&](SoundListenerParams& l) { Copy3(l.velocity, v); });
}

uint32_t SetSoundListenerOrientation(SoundDevice* device, const float front[3], const float top[3],
                                     bool deferred) {
  const SoundLock lock;
  // The lambda below copies from both pointers without testing them. Both directions change in one
  // step, so they are checked and applied as a pair.
  if (front == nullptr || top == nullptr) return kSoundErrInvalidParam;
  return ChangeListener(device, deferred, [&](SoundListenerParams& l) {
    Copy3(l.front, front);
    Copy3(l.top, top);
  });
}

uint32_t CommitSoundSettings(SoundDevice* device) {
  const SoundLock lock;
  if (!UseDevice(device)) return kSoundErrInvalidParam;
  if (device->listenerDirty) {
    device->listenerApplied = device->listenerStaged;
    device->listenerDirty = false;
    ApplyListener(device);
  }
  for (SoundBuffer* buffer : device->buffers) {
    if (!buffer->dirty) continue;
    // The applied copy is replaced before ApplyPlacement, so that the buffer's new values are in
    // place when its source is updated.
    buffer->applied = buffer->staged;
    buffer->dirty = false;
    ApplyPlacement(buffer);
  }
  return CheckOpenAL();
}

}  // namespace platform
