/*
 * Plays one video at a time on a screen mask as wide as the screen. PlayVideo stops what is
 * running, measures the video, lays the mask over the buffer texture and starts a VVideoTexture
 * that writes its frames into that same texture. Update then has to be called repeatedly, since it
 * moves the frames along and tears playback down once the texture stops playing. Texture and mask
 * belong to the player from a successful PlayVideo until Stop.
 */
#include "gfx/video/VVideoPlayer.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "gfx/engine/RendererVars.h"
#include "gfx/video/VVideoTexture.h"
#include "ostra71/render/OstScreenMask.h"

namespace {

BLSingletonGuard<VVideoPlayer> g_videoPlayerGuard;

}  // namespace

VVideoPlayer* VVideoPlayer::GetInstance() {
  return BLSingletonOf<VVideoPlayer>::Get();
}

void VVideoPlayer::CreateInstance() {
  BLSingletonOf<VVideoPlayer>::Create();
}

void VVideoPlayer::DestroyInstance() {
  BLSingletonOf<VVideoPlayer>::Destroy();
}

VVideoPlayer* VVideoPlayer::Existing() {
  return BLSingletonOf<VVideoPlayer>::Peek();
}

VVideoPlayer::~VVideoPlayer() {
  Stop();
}

bool VVideoPlayer::PlayVideo(const char* videoFile, bool loop) {
  Stop();
  BLConsole* console = BLGetConsole();
  BLFileSystem* files = BLFileSystem::GetInstance();
  if (!files->Exists(videoFile, true)) {
    console->PrintLog("!VVideoPlayer::PlayVideo(): file '%s' not found", videoFile);
    return false;
  }
  if (!files->Exists(kBufferTexture, true)) {
    console->PrintLog("!VVideoPlayer::PlayVideo(): can't find buffer surface '%s'", kBufferTexture);
    return false;
  }

  // Texture and mask stay local until playback is set up, so each failing return below has to free
  // them itself.
  VVideoTexture* texture = new VVideoTexture();
  int w = 0, h = 0, pitch = 0;
  if (!texture->GetVideoSize(videoFile, w, h, pitch) || w <= 0 || h <= 0) {
    delete texture;
    return false;
  }

  // Full width, centred vertically: a video of another aspect than the
  // screen gets bands above and below (or is cut at the top and bottom).
  const int screenW = r_xres.GetInt(), screenH = r_yres.GetInt();
  // The product is widened so it cannot overflow an int. A 1280x544 video on a 1920x1080 screen
  // gives 1920 * 544 / 1280 = 816 lines, placed at y = 540 - 408 = 132.
  const int maskH = static_cast<int>(static_cast<long long>(screenW) * h / w);
  OstScreenMask_cl* mask = new OstScreenMask_cl();
  mask->LoadFromFile(kBufferTexture);
  mask->SetOrder(kMaskOrder);
  mask->SetPos(0.0f, static_cast<float>(screenH / 2 - maskH / 2));
  mask->SetTargetSize(static_cast<float>(screenW), static_cast<float>(maskH));
  mask->SetFiltering(true);
  mask->SetVis(true);
  // The range stops at h - 1 because VVideoTexture::Update fills one row fewer than the video has.
  mask->SetTextureRange(0.0f, 1.0f, static_cast<float>(w), static_cast<float>(h - 1));

  if (texture->Initialize(videoFile, kBufferTexture, VVideoTexture::kRenderModeRender, loop)) {
    texture->ClearTexture();
    texture->StartPlayback();
    m_texture = texture;
    m_mask = mask;
    return true;
  }
  mask->Unload();
  delete mask;
  delete texture;
  return false;
}

void VVideoPlayer::Update() {
  if (m_texture == nullptr) return;
  m_texture->Update();
  // A looping video does not end here: the texture rewinds it and goes on playing.
  if (!m_texture->IsPlaying()) Stop();
}

void VVideoPlayer::Stop() {
  if (m_texture) {
    m_texture->Release();
    delete m_texture;
    m_texture = nullptr;
  }
  if (m_mask) {
    m_mask->SetVis(false);
    m_mask->Unload();
    delete m_mask;
    m_mask = nullptr;
  }
}
