/*
 * Keeps the 3D values of a sound in two sets: staged holds what the caller last asked for, applied
 * holds what the OpenAL source was last placed with. The setters take the lock and pass a small
 * change to Change3D, which checks it against the staged set. The change is then either left
 * waiting with the buffer marked dirty, or made in the applied set too and sent on by
 * ApplyPlacement. Reading gives the staged set, so a deferred change shows at once.
 */
#include "sound/SoundInternal.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool Valid3D(const Sound3DParams& p) {
  const auto angle = [](int a) { return a >= 0 && a <= 360; };
  return IsFinite3(p.position) && IsFinite3(p.velocity) && IsFinite3(p.coneOrientation) &&
         angle(p.insideConeAngle) && angle(p.outsideConeAngle) &&
         p.insideConeAngle <= p.outsideConeAngle && p.coneOutsideVolume >= -10000 &&
         p.coneOutsideVolume <= 0 && std::isfinite(p.minDistance) && p.minDistance > 0.0f &&
         std::isfinite(p.maxDistance) && p.maxDistance > 0.0f &&
         (p.mode == kSound3DNormal || p.mode == kSound3DHeadRelative || p.mode == kSound3DOff);
}

// Changes the staged values, and with deferred false the applied ones too.
template <class Change>
uint32_t Change3D(SoundBuffer* buffer, bool deferred, Change change) {
  if (buffer == nullptr || !UseDevice(buffer->device)) return kSoundErrInvalidParam;
  if ((buffer->caps & kSoundCaps3D) == 0) return kSoundErrNoControl;
  // The change is tried on a copy, so a refused value leaves both sets as they were.
  Sound3DParams staged = buffer->staged;
  change(staged);
  if (!Valid3D(staged)) return kSoundErrInvalidParam;
  buffer->staged = staged;
  if (deferred) {
    buffer->dirty = true;
    return kSoundOk;
  }
  // The change is made again on the applied set instead of copying staged over it, so earlier
  // deferred changes keep waiting. After a deferred position and then an immediate velocity, only
  // the velocity is heard.
  change(buffer->applied);
  ApplyPlacement(buffer);
  return CheckOpenAL();
}

void Copy3(float* to, float x, float y, float z) {
  to[0] = x;
  to[1] = y;
  to[2] = z;
}

}  // namespace

uint32_t GetSound3DParams(SoundBuffer* buffer, Sound3DParams* params) {
  const SoundLock lock;
  if (buffer == nullptr || params == nullptr) return kSoundErrInvalidParam;
  if ((buffer->caps & kSoundCaps3D) == 0) return kSoundErrNoControl;
  *params = buffer->staged;
  return kSoundOk;
}

uint32_t SetSound3DParams(SoundBuffer* buffer, const Sound3DParams& params, bool deferred) {
  const SoundLock lock;
  return Change3D(buffer, deferred, [&](Sound3DParams& p) { p = params; });
}

uint32_t SetSound3DPosition(SoundBuffer* buffer, float x, float y, float z, bool deferred) {
  const SoundLock lock;
  return Change3D(buffer, deferred, [&](Sound3DParams& p) { Copy3(p.position, x, y, z); });
}

uint32_t SetSound3DVelocity(SoundBuffer* buffer, float x, float y, float z, bool deferred) {
  const SoundLock lock;
  return Change3D(buffer, deferred, [&](Sound3DParams& p) { Copy3(p.velocity, x, y, z); });
}

uint32_t SetSound3DMinDistance(SoundBuffer* buffer, float distance, bool deferred) {
  const SoundLock lock;
  return Change3D(buffer, deferred, [&](Sound3DParams& p) { p.minDistance = distance; });
}

uint32_t SetSound3DMaxDistance(SoundBuffer* buffer, float distance, bool deferred) {
  const SoundLock lock;
  return Change3D(buffer, deferred, [&](Sound3DParams& p) { p.maxDistance = distance; });
}

// Switching 3D off leaves the stored position, cone and distances alone, so switching it on again
// brings them back.
uint32_t SetSound3DMode(SoundBuffer* buffer, int mode, bool deferred) {
  const SoundLock lock;
  return Change3D(buffer, deferred, [&](Sound3DParams& p) { p.mode = mode; });
}

}  // namespace platform
