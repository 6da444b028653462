// What the control base needs of the areas above it, installed by them: the
// desktop, which forgets a control that is hidden or destroyed, and the
// drawing back end, which clips each child and draws the shadows. Either
// may be absent (null): then the control base does without it.
#pragma once

#include "xgui/core/XRect.h"

class XControl;

class XDesktopLink {
 public:
  virtual ~XDesktopLink() = default;
  // The desktop as a control, so that it is not told about itself.
  virtual XControl* GetDesktopControl() = 0;
  // The control is hidden or goes: the desktop drops every reference to it.
  virtual void OnControlRemoved(XControl* control) = 0;
  // The control is being destroyed (after OnControlRemoved): nothing may be
  // sent to it any more.
  virtual void OnControlDestroyed(XControl* /*control*/) {}
};

class XDrawLink {
 public:
  virtual ~XDrawLink() = default;
  virtual void PushClip(const XRect& rect) = 0;
  virtual void PopClip() = 0;
  virtual void DrawShadow(const XRect& rect, float size) = 0;
};

// The desktop installs itself while it exists; null takes it out.
void XSetDesktopLink(XDesktopLink* link);
XDesktopLink* XGetDesktopLink();
// The renderer installs its link while it exists.
void XSetDrawLink(XDrawLink* link);
XDrawLink* XGetDrawLink();
