#include "ostbase71/graphics/math/VMatrix4d.h"

#include "graphics/math/VAffineScale.h"
#include "graphics/math/VMatrixOps.h"

#include <cstring>

namespace {

// The export buffer of operator double*(): one per class, identity until the
// first conversion.
double g_exportBuffer[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The single-precision tolerance, widened.
constexpr double kEqualTolerance = static_cast<double>(0.01f);

}  // namespace

VMatrix4d::VMatrix4d() {
  vmatrix::Identity(m);
}

VMatrix4d::VMatrix4d(const double rows[4][3]) {
  SetValue4x3(rows);
}

VMatrix4d::VMatrix4d(const VQuat& q) {
  vmatrix::FromQuat(m, q);
}

VMatrix4d::VMatrix4d(const VMatrix4d& other) {
  std::memcpy(m, other.m, sizeof(m));
}

VMatrix4d& VMatrix4d::operator=(const VMatrix4d& other) {
  std::memcpy(m, other.m, sizeof(m));
  return *this;
}

void VMatrix4d::Identity() {
  vmatrix::Identity(m);
}

void VMatrix4d::Zero() {
  for (double& e : m) e = 0.0;
}

void VMatrix4d::NoTrans() {
  m[9] = m[10] = m[11] = 0.0;
}

void VMatrix4d::SetValue(double m0, double m1, double m2, double m3, double m4, double m5,
                         double m6, double m7, double m8, double m9, double m10, double m11) {
  const double values[12] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11};
  std::memcpy(m, values, sizeof(m));
}

void VMatrix4d::SetValue(const double* values) {
  std::memcpy(m, values, sizeof(m));
}

void VMatrix4d::SetValue4x3(const double rows[4][3]) {
  vmatrix::SetRows4x3(m, rows);
}

void VMatrix4d::SetValue4x4(const double* values) {
  vmatrix::SetRows4x4(m, values);
}

VMatrix4d::operator double*() const {
  vmatrix::Export(m, g_exportBuffer);
  return g_exportBuffer;
}

void VMatrix4d::GetTranslation(VVertex3f& v) const {
  vmatrix::GetTranslation(m, v);
}

void VMatrix4d::GetTranslation(VVertex3d& v) const {
  vmatrix::GetTranslation(m, v);
}

void VMatrix4d::SetTranslation(const VVertex3f& v) {
  vmatrix::SetTranslation(m, v);
}

void VMatrix4d::SetTranslation(const VVertex3d& v) {
  vmatrix::SetTranslation(m, v);
}

void VMatrix4d::Translate(const VVertex3d& v) {
  vmatrix::Translate(m, v.x, v.y, v.z);
}

void VMatrix4d::Translate(float dx, float dy, float dz) {
  vmatrix::Translate(m, dx, dy, dz);
}

void VMatrix4d::PreTranslate(const VVertex3d& v) {
  vmatrix::PreTranslate(m, v);
}

void VMatrix4d::Scale(double sx, double sy, double sz, int scaleTranslation) {
  vmatrix::Scale(m, sx, sy, sz, scaleTranslation);
}

void VMatrix4d::Scale(const VVertex3d& s, int scaleTranslation) {
  Scale(s.x, s.y, s.z, scaleTranslation);
}

void VMatrix4d::PreScale(const VVertex3d& s, bool) {
  vmatrix::PreScale(m, s);
}

VMatrix4d VMatrix4d::RotXMat(float degrees) {
  return vmatrix::AxisRotationMatrix<VMatrix4d>(0, degrees);
}

VMatrix4d VMatrix4d::RotYMat(float degrees) {
  return vmatrix::AxisRotationMatrix<VMatrix4d>(1, degrees);
}

VMatrix4d VMatrix4d::RotZMat(float degrees) {
  return vmatrix::AxisRotationMatrix<VMatrix4d>(2, degrees);
}

VMatrix4d VMatrix4d::TransMat(const VVertex3d& v) {
  return vmatrix::TranslationMatrix<VMatrix4d>(v);
}

void VMatrix4d::RotateX(float degrees) {
  Multiply(RotXMat(degrees));
}
void VMatrix4d::RotateY(float degrees) {
  Multiply(RotYMat(degrees));
}
void VMatrix4d::RotateZ(float degrees) {
  Multiply(RotZMat(degrees));
}
void VMatrix4d::PreRotateX(float degrees) {
  PreMultiply(RotXMat(degrees));
}
void VMatrix4d::PreRotateY(float degrees) {
  PreMultiply(RotYMat(degrees));
}
void VMatrix4d::PreRotateZ(float degrees) {
  PreMultiply(RotZMat(degrees));
}

void VMatrix4d::SetRotAround(const VVertex3d& axis, float degrees) {
  vmatrix::RotationAround(m, axis.x, axis.y, axis.z, degrees);
}

void VMatrix4d::Rotate(const VVertex3d& axis, float degrees) {
  Multiply(vmatrix::RotationAroundMatrix<VMatrix4d>(axis, degrees));
}

void VMatrix4d::PreRotate(const VVertex3d& axis, float degrees) {
  PreMultiply(vmatrix::RotationAroundMatrix<VMatrix4d>(axis, degrees));
}

void VMatrix4d::Multiply(const VMatrix4d& b) {
  vmatrix::Multiply(m, b.m, m);
}

VMatrix4d& VMatrix4d::operator*=(const VMatrix4d& b) {
  Multiply(b);
  return *this;
}

void VMatrix4d::PreMultiply(const VMatrix4d& b) {
  vmatrix::Multiply(b.m, m, m);
}

VMatrix4d VMatrix4d::operator*(const VMatrix4d& b) const {
  VMatrix4d r(true);
  vmatrix::Multiply(m, b.m, r.m);
  return r;
}

void VMatrix4d::operator+=(const VMatrix4d& b) {
  vmatrix::Add(m, b.m);
}

void VMatrix4d::operator-=(const VMatrix4d& b) {
  vmatrix::Subtract(m, b.m);
}

int VMatrix4d::IsEqual(const VMatrix4d& b, double eps) const {
  return vmatrix::IsEqual(m, b.m, eps);
}

int VMatrix4d::operator==(const VMatrix4d& b) const {
  return IsEqual(b, kEqualTolerance);
}

int VMatrix4d::operator!=(const VMatrix4d& b) const {
  return IsEqual(b, kEqualTolerance) ? 0 : 1;
}

void VMatrix4d::Transform(const VVertex3d& in, VVertex3d& out, int addTranslation) const {
  vmatrix::Transform(m, in, out, addTranslation);
}

// Computed in double and rounded to float once, after the translation is
// added (vmatrix::Transform on the float vector would round twice).
void VMatrix4d::Transform(VVertex3f& v, int addTranslation) const {
  VVertex3d in(v);
  VVertex3d out;
  Transform(in, out, addTranslation);
  v.SetValue(out);
}

void VMatrix4d::Transform(VVertex3d& v, int addTranslation) const {
  vmatrix::Transform(m, v, addTranslation);
}

int VMatrix4d::Invert() {
  return vmatrix::Invert(m);
}

void VMatrix4d::SetEulerAngles(VVertex3d angles) {
  vmatrix::SetEulerAngles(m, angles);
}

void VMatrix4d::SetEulerAngles(VVertex3f angles) {
  vmatrix::SetEulerAngles(m, angles);
}

void VMatrix4d::GetEulerAngles(VVertex3d& angles) const {
  vmatrix::GetEulerAngles(m, angles);
}

void VMatrix4d::GetEulerAngles(VVertex3f& angles) const {
  vmatrix::GetEulerAngles(m, angles);
}

void VMatrix4d::SetAngles(double a0, double a1, double a2, eEULERTYPES order) {
  vmatrix::SetAngles(m, a0, a1, a2, order);
}

void VMatrix4d::GetAngles(double angles[3], eEULERTYPES order) const {
  vmatrix::GetAngles(m, angles, order);
}

void VMatrix4d::GetEngineMatrix(VMatrixEngine3& out) const {
  vmatrix::EngineMatrix(m, out);
}

void VMatrix4d::GetMaxMatrix(VMatrixMax4& out) const {
  vmatrix::MaxMatrix(m, out);
}

void VMatrix4d::GetScale(VVertex3f& k) const {
  vaffine::GetScale(*this, k);
}

void VMatrix4d::SetScale(const VVertex3f& k) {
  vaffine::SetScale(*this, k);
}

void VMatrix4d::GetScaleRot(VVertex3f& angles) const {
  vaffine::GetScaleRot(*this, angles);
}

void VMatrix4d::SetScaleRot(const VVertex3f& angles) {
  vaffine::SetScaleRot(*this, angles);
}
