#include "ostbase71/graphics/math/VMatrix4f.h"

#include "graphics/math/VAffineScale.h"
#include "graphics/math/VMatrixOps.h"

#include <cstring>

namespace {

// The export buffer of operator float*(): one per class, identity until the
// first conversion.
float g_exportBuffer[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr float kEqualTolerance = 0.01f;

}  // namespace

VMatrix4f::VMatrix4f() {
  vmatrix::Identity(m);
}

VMatrix4f::VMatrix4f(const float rows[4][3]) {
  SetValue4x3(rows);
}

VMatrix4f::VMatrix4f(const VQuat& q) {
  vmatrix::FromQuat(m, q);
}

VMatrix4f::VMatrix4f(const VMatrix4f& other) {
  std::memcpy(m, other.m, sizeof(m));
}

VMatrix4f& VMatrix4f::operator=(const VMatrix4f& other) {
  std::memcpy(m, other.m, sizeof(m));
  return *this;
}

void VMatrix4f::Identity() {
  vmatrix::Identity(m);
}

void VMatrix4f::Zero() {
  for (float& e : m) e = 0.0f;
}

void VMatrix4f::NoTrans() {
  m[9] = m[10] = m[11] = 0.0f;
}

void VMatrix4f::SetValue(float m0, float m1, float m2, float m3, float m4, float m5, float m6,
                         float m7, float m8, float m9, float m10, float m11) {
  const float values[12] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11};
  std::memcpy(m, values, sizeof(m));
}

void VMatrix4f::SetValue(const float* values) {
  std::memcpy(m, values, sizeof(m));
}

void VMatrix4f::SetValue4x3(const float rows[4][3]) {
  vmatrix::SetRows4x3(m, rows);
}

void VMatrix4f::SetValue4x4(const float* values) {
  vmatrix::SetRows4x4(m, values);
}

VMatrix4f::operator float*() const {
  vmatrix::Export(m, g_exportBuffer);
  return g_exportBuffer;
}

void VMatrix4f::GetTranslation(VVertex3f& v) const {
  vmatrix::GetTranslation(m, v);
}

void VMatrix4f::GetTranslation(VVertex3d& v) const {
  vmatrix::GetTranslation(m, v);
}

void VMatrix4f::SetTranslation(const VVertex3f& v) {
  vmatrix::SetTranslation(m, v);
}

void VMatrix4f::SetTranslation(const VVertex3d& v) {
  vmatrix::SetTranslation(m, v);
}

void VMatrix4f::Translate(const VVertex3f& v) {
  vmatrix::Translate(m, v.x, v.y, v.z);
}

void VMatrix4f::Translate(float dx, float dy, float dz) {
  vmatrix::Translate(m, dx, dy, dz);
}

void VMatrix4f::PreTranslate(const VVertex3f& v) {
  vmatrix::PreTranslate(m, v);
}

void VMatrix4f::Scale(float sx, float sy, float sz, int scaleTranslation) {
  vmatrix::Scale(m, sx, sy, sz, scaleTranslation);
}

void VMatrix4f::Scale(const VVertex3f& s, int scaleTranslation) {
  Scale(s.x, s.y, s.z, scaleTranslation);
}

void VMatrix4f::PreScale(const VVertex3f& s, bool) {
  vmatrix::PreScale(m, s);
}

VMatrix4f VMatrix4f::RotXMat(float degrees) {
  return vmatrix::AxisRotationMatrix<VMatrix4f>(0, degrees);
}

VMatrix4f VMatrix4f::RotYMat(float degrees) {
  return vmatrix::AxisRotationMatrix<VMatrix4f>(1, degrees);
}

VMatrix4f VMatrix4f::RotZMat(float degrees) {
  return vmatrix::AxisRotationMatrix<VMatrix4f>(2, degrees);
}

VMatrix4f VMatrix4f::TransMat(const VVertex3f& v) {
  return vmatrix::TranslationMatrix<VMatrix4f>(v);
}

void VMatrix4f::RotateX(float degrees) {
  Multiply(RotXMat(degrees));
}
void VMatrix4f::RotateY(float degrees) {
  Multiply(RotYMat(degrees));
}
void VMatrix4f::RotateZ(float degrees) {
  Multiply(RotZMat(degrees));
}
void VMatrix4f::PreRotateX(float degrees) {
  PreMultiply(RotXMat(degrees));
}
void VMatrix4f::PreRotateY(float degrees) {
  PreMultiply(RotYMat(degrees));
}
void VMatrix4f::PreRotateZ(float degrees) {
  PreMultiply(RotZMat(degrees));
}

void VMatrix4f::SetRotAround(const VVertex3f& axis, float degrees) {
  vmatrix::RotationAround(m, axis.x, axis.y, axis.z, degrees);
}

void VMatrix4f::Rotate(const VVertex3f& axis, float degrees) {
  Multiply(vmatrix::RotationAroundMatrix<VMatrix4f>(axis, degrees));
}

void VMatrix4f::PreRotate(const VVertex3f& axis, float degrees) {
  PreMultiply(vmatrix::RotationAroundMatrix<VMatrix4f>(axis, degrees));
}

void VMatrix4f::Multiply(const VMatrix4f& b) {
  vmatrix::Multiply(m, b.m, m);
}

VMatrix4f& VMatrix4f::operator*=(const VMatrix4f& b) {
  Multiply(b);
  return *this;
}

void VMatrix4f::PreMultiply(const VMatrix4f& b) {
  vmatrix::Multiply(b.m, m, m);
}

VMatrix4f VMatrix4f::operator*(const VMatrix4f& b) const {
  VMatrix4f r(true);
  vmatrix::Multiply(m, b.m, r.m);
  return r;
}

void VMatrix4f::operator+=(const VMatrix4f& b) {
  vmatrix::Add(m, b.m);
}

void VMatrix4f::operator-=(const VMatrix4f& b) {
  vmatrix::Subtract(m, b.m);
}

int VMatrix4f::IsEqual(const VMatrix4f& b, float eps) const {
  return vmatrix::IsEqual(m, b.m, eps);
}

int VMatrix4f::operator==(const VMatrix4f& b) const {
  return IsEqual(b, kEqualTolerance);
}

int VMatrix4f::operator!=(const VMatrix4f& b) const {
  return IsEqual(b, kEqualTolerance) ? 0 : 1;
}

void VMatrix4f::Transform(const VVertex3f& in, VVertex3f& out, int addTranslation) const {
  vmatrix::Transform(m, in, out, addTranslation);
}

void VMatrix4f::Transform(VVertex3f& v, int addTranslation) const {
  vmatrix::Transform(m, v, addTranslation);
}

// Computed in double, from the double components.
void VMatrix4f::Transform(VVertex3d& v, int addTranslation) const {
  vmatrix::Transform(m, v, addTranslation);
}

int VMatrix4f::Invert() {
  return vmatrix::Invert(m);
}

void VMatrix4f::SetEulerAngles(VVertex3d angles) {
  vmatrix::SetEulerAngles(m, angles);
}

void VMatrix4f::SetEulerAngles(VVertex3f angles) {
  vmatrix::SetEulerAngles(m, angles);
}

void VMatrix4f::GetEulerAngles(VVertex3d& angles) const {
  vmatrix::GetEulerAngles(m, angles);
}

void VMatrix4f::GetEulerAngles(VVertex3f& angles) const {
  vmatrix::GetEulerAngles(m, angles);
}

void VMatrix4f::SetAngles(double a0, double a1, double a2, eEULERTYPES order) {
  vmatrix::SetAngles(m, a0, a1, a2, order);
}

void VMatrix4f::GetAngles(double angles[3], eEULERTYPES order) const {
  vmatrix::GetAngles(m, angles, order);
}

void VMatrix4f::GetEngineMatrix(VMatrixEngine3& out) const {
  vmatrix::EngineMatrix(m, out);
}

void VMatrix4f::GetMaxMatrix(VMatrixMax4& out) const {
  vmatrix::MaxMatrix(m, out);
}

void VMatrix4f::GetScale(VVertex3f& k) const {
  vaffine::GetScale(*this, k);
}

void VMatrix4f::SetScale(const VVertex3f& k) {
  vaffine::SetScale(*this, k);
}

void VMatrix4f::GetScaleRot(VVertex3f& angles) const {
  vaffine::GetScaleRot(*this, angles);
}

void VMatrix4f::SetScaleRot(const VVertex3f& angles) {
  vaffine::SetScaleRot(*this, angles);
}
