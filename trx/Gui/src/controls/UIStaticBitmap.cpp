/*
 * Shows a still picture or a video inside an element. The picture class settles element and image
 * size against each other in SetDefaults and replaces its bitmap through one shared routine. The
 * video class renders into a bitmap made from a named buffer and falls back to an alternative
 * image when no video is open. In both, Draw returns the next free order number, or the one it was
 * given if it drew nothing.
 */
#include "Gui/controls/UIStaticBitmap.h"

#include <new>

#include "Gui/controls/UIPieceLook.h"
#include "Gui/element/UIVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLWString.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/video/VVideoTexture.h"

UIStaticBitmap::~UIStaticBitmap() {
  UIReleaseBitmap(m_bitmap);
}

bool UIStaticBitmap::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  if (path.GetDepth() > 0) return UIElement::ProcessAttribute(path, name, value);
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  if (is(u"image")) {
    // Asks for a resize, which takes effect here only if both image sizes came earlier in the
    // file; SetDefaults applies the final size.
    ChangeBitmap(BLWString(value).ToNarrow(), true);
  } else if (is(u"imagecolor")) {
    m_imageColor.SetFromString(value);
  } else if (is(u"imagewidth")) {
    m_imageWidth = ParseFloat(value);
  } else if (is(u"imageheight")) {
    m_imageHeight = ParseFloat(value);
  } else if (is(u"fullsize")) {
    m_fullSize = ParseBool(value);
  } else if (is(u"roundScreenCoordinates")) {
    m_roundScreenCoordinates = ParseBool(value);
  } else if (is(u"useClipping")) {
    m_useClipping = ParseBool(value);
  } else {
    return UIElement::ProcessAttribute(path, name, value);
  }
  return true;
}

const char* UIStaticBitmap::GetClassName() const {
  return "UIStaticBitmap";
}

bool UIStaticBitmap::SetDefaults() {
  if (m_bitmap != nullptr) {
    float tw = 0, th = 0;
    UITextureSize(m_bitmap, tw, th);
    // An explicit image size replaces the texture's, and an element size not yet set then follows
    // it. With a 64 by 32 texture and only imagewidth 128 given, the element becomes 128 by 32.
    if (m_imageWidth > 0) tw = m_imageWidth;
    if (m_imageHeight > 0) th = m_imageHeight;
    if (GetWidth() < 0) GetPlacement().SetWidth(tw);
    if (GetHeight() < 0) GetPlacement().SetHeight(th);
  }
  // Must come after the element's size is settled, because a missing image size is taken from it.
  if (m_imageWidth < 0) m_imageWidth = GetWidth();
  if (m_imageHeight < 0) m_imageHeight = GetHeight();
  if (m_bitmap != nullptr) {
    // A full-size picture shows its texture at one texel a unit; set, because
    // a reused bitmap may carry another element's image size.
    int tw = 0, th = 0;
    m_bitmap->GetTextureSize(tw, th);
    if (m_fullSize)
      m_bitmap->SetImageSize(static_cast<float>(tw), static_cast<float>(th));
    else
      m_bitmap->SetImageSize(m_imageWidth, m_imageHeight);
  }
  return UIElement::SetDefaults();
}

int UIStaticBitmap::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping() || m_bitmap == nullptr) return order;
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  // Done after Combine; widened earlier, the rectangle could be narrowed again by the parent's.
  if (!m_useClipping) placement.SetWideOpenRect();
  m_bitmap->SetOrder(order);
  placement.DrawMask(m_bitmap, 0, 0, GetWidth(), GetHeight(), m_imageColor,
                     m_roundScreenCoordinates);
  return order + 1;
}

void UIStaticBitmap::HideVisuals() {
  if (m_bitmap != nullptr) m_bitmap->SetVis(false);
}

void UIStaticBitmap::ReplaceBitmap(const char* file, bool resize, const char* operation) {
  if (file == nullptr) return;
  // The same name, ignoring case, keeps the current bitmap, and then resize has no effect either.
  if (m_bitmap != nullptr && BLStrICmp(m_bitmap->GetName(), file) == 0) return;
  // The new bitmap is made before the old one is released, so a failed load leaves the old picture
  // in place.
  Bitmap* bitmap = UIMakeBitmap(file);
  if (bitmap == nullptr) {
    BLGetConsole()->PrintLog("!UIStaticBitmap::%s: failed to load '%s'\n", operation, file);
    return;
  }
  UIReleaseBitmap(m_bitmap);
  m_bitmap = bitmap;
  // An image size not yet known (the file's "image" before the sizes are
  // settled) leaves the texture's own size until SetDefaults.
  if (resize && m_imageWidth > 0 && m_imageHeight > 0)
    m_bitmap->SetImageSize(m_imageWidth, m_imageHeight);
}

// Works like ChangeBitmap; the two differ in the name written to the log on failure.
void UIStaticBitmap::SetBitmap(const char* file, bool resize) {
  ReplaceBitmap(file, resize, "SetBitmap");
}

void UIStaticBitmap::ChangeBitmap(const char* file, bool resize) {
  ReplaceBitmap(file, resize, "ChangeBitmap");
}

// The other dimension is passed on as it stands, so SetDefaults should have settled it first. This
// also overrides the full-size setting on the bitmap.
void UIStaticBitmap::SetImageWidth(float width) {
  m_imageWidth = width;
  if (m_bitmap != nullptr) m_bitmap->SetImageSize(m_imageWidth, m_imageHeight);
}

void UIStaticBitmap::SetImageHeight(float height) {
  m_imageHeight = height;
  if (m_bitmap != nullptr) m_bitmap->SetImageSize(m_imageWidth, m_imageHeight);
}

UIStaticVideo::UIStaticVideo() = default;

UIStaticVideo::~UIStaticVideo() {
  // The video goes first, while the target it renders to still exists.
  DestroyVideo();
  UIReleaseBitmap(m_target);
  UIReleaseBitmap(m_alternative);
}

bool UIStaticVideo::ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) {
  if (path.GetDepth() > 0) return UIElement::ProcessAttribute(path, name, value);
  auto is = [name](const char16_t* attribute) { return BLWcsICmp(name, attribute) == 0; };
  if (is(u"buffer")) {
    m_buffer = BLWString(value).ToNarrow();
  } else if (is(u"source")) {
    m_source = BLWString(value).ToNarrow();
  } else if (is(u"altimg")) {
    m_alternativeFile = BLWString(value).ToNarrow();
  } else {
    return UIElement::ProcessAttribute(path, name, value);
  }
  return true;
}

const char* UIStaticVideo::GetClassName() const {
  return "UIStaticVideo";
}

bool UIStaticVideo::InitVideoTexture(VVideoTexture& texture, const char* file, const char* buffer) {
  return texture.Initialize(file, buffer, VVideoTexture::kRenderModeRender, true);
}

// Stops and releases before deleting. Does nothing without a video, so callers need not check.
void UIStaticVideo::DestroyVideo() {
  if (m_video == nullptr) return;
  m_video->StopPlayback();
  m_video->Release();
  m_video.reset();
}

// The target bitmap and the video are tied together by the same buffer name. If the video cannot
// be created or initialised, both are dropped and Draw turns to the alternative image.
void UIStaticVideo::OpenVideo(const char* file) {
  if (m_target == nullptr) {
    m_target = UIMakeBitmap(m_buffer);
    if (m_target == nullptr) return;
    m_target->SetImageSize(GetWidth(), GetHeight());
  }
  m_video.reset(new (std::nothrow) VVideoTexture);
  if (m_video != nullptr && InitVideoTexture(*m_video, file, m_buffer)) return;
  BLGetConsole()->PrintLog("?UIStaticVideo::OnLoad(): failed to create video texture from '%s'\n",
                           file);
  DestroyVideo();
  UIReleaseBitmap(m_target);
}

bool UIStaticVideo::OnLoad() {
  UIReleaseBitmap(m_target);
  m_target = UIMakeBitmap(m_buffer);
  if (m_target == nullptr) {
    BLGetConsole()->PrintLog("?UIStaticVideo::OnLoad(): failed to create target buffer from '%s'\n",
                             m_buffer);
    return false;
  }
  // The video fills the element.
  m_target->SetImageSize(GetWidth(), GetHeight());
  // With the setting nonzero no video is opened, and loading goes on to the alternative image.
  if (ui_novideostream.GetInt() == 0) OpenVideo(m_source);
  if (m_video != nullptr) return true;
  // Having no alternative file is not an error; the element then loads but draws nothing.
  if (m_alternativeFile.Length() > 0) {
    UIReleaseBitmap(m_alternative);
    // The bitmap manager's wrapping stays.
    m_alternative =
        BitmapManager::GetInstance()->GetBitmap(m_alternativeFile, Bitmap::kKindPlain, 2);
    if (m_alternative == nullptr) {
      BLGetConsole()->PrintLog("?UIStaticVideo::OnLoad(): Could not create '%s'\n",
                               m_alternativeFile);
      return false;
    }
    // Takes the reference that UIReleaseBitmap gives back in the destructor or on the next load.
    m_alternative->AddRef();
    m_alternative->SetImageSize(GetWidth(), GetHeight());
  }
  return UIElement::OnLoad();
}

void UIStaticVideo::ChangeSource(const char* file) {
  if (file == nullptr || file[0] == 0) return;
  // Hidden first: no frame of the old video stays on the screen, and Update
  // copies nothing until a new video exists.
  if (m_target != nullptr) m_target->SetVis(false);
  // Stopped and released here, because the reset in OpenVideo would only delete the old object.
  DestroyVideo();
  // The old video is gone by now even when streaming is off, so Draw shows the alternative image
  // if OnLoad made one.
  if (ui_novideostream.GetInt() != 0) return;
  OpenVideo(file);
}

void UIStaticVideo::Update() {
  // While the target is hidden, no frames are updated.
  if (m_video != nullptr && m_target != nullptr && m_target->IsVisible()) m_video->Update();
}

int UIStaticVideo::Draw(const UIPlacement& parent, int order) {
  if (IsSleeping()) return order;
  // An open video is shown through its target bitmap, not directly.
  Bitmap* shown = m_video != nullptr ? m_target : m_alternative;
  if (shown == nullptr) return order;
  UIPlacement placement = GetPlacement();
  placement.Combine(parent);
  shown->SetOrder(order);
  placement.DrawMask(shown, 0, 0, GetWidth(), GetHeight(), BLColor(255, 255, 255, 255), false);
  return order + 1;
}

void UIStaticVideo::HideVisuals() {
  if (m_target != nullptr) m_target->SetVis(false);
  if (m_alternative != nullptr) m_alternative->SetVis(false);
}

void UIStaticVideo::OnShow() {
  if (m_video != nullptr) m_video->StartPlayback();
}

void UIStaticVideo::OnHide() {
  if (m_video != nullptr) m_video->StopPlayback();
}
