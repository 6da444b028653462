// Colours of 32-bit float components, as the engine core and tools exchange
// them: VColor is red, green, blue; VColor4f adds alpha.
#pragma once

#include "ostbase71/core/Ostbase.h"

class OSTBASE_API VColor {
 public:
  VColor();  // white (1, 1, 1)
  VColor(float red, float green, float blue);

  void Set(float red, float green, float blue);
  // rgb points to three floats in the order red, green, blue.
  void Set(const float* rgb);
  VColor& operator=(const VColor& other);
  // 1 when all three components are exactly equal.
  int operator==(const VColor& other) const;
  // The three components, red first.
  operator float*() { return &r; }

  float r, g, b;
};

class OSTBASE_API VColor4f {
 public:
  VColor4f();  // white with alpha 0: (1, 1, 1, 0)
  VColor4f(float red, float green, float blue, float alpha);

  void Set(float red, float green, float blue, float alpha);
  // rgba points to four floats in the order red, green, blue, alpha.
  void Set(float* rgba);
  VColor4f& operator=(const VColor4f& other);
  // Takes red, green and blue; alpha keeps its value.
  VColor4f& operator=(const VColor& color);
  // 1 when all four components are exactly equal.
  int operator==(const VColor4f& other) const;

  float r, g, b, a;
};

static_assert(sizeof(VColor) == 3 * sizeof(float), "VColor is three packed floats");
static_assert(sizeof(VColor4f) == 4 * sizeof(float), "VColor4f is four packed floats");
