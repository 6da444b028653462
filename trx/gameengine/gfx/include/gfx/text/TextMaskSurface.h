// What the text manager needs of a screen mask that shows a font's texture,
// and where it gets one: a narrow interface over the bitmap manager, so the
// layout and the frame commit depend on four calls, and the fuzz target and
// the benchmark can lay text out without engine masks.
//
// A surface is one engine screen mask of the font's texture, set up for text:
// kind 1, transparency type 2 with alpha 1.0, filtering on. The text manager
// gives its frames (SetFrames copies them), shows and hides it, and sets its
// screen-mask order.
#pragma once

#include "ostra71/render/OstMaskFrame.h"

class OstScreenMask_cl;

class TextMaskSurface {
 public:
  virtual ~TextMaskSurface() = default;
  virtual void SetOrder(int order) = 0;
  // A count below 1 deletes the frames.
  virtual void SetFrames(const OstMaskFrameList_t* list, int count) = 0;
  virtual void DeleteFrames() = 0;
  virtual void SetVis(bool visible) = 0;
  // The engine mask behind the surface; null when there is none.
  virtual OstScreenMask_cl* GetScreenMask() const = 0;
};

class TextMaskSource {
 public:
  virtual ~TextMaskSource() = default;
  // A surface of the texture of the font named textureName (".dds" is added
  // to a name without a dot); null when the texture cannot be had. The caller
  // gives it back with Release.
  virtual TextMaskSurface* Acquire(const char* textureName) = 0;
  // Hides the surface and gives it back.
  virtual void Release(TextMaskSurface* surface) = 0;
  // Loads the texture ahead of use and keeps it until the source is told to
  // drop its precached textures.
  virtual void Precache(const char* textureName) = 0;
};

// The source the text manager uses unless another is installed: bitmaps of
// the bitmap manager (BitmapManager::GetBitmap with kind 1 and transparency
// type 2), precached with BitmapManager::PrecacheBitmap.
TextMaskSource& GetDefaultTextMaskSource();
