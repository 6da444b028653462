#include "ostbase71/graphics/math/VVertex3f.h"

#include "ostbase71/graphics/math/VVertex3d.h"
#include "graphics/math/VVertexOps.h"

namespace {

constexpr float kEqualTolerance = 0.05f;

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
  return vvertex::IsZero(*this);
}

float VVertex3f::Length() const {
  return vvertex::Length(*this);
}

float VVertex3f::Normalize() {
  return vvertex::Normalize(*this);
}

float VVertex3f::Dot(const VVertex3f& v) const {
  return vvertex::Dot<float>(*this, v);
}

// Computed in double, rounded to float.
float VVertex3f::Dot(const VVertex3d& v) const {
  return vvertex::Dot<float>(*this, v);
}

void VVertex3f::Cross(const VVertex3f& v) {
  vvertex::Cross(*this, v);
}

void VVertex3f::MakeOrthogonal(VVertex3f& v) const {
  vvertex::MakeOrthogonal(*this, v);
}

void VVertex3f::operator+=(const VVertex3f& v) {
  vvertex::AddTo(*this, v);
}

void VVertex3f::operator-=(const VVertex3f& v) {
  vvertex::SubtractFrom(*this, v);
}

VVertex3f VVertex3f::operator+(const VVertex3f& v) const {
  return vvertex::Sum(*this, v);
}

VVertex3f VVertex3f::operator-(const VVertex3f& v) const {
  return vvertex::Difference(*this, v);
}

VVertex3f VVertex3f::operator-() const {
  return vvertex::Negated(*this);
}

VVertex3f VVertex3f::operator*(float s) const {
  return vvertex::Scaled(*this, s);
}

VVertex3f& VVertex3f::operator*=(float s) {
  vvertex::ScaleBy(*this, s);
  return *this;
}

VVertex3f VVertex3f::operator/(float s) const {
  return vvertex::Divided(*this, s);
}

VVertex3f& VVertex3f::operator/=(float s) {
  vvertex::DivideBy(*this, s);
  return *this;
}

int VVertex3f::IsEqual(const VVertex3f& v, float eps) const {
  return vvertex::IsEqual(*this, v, eps);
}

int VVertex3f::operator==(const VVertex3f& v) const {
  return IsEqual(v, kEqualTolerance);
}

void VVertex3f::EditorToMax() {
  vvertex::EditorToMax(*this);
}

void VVertex3f::MaxToEditor() {
  vvertex::MaxToEditor(*this);
}

int VVertex3f::IsOnPlane(const VPlane& plane) const {
  return vvertex::IsOnPlane(*this, plane);
}

VDIRECTION VVertex3f::GetDirection() const {
  return vvertex::GetDirection(*this);
}

void VVertex3f::SerializeX(VArchive& ar) {
  vvertex::Serialize(ar, *this);
}

float Dot(const VVertex3f& a, const VVertex3f& b) {
  return a.Dot(b);
}

VVertex3f Cross(const VVertex3f& a, const VVertex3f& b) {
  return vvertex::CrossProduct(a, b);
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
