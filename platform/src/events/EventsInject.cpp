#include "events/EventsInternal.h"

#include <cstring>

#include "platform/Window.h"

#include "text/TextInternal.h"
#include "video/WindowImpl.h"

namespace platform {
namespace {

bool Push(SDL_Event& e) {
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

bool InjectKeyEvent(Window* window, int keyNumber, bool pressed) {
  const detail::KeyInfo* key = detail::KeyByNumber(keyNumber);
  if (!IsWindowAlive(window) || !key) return false;
  SDL_Event e{};
  e.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = window->sdlId;
  e.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key->sdl;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key->sdl);
  e.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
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
