// What the mission asks of the sound, the in-game interface, the campaign's
// budget and the video textures beyond the Game's own interfaces: the hint
// sounds (a 2D sample and whether it still plays), the infobar's countdown
// text and colour, the hint text in the message display, and the making of
// a video texture. Installed by those layers; until then no sound plays
// (reference id 0), nothing shows and video textures are made by the engine
// layer's own VVideoTexture::Initialize.
// Main thread only.
#pragma once

#include "baselib/text/BLWString.h"

class VVideoTexture;

class EMissionServices {
 public:
  virtual ~EMissionServices() = default;

  // A 2D sample; its reference id, 0 when it cannot play.
  virtual int PlaySample(const char* file) {
    (void)file;
    return 0;
  }
  virtual bool IsSamplePlaying(int id) const {
    (void)id;
    return false;
  }
  // The infobar's countdown ("hh:mm:ss") and its colour (alpha 1).
  virtual void ShowCountdown(const BLWString& text) { (void)text; }
  virtual void SetCountdownColor(float red, float green, float blue, float alpha) {
    (void)red, (void)green, (void)blue, (void)alpha;
  }
  // The message display's hint (already looked up).
  virtual void ShowHint(const BLWString& text) { (void)text; }
  // Prepares the texture to play the video onto the loaded texture; false
  // (after the texture's own "?" line) when it cannot.
  virtual bool InitVideoTexture(VVideoTexture& texture, const char* textureName,
                                const char* videoFile, bool loop);

  // Never null; Set(nullptr) installs the default again.
  static EMissionServices* Get();
  static void Set(EMissionServices* services);
};
