/*
 * Passes script calls for samples, soundtrack and video on to the engine parts that play them,
 * after testing the pointers a script may leave null. Sample calls fetch the helper through
 * Slots() anew, so a call made while the audio is down falls through quietly. Starting a sample
 * returns a number that StopSample, UpdatePos and IsPlaying later take to address it. Texture
 * videos belong to the current mission instead and are addressed by texture name.
 */
#include "Scripting/services/ScriptAudio.h"

#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "Game/video/FullscreenVideo.h"
#include "audio/helper/AHelper.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "baselib/text/BLString.h"

namespace {

// The sound slots while the audio runs; null before its start and after its
// end, when every call does nothing.
AHelper* Slots() {
  // A helper can exist without slots, so both are tested before it is handed out.
  AHelper* helper = AHelper::Existing();
  return helper != nullptr && helper->HasSlots() ? helper : nullptr;
}

// Turns null into an empty string. That matters for the second sample of PlaySample3DAndReplace,
// which may be null.
BLString Text(const char* text) {
  return BLString(text != nullptr ? text : "");
}

}  // namespace

int __trx::audio::PlaySample(const char* File_) {
  AHelper* helper = Slots();
  // The result is 0 when nothing could be asked to play; the calls that take a ref ignore 0.
  return helper != nullptr && File_ != nullptr ? helper->PlaySample(Text(File_), false) : 0;
}

int __trx::audio::PlaySample3D(const char* File_, float x_, float y_, float z_, bool looping_) {
  AHelper* helper = Slots();
  return helper != nullptr && File_ != nullptr
             ? helper->PlaySample3D(Text(File_), x_, y_, z_, looping_)
             : 0;
}

void __trx::audio::PlaySample3D(int ref_, float x_, float y_, float z_, bool looping_) {
  AHelper* helper = Slots();
  // Only refs above 0 go through, so a script may pass on a failed start's 0 without testing it.
  if (helper != nullptr && ref_ > 0) helper->PlaySample3DAt(ref_, x_, y_, z_, looping_);
}

int __trx::audio::PlaySample3DAndReplace(const char* Sample_, const char* Sample2_, float x_,
                                         float y_, float z_) {
  AHelper* helper = Slots();
  // Only the first sample is required; a null second one reaches the helper as empty text.
  return helper != nullptr && Sample_ != nullptr
             ? helper->PlaySample3DAndReplace(Text(Sample_), Text(Sample2_), x_, y_, z_)
             : 0;
}

void __trx::audio::StopSample(int ref_) {
  AHelper* helper = Slots();
  if (helper != nullptr && ref_ > 0) helper->StopSample(ref_);
}

void __trx::audio::UpdatePos(int ref_, float x, float y, float z, const bool ImmediateUpdate_) {
  AHelper* helper = Slots();
  if (helper != nullptr && ref_ > 0) helper->UpdatePos(ref_, x, y, z, ImmediateUpdate_);
}

bool __trx::audio::IsPlaying(int ref_) {
  const AHelper* helper = Slots();
  return helper != nullptr && ref_ > 0 && helper->IsPlaying(ref_);
}

void __trx::audio::PlayVideo(const char* File_) {
  if (File_ != nullptr) PlayFullscreenVideo(File_);
}

void __trx::audio::SetMusicLevel(float Level_) {
  tx_musiclevel.SetFloat(Level_);
}

void __trx::audio::PlaySoundtrack(const char* Track_, float Level_) {
  ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance();
  if (player != nullptr && Track_ != nullptr) player->Play(Track_, Level_);
}

void __trx::audio::StopSoundtrack() {
  if (ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance()) player->Stop();
}

bool __trx::audio::PlayTextureVideo(const char* Texture_, const char* Video_, bool Loop_) {
  if (Texture_ == nullptr || Video_ == nullptr) return false;
  EMission* mission = GetCurrentMission();
  // The texture must be added before it can be played by name, and a failed add ends the call with
  // false.
  if (mission == nullptr || !mission->AddVideoTexture(Texture_, Video_, Loop_)) return false;
  // Made: true whether or not its playback starts.
  mission->PlayVideoTexture(Texture_);
  return true;
}

bool __trx::audio::StopTextureVideo(const char* Texture_) {
  EMission* mission = GetCurrentMission();
  return mission != nullptr && Texture_ != nullptr && mission->RemoveVideoTexture(Texture_);
}

bool __trx::audio::IsTextureVideoPlaying(const char* Texture_) {
  const EMission* mission = GetCurrentMission();
  return mission != nullptr && Texture_ != nullptr && mission->IsVideoTexturePlaying(Texture_);
}
