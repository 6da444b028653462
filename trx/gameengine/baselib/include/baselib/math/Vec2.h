// Vec2: a two-component float vector (the overview map's points are kept in
// it). A point counts as set when its length is above 0: (0, 0) means "not
// set".
#pragma once

#include <cmath>

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  void Set(float x_, float y_) {
    x = x_;
    y = y_;
  }
  Vec2& operator+=(const Vec2& other) {
    x += other.x;
    y += other.y;
    return *this;
  }
  constexpr Vec2 operator+(const Vec2& other) const { return Vec2(x + other.x, y + other.y); }
  constexpr Vec2 operator-(const Vec2& other) const { return Vec2(x - other.x, y - other.y); }
  constexpr Vec2 operator*(float factor) const { return Vec2(x * factor, y * factor); }
  constexpr bool operator==(const Vec2& other) const { return x == other.x && y == other.y; }
  constexpr float Dot(const Vec2& other) const { return x * other.x + y * other.y; }
  constexpr float LengthSquared() const { return x * x + y * y; }
  float Length() const { return std::sqrt(LengthSquared()); }
  bool IsSet() const { return Length() > 0.0f; }
};
