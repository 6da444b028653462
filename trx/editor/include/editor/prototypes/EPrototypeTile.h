// EPrototypeTile: one prototype in a prototype gallery, a row of its name
// or, while the gallery shows previews, a tile with the turning picture of
// the prototype from the editor's preview cache. A left press selects the
// tile (a click to its handler, the gallery); a press on the picture, or
// anywhere while pictures are off, also makes the prototype the one the
// next click into the 3D view places. The wheel over a tile scrolls the
// gallery. Main thread only.
#pragma once

#include "editor/preview/EPrototypeImageView.h"
#include "xgui/core/XControl.h"

class EPreviewCacheEntry;
class EPrototype;

class EPrototypeTile : public XControl {
 public:
  static constexpr uint32_t kFaceColor = 0xffd8e0e8u;
  static constexpr uint32_t kFrameColor = 0xff000000u;
  // The sizes, in pixels; a row of the gallery is the tile's height + 2.
  static constexpr float kWidth = 196.0f;
  static constexpr float kPictureHeight = 120.0f;
  static constexpr float kPlainHeight = 24.0f;
  static constexpr float kRowGap = 2.0f;
  // The picture frame, the name and the placeholder inside the tile.
  static constexpr float kFrameX = 2.0f, kFrameY = 18.0f, kFrameW = 128.0f, kFrameH = 96.0f;
  static constexpr float kNameX = 2.0f, kNameY = 2.0f;
  static constexpr float kPlaceholderX = 4.0f, kPlaceholderY = 20.0f;
  static constexpr const char* kPlaceholder = "PREVIEW";
  // A wheel turn over a tile scrolls by this many times its amount.
  static constexpr int kWheelFactor = 4;

  static float HeightFor(bool pictures) { return pictures ? kPictureHeight : kPlainHeight; }
  static float PitchFor(bool pictures) { return HeightFor(pictures) + kRowGap; }

  // No prototype, no entry, not selected, with pictures. The tile
  // releases its cache entry and prototype when it goes.
  EPrototypeTile(const XRect& rect, const BLString& caption);

  // Holds a counted reference to the prototype; the cache entry is
  // exchanged at the next draw, and none releases it at once.
  void SetPrototype(EPrototype* prototype) { m_hold.SetPrototype(prototype); }
  EPrototype* GetPrototype() const { return m_hold.GetPrototype(); }
  // The prototype's file, which the browser's loading looks it up by while
  // the caption shows the file's title.
  void SetPath(const char* path) { m_path = path != nullptr ? path : ""; }
  const BLString& GetPath() const { return m_path; }
  const EPreviewCacheEntry* GetEntry() const { return m_hold.GetEntry(); }
  bool IsSelected() const { return m_selected; }
  void SetSelected(bool selected) { m_selected = selected; }
  bool HasPicture() const { return !m_noPicture; }
  void SetNoPicture(bool noPicture) { m_noPicture = noPicture; }
  // The picture frame in screen pixels.
  XRect GetFrame() const;

  // The shaded face (lighter while selected, with white text) in its black
  // frame; with a prototype its name, and while pictures are on the framed
  // placeholder, then the picture from the cache as far as the frame lies
  // inside the parent's client rectangle (none is asked for outside it).
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

 private:
  EPreviewHold m_hold;
  BLString m_path;
  bool m_selected = false;
  bool m_noPicture = false;
};
