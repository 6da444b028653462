// XImage: a picture stretched over the control's rect. It reports presses
// (5 left, 6 right) and drags (16 left, 17 right) with the mouse position to
// its handler, and XN_IMAGEDRAWN after each drawing, inside the same clip,
// so that the owner draws over the picture.
#pragma once

#include <cstdint>

#include "xgui/core/XControl.h"
#include "xgui/draw/XImageRef.h"

class XImage : public XControl {
 public:
  enum Code : int32_t { kLeftPress = 5, kRightPress = 6, kLeftDrag = 16, kRightDrag = 17 };

  // The path is also the caption.
  XImage(const XRect& rect, const char* texturePath);
  ~XImage() override;

  void Draw() override;
  bool HandleEvent(const XEvent& event) override;
  XImageRef& GetImage() { return *m_image; }

 private:
  XImageRef* m_image;
  int32_t m_held = 0;  // 1 left, 2 right
};
