// XInputSource: what the toolkit reads of the input system each pass, and
// its clock. The program's source reads the input manager's system mouse
// and keyboard (XInputManagerSource); tests script one. One source is
// current at a time (XSetInputSource); without one the desktop reads
// nothing.
#pragma once

#include <cstdint>

class XInputSource {
 public:
  virtual ~XInputSource() = default;
  // The mouse's scaled movement of the last poll, in pixels.
  virtual int GetScaledDeltaX() = 0;
  virtual int GetScaledDeltaY() = 0;
  // The wheel movement of the last poll.
  virtual int GetLastWheel() = 0;
  // 0 left, 1 right, 2 middle.
  virtual bool IsButtonPressed(int button) = 0;
  // The keyboard's event ring: entries left, whether the next is a typed
  // character, and taking one (a character code, or a key entry: the
  // virtual-key code with bit 31 set for a press).
  virtual int HasEvents() = 0;
  virtual bool IsCharacterNext() = 0;
  virtual int PopCharacter() = 0;
  virtual uint32_t PopInputEvent() = 0;
  // Whether a modifier is held: virtual keys 16 Shift, 17 Ctrl, 18 Alt and
  // their sides 160..165.
  virtual bool IsKeyDown(int virtualKey) = 0;
  // Milliseconds, wrapping at 2^32.
  virtual uint32_t GetTickCount() = 0;
  virtual uint32_t GetDoubleClickTime() { return 500; }
};

// A key entry's press bit.
constexpr uint32_t kXKeyPressBit = 0x80000000u;

void XSetInputSource(XInputSource* source);
XInputSource* XGetInputSource();
// The source's clock; 0 without a source.
uint32_t XGetTickCount();

// The source over the input manager's system mouse and keyboard, with the
// platform's millisecond clock.
XInputSource* XGetInputManagerSource();
