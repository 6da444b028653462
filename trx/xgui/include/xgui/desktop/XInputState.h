// XInputState: the toolkit's mouse position, wheel total and the bounds the
// position stays in. One global object (XGetInputState).
#pragma once

#include <cstdint>

#include "xgui/core/XRect.h"

class XInputState {
 public:
  // Bounds the screen (r_xres x r_yres), the mouse at its middle, wheel 0,
  // nothing locked.
  void Reset();
  int GetMouseX() const { return m_x; }
  int GetMouseY() const { return m_y; }
  int GetWheel() const { return m_wheel; }
  XRect GetBounds() const { return m_bounds; }
  // Also clamps the position.
  void SetBounds(const XRect& bounds);
  void SetBoundsToScreen();
  void LockX(bool locked) { m_lockX = locked; }
  void LockY(bool locked) { m_lockY = locked; }
  // From the current input source; false without one.
  bool IsMouseButtonDown(int button) const;
  // The source's movement and wheel added, then the position clamped to
  // [x, x + w - 1] and [y, y + h - 1] (a bound under a pixel wide holds x).
  void Update();
  void SetPosition(int x, int y);

 private:
  void Clamp();

  XRect m_bounds;
  int m_x = 0;
  int m_y = 0;
  int m_wheel = 0;
  bool m_lockX = false;
  bool m_lockY = false;
};

XInputState& XGetInputState();
