#include "graphics/math/VMatrix4f.h"

#include "graphics/math/VMatrixOps.h"

#include <cmath>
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
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] = rows[r][c];
  }
}

void VMatrix4f::SetValue4x4(const float* values) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] = values[4 * r + c];
  }
}

VMatrix4f::operator float*() const {
  vmatrix::Export(m, g_exportBuffer);
  return g_exportBuffer;
}

void VMatrix4f::GetTranslation(VVertex3f& v) const {
  v.SetValue(m[9], m[10], m[11]);
}

void VMatrix4f::GetTranslation(VVertex3d& v) const {
  v.SetValue(static_cast<double>(m[9]), static_cast<double>(m[10]), static_cast<double>(m[11]));
}

void VMatrix4f::SetTranslation(const VVertex3f& v) {
  m[9] = v.x;
  m[10] = v.y;
  m[11] = v.z;
}

void VMatrix4f::SetTranslation(const VVertex3d& v) {
  m[9] = static_cast<float>(v.x);
  m[10] = static_cast<float>(v.y);
  m[11] = static_cast<float>(v.z);
}

void VMatrix4f::Translate(const VVertex3f& v) {
  Translate(v.x, v.y, v.z);
}

void VMatrix4f::Translate(float dx, float dy, float dz) {
  m[9] += dx;
  m[10] += dy;
  m[11] += dz;
}

void VMatrix4f::PreTranslate(const VVertex3f& v) {
  for (int c = 0; c < 3; ++c) m[9 + c] += v.x * m[c] + v.y * m[3 + c] + v.z * m[6 + c];
}

void VMatrix4f::Scale(float sx, float sy, float sz, int scaleTranslation) {
  const float s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] *= s[c];
  }
  if (scaleTranslation) {
    for (int c = 0; c < 3; ++c) m[9 + c] *= s[c];
  }
}

void VMatrix4f::Scale(const VVertex3f& s, int scaleTranslation) {
  Scale(s.x, s.y, s.z, scaleTranslation);
}

void VMatrix4f::PreScale(const VVertex3f& s, bool) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] *= s[r];
  }
}

VMatrix4f VMatrix4f::RotXMat(float degrees) {
  VMatrix4f r(true);
  vmatrix::AxisRotation(r.m, 0, degrees);
  return r;
}

VMatrix4f VMatrix4f::RotYMat(float degrees) {
  VMatrix4f r(true);
  vmatrix::AxisRotation(r.m, 1, degrees);
  return r;
}

VMatrix4f VMatrix4f::RotZMat(float degrees) {
  VMatrix4f r(true);
  vmatrix::AxisRotation(r.m, 2, degrees);
  return r;
}

VMatrix4f VMatrix4f::TransMat(const VVertex3f& v) {
  VMatrix4f r;
  r.SetTranslation(v);
  return r;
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
  VMatrix4f r(true);
  r.SetRotAround(axis, degrees);
  Multiply(r);
}

void VMatrix4f::PreRotate(const VVertex3f& axis, float degrees) {
  VMatrix4f r(true);
  r.SetRotAround(axis, degrees);
  PreMultiply(r);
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
  for (int i = 0; i < 12; ++i) m[i] += b.m[i];
}

void VMatrix4f::operator-=(const VMatrix4f& b) {
  for (int i = 0; i < 12; ++i) m[i] -= b.m[i];
}

int VMatrix4f::IsEqual(const VMatrix4f& b, float eps) const {
  for (int i = 0; i < 12; ++i) {
    if (!(std::fabs(m[i] - b.m[i]) <= eps)) return 0;
  }
  return 1;
}

int VMatrix4f::operator==(const VMatrix4f& b) const {
  return IsEqual(b, kEqualTolerance);
}

int VMatrix4f::operator!=(const VMatrix4f& b) const {
  return IsEqual(b, kEqualTolerance) ? 0 : 1;
}

void VMatrix4f::Transform(const VVertex3f& in, VVertex3f& out, int addTranslation) const {
  out.x = in.x * m[0] + in.y * m[3] + in.z * m[6];
  if (addTranslation) out.x += m[9];
  out.y = in.x * m[1] + in.y * m[4] + in.z * m[7];
  if (addTranslation) out.y += m[10];
  out.z = in.x * m[2] + in.y * m[5] + in.z * m[8];
  if (addTranslation) out.z += m[11];
}

void VMatrix4f::Transform(VVertex3f& v, int addTranslation) const {
  VVertex3f in(v);
  Transform(in, v, addTranslation);
}

void VMatrix4f::Transform(VVertex3d& v, int addTranslation) const {
  double r[3];
  for (int c = 0; c < 3; ++c) {
    r[c] = v.x * m[c] + v.y * m[3 + c] + v.z * m[6 + c];
    if (addTranslation) r[c] += m[9 + c];
  }
  v.SetValue(r[0], r[1], r[2]);
}

int VMatrix4f::Invert() {
  return vmatrix::Invert(m);
}

void VMatrix4f::SetEulerAngles(VVertex3d angles) {
  SetAngles(angles.x, angles.y, angles.z, V_EULER_ZXYs);
}

void VMatrix4f::SetEulerAngles(VVertex3f angles) {
  SetEulerAngles(VVertex3d(angles));
}

void VMatrix4f::GetEulerAngles(VVertex3d& angles) const {
  double a[3];
  GetAngles(a, V_EULER_ZXYs);
  angles.SetValue(a[0], a[1], a[2]);
}

void VMatrix4f::GetEulerAngles(VVertex3f& angles) const {
  double a[3];
  GetAngles(a, V_EULER_ZXYs);
  angles.SetValue(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]));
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
