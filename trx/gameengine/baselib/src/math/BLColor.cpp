/*
 * Converts an eight-bit RGBA colour to and from packed integers, hexadecimal text and floats, and
 * blends colours channel by channel. Text of either character width goes through one template
 * parser, which takes the colour digits and an optional alpha after a colon. The packed integer
 * keeps red in its lowest byte, whereas the text has red highest, so the two forms are not
 * interchangeable. Float input saturates at the ends of the range instead of wrapping.
 */
#include "baselib/math/BLColor.h"

#include <algorithm>
#include <cmath>

namespace {

template <class Char>
int HexDigit(Char c) {
  if (c >= Char('0') && c <= Char('9')) return static_cast<int>(c - Char('0'));
  if (c >= Char('a') && c <= Char('f')) return static_cast<int>(c - Char('a')) + 10;
  if (c >= Char('A') && c <= Char('F')) return static_cast<int>(c - Char('A')) + 10;
  return -1;
}

template <class Char>
bool IsSpace(Char c) {
  return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

// One "%x" of the runtime's scanf: white space, a sign, an optional "0x",
// hexadecimal digits (wrapping modulo 2^32). False when no digit is there.
template <class Char>
bool ReadHex(const Char*& p, uint32_t& value) {
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == Char('+') || *p == Char('-')) {
    negative = *p == Char('-');
    ++p;
  }
  bool anyDigit = false;
  if (p[0] == Char('0') && (p[1] == Char('x') || p[1] == Char('X'))) {
    anyDigit = true;  // the "0" counts even when no digit follows
    p += 2;
  }
  uint32_t v = 0;
  // Digits beyond eight push the earliest ones out: "123456789" leaves 0x23456789.
  for (int d; (d = HexDigit(*p)) >= 0; ++p) {
    v = (v << 4) | static_cast<uint32_t>(d);
    anyDigit = true;
  }
  if (!anyDigit) return false;
  value = negative ? 0U - v : v;
  return true;
}

template <class Char>
void ReadColor(BLColor& color, const Char* text) {
  // These defaults stay wherever ReadHex finds no digit, because it leaves its output untouched
  // then. Null or unreadable text therefore gives opaque white.
  uint32_t rgb = 0xFFFFFF;
  uint32_t alpha = 255;
  if (text != nullptr) {
    const Char* p = text;
    if (ReadHex(p, rgb) && *p == Char(':')) {
      ++p;
      ReadHex(p, alpha);
    }
  }
  // The casts keep the low bits only: "ff" sets just blue, and an alpha of "100" becomes 0.
  color.r = static_cast<uint8_t>(rgb >> 16);
  color.g = static_cast<uint8_t>(rgb >> 8);
  color.b = static_cast<uint8_t>(rgb);
  color.a = static_cast<uint8_t>(alpha);
}

uint8_t FromFloat(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 1.0f) return 255;
  // The factor just below 256 gives the 256 results almost equal shares of the range: 0.5 becomes
  // 127.9995 and so 127.
  return static_cast<uint8_t>(std::floor(value * 255.999f));
}

uint8_t Clamped(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
  return static_cast<uint8_t>(value);
}

}  // namespace

void BLColor::SetFromUInt32(uint32_t value) {
  r = static_cast<uint8_t>(value);
  g = static_cast<uint8_t>(value >> 8);
  b = static_cast<uint8_t>(value >> 16);
  a = static_cast<uint8_t>(value >> 24);
}

BLColor& BLColor::operator=(uint32_t value) {
  SetFromUInt32(value);
  return *this;
}

uint32_t BLColor::GetUInt32() const {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(a) << 24;
}

void BLColor::SetFromString(const char* text) {
  ReadColor(*this, text);
}

void BLColor::SetFromString(const char16_t* text) {
  ReadColor(*this, text);
}

BLColor& BLColor::operator=(const char16_t* text) {
  SetFromString(text);
  return *this;
}

BLString BLColor::ToString() const {
  // Opaque alpha can be left out because ReadColor assumes 255 without it, so the text reads back
  // as the same colour.
  if (a == 255) return BLString("%02x%02x%02x", r, g, b);
  return BLString("%02x%02x%02x:%02x", r, g, b, a);
}

void BLColor::SetFromFloats(float red, float green, float blue, float alpha) {
  r = FromFloat(red);
  g = FromFloat(green);
  b = FromFloat(blue);
  a = FromFloat(alpha);
}

void BLColor::SetRedFloat(float value) {
  r = FromFloat(value);
}
void BLColor::SetGreenFloat(float value) {
  g = FromFloat(value);
}
void BLColor::SetBlueFloat(float value) {
  b = FromFloat(value);
}
void BLColor::SetAlphaFloat(float value) {
  a = FromFloat(value);
}

void BLColor::Modulate(const BLColor& other) {
  // The product is computed as int, so it cannot overflow. 255 leaves the other channel unchanged,
  // and the division truncates: 128 with 128 gives 64.
  r = static_cast<uint8_t>(r * other.r / 255);
  g = static_cast<uint8_t>(g * other.g / 255);
  b = static_cast<uint8_t>(b * other.b / 255);
  a = static_cast<uint8_t>(a * other.a / 255);
}

void BLColor::MoveTowards(const BLColor& other, float factor) {
  auto step = [factor](uint8_t from, uint8_t to) {
    const float difference = static_cast<float>(to) - static_cast<float>(from);
    // Rounds to the nearest step, halves upwards: from 10 to 5 with factor 0.5, -2.5 becomes -2
    // and the result is 8. A factor outside 0 to 1 can overshoot, which Clamped limits.
    return Clamped(from + static_cast<double>(std::floor(difference * factor + 0.5f)));
  };
  r = step(r, other.r);
  g = step(g, other.g);
  b = step(b, other.b);
  a = step(a, other.a);
}
