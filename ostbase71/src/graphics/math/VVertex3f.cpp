#include "graphics/math/VVertex3f.h"

#include "VArchive.h"
#include "graphics/math/VVertex3d.h"

#include <cmath>

namespace {

constexpr double kZeroTolerance = 0.0001;
constexpr float kEqualTolerance = 0.05f;

// The axis directions in the order of VDIRECTION.
constexpr float kDirections[6][3] = {{1.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},  {0.0f, 0.0f, 1.0f},
                                     {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};

}  // namespace

VVertex3f::VVertex3f(int ix, int iy, int iz)
    : x(static_cast<float>(ix)), y(static_cast<float>(iy)), z(static_cast<float>(iz)) {}

VVertex3f::VVertex3f(double dx, double dy, double dz)
    : x(static_cast<float>(dx)), y(static_cast<float>(dy)), z(static_cast<float>(dz)) {}

VVertex3f::VVertex3f(const VVertex3d& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

void VVertex3f::SetValue(float fx, float fy, float fz) {
  x = fx;
  y = fy;
  z = fz;
}

void VVertex3f::SetValue(const VVertex3f& v) {
  SetValue(v.x, v.y, v.z);
}

void VVertex3f::SetValue(const VVertex3d& v) {
  SetValue(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

void VVertex3f::operator=(const VVertex3f& v) {
  SetValue(v.x, v.y, v.z);
}

void VVertex3f::Zero() {
  SetValue(0.0f, 0.0f, 0.0f);
}

int VVertex3f::IsZero() const {
  return (std::fabs(static_cast<double>(x)) <= kZeroTolerance &&
          std::fabs(static_cast<double>(y)) <= kZeroTolerance &&
          std::fabs(static_cast<double>(z)) <= kZeroTolerance)
             ? 1
             : 0;
}

float VVertex3f::Length() const {
  return std::sqrt(x * x + y * y + z * z);
}

float VVertex3f::Normalize() {
  float length = Length();
  if (length == 0.0f) {
    Zero();
    return 0.0f;
  }
  float inverse = 1.0f / length;
  x *= inverse;
  y *= inverse;
  z *= inverse;
  return length;
}

float VVertex3f::Dot(const VVertex3f& v) const {
  return x * v.x + y * v.y + z * v.z;
}

float VVertex3f::Dot(const VVertex3d& v) const {
  return static_cast<float>(static_cast<double>(x) * v.x + static_cast<double>(y) * v.y +
                            static_cast<double>(z) * v.z);
}

void VVertex3f::Cross(const VVertex3f& v) {
  float cx = y * v.z - z * v.y;
  float cy = z * v.x - x * v.z;
  float cz = x * v.y - y * v.x;
  SetValue(cx, cy, cz);
}

void VVertex3f::MakeOrthogonal(VVertex3f& v) const {
  float along = Dot(v);
  v.x -= along * x;
  v.y -= along * y;
  v.z -= along * z;
  v.Normalize();
}

void VVertex3f::operator+=(const VVertex3f& v) {
  x += v.x;
  y += v.y;
  z += v.z;
}

void VVertex3f::operator-=(const VVertex3f& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
}

VVertex3f VVertex3f::operator+(const VVertex3f& v) const {
  return VVertex3f(x + v.x, y + v.y, z + v.z);
}

VVertex3f VVertex3f::operator-(const VVertex3f& v) const {
  return VVertex3f(x - v.x, y - v.y, z - v.z);
}

VVertex3f VVertex3f::operator-() const {
  return VVertex3f(-x, -y, -z);
}

VVertex3f VVertex3f::operator*(float s) const {
  return VVertex3f(x * s, y * s, z * s);
}

VVertex3f& VVertex3f::operator*=(float s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

VVertex3f VVertex3f::operator/(float s) const {
  float inverse = 1.0f / s;
  return VVertex3f(x * inverse, y * inverse, z * inverse);
}

VVertex3f& VVertex3f::operator/=(float s) {
  float inverse = 1.0f / s;
  x *= inverse;
  y *= inverse;
  z *= inverse;
  return *this;
}

int VVertex3f::IsEqual(const VVertex3f& v, float eps) const {
  return (std::fabs(x - v.x) < eps && std::fabs(y - v.y) < eps && std::fabs(z - v.z) < eps) ? 1 : 0;
}

int VVertex3f::operator==(const VVertex3f& v) const {
  return IsEqual(v, kEqualTolerance);
}

void VVertex3f::EditorToMax() {
  SetValue(x, -z, y);
}

void VVertex3f::MaxToEditor() {
  SetValue(x, z, -y);
}

VDIRECTION VVertex3f::GetDirection() const {
  float best = x * kDirections[0][0] + y * kDirections[0][1] + z * kDirections[0][2];
  int bestIndex = 0;
  for (int i = 1; i < 6; ++i) {
    float d = x * kDirections[i][0] + y * kDirections[i][1] + z * kDirections[i][2];
    if (d >= best) {
      best = d;
      bestIndex = i;
    }
  }
  return static_cast<VDIRECTION>(bestIndex);
}

void VVertex3f::SerializeX(VArchive& ar) {
  if (ar.IsSaving()) {
    ar << x << y << z;
  } else {
    ar >> x >> y >> z;
  }
}

float Dot(const VVertex3f& a, const VVertex3f& b) {
  return a.Dot(b);
}

VVertex3f Cross(const VVertex3f& a, const VVertex3f& b) {
  VVertex3f result(a);
  result.Cross(b);
  return result;
}

VVertex3f operator*(float s, VVertex3f v) {
  return v * s;
}

VArchive& operator<<(VArchive& ar, VVertex3f& v) {
  v.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VVertex3f* v) {
  v->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VVertex3f& v) {
  v.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VVertex3f* v) {
  v->SerializeX(ar);
  return ar;
}
