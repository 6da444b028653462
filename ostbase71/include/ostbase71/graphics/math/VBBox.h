// VBBox: the double-precision form of VBBoxf, with the same empty box, corner
// numbering and operations.
//
// The empty box has every minimum at +1e8 and every maximum at -1e8; a box is
// empty when minimum > maximum on any axis (a point or a flat box is not).
// Corners are numbered 4*ix + 2*iy + iz, where ix, iy, iz are 0 for the
// minimum and 1 for the maximum of that axis. In an archive a box is its
// minimum corner, then its maximum corner (48 bytes, no tag); the archive
// operators read or write by the archive's direction.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VVertex3d.h"

class VArchive;
class VMatrix4d;
class VPolygon;

class OSTBASE_API VBBox {
 public:
  VBBox() { Reset(); }
  VBBox(const VBBox& other) : vMin(other.vMin), vMax(other.vMax) {}
  VBBox& operator=(const VBBox& other);

  void Reset();
  // Stored as given; the corners are not sorted.
  void Set(const VVertex3d& min, const VVertex3d& max);
  void Set(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);

  // Grows the box to hold the point. Each side of an axis is tested on its
  // own, so a coordinate at or beyond +-1e8 moves only one side of the empty box.
  void Add(double x, double y, double z);
  void Add(const VVertex3d& v);
  // Nothing happens for a null array or count <= 0.
  void Add(const VVertex3d* points, int count);
  void Add(const VBBox& other);
  // Adds the other box's eight corners transformed as points; an empty
  // other box adds nothing.
  void Add(const VBBox& other, const VMatrix4d& m);
  // Adds every vertex of the polygon.
  void Add(const VPolygon& polygon);

  void GetCenter(VVertex3d& center) const;
  // Distance from the origin to the corner farthest from it.
  double GetRadius() const;
  int IsEmpty() const;
  void GetBounds(VVertex3d& min, VVertex3d& max) const;
  void GetBounds(double& minX, double& minY, double& minZ, double& maxX, double& maxY,
                 double& maxZ) const;
  // 0 gives the minimum corner, any other index the maximum corner.
  VVertex3d& operator[](int i) { return i == 0 ? vMin : vMax; }

  // Moves every side outwards by d.
  void Expand(float d);
  // 1 when the boxes overlap on all three axes, touching faces included.
  int Touches(const VBBox& other) const;
  // The same test as Touches: it does not test that other lies inside.
  int Contains(const VBBox& other) const;
  // 1 when the point lies in the box grown by 0.0001 on every side.
  int PointInBox(const VVertex3d& p) const;
  // Moves the point to the nearest point of the box.
  void Clamp(VVertex3d& p) const;
  // 0 when they meet.
  float MinDist(const VVertex3d& p) const;
  float MinDist(const VBBox& other) const;
  // Widens the shorter axes about the centre to the longest extent.
  void MakeCubic();
  void GetCorners(VVertex3d corners[8]) const;

  // Ray origin + t * direction against the six faces: 1 with the smallest
  // t >= 0 whose face point lies in the box, 0 without one or when maxDist is
  // not -1 and smaller than that t. t is in units of direction. A ray from
  // inside reports the face it leaves by. outT and outPoint may be null.
  int Intersect(const VVertex3d& origin, const VVertex3d& direction, double maxDist, double* outT,
                VVertex3d* outPoint) const;

  VVertex3d vMin;
  VVertex3d vMax;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VBBox& box);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VBBox* box);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VBBox& box);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VBBox* box);
};

// All four write the box when the archive is saving and read it otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VBBox& box);
OSTBASE_API VArchive& operator<<(VArchive& ar, VBBox* box);
OSTBASE_API VArchive& operator>>(VArchive& ar, VBBox& box);
OSTBASE_API VArchive& operator>>(VArchive& ar, VBBox* box);
