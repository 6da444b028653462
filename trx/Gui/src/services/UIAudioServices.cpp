#include "Gui/services/UIAudioServices.h"

namespace {

UIAudioServices g_silentAudio;
UIAudioServices* g_audioServices = nullptr;

}  // namespace

void UIAudioServices::PlaySample(const char* /*file*/) {}

UIAudioServices* UIAudioServices::Get() {
  return g_audioServices != nullptr ? g_audioServices : &g_silentAudio;
}

void UIAudioServices::Set(UIAudioServices* services) {
  g_audioServices = services;
}
