#include "ostbase71/Oadt/VString.h"

#include <locale.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char* VString::s_EmptyString = "";
char VString::m_szDecimal[4] = {0, 0, 0, 0};
char VString::m_szThousand[4] = {0, 0, 0, 0};

namespace {

// Results shorter than this are formatted without a heap work buffer. Shared
// by all strings: the formatter belongs to the main thread.
constexpr int kScratchSize = 8192;
char s_scratch[kScratchSize];

// The marker FormatEx puts around each "%h" number so that the number can be
// found again in the formatted text.
constexpr const char kMarker[] = "QXW";
constexpr size_t kMarkerLength = sizeof(kMarker) - 1;

// Numbers are always written and read with '.', whatever the process locale
// says; the user's separator is applied only by ConvertToLocale and
// ConvertFromLocale.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

class ScopedCLocale {
 public:
  ScopedCLocale() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(0)) {}
  ~ScopedCLocale() {
    if (m_previous) uselocale(m_previous);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t m_previous;
};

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

// A new exactly sized copy of length bytes of text; null when the heap is exhausted.
char* CopyText(const char* text, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// Length of the number at the start of text in the only form the engine's C
// run-time read: white space, an optional sign, digits with an optional point
// (at least one digit), an optional exponent. glibc's strtod also takes
// hexadecimal numbers, "inf" and "nan", which would let texts such as "0x10"
// or "nan" pass as parameter values; those stop after the leading "0" or are
// no number at all. 0 when there is no number.
size_t DecimalNumberLength(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '+' || *p == '-') ++p;
  size_t digits = 0;
  while (IsDecimalDigit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (IsDecimalDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (IsDecimalDigit(*e)) {
      while (IsDecimalDigit(*e)) ++e;
      p = e;
    }
  }
  return static_cast<size_t>(p - text);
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

// Wildcard matching with an early stop: once a '*' has tried every later text
// position without success, no earlier '*' can succeed by taking more text
// (it would only leave less for the later one), so the whole match fails at
// once. This keeps patterns with many '*' from taking exponential time.
enum class MatchResult { Yes, No, Abort };

MatchResult ScanStar(const char*& pattern, const char*& text);

MatchResult MatchFrom(const char* pattern, const char* text) {
  while (*pattern) {
    if (*pattern == '*') return ScanStar(pattern, text);
    if (!*text) return MatchResult::Abort;
    if (*pattern != '?' && *pattern != *text) return MatchResult::No;
    ++pattern;
    ++text;
  }
  return *text ? MatchResult::No : MatchResult::Yes;
}

// pattern points at a '*'. Skips further '*' and '?' ('?' takes one text
// character each), then tries the rest of the pattern at every text position
// that holds the pattern's next character.
MatchResult ScanStar(const char*& pattern, const char*& text) {
  while (*pattern == '*' || *pattern == '?') {
    if (*pattern == '?') {
      if (!*text) return MatchResult::Abort;
      ++text;
    }
    ++pattern;
  }
  if (!*pattern) {
    text += std::strlen(text);
    return MatchResult::Yes;
  }
  for (; *text; ++text) {
    if (*text != *pattern) continue;
    const MatchResult rest = MatchFrom(pattern, text);
    if (rest != MatchResult::No) return rest;
  }
  return MatchResult::Abort;
}

}  // namespace

VString::VString() : m_pString(nullptr), m_iLen(0) {}

VString::VString(const char* text) : m_pString(nullptr), m_iLen(0) {
  if (!text) return;
  const size_t length = std::strlen(text);
  m_pString = CopyText(text, length);
  if (m_pString) m_iLen = static_cast<int>(length);
}

VString::VString(char c) : m_pString(nullptr), m_iLen(0) {
  m_pString = CopyText(&c, 1);
  if (m_pString) m_iLen = 1;
}

VString::VString(int value) : m_pString(nullptr), m_iLen(0) {
  Format("%d", value);
}

VString::VString(double value) : m_pString(nullptr), m_iLen(0) {
  VarToString(value);
}

VString::VString(const VString& other) : m_pString(nullptr), m_iLen(0) {
  if (!other.m_pString) return;
  m_pString = CopyText(other.m_pString, static_cast<size_t>(other.m_iLen));
  if (m_pString) m_iLen = other.m_iLen;
}

VString::~VString() {
  std::free(m_pString);
}

VString& VString::operator=(const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  char* copy = CopyText(text, length);  // before freeing: text may be our own
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? static_cast<int>(length) : 0;
  return *this;
}

VString& VString::operator=(const VString& other) {
  if (this == &other) return *this;
  if (!other.m_pString) return *this = "";
  char* copy = CopyText(other.m_pString, static_cast<size_t>(other.m_iLen));
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? other.m_iLen : 0;
  return *this;
}

VString& VString::operator=(double value) {
  VarToString(value);
  return *this;
}

VString& VString::operator+=(const VString& other) {
  if (other.m_iLen <= 0) return *this;
  const size_t own = static_cast<size_t>(m_iLen);
  const size_t added = static_cast<size_t>(other.m_iLen);
  if (own + added > static_cast<size_t>(INT_MAX)) return *this;
  char* joined = static_cast<char*>(std::malloc(own + added + 1));
  if (!joined) return *this;
  // The buffer is sized from the stored lengths, but the texts are joined as
  // they read: a caller may have cut the text short through GetChar (say, at
  // the last backslash of a path), and the appended text follows that cut.
  const size_t ownText = m_pString ? strnlen(m_pString, own) : 0;
  const size_t addedText = other.m_pString ? strnlen(other.m_pString, added) : 0;
  if (ownText) std::memcpy(joined, m_pString, ownText);
  if (addedText) std::memcpy(joined + ownText, other.m_pString, addedText);
  // Zeroing the rest too leaves no undefined bytes for copies, which copy
  // the whole stored length.
  std::memset(joined + ownText + addedText, 0, own + added + 1 - ownText - addedText);
  std::free(m_pString);
  m_pString = joined;
  m_iLen = static_cast<int>(own + added);
  return *this;
}

VString& VString::operator+=(const char* text) {
  return *this += VString(text);
}
VString& VString::operator+=(char c) {
  return *this += VString(c);
}
VString& VString::operator+=(double value) {
  return *this += VString(value);
}

bool VString::operator==(const char* text) const {
  if (!text) return false;
  const size_t length = m_pString ? std::strlen(m_pString) : 0;
  if (std::strlen(text) != length) return false;
  if (length == 0) return true;
  return std::memcmp(m_pString, text, length) == 0;
}

bool VString::operator==(const VString& other) const {
  return *this == other.m_pString;
}

bool VString::operator!=(const char* text) const {
  if (!text || !m_pString) return true;
  return std::strcmp(m_pString, text) != 0;
}

bool VString::operator!=(const VString& other) const {
  return *this != other.m_pString;
}

int VString::GetLength() const {
  return m_pString ? static_cast<int>(std::strlen(m_pString)) : 0;
}

bool VString::EndsWith(char c) const {
  const int length = GetLength();
  return length > 0 && m_pString[length - 1] == c;
}

// Only ASCII letters change: the engine ran with the C run-time's "C" locale,
// in which the bytes above 127 are no letters.
void VString::ToUpper() {
  if (!m_pString) return;
  for (char* p = m_pString; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
}

void VString::ToLower() {
  if (!m_pString) return;
  for (char* p = m_pString; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  }
}

void VString::Left(const char* source, int count) {
  if (!source || count <= 0) {
    Reset();
    return;
  }
  // A source shorter than count is taken whole; the stored length then stays
  // the real length, so that later appends are not hidden behind padding.
  const size_t length = strnlen(source, static_cast<size_t>(count));
  char* copy = CopyText(source, length);
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? static_cast<int>(length) : 0;
}

void VString::Reset() {
  std::free(m_pString);
  m_pString = nullptr;
  m_iLen = 0;
}

// Filled when the decimal separator is still unknown. Only the decimal
// separator decides: the thousands separator may be legitimately empty (as in
// the "C" locale) and must not make every call read the locale again.
void VString::ReadLocaleSeparators() {
  if (m_szDecimal[0] != '\0') return;
  const lconv* conv = localeconv();
  const char* decimal =
      (conv && conv->decimal_point && *conv->decimal_point) ? conv->decimal_point : ".";
  const char* thousand = (conv && conv->thousands_sep) ? conv->thousands_sep : "";
  std::snprintf(m_szDecimal, sizeof(m_szDecimal), "%s", decimal);
  std::snprintf(m_szThousand, sizeof(m_szThousand), "%s", thousand);
}

void VString::ConvertToLocale() {
  ReadLocaleSeparators();
  if (!m_pString) return;
  for (char* p = m_pString; *p; ++p) {
    if (*p == '.') *p = m_szDecimal[0];
  }
}

void VString::ConvertFromLocale() {
  ReadLocaleSeparators();
  if (!m_pString) return;
  const char decimal = m_szDecimal[0];
  for (char* p = m_pString; *p; ++p) {
    if (*p == decimal) *p = '.';
  }
}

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

// Formats into the shared scratch when the result fits, else into heap work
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

bool VString::GetVar(bool& out) {
  return NumericParse(&out, 'b');
}
bool VString::GetVar(char& out) {
  return NumericParse(&out, 'c');
}
bool VString::GetVar(short& out) {
  return NumericParse(&out, 's');
}
bool VString::GetVar(int& out) {
  return NumericParse(&out, 'i');
}
bool VString::GetVar(long& out) {
  return NumericParse(&out, 'l');
}
bool VString::GetVar(float& out) {
  return NumericParse(&out, 'f');
}
bool VString::GetVar(double& out) {
  return NumericParse(&out, 'd');
}
bool VString::GetVar(unsigned char& out) {
  return NumericParse(&out, 'C');
}
bool VString::GetVar(unsigned short& out) {
  return NumericParse(&out, 'S');
}
bool VString::GetVar(unsigned int& out) {
  return NumericParse(&out, 'I');
}
bool VString::GetVar(unsigned long& out) {
  return NumericParse(&out, 'L');
}

bool VString::NumericParse(void* out, char typeLetter) {
  if (!out || !m_pString) return false;
  char* start = m_pString;
  while (IsBlank(*start)) ++start;
  if (!*start) return false;

  const bool isUnsigned = typeLetter == 'b' || typeLetter == 'C' || typeLetter == 'S' ||
                          typeLetter == 'I' || typeLetter == 'L';
  if (isUnsigned && *start == '-') return false;

  if (typeLetter == 'b') {
    static const char* const kTrue[] = {"true", "1", "TRUE"};
    static const char* const kFalse[] = {"false", "0", "FALSE"};
    for (const char* word : kTrue) {
      if (std::strcmp(start, word) == 0) {
        *static_cast<bool*>(out) = true;
        return true;
      }
    }
    for (const char* word : kFalse) {
      if (std::strcmp(start, word) == 0) {
        *static_cast<bool*>(out) = false;
        return true;
      }
    }
    return false;
  }

  // Range of each letter; Windows long is 32 bits wide.
  double low, high;
  switch (typeLetter) {
    case 'c':
      low = -128.0, high = 127.0;
      break;
    case 'C':
      low = 0.0, high = 255.0;
      break;
    case 's':
      low = -32768.0, high = 32767.0;
      break;
    case 'S':
      low = 0.0, high = 65535.0;
      break;
    case 'i':
    case 'l':
      low = -2147483648.0, high = 2147483647.0;
      break;
    case 'I':
    case 'L':
      low = 0.0, high = 4294967295.0;
      break;
    case 'f':
      low = -3.402823466e38, high = 3.402823466e38;
      break;
    case 'd':
      low = -HUGE_VAL, high = HUGE_VAL;
      break;
    default:
      return false;
  }

  const bool isFloat = typeLetter == 'f' || typeLetter == 'd';
  if (isFloat) {
    // The user's decimal separator becomes '.', in the string itself.
    ReadLocaleSeparators();
    const char decimal = m_szDecimal[0];
    for (char* p = start; *p; ++p) {
      if (*p == decimal) *p = '.';
    }
  }

  const size_t numberLength = DecimalNumberLength(start);
  if (numberLength == 0) return false;
  const std::string number(start, numberLength);
  const locale_t c = CLocale();
  const double value =
      c ? strtod_l(number.c_str(), nullptr, c) : std::strtod(number.c_str(), nullptr);
  char* end = start + numberLength;
  if ((typeLetter == 'l' || typeLetter == 'L') && (*end == 'l' || *end == 'L')) ++end;
  if (isFloat && (*end == 'f' || *end == 'F')) ++end;

  // Written so that NaN fails every integer and float range; a double takes
  // whatever strtod gives.
  if (typeLetter != 'd' && !(value >= low && value <= high)) return false;

  switch (typeLetter) {
    case 'c':
      *static_cast<char*>(out) = static_cast<char>(static_cast<int>(value));
      break;
    case 'C':
      *static_cast<unsigned char*>(out) = static_cast<unsigned char>(value);
      break;
    case 's':
      *static_cast<short*>(out) = static_cast<short>(value);
      break;
    case 'S':
      *static_cast<unsigned short*>(out) = static_cast<unsigned short>(value);
      break;
    case 'i':
      *static_cast<int*>(out) = static_cast<int>(value);
      break;
    case 'I':
      *static_cast<unsigned int*>(out) = static_cast<unsigned int>(value);
      break;
    case 'l':
      *static_cast<long*>(out) = static_cast<long>(value);
      break;
    case 'L':
      *static_cast<unsigned long*>(out) = static_cast<unsigned long>(value);
      break;
    case 'f':
      *static_cast<float*>(out) = static_cast<float>(value);
      break;
    case 'd':
      *static_cast<double*>(out) = value;
      break;
  }

  while (IsBlank(*end)) ++end;
  return *end == '\0';
}

bool VString::Search(const char* pattern) const {
  return Match(pattern ? pattern : "", AsChar());
}

bool VString::Match(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  return MatchFrom(pattern, text) == MatchResult::Yes;
}

bool VString::Scan(const char*& pattern, const char*& text) {
  if (!pattern || !text) return false;
  return ScanStar(pattern, text) == MatchResult::Yes;
}
