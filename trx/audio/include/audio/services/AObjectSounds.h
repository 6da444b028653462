// What the game objects and their actions ask of the sound, answered by the
// sound slots (AHelper): 3D samples at the 3D volume, 2D ones at the 2D
// volume, samples that follow an actor, and whether a sound file exists
// (the file system's path mappings followed). Positions are not committed
// at once: a move is heard by the listener's next commit. The program
// installs it as the objects' sound seam.
#pragma once

#include "objects/core/EObjectSoundServices.h"

class AObjectSounds : public EObjectSoundServices {
 public:
  SampleId PlaySample3D(const char* path, const OstVector_cl& position, bool looping) override;
  SampleId PlaySample3DAndReplace(const char* firstPath, const char* secondPath,
                                  const OstVector_cl& position) override;
  // Each audio update moves the sound to the actor until it ends or stops;
  // the caller stops it before the actor goes.
  SampleId PlaySampleAttached(const char* path, EActor* actor, bool looping) override;
  SampleId PlaySample(const char* path, bool looping) override;
  void StopSample(SampleId sample) override;
  bool IsPlaying(SampleId sample) override;
  void UpdatePosition(SampleId sample, const OstVector_cl& position) override;
  bool FileExists(const char* path) override;
};
