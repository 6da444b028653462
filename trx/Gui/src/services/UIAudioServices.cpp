#include "Gui/services/UIAudioServices.h"

namespace {

UIAudioServices g_silentAudio;
UIAudioServices* g_audioServices = nullptr;

}  // namespace

void UIAudioServices::PlaySample(const char* /*file*/) {}

std::unique_ptr<UISound> UIAudioServices::LoadSound(const char* /*file*/) {
  return nullptr;
}

int UIAudioServices::GetEffectsVolumeDecibels() {
  return 0;
}

UIAudioServices* UIAudioServices::Get() {
  return g_audioServices != nullptr ? g_audioServices : &g_silentAudio;
}

void UIAudioServices::Set(UIAudioServices* services) {
  g_audioServices = services;
}
