#include "graphics/math/VMatrix4d.h"

#include "graphics/math/VMatrixOps.h"

#include <cmath>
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
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] = rows[r][c];
  }
}

void VMatrix4d::SetValue4x4(const double* values) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] = values[4 * r + c];
  }
}

VMatrix4d::operator double*() const {
  vmatrix::Export(m, g_exportBuffer);
  return g_exportBuffer;
}

void VMatrix4d::GetTranslation(VVertex3f& v) const {
  v.SetValue(static_cast<float>(m[9]), static_cast<float>(m[10]), static_cast<float>(m[11]));
}

void VMatrix4d::GetTranslation(VVertex3d& v) const {
  v.SetValue(m[9], m[10], m[11]);
}

void VMatrix4d::SetTranslation(const VVertex3f& v) {
  m[9] = v.x;
  m[10] = v.y;
  m[11] = v.z;
}

void VMatrix4d::SetTranslation(const VVertex3d& v) {
  m[9] = v.x;
  m[10] = v.y;
  m[11] = v.z;
}

void VMatrix4d::Translate(const VVertex3d& v) {
  m[9] += v.x;
  m[10] += v.y;
  m[11] += v.z;
}

void VMatrix4d::Translate(float dx, float dy, float dz) {
  m[9] += dx;
  m[10] += dy;
  m[11] += dz;
}

void VMatrix4d::PreTranslate(const VVertex3d& v) {
  for (int c = 0; c < 3; ++c) m[9 + c] += v.x * m[c] + v.y * m[3 + c] + v.z * m[6 + c];
}

void VMatrix4d::Scale(double sx, double sy, double sz, int scaleTranslation) {
  const double s[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] *= s[c];
  }
  if (scaleTranslation) {
    for (int c = 0; c < 3; ++c) m[9 + c] *= s[c];
  }
}

void VMatrix4d::Scale(const VVertex3d& s, int scaleTranslation) {
  Scale(s.x, s.y, s.z, scaleTranslation);
}

void VMatrix4d::PreScale(const VVertex3d& s, bool) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[3 * r + c] *= s[r];
  }
}

VMatrix4d VMatrix4d::RotXMat(float degrees) {
  VMatrix4d r(true);
  vmatrix::AxisRotation(r.m, 0, degrees);
  return r;
}

VMatrix4d VMatrix4d::RotYMat(float degrees) {
  VMatrix4d r(true);
  vmatrix::AxisRotation(r.m, 1, degrees);
  return r;
}

VMatrix4d VMatrix4d::RotZMat(float degrees) {
  VMatrix4d r(true);
  vmatrix::AxisRotation(r.m, 2, degrees);
  return r;
}

VMatrix4d VMatrix4d::TransMat(const VVertex3d& v) {
  VMatrix4d r;
  r.SetTranslation(v);
  return r;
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
  VMatrix4d r(true);
  r.SetRotAround(axis, degrees);
  Multiply(r);
}

void VMatrix4d::PreRotate(const VVertex3d& axis, float degrees) {
  VMatrix4d r(true);
  r.SetRotAround(axis, degrees);
  PreMultiply(r);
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
  for (int i = 0; i < 12; ++i) m[i] += b.m[i];
}

void VMatrix4d::operator-=(const VMatrix4d& b) {
  for (int i = 0; i < 12; ++i) m[i] -= b.m[i];
}

int VMatrix4d::IsEqual(const VMatrix4d& b, double eps) const {
  for (int i = 0; i < 12; ++i) {
    if (!(std::fabs(m[i] - b.m[i]) <= eps)) return 0;
  }
  return 1;
}

int VMatrix4d::operator==(const VMatrix4d& b) const {
  return IsEqual(b, kEqualTolerance);
}

int VMatrix4d::operator!=(const VMatrix4d& b) const {
  return IsEqual(b, kEqualTolerance) ? 0 : 1;
}

void VMatrix4d::Transform(const VVertex3d& in, VVertex3d& out, int addTranslation) const {
  out.x = in.x * m[0] + in.y * m[3] + in.z * m[6];
  if (addTranslation) out.x += m[9];
  out.y = in.x * m[1] + in.y * m[4] + in.z * m[7];
  if (addTranslation) out.y += m[10];
  out.z = in.x * m[2] + in.y * m[5] + in.z * m[8];
  if (addTranslation) out.z += m[11];
}

void VMatrix4d::Transform(VVertex3f& v, int addTranslation) const {
  VVertex3d in(v);
  VVertex3d out;
  Transform(in, out, addTranslation);
  v.SetValue(out);
}

void VMatrix4d::Transform(VVertex3d& v, int addTranslation) const {
  VVertex3d in(v);
  Transform(in, v, addTranslation);
}

int VMatrix4d::Invert() {
  return vmatrix::Invert(m);
}

void VMatrix4d::SetEulerAngles(VVertex3d angles) {
  SetAngles(angles.x, angles.y, angles.z, V_EULER_ZXYs);
}

void VMatrix4d::SetEulerAngles(VVertex3f angles) {
  SetEulerAngles(VVertex3d(angles));
}

void VMatrix4d::GetEulerAngles(VVertex3d& angles) const {
  double a[3];
  GetAngles(a, V_EULER_ZXYs);
  angles.SetValue(a[0], a[1], a[2]);
}

void VMatrix4d::GetEulerAngles(VVertex3f& angles) const {
  double a[3];
  GetAngles(a, V_EULER_ZXYs);
  angles.SetValue(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]));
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
