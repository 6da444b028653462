// UIStaticBitmap (tag "StaticBitmap") shows one picture over its rectangle;
// UIStaticVideo (tag "StaticVideo") plays a video into a texture and shows
// it, or an alternative picture when no video plays (ui_novideostream, or a
// video that does not open). Sizes are UI units; a bitmap's image size is the
// area one copy of its texture covers, so the element's size stretches it and
// the texture's own size shows it at one texel a unit.
#pragma once

#include <memory>

#include "Gui/element/UIElement.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLString.h"

class Bitmap;
class VVideoTexture;

class UIStaticBitmap : public UIElement {
 public:
  static constexpr const char* kClassName = "UIStaticBitmap";
  UIStaticBitmap() = default;
  ~UIStaticBitmap() override;

  // Depth 0: image (ChangeBitmap at once), imagecolor, imagewidth,
  // imageheight, fullsize, roundScreenCoordinates, useClipping.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;
  // With a bitmap: an unset size becomes its texture size (an explicit image
  // size in its place), an unset image size the element's; unless full size
  // the bitmap covers the image size.
  bool SetDefaults() override;
  // The bitmap over (0, 0, width, height); order + 1, or order unchanged
  // without a bitmap.
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;

  // Nothing when the held bitmap comes from the file; else a new one (the old
  // one kept, with "!UIStaticBitmap::SetBitmap: failed to load '%s'", when it
  // does not load). resize: its image size becomes the element's image width
  // x height.
  void SetBitmap(const char* file, bool resize);
  // As SetBitmap, with "!UIStaticBitmap::ChangeBitmap: failed to load '%s'".
  void ChangeBitmap(const char* file, bool resize);
  void SetImageWidth(float width);
  void SetImageHeight(float height);
  void SetImageColor(const BLColor& color) { m_imageColor = color; }
  void SetFullSize(bool on) { m_fullSize = on; }
  void SetRoundScreenCoordinates(bool on) { m_roundScreenCoordinates = on; }

  Bitmap* GetBitmap() const { return m_bitmap; }
  float GetImageWidth() const { return m_imageWidth; }
  float GetImageHeight() const { return m_imageHeight; }
  bool IsFullSize() const { return m_fullSize; }

 private:
  void ReplaceBitmap(const char* file, bool resize, const char* operation);

  Bitmap* m_bitmap = nullptr;
  BLColor m_imageColor{255, 255, 255, 255};
  bool m_fullSize = false;
  float m_imageWidth = -1, m_imageHeight = -1;
  bool m_roundScreenCoordinates = false;
  bool m_useClipping = true;
};

class UIStaticVideo : public UIElement {
 public:
  static constexpr const char* kClassName = "UIStaticVideo";
  UIStaticVideo();
  // Stops and destroys the video, releases both bitmaps.
  ~UIStaticVideo() override;

  // Depth 0: buffer (the texture the video plays into), source (the video
  // file), altimg, each stored as written.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;
  // The target bitmap from the buffer ("?UIStaticVideo::OnLoad(): failed to
  // create target buffer from '%s'" fails); unless ui_novideostream, the
  // video; without one the alternative picture ("?UIStaticVideo::OnLoad():
  // Could not create '%s'" fails).
  bool OnLoad() override;
  // While the target is visible, the video's newest frame into the texture.
  void Update() override;
  // The target with a video, else the alternative picture, else nothing.
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;
  // Start and stop playing.
  void OnShow() override;
  void OnHide() override;

  // A missing name does nothing. The target is hidden and the running video
  // stopped and destroyed; unless ui_novideostream, a new one plays file
  // (looping). The source field keeps its value.
  void ChangeSource(const char* file);

  VVideoTexture* GetVideo() const { return m_video.get(); }
  Bitmap* GetTarget() const { return m_target; }
  Bitmap* GetAlternative() const { return m_alternative; }
  const BLString& GetSource() const { return m_source; }

 protected:
  // Prepares texture to play file into the loaded texture buffer, looping;
  // false (after the texture's own line) when it cannot. Tests feed frames
  // here.
  virtual bool InitVideoTexture(VVideoTexture& texture, const char* file, const char* buffer);

 private:
  // A new video of file; on failure ("?UIStaticVideo::OnLoad(): failed to
  // create video texture from '%s'") none, and no target either.
  void OpenVideo(const char* file);
  void DestroyVideo();

  BLString m_source;
  BLString m_buffer;
  BLString m_alternativeFile;
  Bitmap* m_alternative = nullptr;
  Bitmap* m_target = nullptr;
  std::unique_ptr<VVideoTexture> m_video;
};
