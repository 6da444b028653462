/*
 * Draws a texture it owns and turns mouse input into press and drag notifications. A press sets a
 * bit in m_held, moves count as drags while that bit is set, and the release clears it.
 */
#include "xgui/controls/XImage.h"

XImage::XImage(const XRect& rect, const char* texturePath)
    : XControl(rect, texturePath), m_image(new XImageRef) {
  m_image->Load(texturePath);
}

XImage::~XImage() {
  delete m_image;
}

void XImage::Draw() {
  m_image->DrawRect(m_rect);
  Notify(XN_IMAGEDRAWN, 0, 0);
}

bool XImage::HandleEvent(const XEvent& e) {
  switch (e.type) {
    case XE_LBUTTONDOWN:
      m_held |= 1;
      Notify(kLeftPress, e.a, e.b);
      return true;
    case XE_RBUTTONDOWN:
      m_held |= 2;
      Notify(kRightPress, e.a, e.b);
      return true;
    case XE_MOUSEMOVE:
      // With both buttons held, the move is reported as a left drag.
      if ((m_held & 1) != 0) {
        Notify(kLeftDrag, e.a, e.b);
        return true;
      }
      if ((m_held & 2) != 0) {
        Notify(kRightDrag, e.a, e.b);
        return true;
      }
      return false;
    case XE_LBUTTONUP:
      m_held &= ~1;
      return false;
    case XE_RBUTTONUP:
      m_held &= ~2;
      return false;
    default:
      return false;
  }
}
