// The member functions of VMatrix4f and VMatrix4d, written once for both.
// Each matrix source includes this file once, after naming its types:
//   using Matrix = VMatrix4f;  using Vertex = VVertex3f;  using Scalar = float;
// and defines the constructors (a constructor is defined by its class name)
// and the in-place Transform of the other precision's vector. The logic
// itself is in VMatrixOps.h and VAffineScale.h.
#include "graphics/math/VAffineScale.h"
#include "graphics/math/VMatrixOps.h"

#include <cstring>

namespace {

// The export buffer of operator Scalar*(): one per class, identity until the
// first conversion.
Scalar g_exportBuffer[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The single-precision tolerance, widened for VMatrix4d.
constexpr Scalar kEqualTolerance = static_cast<Scalar>(0.01f);

}  // namespace

Matrix& Matrix::operator=(const Matrix& other) {
  std::memcpy(m, other.m, sizeof(m));
  return *this;
}

void Matrix::Identity() {
  vmatrix::Identity(m);
}

void Matrix::Zero() {
  for (Scalar& e : m) e = Scalar(0);
}

void Matrix::NoTrans() {
  m[9] = m[10] = m[11] = Scalar(0);
}

void Matrix::SetValue(Scalar m0, Scalar m1, Scalar m2, Scalar m3, Scalar m4, Scalar m5, Scalar m6,
                      Scalar m7, Scalar m8, Scalar m9, Scalar m10, Scalar m11) {
  const Scalar values[12] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11};
  std::memcpy(m, values, sizeof(m));
}

void Matrix::SetValue(const Scalar* values) {
  std::memcpy(m, values, sizeof(m));
}

void Matrix::SetValue4x3(const Scalar rows[4][3]) {
  vmatrix::SetRows4x3(m, rows);
}

void Matrix::SetValue4x4(const Scalar* values) {
  vmatrix::SetRows4x4(m, values);
}

Matrix::operator Scalar*() const {
  vmatrix::Export(m, g_exportBuffer);
  return g_exportBuffer;
}

void Matrix::GetTranslation(VVertex3f& v) const {
  vmatrix::GetTranslation(m, v);
}

void Matrix::GetTranslation(VVertex3d& v) const {
  vmatrix::GetTranslation(m, v);
}

void Matrix::SetTranslation(const VVertex3f& v) {
  vmatrix::SetTranslation(m, v);
}

void Matrix::SetTranslation(const VVertex3d& v) {
  vmatrix::SetTranslation(m, v);
}

void Matrix::Translate(const Vertex& v) {
  vmatrix::Translate(m, v.x, v.y, v.z);
}

void Matrix::Translate(float dx, float dy, float dz) {
  vmatrix::Translate(m, dx, dy, dz);
}

void Matrix::PreTranslate(const Vertex& v) {
  vmatrix::PreTranslate(m, v);
}

void Matrix::Scale(Scalar sx, Scalar sy, Scalar sz, int scaleTranslation) {
  vmatrix::Scale(m, sx, sy, sz, scaleTranslation);
}

void Matrix::Scale(const Vertex& s, int scaleTranslation) {
  Scale(s.x, s.y, s.z, scaleTranslation);
}

void Matrix::PreScale(const Vertex& s, bool) {
  vmatrix::PreScale(m, s);
}

Matrix Matrix::RotXMat(float degrees) {
  return vmatrix::AxisRotationMatrix<Matrix>(0, degrees);
}

Matrix Matrix::RotYMat(float degrees) {
  return vmatrix::AxisRotationMatrix<Matrix>(1, degrees);
}

Matrix Matrix::RotZMat(float degrees) {
  return vmatrix::AxisRotationMatrix<Matrix>(2, degrees);
}

Matrix Matrix::TransMat(const Vertex& v) {
  return vmatrix::TranslationMatrix<Matrix>(v);
}

void Matrix::RotateX(float degrees) {
  Multiply(RotXMat(degrees));
}
void Matrix::RotateY(float degrees) {
  Multiply(RotYMat(degrees));
}
void Matrix::RotateZ(float degrees) {
  Multiply(RotZMat(degrees));
}
void Matrix::PreRotateX(float degrees) {
  PreMultiply(RotXMat(degrees));
}
void Matrix::PreRotateY(float degrees) {
  PreMultiply(RotYMat(degrees));
}
void Matrix::PreRotateZ(float degrees) {
  PreMultiply(RotZMat(degrees));
}

void Matrix::SetRotAround(const Vertex& axis, float degrees) {
  vmatrix::RotationAround(m, axis.x, axis.y, axis.z, degrees);
}

void Matrix::Rotate(const Vertex& axis, float degrees) {
  Multiply(vmatrix::RotationAroundMatrix<Matrix>(axis, degrees));
}

void Matrix::PreRotate(const Vertex& axis, float degrees) {
  PreMultiply(vmatrix::RotationAroundMatrix<Matrix>(axis, degrees));
}

void Matrix::Multiply(const Matrix& b) {
  vmatrix::Multiply(m, b.m, m);
}

Matrix& Matrix::operator*=(const Matrix& b) {
  Multiply(b);
  return *this;
}

void Matrix::PreMultiply(const Matrix& b) {
  vmatrix::Multiply(b.m, m, m);
}

Matrix Matrix::operator*(const Matrix& b) const {
  Matrix r(true);
  vmatrix::Multiply(m, b.m, r.m);
  return r;
}

void Matrix::operator+=(const Matrix& b) {
  vmatrix::Add(m, b.m);
}

void Matrix::operator-=(const Matrix& b) {
  vmatrix::Subtract(m, b.m);
}

int Matrix::IsEqual(const Matrix& b, Scalar eps) const {
  return vmatrix::IsEqual(m, b.m, eps);
}

int Matrix::operator==(const Matrix& b) const {
  return IsEqual(b, kEqualTolerance);
}

int Matrix::operator!=(const Matrix& b) const {
  return IsEqual(b, kEqualTolerance) ? 0 : 1;
}

void Matrix::Transform(const Vertex& in, Vertex& out, int addTranslation) const {
  vmatrix::Transform(m, in, out, addTranslation);
}

void Matrix::Transform(Vertex& v, int addTranslation) const {
  vmatrix::Transform(m, v, addTranslation);
}

int Matrix::Invert() {
  return vmatrix::Invert(m);
}

void Matrix::SetEulerAngles(VVertex3d angles) {
  vmatrix::SetEulerAngles(m, angles);
}

void Matrix::SetEulerAngles(VVertex3f angles) {
  vmatrix::SetEulerAngles(m, angles);
}

void Matrix::GetEulerAngles(VVertex3d& angles) const {
  vmatrix::GetEulerAngles(m, angles);
}

void Matrix::GetEulerAngles(VVertex3f& angles) const {
  vmatrix::GetEulerAngles(m, angles);
}

void Matrix::SetAngles(double a0, double a1, double a2, eEULERTYPES order) {
  vmatrix::SetAngles(m, a0, a1, a2, order);
}

void Matrix::GetAngles(double angles[3], eEULERTYPES order) const {
  vmatrix::GetAngles(m, angles, order);
}

void Matrix::GetEngineMatrix(VMatrixEngine3& out) const {
  vmatrix::EngineMatrix(m, out);
}

void Matrix::GetMaxMatrix(VMatrixMax4& out) const {
  vmatrix::MaxMatrix(m, out);
}

void Matrix::GetScale(VVertex3f& k) const {
  vaffine::GetScale(*this, k);
}

void Matrix::SetScale(const VVertex3f& k) {
  vaffine::SetScale(*this, k);
}

void Matrix::GetScaleRot(VVertex3f& angles) const {
  vaffine::GetScaleRot(*this, angles);
}

void Matrix::SetScaleRot(const VVertex3f& angles) {
  vaffine::SetScaleRot(*this, angles);
}
