#include "ostbase71/graphics/math/VVertex3d.h"

#include "graphics/math/VVertexOps.h"

namespace {

// The single-precision tolerance, widened: both vector classes compare alike.
constexpr double kEqualTolerance = static_cast<double>(0.05f);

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
  return vvertex::IsZero(*this);
}

double VVertex3d::Length() const {
  return vvertex::Length(*this);
}

double VVertex3d::Normalize() {
  return vvertex::Normalize(*this);
}

double VVertex3d::Dot(const VVertex3d& v) const {
  return vvertex::Dot<double>(*this, v);
}

double VVertex3d::Dot(const VVertex3f& v) const {
  return vvertex::Dot<double>(*this, v);
}

void VVertex3d::Cross(const VVertex3d& v) {
  vvertex::Cross(*this, v);
}

void VVertex3d::MakeOrthogonal(VVertex3f& v) const {
  vvertex::MakeOrthogonal(*this, v);
}

void VVertex3d::operator+=(const VVertex3d& v) {
  vvertex::AddTo(*this, v);
}

void VVertex3d::operator-=(const VVertex3d& v) {
  vvertex::SubtractFrom(*this, v);
}

VVertex3d VVertex3d::operator+(const VVertex3d& v) const {
  return vvertex::Sum(*this, v);
}

VVertex3d VVertex3d::operator-(const VVertex3d& v) const {
  return vvertex::Difference(*this, v);
}

VVertex3d VVertex3d::operator-() const {
  return vvertex::Negated(*this);
}

VVertex3d VVertex3d::operator*(double s) const {
  return vvertex::Scaled(*this, s);
}

VVertex3d& VVertex3d::operator*=(double s) {
  vvertex::ScaleBy(*this, s);
  return *this;
}

VVertex3d VVertex3d::operator/(double s) const {
  return vvertex::Divided(*this, s);
}

VVertex3d& VVertex3d::operator/=(double s) {
  vvertex::DivideBy(*this, s);
  return *this;
}

int VVertex3d::IsEqual(const VVertex3d& v, double eps) const {
  return vvertex::IsEqual(*this, v, eps);
}

int VVertex3d::operator==(const VVertex3d& v) const {
  return IsEqual(v, kEqualTolerance);
}

void VVertex3d::EditorToMax() {
  vvertex::EditorToMax(*this);
}

void VVertex3d::MaxToEditor() {
  vvertex::MaxToEditor(*this);
}

int VVertex3d::IsOnPlane(const VPlane& plane) const {
  return vvertex::IsOnPlane(*this, plane);
}

VDIRECTION VVertex3d::GetDirection() const {
  return vvertex::GetDirection(*this);
}

void VVertex3d::SerializeX(VArchive& ar) {
  vvertex::Serialize(ar, *this);
}

double Dot(const VVertex3d& a, const VVertex3d& b) {
  return a.Dot(b);
}

VVertex3d Cross(const VVertex3d& a, const VVertex3d& b) {
  return vvertex::CrossProduct(a, b);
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
