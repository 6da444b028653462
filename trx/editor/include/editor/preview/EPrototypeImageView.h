// EPrototypeImageView: a small framed control that shows the turning
// preview picture of one prototype from the editor's preview cache, one of
// the cache's tiles. The dialogs that let the user pick a prototype place
// it beside their lists. It consumes no event, so clicks reach the dialog
// behind it. Main thread only.
#pragma once

#include "xgui/core/XControl.h"

class EPreviewCacheEntry;
class EPrototype;

// What each tile of the preview cache holds: a counted reference to the
// prototype it shows and the cache entry of its last draw, both released
// when the hold goes.
class EPreviewHold {
 public:
  EPreviewHold() = default;
  ~EPreviewHold();
  EPreviewHold(const EPreviewHold&) = delete;
  EPreviewHold& operator=(const EPreviewHold&) = delete;

  // None releases the held entry at once; another prototype takes over the
  // entry at the next Use.
  void SetPrototype(EPrototype* prototype);
  EPrototype* GetPrototype() const { return m_prototype; }
  const EPreviewCacheEntry* GetEntry() const { return m_entry; }
  // The tile protocol of the preview cache (EPreviewCache.h) at a draw:
  // the prototype's entry, acquired or exchanged, wanted and touched. Null
  // without a prototype or without a cache.
  const EPreviewCacheEntry* Use();

 private:
  void ReleaseEntry();

  EPrototype* m_prototype = nullptr;
  EPreviewCacheEntry* m_entry = nullptr;
};

class EPrototypeImageView : public XControl {
 public:
  static constexpr uint32_t kFaceColor = 0xffd8e0e8u;
  static constexpr uint32_t kFrameColor = 0xff000000u;

  EPrototypeImageView(const XRect& rect, const BLString& caption);

  // Holds a counted reference to the prototype. None releases the held
  // entry at once; another prototype takes over the entry at the next draw.
  void SetPrototype(EPrototype* prototype) { m_hold.SetPrototype(prototype); }
  EPrototype* GetPrototype() const { return m_hold.GetPrototype(); }
  const EPreviewCacheEntry* GetEntry() const { return m_hold.GetEntry(); }

  // The gradient from the face colour lightened by 32 to it darkened by 32
  // and the black frame; with a prototype the cache entry's wants-render
  // flag and use time, and its picture once the cache has rendered one.
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

 private:
  EPreviewHold m_hold;
};

// The entry's picture, when it has one, over the rectangle (x0, y0) to
// (x1, y1) through the toolkit's renderer, with (0, 1) at the top left and
// (1, 0) at the bottom right, in the colour.
void DrawPreviewPicture(const EPreviewCacheEntry* entry, float x0, float y0, float x1, float y1,
                        uint32_t color);
