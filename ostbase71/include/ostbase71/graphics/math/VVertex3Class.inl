// The class VVertex3f and VVertex3d share, written once for both. Included
// only by VVertex3f.h and VVertex3d.h, each after naming its types:
//   VVERTEX3_CLASS         the class being declared
//   VVERTEX3_SCALAR        its component type
//   VVERTEX3_OTHER         the vector of the other precision
//   VVERTEX3_OTHER_SCALAR  that vector's component type
// The names are removed again at the end, so callers see two plain classes.

class OSTBASE_API VVERTEX3_CLASS {
 public:
  VVERTEX3_CLASS() : x(0), y(0), z(0) {}
  VVERTEX3_CLASS(int ix, int iy, int iz);
  VVERTEX3_CLASS(VVERTEX3_SCALAR ax, VVERTEX3_SCALAR ay, VVERTEX3_SCALAR az)
      : x(ax), y(ay), z(az) {}
  // Converted to this vector's precision (for VVertex3f: rounded to float).
  VVERTEX3_CLASS(VVERTEX3_OTHER_SCALAR ax, VVERTEX3_OTHER_SCALAR ay, VVERTEX3_OTHER_SCALAR az);
  VVERTEX3_CLASS(const VVERTEX3_OTHER& v);
  VVERTEX3_CLASS(const VVERTEX3_CLASS& v) : x(v.x), y(v.y), z(v.z) {}

  void SetValue(VVERTEX3_SCALAR ax, VVERTEX3_SCALAR ay, VVERTEX3_SCALAR az);
  void SetValue(const VVERTEX3_CLASS& v);
  void SetValue(const VVERTEX3_OTHER& v);
  void operator=(const VVERTEX3_CLASS& v);

  void Zero();
  // 1 when every component lies in [-0.0001, +0.0001].
  int IsZero() const;

  // 0 = x, 1 = y, 2 = z; no range test.
  VVERTEX3_SCALAR& operator[](int i) { return (&x)[i]; }
  VVERTEX3_SCALAR operator[](int i) const { return (&x)[i]; }
  // The address of x, for callers that take three consecutive components.
  operator VVERTEX3_SCALAR*() { return &x; }

  VVERTEX3_SCALAR Length() const;
  VVERTEX3_SCALAR GetLength() const { return Length(); }
  // Scales to unit length and returns the length it had; the zero vector
  // stays zero and gives 0.
  VVERTEX3_SCALAR Normalize();

  // The dot product with the other precision is computed in double and
  // converted to this vector's type.
  VVERTEX3_SCALAR Dot(const VVERTEX3_CLASS& v) const;
  VVERTEX3_SCALAR Dot(const VVERTEX3_OTHER& v) const;
  VVERTEX3_SCALAR operator*(const VVERTEX3_CLASS& v) const { return Dot(v); }
  // this = this x v.
  void Cross(const VVERTEX3_CLASS& v);
  // Orthogonalises a float vector against this one: v = v - (this . v) * this,
  // then normalised. This vector is used as it is, so the result is
  // orthogonal only when it has unit length.
  void MakeOrthogonal(VVertex3f& v) const;

  void operator+=(const VVERTEX3_CLASS& v);
  void operator-=(const VVERTEX3_CLASS& v);
  VVERTEX3_CLASS operator+(const VVERTEX3_CLASS& v) const;
  VVERTEX3_CLASS operator-(const VVERTEX3_CLASS& v) const;
  VVERTEX3_CLASS operator-() const;
  VVERTEX3_CLASS operator*(VVERTEX3_SCALAR s) const;
  VVERTEX3_CLASS& operator*=(VVERTEX3_SCALAR s);
  // Multiplies by 1/s; s = 0 is not tested.
  VVERTEX3_CLASS operator/(VVERTEX3_SCALAR s) const;
  VVERTEX3_CLASS& operator/=(VVERTEX3_SCALAR s);

  // 1 when each component differs by strictly less than eps.
  int IsEqual(const VVERTEX3_CLASS& v, VVERTEX3_SCALAR eps) const;
  // IsEqual with the single-precision tolerance 0.05f (widened to double for
  // VVertex3d, so both vector classes compare alike).
  int operator==(const VVERTEX3_CLASS& v) const;

  void EditorToMax();
  void EditorToEngine() { EditorToMax(); }
  void MaxToEditor();
  void EngineToEditor() { MaxToEditor(); }
  // Max and engine axes are the same: these leave the vector unchanged.
  void EngineToMax() {}
  void MaxToEngine() {}

  // 1 when the signed distance n . p - d from the plane lies strictly
  // between -1/64 and +1/64 (in double precision).
  int IsOnPlane(const VPlane& plane) const;

  // The axis direction with the largest dot product; a tie goes to the later
  // direction, so the zero vector gives VDIR_NEGZ.
  VDIRECTION GetDirection() const;

  VVERTEX3_SCALAR x, y, z;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VVERTEX3_CLASS& v);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VVERTEX3_CLASS* v);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VVERTEX3_CLASS& v);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VVERTEX3_CLASS* v);
};

OSTBASE_API VVERTEX3_SCALAR Dot(const VVERTEX3_CLASS& a, const VVERTEX3_CLASS& b);
OSTBASE_API VVERTEX3_CLASS Cross(const VVERTEX3_CLASS& a, const VVERTEX3_CLASS& b);
OSTBASE_API VVERTEX3_CLASS operator*(VVERTEX3_SCALAR s, VVERTEX3_CLASS v);

// All four write x, y, z when the archive is saving and read them otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VVERTEX3_CLASS& v);
OSTBASE_API VArchive& operator<<(VArchive& ar, VVERTEX3_CLASS* v);
OSTBASE_API VArchive& operator>>(VArchive& ar, VVERTEX3_CLASS& v);
OSTBASE_API VArchive& operator>>(VArchive& ar, VVERTEX3_CLASS* v);

#undef VVERTEX3_CLASS
#undef VVERTEX3_SCALAR
#undef VVERTEX3_OTHER
#undef VVERTEX3_OTHER_SCALAR
