#include "ostbase71/graphics/math/VBBoxf.h"

#include "graphics/math/VBBoxOps.h"

VBBoxf& VBBoxf::operator=(const VBBoxf& other) {
  vMin = other.vMin;
  vMax = other.vMax;
  return *this;
}

void VBBoxf::Reset() {
  vbbox::Reset(*this);
}

void VBBoxf::Set(const VVertex3f& min, const VVertex3f& max) {
  vMin = min;
  vMax = max;
}

void VBBoxf::Set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
  vMin.SetValue(minX, minY, minZ);
  vMax.SetValue(maxX, maxY, maxZ);
}

void VBBoxf::Add(float x, float y, float z) {
  vbbox::AddPoint(*this, x, y, z);
}

void VBBoxf::Add(const VVertex3f& v) {
  vbbox::AddPoint(*this, v.x, v.y, v.z);
}

void VBBoxf::Add(const VVertex3f* points, int count) {
  if (!points) return;
  for (int i = 0; i < count; ++i) Add(points[i]);
}

void VBBoxf::Add(const VBBoxf& other) {
  vbbox::AddBox(*this, other);
}

void VBBoxf::Add(const VBBoxf& other, const VMatrix4d& m) {
  vbbox::AddTransformed(*this, other, m);
}

void VBBoxf::GetCenter(VVertex3f& center) const {
  center = (vMin + vMax) / 2.0f;
}

float VBBoxf::GetRadius() const {
  return vbbox::GetRadius(*this);
}

int VBBoxf::IsEmpty() const {
  return vbbox::IsEmpty(*this);
}

void VBBoxf::GetBounds(VVertex3f& min, VVertex3f& max) const {
  min = vMin;
  max = vMax;
}

void VBBoxf::GetBounds(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                       float& maxZ) const {
  minX = vMin.x;
  minY = vMin.y;
  minZ = vMin.z;
  maxX = vMax.x;
  maxY = vMax.y;
  maxZ = vMax.z;
}

void VBBoxf::Expand(float d) {
  vbbox::Expand(*this, d);
}

int VBBoxf::Touches(const VBBoxf& other) const {
  return vbbox::Touches(*this, other);
}

int VBBoxf::Contains(const VBBoxf& other) const {
  return vbbox::Touches(*this, other);
}

int VBBoxf::PointInBox(const VVertex3f& p) const {
  return vbbox::PointInBox(*this, p);
}

void VBBoxf::Clamp(VVertex3f& p) const {
  vbbox::Clamp(*this, p);
}

float VBBoxf::MinDist(const VVertex3f& p) const {
  return vbbox::MinDist(*this, p);
}

float VBBoxf::MinDist(const VBBoxf& other) const {
  return vbbox::MinDist(*this, other);
}

void VBBoxf::MakeCubic() {
  vbbox::MakeCubic(*this);
}

void VBBoxf::GetCorners(VVertex3f corners[8]) const {
  vbbox::GetCorners(*this, corners);
}

int VBBoxf::Intersect(const VVertex3f& origin, const VVertex3f& direction, float maxDist,
                      float* outT, VVertex3f* outPoint) const {
  double t = 0.0;
  VVertex3d point;
  if (!vbbox::Intersect(*this, VVertex3d(origin), VVertex3d(direction), maxDist, &t, &point))
    return 0;
  if (outT) *outT = static_cast<float>(t);
  if (outPoint) *outPoint = VVertex3f(point);
  return 1;
}

void VBBoxf::SerializeX(VArchive& ar) {
  vbbox::Serialize(ar, *this);
}

VArchive& operator<<(VArchive& ar, VBBoxf& box) {
  box.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VBBoxf* box) {
  box->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VBBoxf& box) {
  box.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VBBoxf* box) {
  box->SerializeX(ar);
  return ar;
}
