/*
 * Carries text between the caller's Windows-1252 strings and SDL's UTF-8 clipboard, with SDL video
 * started first.
 */
#include "platform/Clipboard.h"

#include "platform/Text.h"

#include "video/SdlVideo.h"

#include <SDL.h>

namespace platform {

bool SetClipboardText(const char* text) {
  if (!text || !detail::EnsureSdlVideo()) return false;
  const std::string utf8 = Windows1252ToUtf8(text);
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool GetClipboardText(std::string& out) {
  out.clear();
  if (!detail::EnsureSdlVideo() || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  out = Utf8ToWindows1252(text);
  // SDL hands over ownership of text, so it is freed here, after the conversion has copied it.
  SDL_free(text);
  return true;
}

}  // namespace platform
