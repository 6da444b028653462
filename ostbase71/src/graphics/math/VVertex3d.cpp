#include "graphics/math/VVertex3d.h"

#include "VArchive.h"

#include <cmath>

namespace {

constexpr double kZeroTolerance = 0.0001;
// The single-precision tolerance, widened: both vector classes compare alike.
constexpr double kEqualTolerance = static_cast<double>(0.05f);

// The axis directions in the order of VDIRECTION.
constexpr double kDirections[6][3] = {{1.0, 0.0, 0.0},  {0.0, 1.0, 0.0},  {0.0, 0.0, 1.0},
                                      {-1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0}};

}  // namespace

VVertex3d::VVertex3d(int ix, int iy, int iz) : x(ix), y(iy), z(iz) {}

VVertex3d::VVertex3d(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

VVertex3d::VVertex3d(const VVertex3f& v) : x(v.x), y(v.y), z(v.z) {}

void VVertex3d::SetValue(double dx, double dy, double dz) {
  x = dx;
  y = dy;
  z = dz;
}

void VVertex3d::SetValue(const VVertex3d& v) {
  SetValue(v.x, v.y, v.z);
}

void VVertex3d::SetValue(const VVertex3f& v) {
  SetValue(v.x, v.y, v.z);
}

void VVertex3d::operator=(const VVertex3d& v) {
  SetValue(v.x, v.y, v.z);
}

void VVertex3d::Zero() {
  SetValue(0.0, 0.0, 0.0);
}

int VVertex3d::IsZero() const {
  return (std::fabs(x) <= kZeroTolerance && std::fabs(y) <= kZeroTolerance &&
          std::fabs(z) <= kZeroTolerance)
             ? 1
             : 0;
}

double VVertex3d::Length() const {
  return std::sqrt(x * x + y * y + z * z);
}

double VVertex3d::Normalize() {
  double length = Length();
  if (length == 0.0) {
    Zero();
    return 0.0;
  }
  double inverse = 1.0 / length;
  x *= inverse;
  y *= inverse;
  z *= inverse;
  return length;
}

double VVertex3d::Dot(const VVertex3d& v) const {
  return x * v.x + y * v.y + z * v.z;
}

double VVertex3d::Dot(const VVertex3f& v) const {
  return x * v.x + y * v.y + z * v.z;
}

void VVertex3d::Cross(const VVertex3d& v) {
  double cx = y * v.z - z * v.y;
  double cy = z * v.x - x * v.z;
  double cz = x * v.y - y * v.x;
  SetValue(cx, cy, cz);
}

void VVertex3d::MakeOrthogonal(VVertex3f& v) const {
  double along = Dot(v);
  v.x = static_cast<float>(v.x - along * x);
  v.y = static_cast<float>(v.y - along * y);
  v.z = static_cast<float>(v.z - along * z);
  v.Normalize();
}

void VVertex3d::operator+=(const VVertex3d& v) {
  x += v.x;
  y += v.y;
  z += v.z;
}

void VVertex3d::operator-=(const VVertex3d& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
}

VVertex3d VVertex3d::operator+(const VVertex3d& v) const {
  return VVertex3d(x + v.x, y + v.y, z + v.z);
}

VVertex3d VVertex3d::operator-(const VVertex3d& v) const {
  return VVertex3d(x - v.x, y - v.y, z - v.z);
}

VVertex3d VVertex3d::operator-() const {
  return VVertex3d(-x, -y, -z);
}

VVertex3d VVertex3d::operator*(double s) const {
  return VVertex3d(x * s, y * s, z * s);
}

VVertex3d& VVertex3d::operator*=(double s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

VVertex3d VVertex3d::operator/(double s) const {
  double inverse = 1.0 / s;
  return VVertex3d(x * inverse, y * inverse, z * inverse);
}

VVertex3d& VVertex3d::operator/=(double s) {
  double inverse = 1.0 / s;
  x *= inverse;
  y *= inverse;
  z *= inverse;
  return *this;
}

int VVertex3d::IsEqual(const VVertex3d& v, double eps) const {
  return (std::fabs(x - v.x) < eps && std::fabs(y - v.y) < eps && std::fabs(z - v.z) < eps) ? 1 : 0;
}

int VVertex3d::operator==(const VVertex3d& v) const {
  return IsEqual(v, kEqualTolerance);
}

void VVertex3d::EditorToMax() {
  SetValue(x, -z, y);
}

void VVertex3d::MaxToEditor() {
  SetValue(x, z, -y);
}

VDIRECTION VVertex3d::GetDirection() const {
  double best = x * kDirections[0][0] + y * kDirections[0][1] + z * kDirections[0][2];
  int bestIndex = 0;
  for (int i = 1; i < 6; ++i) {
    double d = x * kDirections[i][0] + y * kDirections[i][1] + z * kDirections[i][2];
    if (d >= best) {
      best = d;
      bestIndex = i;
    }
  }
  return static_cast<VDIRECTION>(bestIndex);
}

void VVertex3d::SerializeX(VArchive& ar) {
  if (ar.IsSaving()) {
    ar << x << y << z;
  } else {
    ar >> x >> y >> z;
  }
}

double Dot(const VVertex3d& a, const VVertex3d& b) {
  return a.Dot(b);
}

VVertex3d Cross(const VVertex3d& a, const VVertex3d& b) {
  VVertex3d result(a);
  result.Cross(b);
  return result;
}

VVertex3d operator*(double s, VVertex3d v) {
  return v * s;
}

VArchive& operator<<(VArchive& ar, VVertex3d& v) {
  v.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VVertex3d* v) {
  v->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VVertex3d& v) {
  v.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VVertex3d* v) {
  v->SerializeX(ar);
  return ar;
}
