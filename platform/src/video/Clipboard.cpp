#include "platform/Clipboard.h"

#include "video/SdlVideo.h"

#include <SDL.h>

#include <cstdint>

namespace platform {
namespace {

// Windows-1252 0x80..0x9F. The five bytes the code page leaves undefined map
// to the C1 control of the same value, as the system's own conversion does.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t CodePointOf(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? kHighControls[c - 0x80] : c;
}

char ByteOf(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes UTF-8 into Windows-1252; a malformed sequence gives one '?'.
std::string FromUtf8(const char* text) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p;
    int extra = 0;
    uint32_t cp = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
      extra = 3, cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = (lead < 0xF0) ? 2 : -1, cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0x80) {
      extra = -1;
    }
    ++p;
    bool valid = extra >= 0;
    for (int i = 0; valid && i < extra; ++i) {
      if ((*p & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (*p++ & 0x3F);
    }
    out += (valid && cp != 0) ? ByteOf(cp) : '?';  // an overlong NUL ends nothing
  }
  return out;
}

}  // namespace

bool SetClipboardText(const char* text) {
  if (!text || !detail::EnsureSdlVideo()) return false;
  std::string utf8;
  for (const char* p = text; *p; ++p) AppendUtf8(utf8, CodePointOf(static_cast<unsigned char>(*p)));
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool GetClipboardText(std::string& out) {
  out.clear();
  if (!detail::EnsureSdlVideo() || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  out = FromUtf8(text);
  SDL_free(text);
  return true;
}

}  // namespace platform
