#include "console/NumberText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace bl_console {

namespace {

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string Gcvt(double value, int digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (digits < 1) digits = 1;
  if (digits > 100) digits = 100;

  // glibc's %e gives the exactly rounded digits; the layout is ours.
  char text[160];
  const locale_t previous =
      CLocale() != nullptr ? uselocale(CLocale()) : static_cast<locale_t>(nullptr);
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  if (previous != nullptr) uselocale(previous);

  std::string out;
  const char* p = text;
  if (*p == '-') out += *p++;
  std::string mantissa;  // the digits without the point
  for (; *p != 0 && *p != 'e'; ++p) {
    if (*p != '.') mantissa += *p;
  }
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

  std::string body;
  if (exponent < -1 || exponent > digits - 1) {
    body = mantissa.substr(0, 1) + "." + mantissa.substr(1);
  } else if (exponent == -1) {
    body = "0." + mantissa;
  } else {
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    body = mantissa.substr(0, integerDigits) + "." + mantissa.substr(integerDigits);
  }
  while (body.back() == '0') body.pop_back();
  out += body;

  if (exponent < -1 || exponent > digits - 1) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += tail;
  }
  return out;
}

int ToInt(const char* text) {
  if (text == nullptr) return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

float ToFloat(const char* text) {
  if (text == nullptr) return 0.0f;
  const double value =
      CLocale() != nullptr ? strtod_l(text, nullptr, CLocale()) : std::strtod(text, nullptr);
  // Beyond the float range the value is an infinity, as the processor's
  // conversion makes it.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return value > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(value);
}

int TruncateToInt(float value) {
  // -2^31 and 2^31 are exact as floats; what lies between truncates into the
  // int range (the comparison also sends NaN out).
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace bl_console
