/*
 * Builds SDL events for keyboard, text, mouse, close and focus input and pushes them onto SDL's
 * own queue, so they take the same way through collection and translation as the desktop's. Each
 * inject function first rejects a window that is not alive, then fills a zeroed event with the
 * window's SDL id. Except for text, the events carry a mark or device id that IsInjected reads
 * back, which lets the translation keep them while it ignores desktop input.
 */
#include "events/EventsInternal.h"

#include <cstring>

#include "platform/Window.h"

#include "text/TextInternal.h"
#include "video/WindowImpl.h"

namespace platform {
namespace {

// SDL_PushEvent answers 0 when an event filter drops the event and a negative number on failure;
// both count as not injected.
bool Push(SDL_Event& e) {
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

namespace detail {

// The mark sits in a different field for each kind of event, so a new marked kind needs its case
// here. Text input carries no mark and falls to the default.
bool IsInjected(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.padding2 == kInjectedMark;
    case SDL_WINDOWEVENT:
      return e.window.padding1 == kInjectedMark;
    case SDL_MOUSEMOTION:
      return e.motion.which == kInjectedMouseId;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.which == kInjectedMouseId;
    case SDL_MOUSEWHEEL:
      return e.wheel.which == kInjectedMouseId;
    default:
      return false;
  }
}

}  // namespace detail

bool InjectKeyEvent(Window* window, int keyNumber, bool pressed) {
  const detail::KeyInfo* key = detail::KeyByNumber(keyNumber);
  if (!IsWindowAlive(window) || !key) return false;
  // SDL keeps its modifier state from the real keyboard only, so injected
  // modifier keys are tracked here: an injected Alt held down makes the
  // injected keys after it Alt combinations, as on a keyboard.
  static Uint16 injectedMods = 0;
  Uint16 modBit = 0;
  switch (key->sdl) {
    case SDL_SCANCODE_LALT:
      modBit = KMOD_LALT;
      break;
    case SDL_SCANCODE_RALT:
      modBit = KMOD_RALT;
      break;
    case SDL_SCANCODE_LCTRL:
      modBit = KMOD_LCTRL;
      break;
    case SDL_SCANCODE_RCTRL:
      modBit = KMOD_RCTRL;
      break;
    case SDL_SCANCODE_LSHIFT:
      modBit = KMOD_LSHIFT;
      break;
    case SDL_SCANCODE_RSHIFT:
      modBit = KMOD_RSHIFT;
      break;
    default:
      break;
  }
  // Updated before the event is built, so an Alt press carries its own Alt bit and its release no
  // longer does. For other keys modBit is 0 and both branches leave the state as it was.
  if (pressed) {
    injectedMods = static_cast<Uint16>(injectedMods | modBit);
  } else {
    injectedMods = static_cast<Uint16>(injectedMods & ~modBit);
  }
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = window->sdlId;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key->sdl;
  // Asks the current layout, so number 0x15 gives sym 'z' on a German keyboard and is translated
  // to virtual key 'Z'.
  e.key.keysym.sym = SDL_GetKeyFromScancode(key->sdl);
  e.key.keysym.mod = static_cast<Uint16>(SDL_GetModState() | injectedMods);
  e.key.padding2 = detail::kInjectedMark;
  return Push(e);
}

bool InjectTextEvent(Window* window, const char* utf8) {
  if (!IsWindowAlive(window) || !utf8) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  size_t n = std::strlen(utf8);
  // SDL carries at most 31 bytes per event; split between characters (and
  // between malformed pieces, which then decode as they would whole).
  while (n > 0) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    e.text.windowID = window->sdlId;
    size_t used = 0;
    while (used < n) {
      char32_t cp = 0;
      const size_t len = detail::DecodeUtf8(s + used, n - used, &cp);
      // The >= leaves the last byte for the terminating zero. With 30 ASCII bytes before a
      // two-byte character, 30 + 2 reaches 32, so this event takes 30 bytes and the character
      // opens the next.
      if (used + len >= sizeof(e.text.text)) break;
      used += len;
    }
    std::memcpy(e.text.text, s, used);
    // Pieces pushed before a failure stay queued, so false can mean that part of the text still
    // arrives.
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
  e.window.padding1 = detail::kInjectedMark;
  return Push(e);
}

bool InjectMouseMotionEvent(Window* window, int x, int y, int dx, int dy) {
  if (!IsWindowAlive(window)) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.timestamp = SDL_GetTicks();
  e.motion.windowID = window->sdlId;
  e.motion.which = detail::kInjectedMouseId;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return Push(e);
}

bool InjectMouseButtonEvent(Window* window, int button, bool pressed, int x, int y) {
  // The range is checked on the int, before the cast to Uint8 could turn 257 into button 1.
  if (!IsWindowAlive(window) || button < SDL_BUTTON_LEFT || button > SDL_BUTTON_X2) return false;
  SDL_Event e{};
  e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.timestamp = SDL_GetTicks();
  e.button.windowID = window->sdlId;
  e.button.which = detail::kInjectedMouseId;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return Push(e);
}

bool InjectMouseWheelEvent(Window* window, int notches) {
  if (!IsWindowAlive(window)) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.timestamp = SDL_GetTicks();
  e.wheel.windowID = window->sdlId;
  e.wheel.which = detail::kInjectedMouseId;
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return Push(e);
}

// Only reports a focus change; SDL's own keyboard focus does not move.
bool InjectFocusEvent(Window* window, bool gained) {
  if (!IsWindowAlive(window)) return false;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.timestamp = SDL_GetTicks();
  e.window.windowID = window->sdlId;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.padding1 = detail::kInjectedMark;
  return Push(e);
}

}  // namespace platform
