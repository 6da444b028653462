/*
 * Turns SDL events into window messages that a program takes out one at a time.
 * CollectDesktopEvents drains SDL's queue, Translate converts each event into zero or more
 * messages, and Enqueue appends them to the bounded g_queue. PeekWindowMessage then removes the
 * oldest match, and DispatchWindowMessage passes it to SendWindowMessage. A posted quit is kept as
 * a flag beside the queue and reported when no queued message matches. The Inject functions push
 * SDL events of their own, which take the same path as real ones. The queue, quit state and button
 * flags are plain globals without a lock, so calls belong on one thread.
 */
#include "platform/Events.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/Window.h"

#include "video/WindowImpl.h"

namespace platform {
namespace {

// One physical key: its SDL scancode, its DirectInput-style number (set-1
// scan code, 0x80 for the extended keys) and the virtual-key number it
// reports on a US layout. Keypad keys have a second virtual key for when
// Num Lock is off (the navigation key printed on them).
struct KeyInfo {
  SDL_Scancode sdl;
  uint8_t number;
  uint8_t vk;
  // 0 means the key reports vk whatever the state of Num Lock.
  uint8_t vkNumLockOff;
};

// Lookups take the first match, so order matters where a number occurs twice: 0x2B belongs to the
// backslash and the non-US hash key, and KeyByNumber(0x2B) gives the backslash. Left and right
// Shift share a virtual key and differ only by number (0x2A and 0x36); Ctrl and Alt do the same.
constexpr KeyInfo kKeys[] = {
    {SDL_SCANCODE_A, 0x1E, 'A', 0},
    {SDL_SCANCODE_B, 0x30, 'B', 0},
    {SDL_SCANCODE_C, 0x2E, 'C', 0},
    {SDL_SCANCODE_D, 0x20, 'D', 0},
    {SDL_SCANCODE_E, 0x12, 'E', 0},
    {SDL_SCANCODE_F, 0x21, 'F', 0},
    {SDL_SCANCODE_G, 0x22, 'G', 0},
    {SDL_SCANCODE_H, 0x23, 'H', 0},
    {SDL_SCANCODE_I, 0x17, 'I', 0},
    {SDL_SCANCODE_J, 0x24, 'J', 0},
    {SDL_SCANCODE_K, 0x25, 'K', 0},
    {SDL_SCANCODE_L, 0x26, 'L', 0},
    {SDL_SCANCODE_M, 0x32, 'M', 0},
    {SDL_SCANCODE_N, 0x31, 'N', 0},
    {SDL_SCANCODE_O, 0x18, 'O', 0},
    {SDL_SCANCODE_P, 0x19, 'P', 0},
    {SDL_SCANCODE_Q, 0x10, 'Q', 0},
    {SDL_SCANCODE_R, 0x13, 'R', 0},
    {SDL_SCANCODE_S, 0x1F, 'S', 0},
    {SDL_SCANCODE_T, 0x14, 'T', 0},
    {SDL_SCANCODE_U, 0x16, 'U', 0},
    {SDL_SCANCODE_V, 0x2F, 'V', 0},
    {SDL_SCANCODE_W, 0x11, 'W', 0},
    {SDL_SCANCODE_X, 0x2D, 'X', 0},
    {SDL_SCANCODE_Y, 0x15, 'Y', 0},
    {SDL_SCANCODE_Z, 0x2C, 'Z', 0},
    {SDL_SCANCODE_1, 0x02, '1', 0},
    {SDL_SCANCODE_2, 0x03, '2', 0},
    {SDL_SCANCODE_3, 0x04, '3', 0},
    {SDL_SCANCODE_4, 0x05, '4', 0},
    {SDL_SCANCODE_5, 0x06, '5', 0},
    {SDL_SCANCODE_6, 0x07, '6', 0},
    {SDL_SCANCODE_7, 0x08, '7', 0},
    {SDL_SCANCODE_8, 0x09, '8', 0},
    {SDL_SCANCODE_9, 0x0A, '9', 0},
    {SDL_SCANCODE_0, 0x0B, '0', 0},
    {SDL_SCANCODE_RETURN, 0x1C, 0x0D, 0},
    {SDL_SCANCODE_ESCAPE, 0x01, 0x1B, 0},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 0x08, 0},
    {SDL_SCANCODE_TAB, 0x0F, 0x09, 0},
    {SDL_SCANCODE_SPACE, 0x39, 0x20, 0},
    {SDL_SCANCODE_MINUS, 0x0C, 0xBD, 0},
    {SDL_SCANCODE_EQUALS, 0x0D, 0xBB, 0},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, 0xDB, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, 0xDD, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, 0xDC, 0},
    {SDL_SCANCODE_NONUSHASH, 0x2B, 0xDC, 0},
    {SDL_SCANCODE_SEMICOLON, 0x27, 0xBA, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, 0xDE, 0},
    {SDL_SCANCODE_GRAVE, 0x29, 0xC0, 0},
    {SDL_SCANCODE_COMMA, 0x33, 0xBC, 0},
    {SDL_SCANCODE_PERIOD, 0x34, 0xBE, 0},
    {SDL_SCANCODE_SLASH, 0x35, 0xBF, 0},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, 0x14, 0},
    {SDL_SCANCODE_F1, 0x3B, 0x70, 0},
    {SDL_SCANCODE_F2, 0x3C, 0x71, 0},
    {SDL_SCANCODE_F3, 0x3D, 0x72, 0},
    {SDL_SCANCODE_F4, 0x3E, 0x73, 0},
    {SDL_SCANCODE_F5, 0x3F, 0x74, 0},
    {SDL_SCANCODE_F6, 0x40, 0x75, 0},
    {SDL_SCANCODE_F7, 0x41, 0x76, 0},
    {SDL_SCANCODE_F8, 0x42, 0x77, 0},
    {SDL_SCANCODE_F9, 0x43, 0x78, 0},
    {SDL_SCANCODE_F10, 0x44, 0x79, 0},
    {SDL_SCANCODE_F11, 0x57, 0x7A, 0},
    {SDL_SCANCODE_F12, 0x58, 0x7B, 0},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, 0x2C, 0},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, 0x91, 0},
    {SDL_SCANCODE_PAUSE, 0xC5, 0x13, 0},
    {SDL_SCANCODE_INSERT, 0xD2, 0x2D, 0},
    {SDL_SCANCODE_HOME, 0xC7, 0x24, 0},
    {SDL_SCANCODE_PAGEUP, 0xC9, 0x21, 0},
    {SDL_SCANCODE_DELETE, 0xD3, 0x2E, 0},
    {SDL_SCANCODE_END, 0xCF, 0x23, 0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, 0x22, 0},
    {SDL_SCANCODE_RIGHT, 0xCD, 0x27, 0},
    {SDL_SCANCODE_LEFT, 0xCB, 0x25, 0},
    {SDL_SCANCODE_DOWN, 0xD0, 0x28, 0},
    {SDL_SCANCODE_UP, 0xC8, 0x26, 0},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, 0x90, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, 0x6F, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0x6A, 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A, 0x6D, 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, 0x6B, 0},
    {SDL_SCANCODE_KP_ENTER, 0x9C, 0x0D, 0},
    {SDL_SCANCODE_KP_1, 0x4F, 0x61, 0x23},
    {SDL_SCANCODE_KP_2, 0x50, 0x62, 0x28},
    {SDL_SCANCODE_KP_3, 0x51, 0x63, 0x22},
    {SDL_SCANCODE_KP_4, 0x4B, 0x64, 0x25},
    {SDL_SCANCODE_KP_5, 0x4C, 0x65, 0x0C},
    {SDL_SCANCODE_KP_6, 0x4D, 0x66, 0x27},
    {SDL_SCANCODE_KP_7, 0x47, 0x67, 0x24},
    {SDL_SCANCODE_KP_8, 0x48, 0x68, 0x26},
    {SDL_SCANCODE_KP_9, 0x49, 0x69, 0x21},
    {SDL_SCANCODE_KP_0, 0x52, 0x60, 0x2D},
    {SDL_SCANCODE_KP_PERIOD, 0x53, 0x6E, 0x2E},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 0xE2, 0},
    {SDL_SCANCODE_APPLICATION, 0xDD, 0x5D, 0},
    {SDL_SCANCODE_LCTRL, 0x1D, 0x11, 0},
    {SDL_SCANCODE_LSHIFT, 0x2A, 0x10, 0},
    {SDL_SCANCODE_LALT, 0x38, 0x12, 0},
    {SDL_SCANCODE_LGUI, 0xDB, 0x5B, 0},
    {SDL_SCANCODE_RCTRL, 0x9D, 0x11, 0},
    {SDL_SCANCODE_RSHIFT, 0x36, 0x10, 0},
    {SDL_SCANCODE_RALT, 0xB8, 0x12, 0},
    {SDL_SCANCODE_RGUI, 0xDC, 0x5C, 0},
};

const KeyInfo* KeyBySdl(SDL_Scancode sc) {
  for (const KeyInfo& k : kKeys) {
    if (k.sdl == sc) return &k;
  }
  return nullptr;
}

const KeyInfo* KeyByNumber(int number) {
  for (const KeyInfo& k : kKeys) {
    if (k.number == number) return &k;
  }
  return nullptr;
}

// Letter and punctuation keys report the virtual key of what the layout
// prints on them (the German Z sits where the US Y is), as the desktop's own
// key numbers do. Keys SDL knows no character for keep their US number.
uint8_t LayoutVirtualKey(const KeyInfo& key, SDL_Keycode sym) {
  // Both range tests rely on SDL numbering the letters, and the punctuation from minus to slash,
  // without gaps. Digits, Enter and Space fall outside and return their US number at once.
  const bool letter = key.sdl >= SDL_SCANCODE_A && key.sdl <= SDL_SCANCODE_Z;
  const bool punctuation = (key.sdl >= SDL_SCANCODE_MINUS && key.sdl <= SDL_SCANCODE_SLASH) ||
                           key.sdl == SDL_SCANCODE_NONUSBACKSLASH;
  if (!letter && !punctuation) return key.vk;
  // SDL's keycode for a letter is the lower-case character, while virtual keys use the capital: on
  // a German layout the US Y key gives 'z' and so reports 0x5A.
  if (sym >= 'a' && sym <= 'z') return static_cast<uint8_t>(sym - 'a' + 'A');
  struct Punct {
    SDL_Keycode sym;
    uint8_t vk;
  };
  static constexpr Punct kPunct[] = {
      {';', 0xBA},
      {'=', 0xBB},
      {',', 0xBC},
      {'-', 0xBD},
      {'.', 0xBE},
      {'/', 0xBF},
      {'`', 0xC0},
      {'[', 0xDB},
      {'\\', 0xDC},
      {']', 0xDD},
      {'\'', 0xDE},
      // German layout
      {0xFC, 0xBA},
      {'+', 0xBB},
      {'#', 0xBF},
      {0xF6, 0xC0},
      {0xDF, 0xDB},
      {'^', 0xDC},
      {0xB4, 0xDD},
      {0xE4, 0xDE},
      {'<', 0xE2},
  };
  for (const Punct& p : kPunct) {
    if (p.sym == sym) return p.vk;
  }
  // A character found in neither place, such as a Cyrillic letter, leaves the key with its US
  // number.
  return key.vk;
}

// Windows-1252 byte for a Unicode code point; '?' where it has none.
uint8_t ToWindows1252(uint32_t cp) {
  // ASCII and 0xA0 to 0xFF have the same value in both sets, so 0xE9 passes through unchanged. The
  // euro sign, 0x20AC, becomes 0x80 through the table, and the U+FFFD of a malformed sequence ends
  // as '?'.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
  static constexpr struct {
    uint16_t cp;
    uint8_t byte;
  } kHigh[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85},
      {0x2020, 0x86}, {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A},
      {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92},
      {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97},
      {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C},
      {0x017E, 0x9E}, {0x0178, 0x9F},
  };
  for (const auto& h : kHigh) {
    if (h.cp == cp) return h.byte;
  }
  return '?';
}

// Decodes one UTF-8 sequence at s (n bytes left); returns its length (at
// least 1) and the code point, or U+FFFD for a malformed sequence.
size_t DecodeUtf8(const unsigned char* s, size_t n, uint32_t* cp) {
  const unsigned char c = s[0];
  // The top bits of the lead byte give the length: 0xE2 is 1110 0010, so three bytes. A stray
  // continuation byte, or 0xF8 and above, gives 0.
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || len > n) {
    *cp = 0xFFFD;
    // Skipping a single byte lets the caller pick up again at the next good lead byte instead of
    // swallowing text that follows a broken sequence.
    return 1;
  }
  // The mask strips the length bits, leaving 0x1F, 0x0F or 0x07 for two, three or four bytes. For
  // E2 82 AC, v goes from 0x2 to 0x82 to 0x20AC.
  uint32_t v = len == 1 ? c : c & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      *cp = 0xFFFD;
      return 1;
    }
    v = (v << 6) | (s[i] & 0x3F);
  }
  *cp = v;
  return len;
}

// x takes the low 16 bits and y the next 16, each cut to that width. Going through uint16_t keeps
// a negative x from spreading its sign bits over y: (-1, 5) packs as 0x0005FFFF.
intptr_t PackPoint(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

// Messages waiting for their windows. Bounded, so that messages of a window
// whose owner never pumps cannot grow without end; the oldest go first.
constexpr size_t kMaxQueued = 4096;
// Shared by all windows, in order of arrival. Entries hold plain Window pointers, so
// DropQueuedMessages has to remove a window's messages before the window is freed.
std::deque<WindowMessage> g_queue;
// Kept out of the queue so that a full queue cannot push the quit out, and so that it comes after
// the messages still waiting.
bool g_quitPosted = false;
int g_quitCode = 0;
uint32_t g_mouseButtons = 0;  // kMouse* button flags, as the events left them

void Enqueue(Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (g_queue.size() >= kMaxQueued) g_queue.pop_front();
  g_queue.push_back(WindowMessage{w, message, wParam, lParam});
}

// Adds the Shift and Ctrl state SDL has at translation to the tracked buttons, so a caller
// handling a button must update g_mouseButtons first.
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

// An id of 0 names no window; such an event goes to the window with the keyboard or mouse focus,
// whichever the caller's function asks for. The callers drop the event when the result is null.
Window* WindowOf(uint32_t sdlId, SDL_Window* (*focus)()) {
  if (sdlId == 0) {
    SDL_Window* f = focus();
    if (!f) return nullptr;
    sdlId = SDL_GetWindowID(f);
  }
  return detail::FindWindowBySdlId(sdlId);
}

// Queues a key message, then a character message for the few keys SDL's text input leaves out.
// Ordinary characters arrive separately through TranslateText. Scancodes outside kKeys produce
// nothing.
void TranslateKey(const SDL_KeyboardEvent& e) {
  Window* w = WindowOf(e.windowID, SDL_GetKeyboardFocus);
  const KeyInfo* key = KeyBySdl(e.keysym.scancode);
  if (!w || !key) return;
  const bool down = e.state == SDL_PRESSED;
  const uint16_t mod = e.keysym.mod;
  uint8_t vk = LayoutVirtualKey(*key, e.keysym.sym);
  // With Num Lock off, keypad 1 reports 0x23, the same as the End key, in place of 0x61.
  if (key->vkNumLockOff && !(mod & KMOD_NUM)) vk = key->vkNumLockOff;

  // lParam's scan code and extended bit. Pause and Num Lock are the two keys
  // whose DirectInput number does not follow the rule.
  uint32_t scan = key->number & 0x7F;
  bool extended = (key->number & 0x80) != 0;
  if (key->sdl == SDL_SCANCODE_PAUSE) extended = false;
  if (key->sdl == SDL_SCANCODE_NUMLOCKCLEAR) extended = true;

  const bool altKey = key->sdl == SDL_SCANCODE_LALT || key->sdl == SDL_SCANCODE_RALT;
  // The press of an Alt key counts as Alt held whatever the modifiers say; for its release the
  // modifiers alone decide.
  const bool alt = (mod & KMOD_ALT) != 0 || (altKey && down);
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // F10 and keys used with Alt are system keys. Testing altKey too makes the release of Alt a
  // system message even when Alt has already left the modifiers. Ctrl cancels this for all but
  // F10, so Ctrl+Alt combinations stay ordinary keys.
  const bool sys = key->sdl == SDL_SCANCODE_F10 || ((alt || altKey) && !ctrl);

  // The low word is a repeat count of 1, then come the scan code from bit 16, extended in bit 24,
  // Alt in 29, "was already down" in 30 and release in 31. Right Ctrl, number 0x9D, gives
  // 0x011D0001 when pressed and 0xC11D0001 when released.
  uint32_t data = 1u | (scan << 16);
  if (extended) data |= 1u << 24;
  if (alt) data |= 1u << 29;
  if (!down || e.repeat) data |= 1u << 30;
  if (!down) data |= 1u << 31;
  const uint32_t message = down ? (sys ? kMessageSysKeyDown : kMessageKeyDown)
                                : (sys ? kMessageSysKeyUp : kMessageKeyUp);
  Enqueue(w, message, vk, static_cast<intptr_t>(data));

  // Keys that type control characters; SDL's text input does not report them.
  if (down && !sys) {
    uintptr_t ch = 0;
    switch (key->sdl) {
      case SDL_SCANCODE_BACKSPACE:
        ch = 8;
        break;
      case SDL_SCANCODE_TAB:
        ch = 9;
        break;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        ch = 13;
        break;
      case SDL_SCANCODE_ESCAPE:
        ch = 27;
        break;
      default:
        break;
    }
    if (ch) Enqueue(w, kMessageChar, ch, static_cast<intptr_t>(data & 0x7FFFFFFF));
  }
}

// One SDL text event can hold several characters; each becomes its own character message, in
// order. No key is known here, so lParam carries only a repeat count of 1.
void TranslateText(const SDL_TextInputEvent& e) {
  Window* w = WindowOf(e.windowID, SDL_GetKeyboardFocus);
  if (!w) return;
  const auto* s = reinterpret_cast<const unsigned char*>(e.text);
  size_t n = strnlen(e.text, sizeof(e.text));
  while (n > 0) {
    uint32_t cp = 0;
    const size_t len = DecodeUtf8(s, n, &cp);
    s += len;
    n -= len;
    Enqueue(w, kMessageChar, ToWindows1252(cp), 1);
  }
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = detail::FindWindowBySdlId(e.windowID);
  if (!w) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      Enqueue(w, kMessagePaint, 0, 0);
      break;
    // SDL raises this for size changes made by the program as well as by the user, so handling
    // SDL_WINDOWEVENT_RESIZED too would report some changes twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const bool maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
      Enqueue(w, kMessageSize, maximized ? kSizeMaximized : kSizeRestored,
              PackPoint(e.data1, e.data2));
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      Enqueue(w, kMessageSize, kSizeMinimized, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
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

void Translate(const SDL_Event& e) {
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
      // A motion event carries the state of all buttons, so the flags are rebuilt from it, which
      // corrects them after a press or release that was not seen here.
      g_mouseButtons = 0;
      if (e.motion.state & SDL_BUTTON_LMASK) g_mouseButtons |= kMouseLeft;
      if (e.motion.state & SDL_BUTTON_MMASK) g_mouseButtons |= kMouseMiddle;
      if (e.motion.state & SDL_BUTTON_RMASK) g_mouseButtons |= kMouseRight;
      if (e.motion.state & SDL_BUTTON_X1MASK) g_mouseButtons |= kMouseExtra1;
      if (e.motion.state & SDL_BUTTON_X2MASK) g_mouseButtons |= kMouseExtra2;
      Enqueue(w, kMessageMouseMove, MouseFlags(), PackPoint(e.motion.x, e.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Window* w = WindowOf(e.button.windowID, SDL_GetMouseFocus);
      const uint32_t flag = ButtonFlag(e.button.button);
      if (!w || !flag) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // The flags change before MouseFlags reads them: a press message includes its own button, a
      // release message does not.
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
          // Both extra buttons share one message; the high word of wParam, 1 or 2, tells them
          // apart.
          extra = (flag == kMouseExtra1 ? uintptr_t{1} : uintptr_t{2}) << 16;
          break;
      }
      Enqueue(w, message, MouseFlags() | extra, PackPoint(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      Window* w = WindowOf(e.wheel.windowID, SDL_GetMouseFocus);
      if (!w || e.wheel.y == 0) break;
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      notches = std::clamp(notches, -273, 273);  // keeps notches * 120 within 16 bits
      // The signed delta is stored as its 16-bit pattern: one notch of -1 is -120, or 0xFF88, in
      // the high word of wParam. At the limit, 273 * 120 is 32760, just within int16_t.
      const auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * kWheelDelta));
      int x = 0, y = 0;
      // Wheel messages carry the pointer's desktop position, while the other mouse messages use
      // the window coordinates of their event.
      SDL_GetGlobalMouseState(&x, &y);
      Enqueue(w, kMessageMouseWheel, MouseFlags() | (uintptr_t{delta} << 16), PackPoint(x, y));
      break;
    }
    default:
      break;
  }
}

void CollectDesktopEvents() {
  // Nothing can have happened to a window before video was started, and
  // peeking must not start it.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

// SDL_PushEvent returns 0 when a filter discards the event and a negative value on an error; both
// count as failure.
bool Push(SDL_Event& e) {
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

namespace detail {

void DropQueuedMessages(const Window* w) {
  g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                               [w](const WindowMessage& m) { return m.window == w; }),
                g_queue.end());
}

}  // namespace detail

// A null window matches messages of any window. The message found is removed from the queue, even
// when the message argument is null and nothing is copied out.
bool PeekWindowMessage(Window* window, WindowMessage* message) {
  CollectDesktopEvents();
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (window && it->window != window) continue;
    if (message) *message = *it;
    g_queue.erase(it);
    return true;
  }
  // Reached only when no queued message matched. The quit ignores the window filter, and clearing
  // the flag reports it once. Two posts made before it is read merge into one, with the later exit
  // code.
  if (g_quitPosted) {
    g_quitPosted = false;
    if (message)
      *message = WindowMessage{nullptr, kMessageQuit, static_cast<uintptr_t>(g_quitCode), 0};
    return true;
  }
  return false;
}

intptr_t DispatchWindowMessage(const WindowMessage& message) {
  if (message.message == kMessageQuit) return 0;
  return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

void PostQuitMessage(int exitCode) {
  g_quitPosted = true;
  g_quitCode = exitCode;
}

bool InjectKeyEvent(Window* window, int keyNumber, bool pressed) {
  const KeyInfo* key = KeyByNumber(keyNumber);
  if (!IsWindowAlive(window) || !key) return false;
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = window->sdlId;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key->sdl;
  // The character comes from the current layout, so LayoutVirtualKey treats an injected key like a
  // typed one.
  e.key.keysym.sym = SDL_GetKeyFromScancode(key->sdl);
  e.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
  return Push(e);
}

// An empty string queues nothing and succeeds. When a push fails, the pieces queued before it
// stay, so part of the text can still arrive after a false result.
bool InjectTextEvent(Window* window, const char* utf8) {
  if (!IsWindowAlive(window) || !utf8) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t n = std::strlen(utf8);
  // SDL carries at most 31 bytes per event; split between characters.
  while (n > 0) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    e.text.windowID = window->sdlId;
    size_t used = 0;
    while (used < n) {
      uint32_t cp = 0;
      const size_t len = DecodeUtf8(s + used, n - used, &cp);
      // The >= keeps a byte for the terminator, which the zeroed event supplies. Forty ASCII
      // letters go as 31 and 9; of three-byte characters ten fit, as an eleventh would reach 33. A
      // character takes at most 4 bytes, so used is above 0 afterwards and the outer loop
      // advances.
      if (used + len >= sizeof(e.text.text)) break;
      used += len;
    }
    std::memcpy(e.text.text, s, used);
    if (!Push(e)) return false;
    s += used;
    n -= used;
  }
  return true;
}

bool InjectCloseEvent(Window* window) {
  if (!IsWindowAlive(window)) return false;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.timestamp = SDL_GetTicks();
  e.window.windowID = window->sdlId;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  return Push(e);
}

}  // namespace platform
