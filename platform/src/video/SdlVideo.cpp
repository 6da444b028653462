#include "video/SdlVideo.h"

#include <SDL.h>

#include "platform/MessageBox.h"

namespace platform::detail {

bool EnsureSdlVideo() {
  static bool started = false;
  if (started) return true;
  // Our own crash and signal handling owns SIGINT/SIGTERM; SDL must not turn
  // them into quit events behind the caller's back.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing a window is reported to its owner as a message; the owner decides
  // whether the program ends, not SDL.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (!HasDisplay()) {
    SDL_SetError("no display (none that DISPLAY or WAYLAND_DISPLAY names opens)");
    return false;
  }
  // A failure is not remembered: the display may be reachable later.
  started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return started;
}

}  // namespace platform::detail
