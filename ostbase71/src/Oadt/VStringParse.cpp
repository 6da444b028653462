// VString's number parsing (GetVar, NumericParse) and the conversion between
// '.' and the user's decimal separator.
#include "ostbase71/Oadt/VString.h"

#include "Oadt/VStringText.h"

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using vstring_detail::CLocale;

char VString::m_szDecimal[4] = {0, 0, 0, 0};
char VString::m_szThousand[4] = {0, 0, 0, 0};

namespace {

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

}  // namespace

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
