// VVideoPlayer: full-screen videos (the intro and logo videos, cut scenes)
// on a screen mask that shows the buffer texture kBufferTexture, into which a
// VVideoTexture plays. A singleton (BLSingleton.h): InitGFX creates it,
// DestroyGFX destroys it, a guard destroys what is left at program exit; the
// world layer's overlay pass calls Update once a frame. Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"

class OstScreenMask_cl;
class VVideoTexture;

class VVideoPlayer : public BLSingleton {
 public:
  static constexpr const char* kBufferTexture = "base:Textures\\Buffer\\videoplayer.dds";
  // The mask's draw order: in front of every other mask.
  static constexpr int kMaskOrder = -40000;

  static VVideoPlayer* GetInstance();
  static void CreateInstance();
  static void DestroyInstance();
  // The instance without making one; null when there is none.
  static VVideoPlayer* Existing();

  // Plays the video (a virtual path) full width, centred vertically on the
  // screen of r_xres x r_yres pixels. False, and nothing created, when the
  // video or the buffer texture is missing ("!VVideoPlayer::PlayVideo():
  // file '%s' not found", "!VVideoPlayer::PlayVideo(): can't find buffer
  // surface '%s'") or the video cannot be opened. A video still playing is
  // stopped first.
  bool PlayVideo(const char* videoFile, bool loop);
  // Moves the video on by one frame; at the end of a video that does not
  // loop, Stop, in the same call.
  void Update();
  // Deletes the video texture and the mask.
  void Stop();

  // Whether a video plays (from a successful PlayVideo to its Stop).
  bool IsPlaying() const { return m_texture != nullptr; }
  OstScreenMask_cl* GetMask() const { return m_mask; }
  VVideoTexture* GetVideoTexture() const { return m_texture; }

  ~VVideoPlayer() override;

 private:
  template <class T>
  friend class BLSingletonOf;
  VVideoPlayer() = default;

  OstScreenMask_cl* m_mask = nullptr;
  VVideoTexture* m_texture = nullptr;
};
