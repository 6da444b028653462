// Conversions between the engine's text encodings.
//
// Narrow engine text is Windows-1252 bytes; wide text is UTF-16; the desktop
// (clipboard, text input) speaks UTF-8; zip archives store member names in the
// DOS code page 437. Every conversion follows the same rules:
//
// - Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined. They map to
//   the C1 controls U+0081, U+008D, U+008F, U+0090 and U+009D and back, so
//   every byte survives a trip through Unicode (the desktop's own conversion
//   does the same).
// - Malformed UTF-8 (a stray continuation byte, a lead byte that cannot start
//   a sequence, an overlong form, an encoded surrogate, a value above
//   U+10FFFF, a sequence cut short) decodes as U+FFFD, one for each maximal
//   piece that could begin a valid sequence: "\xE2\x82" followed by 'A' gives
//   U+FFFD 'A', an overlong "\xC0\xAF" gives two U+FFFD and never '/'.
// - A UTF-16 surrogate without its partner decodes as U+FFFD, one per unit.
// - A code point that the target cannot hold (Windows-1252 or code page 437),
//   U+FFFD included, becomes '?'.
//
// Inputs are byte or unit counts (views): an embedded NUL is converted like
// any other character. All functions are safe to call from any thread.
#pragma once

#include "platform/Export.h"

#include <string>
#include <string_view>

namespace platform {

// Windows-1252 to UTF-8 and back. Utf8ToWindows1252(Windows1252ToUtf8(t)) == t
// for every t.
PLATFORM_API std::string Windows1252ToUtf8(std::string_view text);
PLATFORM_API std::string Utf8ToWindows1252(std::string_view utf8);

// Windows-1252 to UTF-16 and back; one unit per byte, so the same identity
// holds.
PLATFORM_API std::u16string Windows1252ToUtf16(std::string_view text);
PLATFORM_API std::string Utf16ToWindows1252(std::u16string_view utf16);

// UTF-8 to UTF-16 and back. The results are always well formed, so a second
// pass through either direction changes nothing.
PLATFORM_API std::u16string Utf8ToUtf16(std::string_view utf8);
PLATFORM_API std::string Utf16ToUtf8(std::u16string_view utf16);

// One byte of code page 437 as a Windows-1252 byte and back. Bytes below 0x80
// are ASCII in both and stay; in the upper half letters such as the umlauts
// and the signs both code pages have move, and the rest (box drawing, most
// Greek, mathematical signs; the undefined five and characters such as the
// euro sign the other way) become '?'.
PLATFORM_API char Cp437ToWindows1252(char byte);
PLATFORM_API char Windows1252ToCp437(char byte);

}  // namespace platform
