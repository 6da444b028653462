/*
 * Adapts the object sound interface to AHelper: C string paths become BLString and vectors become
 * three floats, while the sample ids pass through unchanged. Nothing is stored here; an attached
 * sound is kept in place by a callback that AHelper receives together with the actor.
 */
#include "audio/services/AObjectSounds.h"

#include "audio/helper/AHelper.h"
#include "baselib/files/BLFileSystem.h"
#include "world/actors/EActor.h"

namespace {

// Maps a null path to an empty string, so that BLString is never built from null.
BLString Path(const char* path) {
  return BLString(path != nullptr ? path : "");
}

// Callback for FollowPosition(). The untyped pointer must be an EActor that is alive at the time
// of the call, as it is used without a check.
bool ActorPosition(void* actor, float* x, float* y, float* z) {
  const OstVector_cl position = static_cast<EActor*>(actor)->GetPosition();
  *x = position.x;
  *y = position.y;
  *z = position.z;
  return true;
}

}  // namespace

EObjectSoundServices::SampleId AObjectSounds::PlaySample3D(const char* path,
                                                           const OstVector_cl& position,
                                                           bool looping) {
  return AHelper::GetInstance()->PlaySample3D(Path(path), position.x, position.y, position.z,
                                              looping);
}

EObjectSoundServices::SampleId AObjectSounds::PlaySample3DAndReplace(const char* firstPath,
                                                                     const char* secondPath,
                                                                     const OstVector_cl& position) {
  return AHelper::GetInstance()->PlaySample3DAndReplace(Path(firstPath), Path(secondPath),
                                                        position.x, position.y, position.z);
}

EObjectSoundServices::SampleId AObjectSounds::PlaySampleAttached(const char* path, EActor* actor,
                                                                 bool looping) {
  // Id 0 stands for no sample, here as well as in the check below.
  if (actor == nullptr) return 0;
  AHelper* helper = AHelper::GetInstance();
  const OstVector_cl position = actor->GetPosition();
  const int id = helper->PlaySample3D(Path(path), position.x, position.y, position.z, looping);
  // The sound starts at the actor's current position; following is set up only once there is an id
  // to follow.
  if (id != 0) helper->FollowPosition(id, ActorPosition, actor);
  return id;
}

EObjectSoundServices::SampleId AObjectSounds::PlaySample(const char* path, bool looping) {
  return AHelper::GetInstance()->PlaySample(Path(path), looping);
}

void AObjectSounds::StopSample(SampleId sample) {
  AHelper::GetInstance()->StopSample(sample);
}

bool AObjectSounds::IsPlaying(SampleId sample) {
  return AHelper::GetInstance()->IsPlaying(sample);
}

void AObjectSounds::UpdatePosition(SampleId sample, const OstVector_cl& position) {
  AHelper::GetInstance()->UpdatePos(sample, position.x, position.y, position.z, false);
}

// A null path counts as a missing file and never reaches the file system.
bool AObjectSounds::FileExists(const char* path) {
  return path != nullptr && BLFileSystem::GetInstance()->Exists(path, true);
}
