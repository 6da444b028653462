// What the game objects and their actions ask of the audio subsystem:
// samples played at a position in the world (3D, at the 3D volume) or
// without a position (2D, at the 2D volume), a 3D sample that follows an
// object, moving and stopping a playing sample, whether a sample still
// plays, and whether a sound file exists under the mod's folder.
//
// A playing sample is reached through its reference id; 0 is no sample.
// Sample paths are the game's virtual paths ("mod:Audio/FX/...").
//
// One class with a static Get/Set; until the audio subsystem installs
// itself the default plays nothing (id 0), no sample plays, calls on ids do
// nothing, and no file exists. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

class EActor;

class EObjectSoundServices {
 public:
  // 0 is no sample.
  using SampleId = int;

  virtual ~EObjectSoundServices() = default;

  // A 3D sample at the position, looping or once: a new id above 0, 0 when
  // it cannot play.
  virtual SampleId PlaySample3D(const char* path, const OstVector_cl& position, bool looping) {
    (void)path, (void)position, (void)looping;
    return 0;
  }
  // The first sample once at the position, the same slot continuing with
  // the second when the first ends; the id, 0 when it cannot play.
  virtual SampleId PlaySample3DAndReplace(const char* firstPath, const char* secondPath,
                                          const OstVector_cl& position) {
    (void)firstPath, (void)secondPath, (void)position;
    return 0;
  }
  // A 3D sample that follows the actor (not owned; it must outlive the
  // sample or the sample is stopped first); the id, 0 when it cannot play.
  virtual SampleId PlaySampleAttached(const char* path, EActor* actor, bool looping) {
    (void)path, (void)actor, (void)looping;
    return 0;
  }
  // A 2D sample; the id, 0 when no slot is free or it cannot be loaded.
  virtual SampleId PlaySample(const char* path, bool looping) {
    (void)path, (void)looping;
    return 0;
  }
  // Stops the sample; 0 or an unknown id does nothing.
  virtual void StopSample(SampleId sample) { (void)sample; }
  // Whether the sample still plays (false for 0 and unknown ids).
  virtual bool IsPlaying(SampleId sample) {
    (void)sample;
    return false;
  }
  // Moves a playing 3D sample to the position.
  virtual void UpdatePosition(SampleId sample, const OstVector_cl& position) {
    (void)sample, (void)position;
  }
  // Whether the sound file exists, the virtual path resolved through the
  // file system's path mappings (the mod's folder first).
  virtual bool FileExists(const char* path) {
    (void)path;
    return false;
  }

  // Never null; Set(nullptr) installs the default again.
  static EObjectSoundServices* Get();
  static void Set(EObjectSoundServices* services);
};
