/*
 * Converts text between Windows-1252, code page 437, UTF-8 and UTF-16, with a Unicode code point
 * as the step in between. The ForEach loops cut the input with a decoder and hand each code point
 * to a lambda that appends it in the target encoding. Malformed input becomes U+FFFD and decoding
 * goes on behind it; a code point with no place in a one-byte target becomes '?'. The functions
 * share only constant tables, so nothing carries over from one call to the next.
 */
#include "platform/Text.h"

#include "text/TextInternal.h"

#include <cstdint>

namespace platform {
namespace {

// Stands in for a malformed piece. The Windows-1252 table has no entry for it, so Windows1252Byte
// turns it into '?'.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 0x80..0x9F; the rest of the code page is Latin-1. The five
// undefined bytes hold the C1 control of the same value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code page 437 0x80..0xFF; the lower half is ASCII.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

char32_t Windows1252CodePoint(unsigned char byte) {
  // Byte 0x80 picks entry 0, U+20AC. Bytes from 0xA0 up return unchanged, because Latin-1 bytes
  // equal their code points.
  return (byte >= 0x80 && byte < 0xA0) ? kWindows1252High[byte - 0x80] : byte;
}

// The reverse of Windows1252CodePoint. Code points 0x80 to 0x9F go through the table like the high
// ones: U+0081 is found and gives byte 0x81, while U+0080 is not and gives '?'.
char Windows1252Byte(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<char>(codePoint);
  }
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// codePoint is a Unicode scalar value (no surrogate, at most U+10FFFF): the
// decoders below produce nothing else.
void AppendUtf8(std::string& out, char32_t codePoint) {
  const uint32_t cp = codePoint;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC comes through here: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C make the bytes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
  } else {
    // Taking off 0x10000 leaves 20 bits, ten for each surrogate. U+1F600 gives v = 0xF600, hence
    // 0xD83D and 0xDE00.
    const char32_t v = codePoint - 0x10000;
    out += static_cast<char16_t>(0xD800 + (v >> 10));
    out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  }
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes the code point at the start of s (n > 0 units left); returns the
// number of units it used.
size_t DecodeUtf16(const char16_t* s, size_t n, char32_t* codePoint) {
  // A surrogate without its partner uses up one unit and becomes U+FFFD, so the unit after it is
  // still decoded in its own right.
  if (IsHighSurrogate(s[0]) && n > 1 && IsLowSurrogate(s[1])) {
    *codePoint = 0x10000 + ((char32_t{s[0]} - 0xD800) << 10) + (char32_t{s[1]} - 0xDC00);
    return 2;
  }
  *codePoint = (IsHighSurrogate(s[0]) || IsLowSurrogate(s[0])) ? kReplacement : s[0];
  return 1;
}

// Calls emit(codePoint) for each code point of the UTF-8 text.
template <typename Emit>
void ForEachUtf8(std::string_view utf8, Emit emit) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  size_t n = utf8.size();
  while (n > 0) {
    char32_t cp = 0;
    // len is at least 1 and at most n, so the loop ends and n cannot wrap below zero.
    const size_t len = detail::DecodeUtf8(s, n, &cp);
    emit(cp);
    s += len;
    n -= len;
  }
}

template <typename Emit>
void ForEachUtf16(std::u16string_view utf16, Emit emit) {
  const char16_t* s = utf16.data();
  size_t n = utf16.size();
  while (n > 0) {
    char32_t cp = 0;
    const size_t len = DecodeUtf16(s, n, &cp);
    emit(cp);
    s += len;
    n -= len;
  }
}

}  // namespace

namespace detail {

size_t DecodeUtf8(const unsigned char* s, size_t n, char32_t* codePoint) {
  const unsigned char lead = s[0];
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  // The length and the range of the second byte follow from the lead byte;
  // the narrowed second-byte ranges are what shut out overlong forms,
  // surrogates and values above U+10FFFF.
  size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;
  // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upward lies past U+10FFFF. Those and
  // stray continuation bytes reach the last branch and use up one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    *codePoint = kReplacement;
    return 1;
  }
  // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
  // 4.
  char32_t v = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    // Past the end c is 0 instead of a read beyond the buffer; the i >= n test below then ends the
    // piece.
    const unsigned char c = i < n ? s[i] : 0;
    const bool fits = i == 1 ? (c >= low && c <= high) : (c & 0xC0) == 0x80;
    if (i >= n || !fits) {
      *codePoint = kReplacement;
      // Only the bytes that fitted are used up, and the offending one starts the next piece: E2 82
      // 41 gives one U+FFFD for two bytes, then 'A'.
      return i;
    }
    v = (v << 6) | (c & 0x3F);
  }
  *codePoint = v;
  return len;
}

}  // namespace detail

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  // Only a first guess: byte 0x80 becomes three bytes of UTF-8, so out may still grow.
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Windows1252CodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachUtf8(utf8, [&out](char32_t cp) { out += Windows1252Byte(cp); });
  return out;
}

std::u16string Windows1252ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) {
    // The cast loses nothing, since the table and the plain bytes all fit in 16 bits.
    out += static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Utf16ToWindows1252(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  ForEachUtf16(utf16, [&out](char32_t cp) { out += Windows1252Byte(cp); });
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for all input: a piece of one to three bytes gives one unit, and one of four bytes at
  // most two.
  out.reserve(utf8.size());
  ForEachUtf8(utf8, [&out](char32_t cp) { AppendUtf16(out, cp); });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  ForEachUtf16(utf16, [&out](char32_t cp) { AppendUtf8(out, cp); });
  return out;
}

char Cp437ToWindows1252(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  // Byte 0x81 is U+00FC and becomes 0xFC. Shading and box characters such as 0xB0 (U+2591) have no
  // Windows-1252 byte and become '?'.
  return b < 0x80 ? byte : Windows1252Byte(kCp437High[b - 0x80]);
}

char Windows1252ToCp437(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b < 0x80) return byte;
  const char32_t cp = Windows1252CodePoint(b);
  for (int i = 0; i < 128; ++i) {
    // Byte 0xFC is found at index 1 and gives 0x81; byte 0x80 (U+20AC) is not in the table and
    // ends as '?'.
    if (kCp437High[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace platform
