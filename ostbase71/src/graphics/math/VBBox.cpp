#include "ostbase71/graphics/math/VBBox.h"

#include "graphics/math/VBBoxOps.h"
#include "ostbase71/graphics/math/VPolygon.h"

VBBox& VBBox::operator=(const VBBox& other) {
  vMin = other.vMin;
  vMax = other.vMax;
  return *this;
}

void VBBox::Reset() {
  vbbox::Reset(*this);
}

void VBBox::Set(const VVertex3d& min, const VVertex3d& max) {
  vMin = min;
  vMax = max;
}

void VBBox::Set(double minX, double minY, double minZ, double maxX, double maxY, double maxZ) {
  vMin.SetValue(minX, minY, minZ);
  vMax.SetValue(maxX, maxY, maxZ);
}

void VBBox::Add(double x, double y, double z) {
  vbbox::AddPoint(*this, x, y, z);
}

void VBBox::Add(const VVertex3d& v) {
  vbbox::AddPoint(*this, v.x, v.y, v.z);
}

void VBBox::Add(const VVertex3d* points, int count) {
  if (!points) return;
  for (int i = 0; i < count; ++i) Add(points[i]);
}

void VBBox::Add(const VBBox& other) {
  vbbox::AddBox(*this, other);
}

void VBBox::Add(const VBBox& other, const VMatrix4d& m) {
  vbbox::AddTransformed(*this, other, m);
}

void VBBox::Add(const VPolygon& polygon) {
  const VVertex3d* vertices = polygon.GetVertices();
  for (int i = 0; i < polygon.GetVertexCount(); ++i) Add(vertices[i]);
}

void VBBox::GetCenter(VVertex3d& center) const {
  center = (vMin + vMax) / 2.0;
}

double VBBox::GetRadius() const {
  return vbbox::GetRadius(*this);
}

int VBBox::IsEmpty() const {
  return vbbox::IsEmpty(*this);
}

void VBBox::GetBounds(VVertex3d& min, VVertex3d& max) const {
  min = vMin;
  max = vMax;
}

void VBBox::GetBounds(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                      double& maxZ) const {
  minX = vMin.x;
  minY = vMin.y;
  minZ = vMin.z;
  maxX = vMax.x;
  maxY = vMax.y;
  maxZ = vMax.z;
}

void VBBox::Expand(float d) {
  vbbox::Expand(*this, d);
}

int VBBox::Touches(const VBBox& other) const {
  return vbbox::Touches(*this, other);
}

int VBBox::Contains(const VBBox& other) const {
  return vbbox::Touches(*this, other);
}

int VBBox::PointInBox(const VVertex3d& p) const {
  return vbbox::PointInBox(*this, p);
}

void VBBox::Clamp(VVertex3d& p) const {
  vbbox::Clamp(*this, p);
}

float VBBox::MinDist(const VVertex3d& p) const {
  return vbbox::MinDist(*this, p);
}

float VBBox::MinDist(const VBBox& other) const {
  return vbbox::MinDist(*this, other);
}

void VBBox::MakeCubic() {
  vbbox::MakeCubic(*this);
}

void VBBox::GetCorners(VVertex3d corners[8]) const {
  vbbox::GetCorners(*this, corners);
}

int VBBox::Intersect(const VVertex3d& origin, const VVertex3d& direction, double maxDist,
                     double* outT, VVertex3d* outPoint) const {
  return vbbox::Intersect(*this, origin, direction, maxDist, outT, outPoint);
}

void VBBox::SerializeX(VArchive& ar) {
  vbbox::Serialize(ar, *this);
}

VArchive& operator<<(VArchive& ar, VBBox& box) {
  box.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VBBox* box) {
  box->SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VBBox& box) {
  box.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VBBox* box) {
  box->SerializeX(ar);
  return ar;
}
