/*
 * Colours held as float components, stored without clamping and compared exactly, so values that
 * differ only by rounding are unequal.
 */
#include "ostbase71/core/VColor.h"

VColor::VColor() : r(1.0f), g(1.0f), b(1.0f) {}
VColor::VColor(float red, float green, float blue) : r(red), g(green), b(blue) {}

void VColor::Set(float red, float green, float blue) {
  r = red;
  g = green;
  b = blue;
}

// Null leaves the colour as it was; otherwise rgb must point to three floats.
void VColor::Set(const float* rgb) {
  if (!rgb) return;
  Set(rgb[0], rgb[1], rgb[2]);
}

VColor& VColor::operator=(const VColor& other) {
  Set(other.r, other.g, other.b);
  return *this;
}

int VColor::operator==(const VColor& other) const {
  return (r == other.r && g == other.g && b == other.b) ? 1 : 0;
}

// White like VColor's default, but with alpha 0, not 1.
VColor4f::VColor4f() : r(1.0f), g(1.0f), b(1.0f), a(0.0f) {}
VColor4f::VColor4f(float red, float green, float blue, float alpha)
    : r(red), g(green), b(blue), a(alpha) {}

void VColor4f::Set(float red, float green, float blue, float alpha) {
  r = red;
  g = green;
  b = blue;
  a = alpha;
}

// Reads four floats, alpha last; null changes nothing.
void VColor4f::Set(float* rgba) {
  if (!rgba) return;
  Set(rgba[0], rgba[1], rgba[2], rgba[3]);
}

VColor4f& VColor4f::operator=(const VColor4f& other) {
  Set(other.r, other.g, other.b, other.a);
  return *this;
}

// Alpha keeps its old value: a default VColor4f assigned a VColor still has a == 0.
VColor4f& VColor4f::operator=(const VColor& color) {
  r = color.r;
  g = color.g;
  b = color.b;
  return *this;
}

int VColor4f::operator==(const VColor4f& other) const {
  return (r == other.r && g == other.g && b == other.b && a == other.a) ? 1 : 0;
}
