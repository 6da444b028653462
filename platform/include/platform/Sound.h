// Sound output: static PCM buffers played in 2D or positioned in 3D, and the
// listener, on OpenAL Soft. The output is the system's default device, or a
// loopback device that renders into memory (for tests and tools).
//
// Conventions, as the game's audio code expects them:
//   - volumes are attenuations in hundredths of a decibel, 0 full and -10000
//     silent (gain 10^(v/2000));
//   - pan runs from -10000 (left) to 10000 (right);
//   - vectors are left-handed with y up (the layer turns them into OpenAL's
//     right-handed space by negating z);
//   - 3D changes may be deferred: they are staged and take effect together at
//     the next CommitSoundSettings of the device.
// Every operation answers one of the result codes below; the buffer and
// device handles stay valid until released or closed. Every operation takes
// the layer's lock, so that the service thread that feeds streaming buffers
// (see below) never runs between the halves of a call; callers stay on one
// thread.
#pragma once

#include "platform/Export.h"

#include <cstdint>

#pragma GCC visibility push(default)

namespace platform {

// Result codes. Failures have the top bit set, so they print as distinct
// hexadecimal codes.
constexpr uint32_t kSoundOk = 0;
constexpr uint32_t kSoundErrNoDevice = 0x80A10001u;      // no output could be opened
constexpr uint32_t kSoundErrInvalidParam = 0x80A10002u;  // a value out of range
constexpr uint32_t kSoundErrUnsupported = 0x80A10003u;   // the device cannot do it
constexpr uint32_t kSoundErrOutOfMemory = 0x80A10004u;   // too large, or no memory
constexpr uint32_t kSoundErrBufferLost = 0x80A10005u;    // the buffer's memory is gone
constexpr uint32_t kSoundErrBackend = 0x80A10006u;       // OpenAL refused the call
constexpr uint32_t kSoundErrNoControl = 0x80A10007u;     // the buffer lacks the capability
constexpr uint32_t kSoundErrLocked = 0x80A10008u;        // locked twice, or not locked

// The largest static buffer the layer creates, in bytes.
constexpr int kSoundMaxBufferBytes = 32 * 1024 * 1024;
// The loopback render's block between two feeds of the streaming buffers.
constexpr int kSoundFeedFrames = 256;

struct SoundDevice;
struct SoundBuffer;

struct SoundFormat {
  int channels = 0;          // 1 or 2
  int samplesPerSecond = 0;  // frames per second
  int bitsPerSample = 0;     // 8 (unsigned) or 16 (signed little-endian)
};

struct SoundOutput {
  // Render into memory with RenderSound instead of playing on a device.
  bool loopback = false;
  // The loopback device's format (stereo or mono, 16-bit); a real device
  // takes the rate alone.
  int samplesPerSecond = 22050;
  int channels = 2;
};

// Capabilities of a buffer, given at creation.
enum SoundCaps : uint32_t {
  kSoundCaps3D = 0x01,         // positioned; mono only
  kSoundCapsFx = 0x02,         // effects allowed (none is applied)
  kSoundCapsFrequency = 0x04,  // SetSoundFrequency allowed
  kSoundCapsPan = 0x08,        // SetSoundPan allowed
  kSoundCapsVolume = 0x10,     // SetSoundVolume allowed
};

// Bits of GetSoundStatus.
enum SoundStatus : uint32_t {
  kSoundStatusPlaying = 0x1,
  kSoundStatusLost = 0x2,
  kSoundStatusLooping = 0x4,
};

// The speaker configuration of a device: the low byte the layout (4 stereo),
// bits 16 to 23 the stereo geometry in degrees (0 when unknown).
constexpr uint32_t kSpeakerStereo = 4;

enum Sound3DMode : int {
  kSound3DNormal = 0,        // in world space
  kSound3DHeadRelative = 1,  // relative to the listener
  kSound3DOff = 2,           // no 3D processing: heard in the middle at full volume
};

struct Sound3DParams {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float velocity[3] = {0.0f, 0.0f, 0.0f};
  int insideConeAngle = 360;   // degrees
  int outsideConeAngle = 360;  // degrees
  float coneOrientation[3] = {0.0f, 0.0f, 1.0f};
  int coneOutsideVolume = 0;  // hundredths of a decibel
  // Inverse distance, clamped: full volume up to the minimum, no further
  // attenuation beyond the maximum.
  float minDistance = 1.0f;
  float maxDistance = 1.0e9f;
  int mode = kSound3DNormal;
};

struct SoundListenerParams {
  float position[3] = {0.0f, 0.0f, 0.0f};
  float velocity[3] = {0.0f, 0.0f, 0.0f};
  float front[3] = {0.0f, 0.0f, 1.0f};
  float top[3] = {0.0f, 1.0f, 0.0f};
  // Metres per distance unit: the speed of sound is 343.3 / factor units a
  // second.
  float distanceFactor = 1.0f;
  // Scales every 3D buffer's distance attenuation.
  float rolloffFactor = 1.0f;
  float dopplerFactor = 1.0f;
};

// --- the device ---

// Opens the output; null with the result code when it cannot be opened.
PLATFORM_API SoundDevice* OpenSoundDevice(const SoundOutput& output, uint32_t* result);
// Closes the device and deletes every buffer still open on it; their handles
// are invalid afterwards. Null is ignored.
PLATFORM_API void CloseSoundDevice(SoundDevice* device);
// The speaker configuration; the layer knows stereo only (kSpeakerStereo,
// geometry 0) and fails for other outputs.
PLATFORM_API uint32_t GetSpeakerConfig(SoundDevice* device, uint32_t* config);
// Tests: makes GetSpeakerConfig answer result and config from now on.
PLATFORM_API void SetSpeakerConfigAnswer(SoundDevice* device, uint32_t result, uint32_t config);
// Applies the output rate; the channels and bits stay the device's. A value
// of 0 or less is refused.
PLATFORM_API uint32_t SetSoundOutputFormat(SoundDevice* device, const SoundFormat& format);
// Loopback devices only: renders frames of the device's format (16-bit
// interleaved) into samples, feeding the streaming buffers between blocks of
// at most kSoundFeedFrames.
PLATFORM_API uint32_t RenderSound(SoundDevice* device, int16_t* samples, int frames);
// The device's rate and channels.
PLATFORM_API SoundFormat GetSoundOutputFormat(SoundDevice* device);

// --- buffers ---

// A static buffer of bytes of PCM in format, silent until written with
// Lock/Unlock. 3D buffers must be mono; more than kSoundMaxBufferBytes is
// refused with kSoundErrOutOfMemory.
PLATFORM_API uint32_t CreateSoundBuffer(SoundDevice* device, const SoundFormat& format, int bytes,
                                        uint32_t caps, SoundBuffer** out);
// Another buffer on the same PCM memory with caps of its own (3D only for a
// mono source); the memory lives while any buffer on it does.
PLATFORM_API uint32_t DuplicateSoundBuffer(SoundBuffer* source, uint32_t caps, SoundBuffer** out);
// Stops and deletes the buffer. Null is ignored.
PLATFORM_API void ReleaseSoundBuffer(SoundBuffer* buffer);
PLATFORM_API uint32_t GetSoundBufferCaps(SoundBuffer* buffer);

// The whole buffer to write: data stays valid until UnlockSoundBuffer, which
// hands it to the output. Buffers sharing the memory hear the new data.
PLATFORM_API uint32_t LockSoundBuffer(SoundBuffer* buffer, void** data, int* bytes);
PLATFORM_API uint32_t UnlockSoundBuffer(SoundBuffer* buffer);

// Plays from the current position, once or looping.
PLATFORM_API uint32_t PlaySoundBuffer(SoundBuffer* buffer, bool looping);
// Stops, keeping the position.
PLATFORM_API uint32_t StopSoundBuffer(SoundBuffer* buffer);
PLATFORM_API uint32_t GetSoundStatus(SoundBuffer* buffer, uint32_t* status);
// The play position in bytes.
PLATFORM_API uint32_t GetSoundPlayPosition(SoundBuffer* buffer, int* bytes);
PLATFORM_API uint32_t SetSoundPlayPosition(SoundBuffer* buffer, int bytes);
// -10000..0 hundredths of a decibel; needs kSoundCapsVolume to change.
PLATFORM_API uint32_t SetSoundVolume(SoundBuffer* buffer, int volume);
PLATFORM_API uint32_t GetSoundVolume(SoundBuffer* buffer, int* volume);
// Frames per second, 100..200000, or 0 for the buffer's own rate; needs
// kSoundCapsFrequency to change.
PLATFORM_API uint32_t SetSoundFrequency(SoundBuffer* buffer, int frequency);
PLATFORM_API uint32_t GetSoundFrequency(SoundBuffer* buffer, int* frequency);
// -10000..10000; needs kSoundCapsPan to change; 2D buffers only.
PLATFORM_API uint32_t SetSoundPan(SoundBuffer* buffer, int pan);
PLATFORM_API uint32_t GetSoundPan(SoundBuffer* buffer, int* pan);
// The buffer's memory is gone (as when another program took the device);
// Play answers kSoundErrBufferLost until RestoreSoundBuffer succeeds. The
// contents must be written again after a restore.
PLATFORM_API uint32_t RestoreSoundBuffer(SoundBuffer* buffer);
// Tests: marks the buffer lost; the next restores answers lost that many
// times before one succeeds.
PLATFORM_API void MarkSoundBufferLost(SoundBuffer* buffer, int failingRestores);

// --- streaming buffers ---
//
// A streaming buffer is a ring of bytes that always plays looping: the play
// cursor is the bytes consumed modulo the ring's size. The caller writes
// regions of the ring ahead of the cursor; the layer hands each chunk to the
// output shortly before it plays (a few chunks ahead), so data written more
// than that ahead of the cursor is heard as written. On a device the
// layer's service thread does this every few milliseconds; on a loopback
// device RenderSound does it between small blocks, so renders are exact.

// A ring of bytes (a multiple of chunkBytes, itself whole frames) in
// format, silent until written. Duplicates of a streaming buffer are
// refused (kSoundErrUnsupported).
PLATFORM_API uint32_t CreateSoundStreamBuffer(SoundDevice* device, const SoundFormat& format,
                                              int bytes, int chunkBytes, uint32_t caps,
                                              SoundBuffer** out);
// Locks bytes from offset of a streaming buffer's ring for writing: the
// part up to the ring's end in first, and, when the region wraps, the rest
// from the ring's start in second (else null and 0), both inside the ring
// itself, which the output leaves alone until UnlockSoundRegion. Static
// buffers take offset 0 and their whole size only.
PLATFORM_API uint32_t LockSoundRegion(SoundBuffer* buffer, int offset, int bytes, void** first,
                                      int* firstBytes, void** second, int* secondBytes);
PLATFORM_API uint32_t UnlockSoundRegion(SoundBuffer* buffer);
// Byte positions of the ring (0..size-1) whose crossing by the play cursor
// raises the buffer's notification; replaces earlier positions.
PLATFORM_API uint32_t SetSoundNotifyPositions(SoundBuffer* buffer, const int* positions, int count);
// The buffer's notification id: positive, unique in the process; 0 for a
// static buffer or null.
PLATFORM_API int GetSoundNotifyId(SoundBuffer* buffer);
// Whether the cursor crossed a position since the last call; the call
// clears it.
PLATFORM_API bool TakeSoundNotification(SoundBuffer* buffer);

// --- 3D buffers (kSoundErrNoControl for a 2D buffer) ---

// The staged values (deferred changes included).
PLATFORM_API uint32_t GetSound3DParams(SoundBuffer* buffer, Sound3DParams* params);
PLATFORM_API uint32_t SetSound3DParams(SoundBuffer* buffer, const Sound3DParams& params,
                                       bool deferred);
PLATFORM_API uint32_t SetSound3DPosition(SoundBuffer* buffer, float x, float y, float z,
                                         bool deferred);
PLATFORM_API uint32_t SetSound3DVelocity(SoundBuffer* buffer, float x, float y, float z,
                                         bool deferred);
PLATFORM_API uint32_t SetSound3DMinDistance(SoundBuffer* buffer, float distance, bool deferred);
PLATFORM_API uint32_t SetSound3DMaxDistance(SoundBuffer* buffer, float distance, bool deferred);
PLATFORM_API uint32_t SetSound3DMode(SoundBuffer* buffer, int mode, bool deferred);

// --- the listener ---

PLATFORM_API uint32_t GetSoundListener(SoundDevice* device, SoundListenerParams* params);
PLATFORM_API uint32_t SetSoundListener(SoundDevice* device, const SoundListenerParams& params,
                                       bool deferred);
PLATFORM_API uint32_t SetSoundListenerPosition(SoundDevice* device, float x, float y, float z,
                                               bool deferred);
PLATFORM_API uint32_t SetSoundListenerVelocity(SoundDevice* device, float x, float y, float z,
                                               bool deferred);
PLATFORM_API uint32_t SetSoundListenerOrientation(SoundDevice* device, const float front[3],
                                                  const float top[3], bool deferred);
// Applies every deferred change of the listener and the device's buffers.
PLATFORM_API uint32_t CommitSoundSettings(SoundDevice* device);

}  // namespace platform

#pragma GCC visibility pop
