/*
 * Gives the interface code an audio service that can be called whether or not sound exists. Until
 * another one is installed with Set, calls go to a shared silent object that plays nothing and
 * answers with fixed values.
 */
#include "Gui/services/UIAudioServices.h"

namespace {

UIAudioServices g_silentAudio;
UIAudioServices* g_audioServices = nullptr;

}  // namespace

void UIAudioServices::PlaySample(const char* /*file*/) {}
int UIAudioServices::AManagerCreateStream(const char* /*file*/, int /*flags*/) {
  return 0;
}
void UIAudioServices::AManagerReleaseStream(int /*stream*/) {}
void UIAudioServices::AStreamPlay(int /*stream*/, bool /*looping*/) {}
void UIAudioServices::AStreamSetVolume(int /*stream*/, int /*volume*/) {}
float UIAudioServices::AHelperGetMusicVolume() {
  return 0.0f;
}
int UIAudioServices::AHelperVolumeToDecibel(float /*volume*/) {
  return -10000;
}
void UIAudioServices::ASoundtrackPlayerPause() {}
void UIAudioServices::ASoundtrackPlayerResume() {}
void UIAudioServices::ASoundtrackPlayerStop() {}

// Null is a normal answer here, so callers must test the sound before using it.
std::unique_ptr<UISound> UIAudioServices::LoadSound(const char* /*file*/) {
  return nullptr;
}

int UIAudioServices::GetEffectsVolumeDecibels() {
  return 0;
}

UIAudioServices* UIAudioServices::Get() {
  return g_audioServices != nullptr ? g_audioServices : &g_silentAudio;
}

// Only the pointer is kept: the object must live as long as it is installed. Null returns to the
// silent default, so Get never gives null.
void UIAudioServices::Set(UIAudioServices* services) {
  g_audioServices = services;
}
