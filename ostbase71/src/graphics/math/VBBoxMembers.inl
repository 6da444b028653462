// The member functions of VBBoxf and VBBox, written once for both. Each box
// source includes this file once, after naming its types:
//   using Box = VBBox;  using Vertex = VVertex3d;  using Scalar = double;
// The public classes stay two plain classes, so their exported symbols are
// those of ordinary members; the logic itself is in VBBoxOps.h.
#include "graphics/math/VBBoxOps.h"

Box& Box::operator=(const Box& other) {
  vMin = other.vMin;
  vMax = other.vMax;
  return *this;
}

void Box::Reset() {
  vbbox::Reset(*this);
}

void Box::Set(const Vertex& min, const Vertex& max) {
  vMin = min;
  vMax = max;
}

void Box::Set(Scalar minX, Scalar minY, Scalar minZ, Scalar maxX, Scalar maxY, Scalar maxZ) {
  vMin.SetValue(minX, minY, minZ);
  vMax.SetValue(maxX, maxY, maxZ);
}

void Box::Add(Scalar x, Scalar y, Scalar z) {
  vbbox::AddPoint(*this, x, y, z);
}

void Box::Add(const Vertex& v) {
  vbbox::AddPoint(*this, v.x, v.y, v.z);
}

void Box::Add(const Vertex* points, int count) {
  if (!points) return;
  for (int i = 0; i < count; ++i) Add(points[i]);
}

void Box::Add(const Box& other) {
  vbbox::AddBox(*this, other);
}

void Box::Add(const Box& other, const VMatrix4d& m) {
  vbbox::AddTransformed(*this, other, m);
}

void Box::GetCenter(Vertex& center) const {
  center = (vMin + vMax) / Scalar(2);
}

Scalar Box::GetRadius() const {
  return vbbox::GetRadius(*this);
}

int Box::IsEmpty() const {
  return vbbox::IsEmpty(*this);
}

void Box::GetBounds(Vertex& min, Vertex& max) const {
  min = vMin;
  max = vMax;
}

void Box::GetBounds(Scalar& minX, Scalar& minY, Scalar& minZ, Scalar& maxX, Scalar& maxY,
                    Scalar& maxZ) const {
  minX = vMin.x;
  minY = vMin.y;
  minZ = vMin.z;
  maxX = vMax.x;
  maxY = vMax.y;
  maxZ = vMax.z;
}

void Box::Expand(float d) {
  vbbox::Expand(*this, d);
}

int Box::Touches(const Box& other) const {
  return vbbox::Touches(*this, other);
}

int Box::Contains(const Box& other) const {
  return vbbox::Touches(*this, other);
}

int Box::PointInBox(const Vertex& p) const {
  return vbbox::PointInBox(*this, p);
}

void Box::Clamp(Vertex& p) const {
  vbbox::Clamp(*this, p);
}

float Box::MinDist(const Vertex& p) const {
  return vbbox::MinDist(*this, p);
}

float Box::MinDist(const Box& other) const {
  return vbbox::MinDist(*this, other);
}

void Box::MakeCubic() {
  vbbox::MakeCubic(*this);
}

void Box::GetCorners(Vertex corners[8]) const {
  vbbox::GetCorners(*this, corners);
}

// The ray test runs in double for both boxes; t and the hit point are
// converted to the box's types only on a hit.
int Box::Intersect(const Vertex& origin, const Vertex& direction, Scalar maxDist, Scalar* outT,
                   Vertex* outPoint) const {
  double t = 0.0;
  VVertex3d point;
  if (!vbbox::Intersect(*this, VVertex3d(origin), VVertex3d(direction), maxDist, &t, &point))
    return 0;
  if (outT) *outT = static_cast<Scalar>(t);
  if (outPoint) *outPoint = Vertex(point);
  return 1;
}

void Box::SerializeX(VArchive& ar) {
  vbbox::Serialize(ar, *this);
}

VArchive& operator<<(VArchive& ar, Box& box) {
  box.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, Box* box) {
  box->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, Box& box) {
  box.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, Box* box) {
  box->SerializeX(ar);
  return ar;
}
