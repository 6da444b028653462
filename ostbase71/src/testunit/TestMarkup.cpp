/*
 * Escapes text for the XML and HTML reports and writes debug lines. Both escapers work byte by
 * byte in a single pass, so an inserted entity is not escaped again.
 */
#include "testunit/TestMarkup.h"

#include "platform/Text.h"

#include <cstdio>

namespace testunit {

std::string XmlText(const char* text) {
  if (!text) return std::string();
  const std::string utf8 = platform::Windows1252ToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Where char is signed, the UTF-8 byte 0xC3 would be -61 and pass as a control character
        // without the cast.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out += '?';
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string HtmlText(const char* text) {
  if (!text) return std::string();
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

// Writes by length, so zero bytes and '%' pass unchanged; the caller supplies the line end.
void DebugOutput(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace testunit
