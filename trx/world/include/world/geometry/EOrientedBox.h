// EOrientedBox: a box with half extents, a centre and a rotation whose
// columns are the box's axes (world = centre + rotation x local), with the
// axis-aligned bounds of its corners and two radii cached. After the
// constructor and every setter but SetTransformFast the bounds and radii
// match the box.
//
// Overlap is the separating-axis test: the bounding spheres first, then the
// three axes of each box and the nine cross products, strict comparisons and
// no tolerance, so parallel axes never separate. No query allocates.
//
// Map files hold the 88-byte form (extents, centre, rotation, bounds,
// radius); save games the same values through the serializer. Both readers
// recompute radius2D.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class BLFile;
class ESerializer;

class EOrientedBox {
 public:
  // Every field zero, the rotation too.
  EOrientedBox();
  EOrientedBox(const OstVector_cl& halfExtents, const OstVector_cl& centre,
               const OstMatrix3x3_cl& rotation);
  EOrientedBox(const EOrientedBox& other) = default;
  EOrientedBox& operator=(const EOrientedBox& other);
  virtual ~EOrientedBox() = default;

  virtual bool SerializeTo(ESerializer& serializer);
  virtual bool SerializeFrom(ESerializer& serializer);
  // False when the record is cut short.
  virtual bool Read(BLFile& file);
  virtual bool Write(BLFile& file);

  void SetPosition(const OstVector_cl& centre);
  void SetRotation(const OstMatrix3x3_cl& rotation);
  void SetTransform(const OstVector_cl& centre, const OstMatrix3x3_cl& rotation);
  // Centre and rotation written straight in, the cached bounds left as they
  // were (the radii do not depend on the pose): for trial placements that
  // only test overlaps, which read centre, rotation, extents and radii.
  void SetTransformFast(const OstVector_cl& centre, const OstMatrix3x3_cl& rotation);
  void SetExtents(const OstVector_cl& halfExtents);
  // Bounds over the eight corners.
  void UpdateBounds();

  bool Intersects(const EOrientedBox& other) const;
  // Within 0.0001 of every face.
  bool IsPointInside(const OstVector_cl& p) const;
  // The same on axes 0 and 1 (height ignored).
  bool IsPointInside2D(const OstVector_cl& p) const;
  // On one face within 0.01.
  bool IsPointOnSurface(const OstVector_cl& p) const;
  // 0 inside; else the distance to the box.
  float GetDistance(const OstVector_cl& p) const;
  // p minus the closest point of the box, in world orientation; zero inside.
  OstVector_cl GetOutsideOffset(const OstVector_cl& p) const;
  // The twelve edges as engine debug lines of width 1.
  void Draw(uint8_t r, uint8_t g, uint8_t b) const;

  const OstVector_cl& GetExtents() const { return m_halfExtents; }
  const OstVector_cl& GetPosition() const { return m_centre; }
  const OstMatrix3x3_cl& GetRotation() const { return m_rotation; }
  const OstVector_cl& GetBoundsMin() const { return m_boundsMin; }
  const OstVector_cl& GetBoundsMax() const { return m_boundsMax; }
  float GetRadius() const { return m_radius; }
  float GetRadius2D() const { return m_radius2D; }
  // The box's axis i (a column of the rotation).
  OstVector_cl GetAxis(int i) const;

 private:
  void UpdateRadii();
  // d · axis_i for the three axes.
  void ToLocal(const OstVector_cl& p, float local[3]) const;
  void GetCorners(OstVector_cl corners[8]) const;

  OstVector_cl m_halfExtents;
  OstVector_cl m_centre;
  OstMatrix3x3_cl m_rotation;
  OstVector_cl m_boundsMin;
  OstVector_cl m_boundsMax;
  float m_radius = 0.0f;
  float m_radius2D = 0.0f;
};
