// The member and free functions of VVertex3f and VVertex3d, written once for
// both. Each vector source includes this file once, after naming its types:
//   using Vertex = VVertex3f;  using Other = VVertex3d;  using Scalar = float;
// The constructors stay in the sources: a constructor is defined by its
// class name. The logic itself is in VVertexOps.h.
#include "graphics/math/VVertexOps.h"

namespace {

// The single-precision tolerance, widened for VVertex3d: both vector classes
// compare alike.
constexpr Scalar kEqualTolerance = static_cast<Scalar>(0.05f);

}  // namespace

void Vertex::SetValue(Scalar ax, Scalar ay, Scalar az) {
  x = ax;
  y = ay;
  z = az;
}

void Vertex::SetValue(const Vertex& v) {
  SetValue(v.x, v.y, v.z);
}

void Vertex::SetValue(const Other& v) {
  SetValue(static_cast<Scalar>(v.x), static_cast<Scalar>(v.y), static_cast<Scalar>(v.z));
}

void Vertex::operator=(const Vertex& v) {
  SetValue(v.x, v.y, v.z);
}

void Vertex::Zero() {
  SetValue(Scalar(0), Scalar(0), Scalar(0));
}

int Vertex::IsZero() const {
  return vvertex::IsZero(*this);
}

Scalar Vertex::Length() const {
  return vvertex::Length(*this);
}

Scalar Vertex::Normalize() {
  return vvertex::Normalize(*this);
}

Scalar Vertex::Dot(const Vertex& v) const {
  return vvertex::Dot<Scalar>(*this, v);
}

Scalar Vertex::Dot(const Other& v) const {
  return vvertex::Dot<Scalar>(*this, v);
}

void Vertex::Cross(const Vertex& v) {
  vvertex::Cross(*this, v);
}

void Vertex::MakeOrthogonal(VVertex3f& v) const {
  vvertex::MakeOrthogonal(*this, v);
}

void Vertex::operator+=(const Vertex& v) {
  vvertex::AddTo(*this, v);
}

void Vertex::operator-=(const Vertex& v) {
  vvertex::SubtractFrom(*this, v);
}

Vertex Vertex::operator+(const Vertex& v) const {
  return vvertex::Sum(*this, v);
}

Vertex Vertex::operator-(const Vertex& v) const {
  return vvertex::Difference(*this, v);
}

Vertex Vertex::operator-() const {
  return vvertex::Negated(*this);
}

Vertex Vertex::operator*(Scalar s) const {
  return vvertex::Scaled(*this, s);
}

Vertex& Vertex::operator*=(Scalar s) {
  vvertex::ScaleBy(*this, s);
  return *this;
}

Vertex Vertex::operator/(Scalar s) const {
  return vvertex::Divided(*this, s);
}

Vertex& Vertex::operator/=(Scalar s) {
  vvertex::DivideBy(*this, s);
  return *this;
}

int Vertex::IsEqual(const Vertex& v, Scalar eps) const {
  return vvertex::IsEqual(*this, v, eps);
}

int Vertex::operator==(const Vertex& v) const {
  return IsEqual(v, kEqualTolerance);
}

void Vertex::EditorToMax() {
  vvertex::EditorToMax(*this);
}

void Vertex::MaxToEditor() {
  vvertex::MaxToEditor(*this);
}

int Vertex::IsOnPlane(const VPlane& plane) const {
  return vvertex::IsOnPlane(*this, plane);
}

VDIRECTION Vertex::GetDirection() const {
  return vvertex::GetDirection(*this);
}

void Vertex::SerializeX(VArchive& ar) {
  vvertex::Serialize(ar, *this);
}

Scalar Dot(const Vertex& a, const Vertex& b) {
  return a.Dot(b);
}

Vertex Cross(const Vertex& a, const Vertex& b) {
  return vvertex::CrossProduct(a, b);
}

Vertex operator*(Scalar s, Vertex v) {
  return v * s;
}

VArchive& operator<<(VArchive& ar, Vertex& v) {
  v.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, Vertex* v) {
  v->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, Vertex& v) {
  v.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, Vertex* v) {
  v->SerializeX(ar);
  return ar;
}
