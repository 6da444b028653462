// The scripts' Audio functions. The script API declares them in namespace
// Audio as inline forwarders to these (trxscript), because the audio
// library's start-up and update live in a namespace Audio of their own.
//
// Samples are the sound slots' references (AHelper: 64 slots, references
// 1, 2, 3, ... never reused, 0 for none); the soundtrack is the soundtrack
// player's; a full-screen video is the Game's blocking playback; video
// textures belong to the current mission.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

namespace __trx {
namespace audio {
// 2D at a_2dvolume; 0 when no slot is free or the file does not play.
TRXSCRIPT_API int PlaySample(const char* File_);
// 3D at the point at a_3dvolume; 0 on failure.
TRXSCRIPT_API int PlaySample3D(const char* File_, float x_, float y_, float z_, bool looping_);
// The sound of the reference again at the point; nothing for 0 or less or a
// reference the slots do not have.
TRXSCRIPT_API void PlaySample3D(int ref_, float x_, float y_, float z_, bool looping_);
// Sample_ once, then Sample2_ looping in its slot under the same reference.
TRXSCRIPT_API int PlaySample3DAndReplace(const char* Sample_, const char* Sample2_, float x_,
                                         float y_, float z_);
TRXSCRIPT_API void StopSample(int ref_);
TRXSCRIPT_API void UpdatePos(int ref_, float x, float y, float z, const bool ImmediateUpdate_);
TRXSCRIPT_API bool IsPlaying(int ref_);
// Returns when the video has ended, the player pressed a key or a mouse
// button, or the program is to quit; meanwhile only the message pump and
// the update chain run (the scheduler unloads no process while a script
// waits here).
TRXSCRIPT_API void PlayVideo(const char* File_);
// tx_musiclevel.
TRXSCRIPT_API void SetMusicLevel(float Level_);
TRXSCRIPT_API void PlaySoundtrack(const char* Track_, float Level_);
TRXSCRIPT_API void StopSoundtrack();
// The mission's video texture of the texture name (one there goes first;
// at most tx_maxvideotextures), then started; false for a null name or when
// it is not made.
TRXSCRIPT_API bool PlayTextureVideo(const char* Texture_, const char* Video_, bool Loop_);
TRXSCRIPT_API bool StopTextureVideo(const char* Texture_);
TRXSCRIPT_API bool IsTextureVideoPlaying(const char* Texture_);
}  // namespace audio
}  // namespace __trx
