// BLColor: an RGBA colour of four bytes in the order red, green, blue, alpha.
// As one 32-bit value red is the lowest byte and alpha the highest.
//
// The colour notation of the game's files: six hexadecimal digits for red,
// green and blue, optionally a colon and two digits of alpha ("00ff00:80");
// written with lower-case digits and without the alpha when it is 255.
#pragma once

#include "baselib/text/BLString.h"

#include <cstdint>

class BLColor {
 public:
  constexpr BLColor() = default;
  constexpr BLColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}

  void SetRed(uint8_t value) { r = value; }
  void SetGreen(uint8_t value) { g = value; }
  void SetBlue(uint8_t value) { b = value; }
  void SetAlpha(uint8_t value) { a = value; }
  void Clear() { r = g = b = a = 0; }
  // All four bytes 0: the game's "unset" colour.
  bool IsZero() const { return r == 0 && g == 0 && b == 0 && a == 0; }

  void SetFromUInt32(uint32_t value);
  BLColor& operator=(uint32_t value);
  uint32_t GetUInt32() const;

  // Reads "%x:%x": the first number as 0xRRGGBB, the second as alpha (its low
  // byte). Nothing readable gives white; a missing alpha gives 255. A null
  // text reads as the empty text.
  void SetFromString(const char* text);
  void SetFromString(const char16_t* text);
  BLColor& operator=(const char16_t* text);
  // "rrggbb" when alpha is 255, else "rrggbb:aa".
  BLString ToString() const;

  // Components 0..1 (outside that range they count as 0 or 1): each byte is
  // floor(value x 255.999).
  void SetFromFloats(float red, float green, float blue, float alpha);
  void SetRedFloat(float value);
  void SetGreenFloat(float value);
  void SetBlueFloat(float value);
  void SetAlphaFloat(float value);

  // Each component becomes component x other's / 255, rounded down.
  void Modulate(const BLColor& other);
  // Each component moves by floor((other's - own) x factor + 0.5), so factor
  // 0 keeps the colour and 1 reaches the other; the result stays in 0..255.
  void MoveTowards(const BLColor& other, float factor);

  bool operator==(const BLColor& other) const = default;

  static const BLColor TransparentBlack;
  static const BLColor TransparentWhite;
  static const BLColor Black;
  static const BLColor White;
  static const BLColor Grey;
  static const BLColor DarkGrey;
  static const BLColor LightGrey;
  static const BLColor Red;
  static const BLColor Green;
  static const BLColor Blue;
  static const BLColor Yellow;
  static const BLColor Magenta;
  static const BLColor Cyan;

  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
};

// Constant, so that static objects of other files may use them while they
// are constructed.
inline constexpr BLColor BLColor::TransparentBlack{0, 0, 0, 0};
inline constexpr BLColor BLColor::TransparentWhite{255, 255, 255, 0};
inline constexpr BLColor BLColor::Black{0, 0, 0, 255};
inline constexpr BLColor BLColor::White{255, 255, 255, 255};
inline constexpr BLColor BLColor::Grey{128, 128, 128, 255};
inline constexpr BLColor BLColor::DarkGrey{64, 64, 64, 255};
inline constexpr BLColor BLColor::LightGrey{192, 192, 192, 255};
inline constexpr BLColor BLColor::Red{255, 0, 0, 255};
inline constexpr BLColor BLColor::Green{0, 255, 0, 255};
inline constexpr BLColor BLColor::Blue{0, 0, 255, 255};
inline constexpr BLColor BLColor::Yellow{255, 255, 0, 255};
inline constexpr BLColor BLColor::Magenta{255, 0, 255, 255};
inline constexpr BLColor BLColor::Cyan{0, 255, 255, 255};
