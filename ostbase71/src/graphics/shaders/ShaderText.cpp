/*
 * Cuts and converts shader-effect text and sends formatted text to an output stream. The cutting
 * helpers write terminators into the caller's buffer and return pointers into it, so it must be
 * writable and outlive the parts. Numbers are read with a fixed C locale that is created on first
 * use and then kept. A line writer holds one failure flag, which stays set once a write has
 * failed.
 */
#include "graphics/shaders/ShaderText.h"

#include "ostbase71/streams/IVFileStream.h"

#include <locale.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace shadertext {

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char* Trim(char* text) {
  while (IsWhite(*text)) ++text;
  size_t n = std::strlen(text);
  while (n > 0 && IsWhite(text[n - 1])) --n;
  text[n] = '\0';
  return text;
}

int ReadInt(const char* text) {
  const long value = strtol_l(text, nullptr, 10, CLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float ReadFloat(const char* text) {
  const double value = strtod_l(text, nullptr, CLocale());
  // A text such as "1e50" fits a double but not a float, and converting it unclamped would be
  // undefined.
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

// Empty parts count, unlike in Helper_GetSplitString: "a,,b" gives three parts, the middle one
// empty.
int SplitAtCommas(char* text, char** parts, int maxParts) {
  if (!*text) return 0;
  int count = 0;
  bool quoted = false;
  char* start = text;
  for (char* p = text;; ++p) {
    if (*p == '"') quoted = !quoted;
    if ((*p == ',' && !quoted) || *p == '\0') {
      const bool end = *p == '\0';
      *p = '\0';
      if (count < maxParts) parts[count] = start;
      ++count;
      if (end) break;
      start = p + 1;
    }
  }
  return count;
}

char* InsideQuotes(char* text) {
  char* first = std::strchr(text, '"');
  char* last = std::strrchr(text, '"');
  if (!first || last == first) return text;
  *last = '\0';
  return first + 1;
}

void LineWriter::Write(const char* text, size_t length) {
  if (length == 0) return;
  // A missing stream or a short write counts as failure; an empty text succeeds even without a
  // stream.
  if (!m_pOut || m_pOut->Write(text, static_cast<int>(length)) != static_cast<int>(length)) {
    m_bOk = false;
  }
}

void LineWriter::Write(const char* text) {
  Write(text, std::strlen(text));
}

bool LineWriter::Finish() {
  if (m_pOut) {
    m_pOut->Flush();
    if (m_pOut->m_bWriteFailed) m_bOk = false;
  }
  return m_bOk;
}

void LineWriter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = m_sLine.FormatArgList(format, args);
  va_end(args);
  Write(m_sLine.AsChar(), static_cast<size_t>(length));
}

}  // namespace shadertext
