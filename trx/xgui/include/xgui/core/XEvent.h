// The toolkit's event record and the handler interface. One record carries
// two vocabularies: input events, which the desktop delivers to a control's
// HandleEvent, and notifications, which a control sends to its handler's
// OnEvent. The receiver knows which one it is given.
#pragma once

#include <cstdint>
#include <cstring>

class XControl;

// One argument word of an event: a 32-bit float (a mouse position, a size),
// a 32-bit integer (a key code, a wheel value, an index) or a pointer (a tree
// view's node), which fits whole on 64 bits.
class XEventArg {
 public:
  XEventArg() = default;
  XEventArg(int32_t v) : m_bits(static_cast<uint32_t>(v)) {}  // NOLINT: integers convert freely
  XEventArg(float v) {                                        // NOLINT
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    m_bits = bits;
  }
  XEventArg(const void* p) : m_bits(reinterpret_cast<uintptr_t>(p)) {}  // NOLINT

  int32_t Int() const { return static_cast<int32_t>(static_cast<uint32_t>(m_bits)); }
  float Float() const {
    const uint32_t bits = static_cast<uint32_t>(m_bits);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  void* Pointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(m_bits)); }
  uint64_t Bits() const { return m_bits; }

 private:
  uint64_t m_bits = 0;
};

// Passed by constant reference; receivers never keep it.
struct XEvent {
  XEvent() = default;
  XEvent(int32_t t, XControl* s, XEventArg ea = XEventArg(), XEventArg eb = XEventArg())
      : type(t), sender(s), a(ea), b(eb) {}

  int32_t type = 0;
  XControl* sender = nullptr;
  XEventArg a;
  XEventArg b;
};

// Input events; the sender is the desktop; a and b the mouse position in
// screen pixels (floats) unless stated.
enum XInputEventCode : int32_t {
  XE_MOUSEENTER = 1,
  XE_MOUSELEAVE = 2,
  XE_MOUSEMOVE = 3,
  XE_LBUTTONDOWN = 4,
  XE_LBUTTONUP = 5,
  XE_RBUTTONDOWN = 6,
  XE_RBUTTONUP = 7,
  XE_MBUTTONDOWN = 8,
  XE_MBUTTONUP = 9,
  XE_WHEEL = 10,  // a = wheel total, b = change since the last report (int32)
  XE_DBLCLICK = 11,
  XE_KEYDOWN = 12,  // a = virtual-key code (int32)
  XE_KEYUP = 13,    // a = virtual-key code (int32)
  XE_CHAR = 14,     // a = character code 32..127 (int32)
  XE_HOTKEY = 15,   // a = virtual-key code with the modifier bits (int32)
};

// Notifications; the sender is the control that sends them.
enum XNotificationCode : int32_t {
  XN_CLICKED = 5,     // a, b: the mouse position (floats) or 0
  XN_DBLCLICKED = 8,  // a: item index or row identifier (int32), b: column
  XN_REPEAT = 9,      // a: milliseconds since the press (int32)
  XN_CHANGED = 10,    // as XN_DBLCLICKED
  XN_IMAGEDRAWN = 11,
  XN_RESIZED = 12,  // a, b: the new width and height (floats)
  XN_KEYDOWN = 13,  // a: virtual-key code (int32)
  XN_KEYUP = 14,
  XN_ACTIVATED = 15,
  XN_PREDRAW = 19,
  XN_HIDE = 20,
  XN_FILEOK = 21,
  XN_FILECANCEL = 22,
  XN_MSGBUTTON1 = 23,
  XN_MSGBUTTON2 = 24,
};

// What receives a control's notifications. Not owned by the controls that
// point at it.
class XEventHandler {
 public:
  virtual ~XEventHandler() = default;
  // True when the event was handled.
  virtual bool OnEvent(const XEvent& /*event*/) { return false; }
};
