// VString's printf-style formatting (Format, FormatArgList, FormatEx) and the
// number text of VarToString.
#include "ostbase71/Oadt/VString.h"

#include "Oadt/VStringText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using vstring_detail::CopyText;
using vstring_detail::ScopedCLocale;

namespace {

// Results shorter than this are formatted without a heap work buffer. Each
// thread has its own, so that threads may format at once.
constexpr int kScratchSize = 8192;
thread_local char s_scratch[kScratchSize];

// The marker FormatEx puts around each "%h" number so that the number can be
// found again in the formatted text.
constexpr const char kMarker[] = "QXW";
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;

// The formatting rule the engine was written against: the number of characters
// written when the text and its terminator fit into count bytes, else -1 (glibc
// returns the length it would have needed instead). The buffer is always
// terminated. *error is set when the format itself cannot be formatted, so that
// callers do not grow their buffer forever.
int FormatBounded(char* buffer, size_t count, const char* format, va_list args, bool* error) {
  *error = false;
  if (count == 0) return -1;
  int needed;
  {
    ScopedCLocale c;
    needed = std::vsnprintf(buffer, count, format, args);
  }
  if (needed < 0) {
    *error = true;
    buffer[0] = '\0';
    return -1;
  }
  if (static_cast<size_t>(needed) >= count) return -1;
  return needed;
}

// The number conversion the engine's texts were written with: 'digits'
// significant digits; fixed form when the decimal exponent lies in
// -1..digits-1, else the exponent form "d.ddde+ddd" with a three-digit
// exponent; trailing zeros of the fraction removed, the decimal point kept
// ("2.", "1.e+020"). Writes at most size bytes, terminator included.
void GcvtLike(double value, int digits, char* out, size_t size) {
  if (!std::isfinite(value)) {
    std::snprintf(out, size, "%s", std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf"));
    return;
  }
  ScopedCLocale c;
  // The exponent after rounding to 'digits' digits decides the form.
  char mantissa[64];
  std::snprintf(mantissa, sizeof(mantissa), "%.*e", digits - 1, value);
  const char* e = std::strchr(mantissa, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;

  char work[64];
  if (exponent < -1 || exponent > digits - 1) {
    // Mantissa digits up to 'e', then the exponent with sign and three digits.
    const size_t mantissaLength = e ? static_cast<size_t>(e - mantissa) : std::strlen(mantissa);
    std::snprintf(work, sizeof(work), "%.*se%c%03d", static_cast<int>(mantissaLength), mantissa,
                  exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  } else {
    std::snprintf(work, sizeof(work), "%.*f", digits - 1 - exponent, value);
  }

  // Remove the zeros that end the fraction (before any exponent).
  char* point = std::strchr(work, '.');
  if (point) {
    char* end = std::strchr(point, 'e');
    if (!end) end = point + std::strlen(point);
    char* last = end;
    while (last > point + 1 && last[-1] == '0') --last;
    if (last != end) std::memmove(last, end, std::strlen(end) + 1);
  }
  if (size == 0) return;
  // Cut to the caller's buffer; 16 significant digits always fit in 32 bytes.
  const size_t n = std::min(std::strlen(work), size - 1);
  std::memcpy(out, work, n);
  out[n] = '\0';
}

}  // namespace

int VString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = _Format(format, args);
  va_end(args);
  return length;
}

int VString::FormatArgList(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = _Format(format, copy);
  va_end(copy);
  return length;
}

// Formats into the thread's scratch when the result fits, else into heap work
// buffers of 16384, 32768, ... bytes. An empty result, and a format the C
// library refuses (such as a '%' at its end), leave a buffer holding the empty
// text: after a Format the string never shows an earlier text. Only when a
// work buffer cannot be had does the string keep its text; 0 is returned.
int VString::_Format(const char* format, va_list args) {
  if (!format) format = "";
  bool error = false;
  va_list attempt;
  va_copy(attempt, args);
  int count = FormatBounded(s_scratch, kScratchSize, format, attempt, &error);
  va_end(attempt);
  if (error) {
    *this = "";
    return 0;
  }

  const char* result = nullptr;
  char* work = nullptr;
  if (count >= 0) {
    result = s_scratch;
  } else {
    for (size_t size = 2 * kScratchSize;; size *= 2) {
      if (size > static_cast<size_t>(INT_MAX) + 1) return 0;
      work = static_cast<char*>(std::malloc(size));
      if (!work) return 0;
      va_copy(attempt, args);
      count = FormatBounded(work, size, format, attempt, &error);
      va_end(attempt);
      if (count >= 0) break;
      std::free(work);
      work = nullptr;
      if (error) {  // longer than an int can count
        *this = "";
        return 0;
      }
    }
    result = work;
  }

  // Measured with strlen: a "%c" of 0 ends the text where the NUL stands.
  const size_t length = std::strlen(result);
  char* copy = CopyText(result, length);
  std::free(work);
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? static_cast<int>(length) : 0;
  return m_iLen;
}

int VString::FormatEx(const char* format, ...) {
  if (!format) format = "";

  // Rewrite every "%...h" directive as "QXW%...fQXW"; everything else stays.
  static const char kConversions[] = "cCdiouxXeEfgGnpsSh";
  std::string rewritten;
  rewritten.reserve(std::strlen(format) + 16);
  bool anyMarker = false;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      rewritten += *p++;
      continue;
    }
    if (p[1] == '%') {  // a literal percent sign, not the start of a directive
      rewritten += "%%";
      p += 2;
      continue;
    }
    const char* end = p + 1;
    while (*end && !std::strchr(kConversions, *end)) ++end;
    if (!*end) {  // no conversion letter follows: copied as it stands
      rewritten.append(p);
      break;
    }
    if (*end == 'h') {
      rewritten += kMarker;
      rewritten.append(p, static_cast<size_t>(end - p));
      rewritten += 'f';
      rewritten += kMarker;
      anyMarker = true;
    } else {
      rewritten.append(p, static_cast<size_t>(end - p + 1));
    }
    p = end + 1;
  }

  va_list args;
  va_start(args, format);
  const int count = _Format(rewritten.c_str(), args);
  va_end(args);
  if (count <= 0 || !anyMarker || !m_pString) return count;

  // Take the markers out again and strip the fraction's trailing zeros of each
  // marked number. The result is never longer than the formatted text, so a
  // buffer of that size bounds the rebuild. A marker without partner (an
  // argument's own text may contain one) is kept as text.
  const size_t length = std::strlen(m_pString);
  char* out = static_cast<char*>(std::malloc(length + 1));
  if (!out) return count;
  size_t used = 0;
  const char* p = m_pString;
  while (const char* open = std::strstr(p, kMarker)) {
    const char* number = open + kMarkerLength;
    const char* close = std::strstr(number, kMarker);
    if (!close) break;
    std::memcpy(out + used, p, static_cast<size_t>(open - p));
    used += static_cast<size_t>(open - p);
    const char* numberEnd = close;
    if (std::memchr(number, '.', static_cast<size_t>(close - number))) {
      while (numberEnd > number && numberEnd[-1] == '0') --numberEnd;
      if (numberEnd > number && numberEnd[-1] == '.') --numberEnd;
    }
    std::memcpy(out + used, number, static_cast<size_t>(numberEnd - number));
    used += static_cast<size_t>(numberEnd - number);
    p = close + kMarkerLength;
  }
  const size_t rest = std::strlen(p);
  std::memcpy(out + used, p, rest + 1);
  used += rest;

  char* exact = CopyText(out, used);
  std::free(out);
  if (!exact) return count;
  std::free(m_pString);
  m_pString = exact;
  m_iLen = static_cast<int>(used);
  return m_iLen;
}

void VString::VarToString(double value) {
  char text[32];
  GcvtLike(value, 16, text, sizeof(text));
  const size_t length = std::strlen(text);
  char* copy = CopyText(text, (length && text[length - 1] == '.') ? length - 1 : length);
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? static_cast<int>(std::strlen(copy)) : 0;
}
