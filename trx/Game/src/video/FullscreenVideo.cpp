// The blocking full-screen video playback.
#include "Game/video/FullscreenVideo.h"

#include "baselib/app/BLApp.h"
#include "framework/actions/ActionInput.h"
#include "gfx/text/TextManager.h"
#include "gfx/video/VVideoPlayer.h"
#include "ostra71/game/Ostra.h"

#include <chrono>
#include <thread>

namespace {

// Plays one video and returns when it has ended, when a key or button stops it, or when the pump
// reports false. The player supplies the picture, while a host handles what surrounds it: pumping,
// input, text, drawing and waiting. Playback fetches the host once at its start, so a replacement
// has to be set before then.
FullscreenVideoHost g_defaultVideoHost;
FullscreenVideoHost* g_videoHost = nullptr;

}  // namespace

bool FullscreenVideoHost::Pump() {
  return BLUpdate();
}

bool FullscreenVideoHost::IsKeyOrButtonPressed() {
  const ActionInput* input = GetActionInput();
  return input != nullptr && (input->IsControlOfKindPressed(ActionInput::kControlButton) ||
                              input->IsControlOfKindPressed(ActionInput::kControlKey));
}

void FullscreenVideoHost::ResetText() {
  TextManager::GetInstance()->ClearAll();
}

void FullscreenVideoHost::DrawFrame() {
  TextManager::GetInstance()->ClearAll();
  Ostra::RenderScreenMasks();
  Ostra::Video.UpdateScreen();
}

void FullscreenVideoHost::Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

FullscreenVideoHost* FullscreenVideoHost::Get() {
  return g_videoHost != nullptr ? g_videoHost : &g_defaultVideoHost;
}
// The host is kept as a bare pointer and not owned, so it must stay alive while it is set. Null
// brings the default host back.
void FullscreenVideoHost::Set(FullscreenVideoHost* host) {
  g_videoHost = host;
}

VVideoPlayer* GetVideoPlayer() {
  return VVideoPlayer::GetInstance();
}

void PlayFullscreenVideo(const char* file) {
  VVideoPlayer* player = GetVideoPlayer();
  if (player == nullptr || file == nullptr || !player->PlayVideo(file, false)) return;
  FullscreenVideoHost* host = FullscreenVideoHost::Get();
  host->ResetText();
  // A key still held from before does not skip the video.
  bool running = true;
  while ((running = host->Pump()) && host->IsKeyOrButtonPressed()) host->Wait(1);
  host->SetDesktopActive(false);
  // The order of the conditions matters: a video that ends by itself leaves the loop before Pump
  // is called, so running stays true and the Stop after the loop is left to the case where the
  // pump gave up.
  while (running && player->IsPlaying() && (running = host->Pump())) {
    player->Update();
    host->DrawFrame();
    host->Wait(0);
    if (host->IsKeyOrButtonPressed()) {
      player->Stop();
      break;
    }
  }
  // A finished graph is released; one stopped early already was.
  if (player->IsPlaying() && !running) player->Stop();
  player->Update();
}
