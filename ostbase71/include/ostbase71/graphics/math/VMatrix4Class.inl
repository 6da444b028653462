// The class VMatrix4f and VMatrix4d share, written once for both. Included
// only by VMatrix4f.h and VMatrix4d.h, each after naming its types:
//   VMATRIX4_CLASS   the class being declared
//   VMATRIX4_SCALAR  its element type
//   VMATRIX4_VERTEX  the vector of the same precision
// Degrees are float and SetAngles takes doubles in both. The names are
// removed again at the end, so callers see two plain classes.

class OSTBASE_API VMATRIX4_CLASS {
 public:
  // The identity.
  VMATRIX4_CLASS();
  // Leaves the elements undefined (for matrices filled right afterwards).
  explicit VMATRIX4_CLASS(bool) {}
  explicit VMATRIX4_CLASS(const VMATRIX4_SCALAR rows[4][3]);
  // The rotation of q (normalised first); translation 0.
  explicit VMATRIX4_CLASS(const VQuat& q);
  VMATRIX4_CLASS(const VMATRIX4_CLASS& other);
  VMATRIX4_CLASS& operator=(const VMATRIX4_CLASS& other);

  void Identity();
  void Zero();
  // Translation 0, linear part unchanged.
  void NoTrans();

  // m0 to m11, row by row.
  void SetValue(VMATRIX4_SCALAR m0, VMATRIX4_SCALAR m1, VMATRIX4_SCALAR m2, VMATRIX4_SCALAR m3,
                VMATRIX4_SCALAR m4, VMATRIX4_SCALAR m5, VMATRIX4_SCALAR m6, VMATRIX4_SCALAR m7,
                VMATRIX4_SCALAR m8, VMATRIX4_SCALAR m9, VMATRIX4_SCALAR m10, VMATRIX4_SCALAR m11);
  // 12 consecutive values.
  void SetValue(const VMATRIX4_SCALAR* values);
  void SetValue4x3(const VMATRIX4_SCALAR rows[4][3]);
  // A row-major 4x4 array: columns 0 to 2 of its four rows; column 3 is ignored.
  void SetValue4x4(const VMATRIX4_SCALAR* values);

  // Row i (three elements); no range test.
  VMATRIX4_SCALAR* operator[](int i) { return m + 3 * i; }
  const VMATRIX4_SCALAR* operator[](int i) const { return m + 3 * i; }

  // The matrix as a row-major 4x4 array with column 3 = (0, 0, 0, 1), in one
  // buffer shared by every matrix of the class: the next conversion (of any
  // matrix, on any thread) overwrites it, so copy it at once.
  operator VMATRIX4_SCALAR*() const;

  void GetTranslation(VVertex3f& v) const;
  void GetTranslation(VVertex3d& v) const;
  void SetTranslation(const VVertex3f& v);
  void SetTranslation(const VVertex3d& v);
  // this = this * T(v): adds v to the translation.
  void Translate(const VMATRIX4_VERTEX& v);
  void Translate(float dx, float dy, float dz);
  // this = T(v) * this: the translation becomes v * L + t.
  void PreTranslate(const VMATRIX4_VERTEX& v);

  // Multiplies column c of the linear part by s_c; with scaleTranslation
  // non-zero the translation is scaled the same way.
  void Scale(VMATRIX4_SCALAR sx, VMATRIX4_SCALAR sy, VMATRIX4_SCALAR sz, int scaleTranslation);
  void Scale(const VMATRIX4_VERTEX& s, int scaleTranslation);
  // this = S(s) * this: row r of the linear part times s_r. A scale applied
  // before the matrix cannot move its translation, so the flag changes nothing.
  void PreScale(const VMATRIX4_VERTEX& s, bool scaleTranslation);

  // Rotations about one axis by degrees; translation 0.
  static VMATRIX4_CLASS RotXMat(float degrees);
  static VMATRIX4_CLASS RotYMat(float degrees);
  static VMATRIX4_CLASS RotZMat(float degrees);
  static VMATRIX4_CLASS TransMat(const VMATRIX4_VERTEX& v);

  // this = this * Rot(a): the translation turns too.
  void RotateX(float degrees);
  void RotateY(float degrees);
  void RotateZ(float degrees);
  // this = Rot(a) * this: only the linear part changes.
  void PreRotateX(float degrees);
  void PreRotateY(float degrees);
  void PreRotateZ(float degrees);

  // The rotation about axis by degrees, translation 0; an axis of length
  // 0.0001 or less gives the identity.
  void SetRotAround(const VMATRIX4_VERTEX& axis, float degrees);
  void Rotate(const VMATRIX4_VERTEX& axis, float degrees);
  void PreRotate(const VMATRIX4_VERTEX& axis, float degrees);

  void Multiply(const VMATRIX4_CLASS& b);
  VMATRIX4_CLASS& operator*=(const VMATRIX4_CLASS& b);
  void PreMultiply(const VMATRIX4_CLASS& b);
  VMATRIX4_CLASS operator*(const VMATRIX4_CLASS& b) const;
  void operator+=(const VMATRIX4_CLASS& b);
  void operator-=(const VMATRIX4_CLASS& b);

  // 1 when every element differs by at most eps.
  int IsEqual(const VMATRIX4_CLASS& b, VMATRIX4_SCALAR eps) const;
  // IsEqual with the single-precision tolerance 0.01f (widened to double for
  // VMatrix4d).
  int operator==(const VMATRIX4_CLASS& b) const;
  int operator!=(const VMATRIX4_CLASS& b) const;

  // out = in * L (+ t when addTranslation is non-zero). in and out must be
  // different vectors.
  void Transform(const VMATRIX4_VERTEX& in, VMATRIX4_VERTEX& out, int addTranslation) const;
  // The same in place. VMatrix4d transforms a float vector in double and
  // rounds once, after the translation is added.
  void Transform(VVertex3f& v, int addTranslation) const;
  void Transform(VVertex3d& v, int addTranslation) const;

  // Inverts in place; returns 0 (singular) when the determinant of the linear
  // part lies strictly between -1e-20 and 1e-20. All 12 elements are written
  // either way, so callers must test the result.
  int Invert();

  // Euler angles in radians, order V_EULER_ZXYs; translation unchanged.
  void SetEulerAngles(VVertex3d angles);
  void SetEulerAngles(VVertex3f angles);
  void GetEulerAngles(VVertex3d& angles) const;
  void GetEulerAngles(VVertex3f& angles) const;
  // The stretch of the affine decomposition (VAffineParts): the factors k
  // and, as Euler angles in radians (order of GetEulerAngles), the rotation
  // of the stretch axes. The setters rebuild the matrix with the new factors
  // or axes; the rotation, the sign of the determinant and the translation stay.
  void GetScale(VVertex3f& k) const;
  void SetScale(const VVertex3f& k);
  void GetScaleRot(VVertex3f& angles) const;
  void SetScaleRot(const VVertex3f& angles);
  // Euler angles for any order; only the linear part is written or read.
  void SetAngles(double a0, double a1, double a2, eEULERTYPES order);
  void GetAngles(double angles[3], eEULERTYPES order) const;

  // The linear part in the engine's and in the Max convention (rows turned
  // from editor to Max axes). The Max matrix gets a zero translation row.
  void GetEngineMatrix(VMatrixEngine3& out) const;
  void GetMaxMatrix(VMatrixMax4& out) const;

  // Does nothing.
  void dumpInfo() const {}

  VMATRIX4_SCALAR m[12];
};

#undef VMATRIX4_CLASS
#undef VMATRIX4_SCALAR
#undef VMATRIX4_VERTEX
