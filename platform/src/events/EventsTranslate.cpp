/*
 * Turns SDL events, one at a time, into the window messages the program reads. TranslateEvent
 * first drops desktop input if that was asked for, then feeds the input devices, then finds the
 * target window and queues its messages with Enqueue; an event of no known window queues nothing.
 * Mouse messages share one record of held buttons, kept from event to event. Shift, Ctrl and the
 * wheel's pointer position are read from SDL during translation, so they tell how things stand
 * then, not when the event arose.
 */
#include "events/EventsInternal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Text.h"

#include "video/WindowImpl.h"

namespace platform::detail {
namespace {

// Key data of the key messages (platform/Events.h).
constexpr uint32_t kKeyRepeatOnce = 1;
constexpr int kKeyScanShift = 16;
constexpr uint32_t kKeyAltBit = 1u << 29;
constexpr uint32_t kKeyWasDownBit = 1u << 30;
constexpr uint32_t kKeyReleasedBit = 1u << 31;

// The characters the control keys type.
constexpr uintptr_t kCharBackspace = 8;
constexpr uintptr_t kCharTab = 9;
constexpr uintptr_t kCharReturn = 13;
constexpr uintptr_t kCharEscape = 27;

// The high word of wParam of the extra-button messages.
constexpr uintptr_t kExtraButton1 = 1;
constexpr uintptr_t kExtraButton2 = 2;

// Each coordinate is cut to 16 bits, which keeps negative ones as two's complement: (-1, 2)
// becomes 0x0002FFFF. Without the uint16_t step the sign bits of x would overwrite y.
intptr_t PackPoint(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

// One set for all windows. A motion event replaces it and a button event changes one bit; events
// without a known window leave it alone.
uint32_t g_mouseButtons = 0;  // kMouse* button flags, as the events left them

uintptr_t MouseFlags() {
  const SDL_Keymod mod = SDL_GetModState();
  uintptr_t flags = g_mouseButtons;
  if (mod & KMOD_SHIFT) flags |= kMouseShift;
  if (mod & KMOD_CTRL) flags |= kMouseControl;
  return flags;
}

uint32_t ButtonFlag(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_X1:
      return kMouseExtra1;
    case SDL_BUTTON_X2:
      return kMouseExtra2;
    default:
      return 0;
  }
}

// An event with window id 0 goes to the window that holds the focus, asked through the given SDL
// function; other ids are looked up directly.
Window* WindowOf(uint32_t sdlId, SDL_Window* (*focus)()) {
  if (sdlId == 0) {
    SDL_Window* f = focus();
    if (!f) return nullptr;
    sdlId = SDL_GetWindowID(f);
  }
  return FindWindowBySdlId(sdlId);
}

void TranslateKey(const SDL_KeyboardEvent& e) {
  Window* w = WindowOf(e.windowID, SDL_GetKeyboardFocus);
  const KeyInfo* key = KeyBySdl(e.keysym.scancode);
  if (!w || !key) return;
  const bool down = e.state == SDL_PRESSED;
  const uint16_t mod = e.keysym.mod;
  uint8_t vk = LayoutVirtualKey(*key, e.keysym.sym);
  // The Num Lock bit stored in the event decides, not the state of the lock at translation time.
  if (key->vkNumLockOff != kNoVirtualKey && !(mod & KMOD_NUM)) vk = key->vkNumLockOff;

  // lParam's scan code and extended bit. Pause and Num Lock are the two keys
  // whose DirectInput number does not follow the rule.
  const uint32_t scan = key->number & ~kExtendedKeyNumber;
  // Right arrow, number 0xCD, splits into scan code 0x4D and the extended bit.
  bool extended = (key->number & kExtendedKeyNumber) != 0;
  if (key->sdl == SDL_SCANCODE_PAUSE) extended = false;
  if (key->sdl == SDL_SCANCODE_NUMLOCKCLEAR) extended = true;

  const bool altKey = key->sdl == SDL_SCANCODE_LALT || key->sdl == SDL_SCANCODE_RALT;
  const bool alt = (mod & KMOD_ALT) != 0 || (altKey && down);
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // SDL has already cleared the modifier when Alt's release arrives, so altKey is what keeps that
  // release a system message. Ctrl together with Alt gives ordinary messages, while F10 is a
  // system key whatever is held.
  const bool sys = key->sdl == SDL_SCANCODE_F10 || ((alt || altKey) && !ctrl);

  // Pressing A gives 0x001E0001 and releasing it 0xC01E0001; F4 pressed with Alt gives 0x203E0001.
  uint32_t data = kKeyRepeatOnce | (scan << kKeyScanShift);
  if (extended) data |= static_cast<uint32_t>(kKeyExtendedBit);
  if (alt) data |= kKeyAltBit;
  if (!down || e.repeat) data |= kKeyWasDownBit;
  if (!down) data |= kKeyReleasedBit;
  const uint32_t message = down ? (sys ? kMessageSysKeyDown : kMessageKeyDown)
                                : (sys ? kMessageSysKeyUp : kMessageKeyUp);
  Enqueue(w, message, vk, static_cast<intptr_t>(data));

  // Keys that type control characters; SDL's text input does not report them.
  if (down && !sys) {
    uintptr_t ch = 0;
    switch (key->sdl) {
      case SDL_SCANCODE_BACKSPACE:
        ch = kCharBackspace;
        break;
      case SDL_SCANCODE_TAB:
        ch = kCharTab;
        break;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        ch = kCharReturn;
        break;
      case SDL_SCANCODE_ESCAPE:
        ch = kCharEscape;
        break;
      default:
        break;
    }
    // Follows its key-down message in the queue, and comes again with each repeat. System keys are
    // shut out above, so Alt+Tab types no tab.
    if (ch) Enqueue(w, kMessageChar, ch, static_cast<intptr_t>(data & ~kKeyReleasedBit));
  }
}

void TranslateText(const SDL_TextInputEvent& e) {
  Window* w = WindowOf(e.windowID, SDL_GetKeyboardFocus);
  if (!w) return;
  const std::string text = Utf8ToWindows1252({e.text, strnlen(e.text, sizeof(e.text))});
  // The unsigned char step matters: byte 0xE9 must arrive as 0xE9, not sign-extended to a huge
  // wParam. The text event names no key, so lParam holds only the repeat count.
  for (char c : text) Enqueue(w, kMessageChar, static_cast<unsigned char>(c), kKeyRepeatOnce);
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = FindWindowBySdlId(e.windowID);
  if (!w) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      Enqueue(w, kMessagePaint, 0, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const bool maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
      // The program's client size, which a scaled picture keeps whatever
      // the window's own size.
      Enqueue(w, kMessageSize, maximized ? kSizeMaximized : kSizeRestored,
              PackPoint(w->pictureWidth, w->pictureHeight));
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      Enqueue(w, kMessageSize, kSizeMinimized, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // Activation is queued ahead of the focus message, on gain and on loss alike, so a program
      // reading in order sees it first.
      Enqueue(w, kMessageActivate, kActivateActive, 0);
      Enqueue(w, kMessageSetFocus, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Enqueue(w, kMessageActivate, kActivateInactive, 0);
      Enqueue(w, kMessageKillFocus, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Enqueue(w, kMessageClose, 0, 0);
      break;
    default:
      break;
  }
}

bool g_ignoreDesktopInput = false;

// Key, mouse and focus events are what a test must be able to shut out.
bool IsDesktopInput(const SDL_Event& e) {
  // Paint, size and close events are not listed, so they pass whatever the setting.
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return !IsInjected(e);
    case SDL_WINDOWEVENT:
      return (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
              e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) &&
             !IsInjected(e);
    default:
      return false;
  }
}

}  // namespace

void TranslateEvent(const SDL_Event& e) {
  // Stands first so that ignored input reaches neither the input devices nor g_mouseButtons.
  if (g_ignoreDesktopInput && IsDesktopInput(e)) return;
  FeedInputDevices(e);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(e.key);
      break;
    case SDL_TEXTINPUT:
      TranslateText(e.text);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(e.window);
      break;
    case SDL_MOUSEMOTION: {
      Window* w = WindowOf(e.motion.windowID, SDL_GetMouseFocus);
      if (!w) break;
      // Rebuilt from the state in the event, so a release that never arrived here is made good by
      // the next motion.
      g_mouseButtons = 0;
      if (e.motion.state & SDL_BUTTON_LMASK) g_mouseButtons |= kMouseLeft;
      if (e.motion.state & SDL_BUTTON_MMASK) g_mouseButtons |= kMouseMiddle;
      if (e.motion.state & SDL_BUTTON_RMASK) g_mouseButtons |= kMouseRight;
      if (e.motion.state & SDL_BUTTON_X1MASK) g_mouseButtons |= kMouseExtra1;
      if (e.motion.state & SDL_BUTTON_X2MASK) g_mouseButtons |= kMouseExtra2;
      int x = e.motion.x, y = e.motion.y;
      WindowToPicture(w, &x, &y);
      Enqueue(w, kMessageMouseMove, MouseFlags(), PackPoint(x, y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Window* w = WindowOf(e.button.windowID, SDL_GetMouseFocus);
      const uint32_t flag = ButtonFlag(e.button.button);
      if (!w || !flag) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Changed before MouseFlags is read, so a press message includes its own button and a
      // release message no longer does.
      if (down) {
        g_mouseButtons |= flag;
      } else {
        g_mouseButtons &= ~flag;
      }
      uint32_t message = 0;
      uintptr_t extra = 0;
      switch (flag) {
        case kMouseLeft:
          message = down ? kMessageLeftButtonDown : kMessageLeftButtonUp;
          break;
        case kMouseRight:
          message = down ? kMessageRightButtonDown : kMessageRightButtonUp;
          break;
        case kMouseMiddle:
          message = down ? kMessageMiddleButtonDown : kMessageMiddleButtonUp;
          break;
        default:
          message = down ? kMessageExtraButtonDown : kMessageExtraButtonUp;
          extra = (flag == kMouseExtra1 ? kExtraButton1 : kExtraButton2) << 16;
          break;
      }
      int x = e.button.x, y = e.button.y;
      WindowToPicture(w, &x, &y);
      Enqueue(w, message, MouseFlags() | extra, PackPoint(x, y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      Window* w = WindowOf(e.wheel.windowID, SDL_GetMouseFocus);
      // A purely horizontal scroll has y 0 and queues nothing.
      if (!w || e.wheel.y == 0) break;
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      notches = std::clamp(notches, -273, 273);  // keeps notches * 120 within 16 bits
      // One notch back is -120, which as 16 bits is 0xFF88 and lands in the high word as
      // 0xFF880000, with no sign bits spilling above it.
      const auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * kWheelDelta));
      // The wheel's point is on the screen; a scaled window's part of it is
      // its picture.
      int x = 0, y = 0, left = 0, top = 0;
      SDL_GetGlobalMouseState(&x, &y);
      SDL_GetWindowPosition(w->sdl, &left, &top);
      // WindowToPicture works on a point relative to the window, so the window's corner is taken
      // off and added again. With the corner at x 100 and the picture shown at twice its size, 300
      // becomes 200, then 100, then 200.
      x -= left;
      y -= top;
      WindowToPicture(w, &x, &y);
      x += left;
      y += top;
      Enqueue(w, kMessageMouseWheel, MouseFlags() | (uintptr_t{delta} << 16), PackPoint(x, y));
      break;
    }
    default:
      break;
  }
}

}  // namespace platform::detail

namespace platform {

// Takes effect at translation, so input still waiting in SDL's queue is covered too, while
// messages already queued stay.
void IgnoreDesktopInput(bool ignore) {
  detail::g_ignoreDesktopInput = ignore;
}

}  // namespace platform
