// VBBoxf: an axis-aligned box of two single-precision corners, the minimum
// and the maximum, and nothing else.
//
// The empty box has every minimum at +1e8 and every maximum at -1e8; a box is
// empty when minimum > maximum on any axis (a point or a flat box is not).
// Corners are numbered 4*ix + 2*iy + iz, where ix, iy, iz are 0 for the
// minimum and 1 for the maximum of that axis. In an archive a box is its
// minimum corner, then its maximum corner (24 bytes, no tag); the archive
// operators read or write by the archive's direction.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/math/VVertex3f.h"

class VArchive;
class VMatrix4d;

class OSTBASE_API VBBoxf {
 public:
  VBBoxf() { Reset(); }
  VBBoxf(const VBBoxf& other) : vMin(other.vMin), vMax(other.vMax) {}
  VBBoxf& operator=(const VBBoxf& other);

  void Reset();
  // Stored as given; the corners are not sorted.
  void Set(const VVertex3f& min, const VVertex3f& max);
  void Set(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);

  // Grows the box to hold the point. Each side of an axis is tested on its
  // own, so a coordinate at or beyond +-1e8 moves only one side of the empty box.
  void Add(float x, float y, float z);
  void Add(const VVertex3f& v);
  // Nothing happens for a null array or count <= 0.
  void Add(const VVertex3f* points, int count);
  void Add(const VBBoxf& other);
  // Adds the other box's eight corners transformed as points; an empty
  // other box adds nothing.
  void Add(const VBBoxf& other, const VMatrix4d& m);

  void GetCenter(VVertex3f& center) const;
  // Distance from the origin to the corner farthest from it.
  float GetRadius() const;
  int IsEmpty() const;
  void GetBounds(VVertex3f& min, VVertex3f& max) const;
  void GetBounds(float& minX, float& minY, float& minZ, float& maxX, float& maxY,
                 float& maxZ) const;
  // 0 gives the minimum corner, any other index the maximum corner.
  VVertex3f& operator[](int i) { return i == 0 ? vMin : vMax; }

  // Moves every side outwards by d.
  void Expand(float d);
  // 1 when the boxes overlap on all three axes, touching faces included.
  int Touches(const VBBoxf& other) const;
  // The same test as Touches: it does not test that other lies inside.
  int Contains(const VBBoxf& other) const;
  // 1 when the point lies in the box grown by 0.0001 on every side.
  int PointInBox(const VVertex3f& p) const;
  // Moves the point to the nearest point of the box.
  void Clamp(VVertex3f& p) const;
  // 0 when they meet.
  float MinDist(const VVertex3f& p) const;
  float MinDist(const VBBoxf& other) const;
  // Widens the shorter axes about the centre to the longest extent.
  void MakeCubic();
  void GetCorners(VVertex3f corners[8]) const;

  // Ray origin + t * direction against the six faces: 1 with the smallest
  // t >= 0 whose face point lies in the box, 0 without one or when maxDist is
  // not -1 and smaller than that t. t is in units of direction. A ray from
  // inside reports the face it leaves by. outT and outPoint may be null.
  // Runs in double precision; the hit point is rounded to float for the
  // inside test.
  int Intersect(const VVertex3f& origin, const VVertex3f& direction, float maxDist, float* outT,
                VVertex3f* outPoint) const;

  VVertex3f vMin;
  VVertex3f vMax;

 protected:
  void SerializeX(VArchive& ar);

  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VBBoxf& box);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VBBoxf* box);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VBBoxf& box);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VBBoxf* box);
};

// All four write the box when the archive is saving and read it otherwise.
OSTBASE_API VArchive& operator<<(VArchive& ar, VBBoxf& box);
OSTBASE_API VArchive& operator<<(VArchive& ar, VBBoxf* box);
OSTBASE_API VArchive& operator>>(VArchive& ar, VBBoxf& box);
OSTBASE_API VArchive& operator>>(VArchive& ar, VBBoxf* box);
