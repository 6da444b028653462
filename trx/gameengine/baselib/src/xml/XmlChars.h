// Character classes and small scanners shared by the XML parser and printer.
// Every scanner works on text that ends at its first zero unit and reads a
// unit only after the one before it was found to be something else than the
// end, so nothing reads past the text.
#pragma once

#include "baselib/xml/XmlString.h"

namespace bl_xml {

// The runtime's wide white space in its default locale: space and the
// controls tab, line feed, vertical tab, form feed and carriage return.
inline bool IsSpace(char16_t c) {
  return c == u' ' || (c >= 9 && c <= 13);
}

inline bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Letters: the ASCII ones and, as the runtime's wide classification has
// them, the letters of Latin-1 and everything beyond it.
inline bool IsLetter(char16_t c) {
  return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

inline bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

inline bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

inline int HexValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  return (c | 0x20) - u'a' + 10;
}

inline char16_t* SkipSpace(char16_t* p) {
  while (*p != 0 && IsSpace(*p)) ++p;
  return p;
}

// True when text begins with the ASCII word, case counting. (Without regard
// to case: platform::StartsWithNoCase.)
inline bool StartsWith(const char16_t* text, const char* word) {
  for (; *word != 0; ++word, ++text) {
    const char16_t w = static_cast<char16_t>(static_cast<unsigned char>(*word));
    if (*text == 0 || *text != w) return false;
  }
  return true;
}

// A character reference "&#x" + two hexadecimal digits + ";" at text.
inline bool IsCharReference(const char16_t* text, int available) {
  return available >= 6 && text[0] == u'&' && text[1] == u'#' && text[2] == u'x' &&
         IsHexDigit(text[3]) && IsHexDigit(text[4]) && text[5] == u';';
}

}  // namespace bl_xml
