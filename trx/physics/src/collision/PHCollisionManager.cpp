/*
 * Finds contacts between boxes, spheres, cylinders or capsules and triangle meshes, and traces
 * segments against meshes and objects. CollideGeom picks a routine by geometry class; the routine
 * gathers nearby triangles for each info, filters them by surface class, tests them and files
 * records through WriteContact. Meshes of an owner are queried in the owner's frame, while
 * contacts are written in world space. The current geometry, the ray filter and the gathered lists
 * are members shared by these steps, so two calls must not overlap on one manager.
 */
#include "physics/collision/PHCollisionManager.h"

#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHObject.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/PHVars.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTriMesh.h"

#include <cmath>

namespace {

// The mesh frame of an info: an owner's mesh lies in the owner's frame.
const PHMeshPlacement* PlacementOf(const PHCollisionInfo& info) {
  // Null stands for a mesh already in world coordinates; ToLocal, ToWorld and BoxToLocal then hand
  // their input back unchanged.
  return info.partnerCollisionObject ? &info.placement : nullptr;
}

// The transpose serves as the inverse, which holds for a pure rotation without scale. With no
// rotation and a placement at (5, 0, 0), the world point (7, 0, 0) becomes (2, 0, 0), and ToWorld
// leads back.
OstVector_cl ToLocal(const PHMeshPlacement* placement, const OstVector_cl& p) {
  if (!placement) return p;
  return placement->rotation.GetTransposed() * (p - placement->position);
}

OstVector_cl ToWorld(const PHMeshPlacement* placement, const OstVector_cl& p) {
  if (!placement) return p;
  return placement->rotation * p + placement->position;
}

// The centre is a point and is moved and turned, while the axes are directions and are only
// turned. The half sizes stay, since a rotation keeps lengths.
PHOrientedBox BoxToLocal(const PHMeshPlacement* placement, const PHOrientedBox& box) {
  if (!placement) return box;
  PHOrientedBox local = box;
  const OstMatrix3x3_cl back = placement->rotation.GetTransposed();
  local.centre = back * (box.centre - placement->position);
  for (int k = 0; k < 3; ++k) local.axes[k] = back * box.axes[k];
  return local;
}

// The two corners describe the box before it is turned; the rotation then acts about its centre.
// Corners (0, 0, 0) and (2, 4, 6) give the centre (1, 2, 3) and half sizes 1, 2 and 3.
PHOrientedBox BoxFromCorners(const OstVector_cl& lo, const OstVector_cl& hi,
                             const OstMatrix3x3_cl& rotation) {
  PHOrientedBox box;
  box.centre = (lo + hi) * 0.5f;
  box.half[0] = (hi.x - lo.x) * 0.5f;
  box.half[1] = (hi.y - lo.y) * 0.5f;
  box.half[2] = (hi.z - lo.z) * 0.5f;
  for (int k = 0; k < 3; ++k) box.axes[k] = rotation.GetColumn(k);
  return box;
}

// Classes 0 and 1 are the ones that make ordinary contacts. The other classes are skipped or get
// their own handling in the callers.
bool IsSolidClass(int surfaceClass) {
  return surfaceClass == 0 || surfaceClass == 1;
}

constexpr int kReportClass = 5;

}  // namespace

PHCollisionManager::PHCollisionManager() {
  // The variable is read once here, so a later change of it does not reach this manager by itself.
  // Its default of 300 gives a friction of 30; LookUpSurface scales the table's friction by the
  // same 0.1.
  m_defaultSurface.friction = ph_defaultfriction.m_floatValue * 0.1f;
  m_defaultSurface.bounce = 0.2f;
  m_defaultSurface.bounceVelocity = 0.1f;
}

// Takes the friction as it is, without the factor of 0.1 used for the console variable and the
// surface table.
void PHCollisionManager::SetDefaultSurface(float friction, float bounce, float bounceVelocity) {
  m_defaultSurface = Surface{friction, bounce, bounceVelocity};
}

void PHCollisionManager::GetDefaultSurface(float& friction, float& bounce,
                                           float& bounceVelocity) const {
  friction = m_defaultSurface.friction;
  bounce = m_defaultSurface.bounce;
  bounceVelocity = m_defaultSurface.bounceVelocity;
}

// Sets the current geometry and body for the length of the call, so that the steps below can
// record surface attributes and step data on them, and clears both at the end. The shape overloads
// can also be called directly; they then run without a current geometry and skip that recording. A
// null geometry or an unknown class leaves outCount as it was.
void PHCollisionManager::CollideGeom(PHCollisionInfo* const* infos, int infoCount, PHGeom* geom,
                                     const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                     PHContact* contacts, int& outCount) {
  if (!geom) return;
  m_currentBody = geom->GetBody();
  m_currentGeom = geom;
  // The fraction is only raised while triangles are tested, so the last call's value has to go
  // first.
  geom->SetStepFraction(0.0f);
  switch (geom->GetClass()) {
    case PHGeom::kBox:
      CollideBox(infos, infoCount, *geom, position, rotation, contacts, outCount);
      break;
    case PHGeom::kSphere:
      CollideSphere(infos, infoCount, *geom, position, rotation, contacts, outCount);
      break;
    case PHGeom::kCylinder:
      CollideCylinder(infos, infoCount, *geom, position, rotation, contacts, outCount);
      break;
    case PHGeom::kCapsule:
      CollideCapsule(infos, infoCount, *geom, position, rotation, contacts, outCount);
      break;
    default:
      break;
  }
  // A rolling shape's rotation is damped by its body's rolling friction.
  if (geom->GetClass() != PHGeom::kBox && outCount > 0 && m_braking && m_currentBody)
    m_braking->ApplyBodyDamping(m_currentBody, 0.0f, m_currentBody->GetRollingFriction());
  m_currentBody = nullptr;
  m_currentGeom = nullptr;
}

// A mesh in kSurfaceClasses mode stores the class itself as its attribute. Otherwise the attribute
// is looked up in the surface table, and without a table each triangle counts as class 0, which is
// solid.
int PHCollisionManager::GetSurfaceClass(const PHTriMesh* mesh, int attribute) const {
  if (mesh && mesh->GetAttributeMode() == PHTriMesh::kSurfaceClasses) return attribute;
  return m_surfaces ? m_surfaces->GetSurfaceClass(attribute) : 0;
}

// The plane is computed from the corners after they are moved to world space, so normal and
// distance belong to the world frame. On false neither out nor plane may be used.
bool PHCollisionManager::GetWorldTriangle(const PHCollisionInfo& info, int triangle,
                                          OstVector_cl out[3], PHPlane& plane) const {
  if (!info.mesh || !info.mesh->GetTriangle(triangle, out)) return false;
  const PHMeshPlacement* placement = PlacementOf(info);
  for (int k = 0; k < 3; ++k) out[k] = ToWorld(placement, out[k]);
  plane = TrianglePlane(out[0], out[1], out[2]);
  return true;
}

// Notes how high a step reaches on the current geometry, as a fraction of the geometry's height.
// With bounds from z 0 to 2 and a step at z 0.5 the fraction is 0.25. The highest step of the call
// is kept.
void PHCollisionManager::RecordStepTriangle(const PHCollisionInfo& info, int triangle) {
  OstVector_cl corners[3];
  PHPlane plane;
  if (!m_currentGeom || !GetWorldTriangle(info, triangle, corners, plane)) return;
  const float stepPlane[4] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
  m_currentGeom->SetStepPlane(stepPlane);
  // Tops tilted by more than about 26 degrees do not raise the fraction. The plane above has been
  // stored by then, whatever the tilt.
  if (!(plane.normal.z > 0.9f)) return;
  OstVector_cl lo, hi;
  m_currentGeom->GetBounds(lo, hi);
  const float height = hi.z - lo.z;
  // A flat geometry has no height to divide: it stands on no step.
  const float fraction = height < 0.0001f ? 0.0f : (corners[0].z - lo.z) / height;
  if (fraction > m_currentGeom->GetStepFraction()) m_currentGeom->SetStepFraction(fraction);
}

// Decides whether a point lies inside an owner's mesh when no triangle was found near it. One ray
// runs from the point to a spot just behind triangle 0. The point counts as inside when this ray
// meets nothing, or when a second ray from the hit back to the point meets the mesh.
bool PHCollisionManager::IsInsideMesh(const PHCollisionInfo& info, const OstVector_cl& point) {
  const PHObject* owner = info.partnerCollisionObject;
  PHTriMesh* mesh = info.mesh;
  if (!owner || !mesh || mesh->GetTriangleCount() < 1) return false;
  const bool sensor = (owner->GetCollisionMode() & PHCollision::kNoResponse) != 0;
  // The rays are spent on owners without contact response and on meshes with step triangles. For
  // any other mesh the answer is false without a test.
  if (!sensor && !mesh->HoldsStepTriangles()) return false;
  OstVector_cl corners[3];
  PHPlane plane;
  GetWorldTriangle(info, 0, corners, plane);
  // The target is the triangle's middle pushed 0.1 behind its plane, so that the ray passes
  // through the surface instead of ending on it. A middle of (1, 1, 0) with the normal along +z
  // gives about (1, 1, -0.1).
  const OstVector_cl target =
      (corners[0] + corners[1] + corners[2]) * 0.33333f - plane.normal * 0.1f;
  bool skip2, skip1, accept7;
  GetRayFilter(skip2, skip1, accept7);
  // With the three flags off FilterRayFace lets each class pass, so the whole mesh takes part. The
  // caller's filter is put back after the rays.
  SetRayFilter(false, false, false);
  PHTraceTriangle hitTriangle;
  OstVector_cl hit;
  float distance = 0.0f;
  int attribute = -1;
  bool inside = true;
  if (RayCastMesh(point, target, mesh, PlacementOf(info), hitTriangle, hit, distance, attribute))
    inside =
        RayCastMesh(hit, point, mesh, PlacementOf(info), hitTriangle, hit, distance, attribute);
  SetRayFilter(skip2, skip1, accept7);
  // A centre inside a step mesh is treated as a step of the geometry's full height.
  if (inside && mesh->HoldsStepTriangles() && m_currentGeom) m_currentGeom->SetStepFraction(1.0f);
  return inside;
}

// Compares positions and not normals, so a corner shared by neighbouring triangles yields one
// contact. The first triangle to report the point wins.
bool PHCollisionManager::IsDuplicateContact(const PHContact* contacts, int count,
                                            const OstVector_cl& point) {
  for (int i = 0; i < count; ++i)
    if (VectorsWithin(contacts[i].point, point, kPHPointTolerance)) return true;
  return false;
}

void PHCollisionManager::SetRayFilter(bool skipClass2, bool skipClass1, bool acceptClass7) {
  m_skipClass2 = skipClass2;
  m_skipClass1 = skipClass1;
  m_acceptClass7 = acceptClass7;
}

void PHCollisionManager::GetRayFilter(bool& skipClass2, bool& skipClass1,
                                      bool& acceptClass7) const {
  skipClass2 = m_skipClass2;
  skipClass1 = m_skipClass1;
  acceptClass7 = m_acceptClass7;
}

// Decides per triangle whether a ray may hit it. A mesh without attributes and a negative class
// pass. Either skip flag also drops the classes from 3 up: with skipClass1 alone, classes 0 and 2
// pass while 1 and 3 and above do not.
bool PHCollisionManager::FilterRayFace(int triangle) const {
  const int attribute = m_rayMesh ? m_rayMesh->GetTriangleAttribute(triangle) : -1;
  if (m_rayMesh && !m_rayMesh->HasAttributes()) return true;
  const int surfaceClass = GetSurfaceClass(m_rayMesh, attribute);
  if (surfaceClass <= -1) return true;
  // Has to stand before the skip tests, which would otherwise drop class 7 as one of the classes
  // from 3 up.
  if (m_acceptClass7 && surfaceClass == 7) return true;
  if (m_skipClass1 && (surfaceClass == 1 || surfaceClass >= 3)) return false;
  if (m_skipClass2 && (surfaceClass == 2 || surfaceClass >= 3)) return false;
  return true;
}

// Finds the nearest triangle crossed by the segment. The distance is squared and measured in world
// space. The attribute is -1 on a miss and for a mesh without attributes. Callback meshes are
// refused here; TraceCallbackMesh handles those.
bool PHCollisionManager::RayCastMesh(const OstVector_cl& from, const OstVector_cl& to,
                                     PHTriMesh* mesh, const PHMeshPlacement* placement,
                                     PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                                     float& outDistance, int& outAttribute) {
  outAttribute = -1;
  if (!mesh || mesh->IsCallbackMesh()) return false;
  // FilterRayFace reads the mesh from this member, so it is set for the query and cleared right
  // after it.
  m_rayMesh = mesh;
  const OstVector_cl p0 = ToLocal(placement, from), p1 = ToLocal(placement, to);
  PHMeshTree::Of(*mesh).QuerySegment(
      p0, p1, true,
      [](void* user, int triangle) {
        return static_cast<const PHCollisionManager*>(user)->FilterRayFace(triangle);
      },
      this, m_rayFaces);
  m_rayMesh = nullptr;
  // The closest crossing; ascending order makes the lower index win a tie.
  int best = -1;
  float bestT = 0.0f;
  const OstVector_cl d = p1 - p0;
  for (const int triangle : m_rayFaces) {
    OstVector_cl corners[3];
    mesh->GetTriangle(triangle, corners);
    const PHPlane plane = TrianglePlane(corners[0], corners[1], corners[2]);
    const float u = plane.normal.Dot(d);
    // A segment parallel to the plane has no single crossing, and the division below would be by
    // zero.
    if (u == 0.0f) continue;
    // Gives the share of the way at which the plane is reached: for the plane z = 0 and a segment
    // from z 2 to z -2, u is -4 and t is 0.5.
    const float t = -(plane.normal.Dot(p0) + plane.d) / u;
    if (best < 0 || t < bestT) {
      best = triangle;
      bestT = t;
    }
  }
  m_rayHits = 0;
  if (best < 0) return false;
  OstVector_cl corners[3];
  mesh->GetTriangle(best, corners);
  for (int k = 0; k < 3; ++k) outTriangle.corners[k] = ToWorld(placement, corners[k]);
  outTriangle.plane =
      TrianglePlane(outTriangle.corners[0], outTriangle.corners[1], outTriangle.corners[2]);
  // The share t is the same in both frames, since the placement only turns and moves. The world
  // ends can therefore be used directly: from x 0 to x 10 with t 0.3 the hit is at x 3 and
  // outDistance is 9.
  outHit = from + (to - from) * bestT;
  const OstVector_cl gap = outHit - from;
  outDistance = gap.Dot(gap);
  if (mesh->HasAttributes()) outAttribute = mesh->GetTriangleAttribute(best);
  return true;
}

// Traces against a mesh that delivers its triangles on request for a region. The corners are used
// as they come, without a placement. Outputs are written when a hit is found and stay untouched
// otherwise; the distance is squared.
bool PHCollisionManager::TraceCallbackMesh(const OstVector_cl& from, const OstVector_cl& to,
                                           PHTriMesh* mesh, const float region[6],
                                           PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                                           float& outDistance) {
  if (!mesh) return false;
  const int* list = nullptr;
  int count = 0;
  mesh->QueryBox(region, list, count, 0, OstVector_cl(), OstVector_cl(), OstMatrix3x3_cl());
  bool found = false;
  for (int k = 0; k < count; ++k) {
    OstVector_cl corners[3];
    if (!mesh->GetTriangle(list[k], corners)) continue;
    const PHPlane plane = TrianglePlane(corners[0], corners[1], corners[2]);
    OstVector_cl hit;
    if (IntersectSegmentTriangle(from, to, corners[0], corners[1], corners[2], plane.normal, hit) ==
        0)
      continue;
    const OstVector_cl gap = hit - from;
    const float distance = gap.Dot(gap);
    // outDistance means something once a hit was found, so found is tested first. Of two equally
    // near triangles the earlier one stays.
    if (found && !(distance < outDistance)) continue;
    found = true;
    outDistance = distance;
    outHit = hit;
    for (int c = 0; c < 3; ++c) outTriangle.corners[c] = corners[c];
    outTriangle.plane = plane;
  }
  return found;
}

// Tests the segment against a turned box and, when the box is met, against the mesh in it. The box
// limits are relative to position + offset, and both ends are taken into the box's frame, where
// the faces line up with the axes. A start inside the box counts as a hit at distance 0. Box and
// mesh distances are squared, and kMissDistance marks a miss.
bool PHCollisionManager::SegmentBox(const OstVector_cl& from, const OstVector_cl& to,
                                    const OstVector_cl& boxMin, const OstVector_cl& boxMax,
                                    const OstVector_cl& offset, const OstVector_cl& position,
                                    const OstMatrix3x3_cl& rotation, PHTriMesh* mesh,
                                    const PHMeshPlacement* placement, bool requireMesh,
                                    PHTraceTriangle& outTriangle, OstVector_cl& outBoxHit,
                                    OstVector_cl& outMeshHit, float& outBoxDistance,
                                    float& outMeshDistance, int& outAttribute) {
  outAttribute = -1;
  const float lo[3] = {boxMin.x, boxMin.y, boxMin.z}, hi[3] = {boxMax.x, boxMax.y, boxMax.z};
  const OstMatrix3x3_cl back = rotation.GetTransposed();
  const OstVector_cl origin = position + offset;
  const OstVector_cl p = back * (from - origin), q = back * (to - origin);
  // The tolerance keeps a point that was computed on a face from being lost to rounding.
  const auto inBox = [&](const OstVector_cl& x) {
    const float c[3] = {x.x, x.y, x.z};
    for (int k = 0; k < 3; ++k)
      if (!(c[k] >= lo[k] - kPHPointTolerance && c[k] <= hi[k] + kPHPointTolerance)) return false;
    return true;
  };
  if (inBox(p)) {
    outBoxDistance = 0.0f;
    outBoxHit = from;
  } else {
    // The six slab planes: faces -x, +x, -y, +y, -z, +z of the box.
    bool found = false;
    for (int face = 0; face < 6; ++face) {
      const int axis = face / 2;
      const float sign = face % 2 ? 1.0f : -1.0f;
      PHPlane slab;
      slab.normal =
          OstVector_cl(axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f);
      // The planes satisfy normal . x + d = 0 with outward normals. A box from -2 to 2 has d = -2
      // on both sides: x - 2 = 0 for the upper face and -x - 2 = 0 for the lower one.
      slab.d = face % 2 ? -hi[axis] : lo[axis];
      OstVector_cl x;
      if (!IntersectSegmentPlane(p, q, slab, x) || !inBox(x)) continue;
      // The distance is taken in the box's frame, which gives the same value as in world space
      // because the change of frame keeps lengths.
      const OstVector_cl gap = x - p;
      const float distance = gap.Dot(gap);
      if (found && !(distance < outBoxDistance)) continue;
      found = true;
      outBoxDistance = distance;
      outBoxHit = rotation * x + origin;
    }
    if (!found) {
      outBoxDistance = outMeshDistance = kMissDistance;
      return false;
    }
  }
  if (!mesh) return true;
  const bool meshHit = RayCastMesh(from, to, mesh, placement, outTriangle, outMeshHit,
                                   outMeshDistance, outAttribute);
  // With requireMesh the box is just a quick test in front of the mesh, so a segment that passes
  // the box but misses the mesh is a miss.
  if (requireMesh && !meshHit) {
    outBoxDistance = outMeshDistance = kMissDistance;
    return false;
  }
  return true;
}

// Same pattern as SegmentBox: the sphere first, then the mesh when there is one, with squared
// distances and kMissDistance for a miss.
bool PHCollisionManager::SegmentSphere(const OstVector_cl& from, const OstVector_cl& to,
                                       float radius, const OstVector_cl& centre, PHTriMesh* mesh,
                                       const PHMeshPlacement* placement, bool requireMesh,
                                       PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                                       OstVector_cl& outMeshHit, float& outDistance,
                                       float& outMeshDistance, int& outAttribute) {
  outAttribute = -1;
  int count = 0;
  OstVector_cl points[2];
  IntersectSegmentSphere(centre, radius, from, to, count, points);
  if (count == 0) {
    outDistance = outMeshDistance = kMissDistance;
    return false;
  }
  const auto squared = [&from](const OstVector_cl& x) { return (x - from).Dot(x - from); };
  int nearest = 0;
  // Of two crossings the one nearer to the start is the entry point.
  if (count == 2 && !(squared(points[0]) < squared(points[1]))) nearest = 1;
  outHit = points[nearest];
  outDistance = squared(outHit);
  if (!mesh) return true;
  const bool meshHit = RayCastMesh(from, to, mesh, placement, outTriangle, outMeshHit,
                                   outMeshDistance, outAttribute);
  if (requireMesh && !meshHit) {
    outDistance = outMeshDistance = kMissDistance;
    return false;
  }
  return true;
}

// Traces against an object's box and its mesh. An object with a mesh is hit when the mesh is hit;
// an object without one is hit on its box, and the box hit is then reported in the mesh outputs.
bool PHCollisionManager::SegmentCollisionObject(const OstVector_cl& from, const OstVector_cl& to,
                                                const PHCollisionObject& object,
                                                PHTraceTriangle& outTriangle,
                                                OstVector_cl& outMeshHit, float& outMeshDistance,
                                                int& outAttribute) {
  outAttribute = -1;
  const OstVector_cl& offset = object.GetEntityOffset();
  PHTriMesh* mesh = object.GetTriMesh();
  PHMeshPlacement placement;
  // An object that supplies no mesh transform has its mesh placed by its own rotation and by its
  // position plus the entity offset.
  if (mesh && !object.GetMeshTransform(placement.rotation, placement.position)) {
    placement.rotation = object.GetRotation();
    placement.position = object.GetPosition() + offset;
  }
  OstVector_cl boxMin, boxMax;
  if (!object.GetSecondBox(boxMin, boxMax)) {
    const OstVector_cl half(object.GetBoxSizeX() * 0.5f, object.GetBoxSizeY() * 0.5f,
                            object.GetBoxSizeZ() * 0.5f);
    boxMin = half * -1.0f;
    boxMax = half;
  }
  OstVector_cl boxHit;
  float boxDistance = kMissDistance;
  // The offset is taken off the limits because SegmentBox adds it to the position. This moves the
  // point the box turns about, but an unrotated box stays where it was: z from -1 to 1 with offset
  // 1 becomes -2 to 0 around a pivot raised by 1.
  if (!SegmentBox(from, to, boxMin - offset, boxMax - offset, offset, object.GetPosition(),
                  object.GetRotation(), mesh, &placement, true, outTriangle, boxHit, outMeshHit,
                  boxDistance, outMeshDistance, outAttribute))
    return false;
  if (!mesh) {
    outMeshDistance = boxDistance;
    outMeshHit = boxHit;
  }
  return true;
}

// Tests the segment against each geometry of each body and keeps the nearest hit, then tries the
// object's mesh if at least one geometry was met. Cylinders and capsules are tested as the boxes
// around them, so a segment can pass near their round sides and still count. With interpolated
// set, the poses between the last two steps are used for the geometries and the mesh alike.
// outGeom is left alone when nothing is met.
bool PHCollisionManager::SegmentPhysicsObject(const OstVector_cl& from, const OstVector_cl& to,
                                              const PHPhysicsObject& object, bool requireMesh,
                                              PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                                              OstVector_cl& outMeshHit, float& outDistance,
                                              float& outMeshDistance, PHGeom*& outGeom,
                                              int& outMeshHitFlag, int& outAttribute,
                                              bool interpolated) {
  outAttribute = -1;
  outMeshHitFlag = 0;
  outDistance = kMissDistance;
  outMeshDistance = kMissDistance;
  int hits = 0;
  for (int b = 0; b < object.GetBodyCount(); ++b) {
    const PHRigidBody* body = object.GetBody(b);
    if (!body) continue;
    for (int g = 0; g < body->GetGeomCount(); ++g) {
      PHGeom* geom = body->GetGeom(g);
      if (!geom) continue;
      OstVector_cl position;
      OstMatrix3x3_cl rotation;
      if (interpolated) {
        const OstMatrix3x3_cl bodyRotation = body->GetInterpolatedRotation();
        rotation = bodyRotation * geom->GetLocalRotation();
        position = bodyRotation * geom->GetLocalPosition() + body->GetInterpolatedPosition();
      } else {
        position = body->GetGeomPosition(g);
        rotation = body->GetGeomRotation(g);
      }
      OstVector_cl half;
      switch (geom->GetClass()) {
        case PHGeom::kBox: {
          float w = 0.0f, h = 0.0f, l = 0.0f;
          static_cast<const PHGeomBox*>(geom)->GetSize(w, h, l);
          half = OstVector_cl(w * 0.5f, h * 0.5f, l * 0.5f);
          break;
        }
        case PHGeom::kCylinder: {
          float r = 0.0f, l = 0.0f;
          static_cast<const PHGeomCylinder*>(geom)->GetSize(r, l);
          half = OstVector_cl(r, r, l * 0.5f);
          break;
        }
        case PHGeom::kCapsule: {
          float r = 0.0f, l = 0.0f;
          static_cast<const PHGeomCapsule*>(geom)->GetSize(r, l);
          // Radius 1 and length 4 give half sizes 1, 1 and 3, because the round ends reach one
          // radius past the straight part. The cylinder above gets 1, 1 and 2.
          half = OstVector_cl(r, r, r + l * 0.5f);
          break;
        }
        case PHGeom::kSphere:
          break;
        default:
          continue;
      }
      PHTraceTriangle triangle;
      OstVector_cl hit, meshHit;
      float distance = 0.0f, meshDistance = 0.0f;
      int attribute = -1;
      bool hitIt = false;
      if (geom->GetClass() == PHGeom::kSphere)
        hitIt = SegmentSphere(from, to, static_cast<const PHGeomSphere*>(geom)->GetRadius(),
                              position, nullptr, nullptr, false, triangle, hit, meshHit, distance,
                              meshDistance, attribute);
      else
        hitIt =
            SegmentBox(from, to, half * -1.0f, half, OstVector_cl(), position, rotation, nullptr,
                       nullptr, false, triangle, hit, meshHit, distance, meshDistance, attribute);
      if (!hitIt) continue;
      ++hits;
      // Box and sphere tests both return squared distances, so the values can be compared across
      // classes.
      if (distance < outDistance) {
        outDistance = distance;
        outHit = hit;
        outGeom = geom;
      }
    }
  }
  PHTriMesh* mesh = object.GetTriMesh();
  if (hits > 0 && mesh) {
    // The mesh lies in the model's frame, placed as the entity is: the
    // reference body's pose, less the turned model offset.
    int reference = 0;
    OstVector_cl referenceOffset;
    object.GetReference(reference, referenceOffset);
    const PHRigidBody* body = object.GetBody(reference);
    // A reference index that names no body falls back to the first one.
    if (!body) body = object.GetBody(0);
    PHMeshPlacement placement;
    placement.rotation = interpolated ? body->GetInterpolatedRotation() : body->GetRotation();
    const OstVector_cl origin =
        interpolated ? body->GetInterpolatedPosition() : body->GetPosition();
    placement.position = origin - placement.rotation * object.GetModelOffset();
    if (RayCastMesh(from, to, mesh, &placement, outTriangle, outMeshHit, outMeshDistance,
                    outAttribute)) {
      outMeshHitFlag = 1;
      // With one body the mesh hit is credited to that body's first geometry, not to the one met
      // nearest.
      if (object.GetBodyCount() == 1 && object.GetBody(0)->GetGeomCount() > 0)
        outGeom = object.GetBody(0)->GetGeom(0);
      return true;
    }
  }
  // Geometry hits without a mesh hit are enough unless the caller insists on the mesh.
  return hits > 0 && !requireMesh;
}

// Collects the triangles near a volume. A callback mesh gets the world bounds and hands out its
// own list; for other meshes the volume is taken to the mesh's frame and the tree fills
// m_gathered. The list then points into m_gathered, so it has to be used up before the next
// gathering.
int PHCollisionManager::GatherTriangles(PHCollisionInfo& info, const QueryVolume& volume,
                                        const int*& list) {
  PHTriMesh& mesh = *info.mesh;
  int count = 0;
  if (mesh.IsCallbackMesh()) {
    const float region[6] = {volume.boundsMin.x, volume.boundsMin.y, volume.boundsMin.z,
                             volume.boundsMax.x, volume.boundsMax.y, volume.boundsMax.z};
    mesh.QueryBox(region, list, count, volume.callbackMode, volume.boundsMin, volume.boundsMax,
                  OstMatrix3x3_cl());
    return count;
  }
  const PHMeshPlacement* placement = PlacementOf(info);
  const PHMeshTree& tree = PHMeshTree::Of(mesh);
  // A positive radius selects the sphere query, which needs nothing but the centre moved to the
  // mesh's frame; the box's axes and half sizes are then not read.
  if (volume.sphereRadius > 0.0f)
    tree.QuerySphere(ToLocal(placement, volume.box.centre), volume.sphereRadius, m_gathered);
  else
    tree.QueryOrientedBox(BoxToLocal(placement, volume.box), m_gathered);
  list = m_gathered.data();
  return static_cast<int>(m_gathered.size());
}

// Gathers the triangles for one info and tells whether they need contact tests. Two cases mark the
// info as touched without a contact: a centre inside a mesh with no triangle nearby, and a partner
// that allows no contact response. The other shapes run similar steps in their own loops, because
// they pass a callback mesh their extents and rotation.
bool PHCollisionManager::BeginInfo(PHCollisionInfo& info, const QueryVolume& volume,
                                   const OstVector_cl& centre, const int*& list, int& count) {
  count = 0;
  list = nullptr;
  if (!info.mesh) return false;
  count = GatherTriangles(info, volume, list);
  if (count == 0) {
    if (IsInsideMesh(info, centre)) MarkTouched(info);
    return false;
  }
  if (!AllowsContactResponse(info.partnerCollisionObject, info.partnerPhysicsObject)) {
    MarkTouched(info);
    return false;
  }
  return true;
}

// Tells whether a triangle makes contacts and fills in its surface. A step triangle is noted on
// the current geometry and makes none. A solid triangle leaves its attribute on the geometry,
// where a later triangle may overwrite it. Without attributes the triangle is solid and keeps the
// default surface.
bool PHCollisionManager::PrepareTriangle(const PHCollisionInfo& info, int triangle,
                                         Surface& surface) {
  surface = m_defaultSurface;
  const PHTriMesh& mesh = *info.mesh;
  if (!mesh.HasAttributes()) return true;
  const int attribute = mesh.GetTriangleAttribute(triangle);
  const int surfaceClass = GetSurfaceClass(&mesh, attribute);
  if (m_currentGeom) {
    if (surfaceClass == PHTriMesh::kStepClass) {
      RecordStepTriangle(info, triangle);
      return false;
    }
    if (!IsSolidClass(surfaceClass)) return false;
    m_currentGeom->SetSurfaceAttribute(attribute);
  } else if (!IsSolidClass(surfaceClass)) {
    return false;
  }
  surface = LookUpSurface(mesh, attribute);
  return true;
}

// Three cases: a mesh without attributes takes the manager's default surface, a missing table
// gives a default-made Surface, and otherwise the table's values are used with the friction scaled
// by 0.1.
PHCollisionManager::Surface PHCollisionManager::LookUpSurface(const PHTriMesh& mesh,
                                                              int attribute) const {
  if (!mesh.HasAttributes()) return m_defaultSurface;
  if (!m_surfaces) return Surface{};
  return Surface{m_surfaces->GetSurfaceFriction(attribute) * 0.1f,
                 m_surfaces->GetSurfaceBounce(attribute),
                 m_surfaces->GetSurfaceBounceVelocity(attribute)};
}

void PHCollisionManager::WalkInfos(PHCollisionInfo* const* infos, int infoCount,
                                   const QueryVolume& volume, const OstVector_cl& centre,
                                   bool markWhenGathered) {
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    const int* list = nullptr;
    int count = 0;
    if (!info || !BeginInfo(*info, volume, centre, list, count)) continue;
    if (markWhenGathered) MarkTouched(*info);
    Surface surface;
    for (int k = 0; k < count; ++k) PrepareTriangle(*info, list[k], surface);
  }
}

namespace {

PHOrientedBox ShapeBox(const OstVector_cl& position, const OstMatrix3x3_cl& rotation, float hx,
                       float hy, float hz) {
  PHOrientedBox box;
  box.centre = position;
  for (int k = 0; k < 3; ++k) box.axes[k] = rotation.GetColumn(k);
  box.half[0] = hx;
  box.half[1] = hy;
  box.half[2] = hz;
  return box;
}

}  // namespace

void PHCollisionManager::CollideBox(PHCollisionInfo* const* infos, int infoCount,
                                    const PHGeom& geom, const OstVector_cl& position,
                                    const OstMatrix3x3_cl& rotation, PHContact* contacts,
                                    int& outCount) {
  float width = 0.0f, height = 0.0f, length = 0.0f;
  static_cast<const PHGeomBox&>(geom).GetSize(width, height, length);
  OstVector_cl lo, hi;
  // The region for callback meshes comes from the bounds the geometry already holds, so they
  // should belong to the same pose as position and rotation.
  geom.GetBounds(lo, hi);
  // The corners come from the placement the caller gives.
  CollideBox(infos, infoCount, position, width, height, length, rotation, nullptr, contacts,
             outCount, lo, hi);
}

namespace {

// CollideBox ends as soon as it has written this many contacts. The triangle limit below it is
// applied while triangles are collected, before any contact is made.
constexpr int kBoxContactCap = 255;
constexpr int kBoxTriangleRoom = 512;
// Lists for each corner the three corners it shares an edge with. The numbering is that of
// kCornerSigns: corner 0 differs from 1, 3 and 4 in one sign each. The two tables have to be
// changed together.
constexpr int kCornerNeighbours[8][3] = {{1, 3, 4}, {0, 2, 5}, {1, 3, 6}, {0, 2, 7},
                                         {0, 5, 7}, {1, 4, 6}, {2, 5, 7}, {3, 4, 6}};
constexpr float kCornerSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                                      {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};

float Axis(const OstVector_cl& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Expects a point in the box's own frame, with the box centred at the origin, and allows
// kPHPointTolerance on each side.
bool InBox(const OstVector_cl& p, const float half[3]) {
  for (int k = 0; k < 3; ++k)
    if (!(Axis(p, k) >= -half[k] - kPHPointTolerance && Axis(p, k) <= half[k] + kPHPointTolerance))
      return false;
  return true;
}

}  // namespace

// Works in two passes. The first collects the usable triangles of all infos into m_boxTriangles,
// with world corners and with corners in the box's frame. The second writes contacts: first for
// box corners that went through a triangle, then for triangle edges that cut into the box. When
// worldCorners is given, the corners must be in the order of kCornerSigns. Sides are full lengths
// and are halved here.
void PHCollisionManager::CollideBox(PHCollisionInfo* const* infos, int infoCount,
                                    const OstVector_cl& position, float width, float height,
                                    float length, const OstMatrix3x3_cl& rotation,
                                    const OstVector_cl* worldCorners, PHContact* contacts,
                                    int& outCount, const OstVector_cl& boundsMin,
                                    const OstVector_cl& boundsMax) {
  outCount = 0;
  const float half[3] = {width * 0.5f, height * 0.5f, length * 0.5f};
  const OstVector_cl halfVector(half[0], half[1], half[2]);
  const OstMatrix3x3_cl back = rotation.GetTransposed();
  QueryVolume volume;
  volume.box.centre = position;
  for (int k = 0; k < 3; ++k) {
    volume.box.axes[k] = rotation.GetColumn(k);
    volume.box.half[k] = half[k];
  }
  // Pass 1: every info's surviving triangles into the list.
  m_boxTriangles.clear();
  m_boxTriangles.reserve(kBoxTriangleRoom);
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    if (!info || !info->mesh) continue;
    PHTriMesh& mesh = *info->mesh;
    const int* list = nullptr;
    int triangles = 0;
    if (mesh.IsCallbackMesh()) {
      const float region[6] = {boundsMin.x, boundsMin.y, boundsMin.z,
                               boundsMax.x, boundsMax.y, boundsMax.z};
      mesh.QueryBox(region, list, triangles, 1, position - halfVector, position + halfVector,
                    rotation);
    } else {
      triangles = GatherTriangles(*info, volume, list);
    }
    if (triangles == 0) {
      if (IsInsideMesh(*info, position)) MarkTouched(*info);
      continue;
    }
    // An info counts as touched once triangles are near the box, before any exact test. Sphere,
    // cylinder and capsule set the mark after a contact was written.
    MarkTouched(*info);
    if (!AllowsContactResponse(info->partnerCollisionObject, info->partnerPhysicsObject)) continue;
    for (int k = 0; k < triangles; ++k) {
      BoxTriangle entry;
      if (!PrepareTriangle(*info, list[k], entry.surface)) continue;
      if (!GetWorldTriangle(*info, list[k], entry.world, entry.plane)) continue;
      // The list stops at its size; what does not fit is counted.
      if (static_cast<int>(m_boxTriangles.size()) >= kBoxTriangleRoom) {
        ++m_droppedTriangles;
        continue;
      }
      // The edge pass works on these corners, for which the box's faces lie at plus and minus the
      // half sizes.
      for (int c = 0; c < 3; ++c) entry.local[c] = back * (entry.world[c] - position);
      entry.infoIndex = i;
      entry.triangle = list[k];
      m_boxTriangles.push_back(entry);
    }
  }
  if (m_boxTriangles.empty()) return;

  // Pass 2. The corners, their inner points and the faces' outward normals.
  OstVector_cl corners[8], inner[8];
  for (int c = 0; c < 8; ++c)
    corners[c] = worldCorners ? worldCorners[c]
                              : rotation * OstVector_cl(kCornerSigns[c][0] * half[0],
                                                        kCornerSigns[c][1] * half[1],
                                                        kCornerSigns[c][2] * half[2]) +
                                    position;
  // Finds for each corner a point on the way into the box, so that the segment between the two
  // shows which triangles the corner has passed through. The direction is the sum of the unit
  // vectors along the corner's three edges.
  for (int c = 0; c < 8; ++c) {
    OstVector_cl direction;
    OstVector_cl neighbours[3];
    for (int k = 0; k < 3; ++k) {
      neighbours[k] = corners[kCornerNeighbours[c][k]];
      OstVector_cl unit;
      if (NormalizeInto(neighbours[k] - corners[c], unit)) direction += unit;
    }
    const PHPlane plane = TrianglePlane(neighbours[0], neighbours[1], neighbours[2]);
    OstVector_cl x;
    inner[c] = corners[c];
    if (IntersectLinePlane(corners[c], corners[c] + direction, plane, x)) {
      const OstVector_cl gap = x - corners[c];
      // The direction is not scaled to length one, so the point lies beyond the plane of the
      // neighbours. In a cube with half size 1, the corner at (-1, -1, -1) has a gap of about
      // 1.155 and its inner point near (0.155, 0.155, 0.155).
      inner[c] = corners[c] + direction * std::sqrt(gap.Dot(gap));
    }
  }
  // The numbering matches the faces in the edge pass: twice the axis, plus one for the positive
  // side. nearestFace indexes this array.
  OstVector_cl faceNormals[6];
  for (int k = 0; k < 3; ++k) {
    faceNormals[k * 2 + 1] = rotation.GetColumn(k);
    faceNormals[k * 2] = rotation.GetColumn(k) * -1.0f;
  }

  int count = 0;
  // Reports whether the contact limit is reached, not whether the contact was stored; the callers
  // then set outCount and leave.
  const auto write = [&](const BoxTriangle& t, const OstVector_cl& point,
                         const OstVector_cl& normal, float depth) {
    WriteContact(contacts, count, t.world, t.plane, t.surface, t.infoIndex, t.triangle, point,
                 normal, depth);
    return count >= kBoxContactCap;
  };

  // Corner pass: the least-penetrated triangle of each corner.
  float bestDepth[8];
  int bestTriangle[8];
  for (int c = 0; c < 8; ++c) {
    bestDepth[c] = 1e38f;
    bestTriangle[c] = -1;
  }
  for (int t = 0; t < static_cast<int>(m_boxTriangles.size()); ++t) {
    const BoxTriangle& tri = m_boxTriangles[t];
    const OstVector_cl& n = tri.plane.normal;
    for (int c = 0; c < 8; ++c) {
      // The signed distance of the corner from the triangle's plane. A corner that is not behind
      // the plane has not gone through it.
      const float s = n.Dot(corners[c]) + tri.plane.d;
      if (!(s < 0.0f)) continue;
      OstVector_cl hit;
      // First condition: the way from the corner into the box crosses the triangle, so the
      // triangle cuts this corner off.
      if (IntersectSegmentTriangle(corners[c], inner[c], tri.world[0], tri.world[1], tri.world[2],
                                   n, hit) <= 0)
        continue;
      // Second condition: the corner must also lie straight behind the triangle. A corner 0.2
      // behind the plane is followed along the normal for 0.2 plus a small tolerance, so that the
      // segment really crosses.
      const OstVector_cl foot = corners[c] + n * (kPHParallelTolerance - s);
      if (IntersectSegmentTriangle(corners[c], foot, tri.world[0], tri.world[1], tri.world[2], n,
                                   hit) <= 0)
        continue;
      // The triangle with the least depth wins, as it needs the shortest push: of depths 0.1 and
      // 0.4 the corner keeps 0.1 and that triangle's normal. A corner gives at most one contact
      // this way.
      if (-s < bestDepth[c]) {
        bestDepth[c] = -s;
        bestTriangle[c] = t;
      }
    }
  }
  for (int c = 0; c < 8; ++c) {
    if (bestTriangle[c] < 0) continue;
    const BoxTriangle& tri = m_boxTriangles[bestTriangle[c]];
    if (write(tri, corners[c], tri.plane.normal, bestDepth[c])) {
      outCount = count;
      return;
    }
  }

  // Edge pass, in the box's frame: triangle edges cutting into the box.
  struct EdgePoint {
    OstVector_cl p;
    int crossFace;  // -1 for an inner point
    int nearestFace;
    float depth;
  };
  // Finds the box face closest to a point, which is the shortest way out. In a box with half sizes
  // of 1 the point (1, 0.8, 0.1) on face 1 is 0.2 from +y and 0.9 from +z, so it gets face 3 and
  // depth 0.2.
  const auto nearest = [&](EdgePoint& point) {
    float best = 1e38f;
    int face = -1;
    for (int k = 0; k < 3; ++k) {
      // The point lies on this face already, and its distance of zero would win each time.
      if (point.crossFace >= 0 && point.crossFace / 2 == k) continue;
      const float c = Axis(point.p, k);
      const float distance = std::fabs(c > 0.0f ? half[k] - c : -half[k] - c);
      if (distance < best) {
        best = distance;
        face = k * 2 + (c < 0.0f ? 0 : 1);
      }
    }
    point.nearestFace = face;
    point.depth = best;
  };
  for (const BoxTriangle& tri : m_boxTriangles) {
    for (int e = 0; e < 3; ++e) {
      const OstVector_cl& a = tri.local[e];
      const OstVector_cl& b = tri.local[(e + 1) % 3];
      EdgePoint points[2];
      int crossings = 0;
      // Two crossings mean that the edge runs through the box, one means that an end lies inside,
      // and none means that the edge is wholly inside or wholly outside.
      for (int face = 0; face < 6 && crossings < 2; ++face) {
        if (crossings == 1 && points[0].crossFace == face) continue;
        PHPlane slab;
        const int axis = face / 2;
        slab.normal = OstVector_cl(axis == 0 ? (face % 2 ? 1.0f : -1.0f) : 0.0f,
                                   axis == 1 ? (face % 2 ? 1.0f : -1.0f) : 0.0f,
                                   axis == 2 ? (face % 2 ? 1.0f : -1.0f) : 0.0f);
        slab.d = -half[axis];
        OstVector_cl x;
        if (IntersectSegmentPlane(a, b, slab, x) && InBox(x, half))
          points[crossings++] = EdgePoint{x, face, -1, 0.0f};
      }
      int pointCount = crossings;
      bool innerPresent = false;
      if (crossings == 1) {
        // The second point is the end that lies inside the box.
        points[1] = EdgePoint{InBox(a, half) ? a : b, -1, -1, 0.0f};
        pointCount = 2;
        innerPresent = true;
      } else if (crossings == 0) {
        // Without crossings one end is enough to tell inside from outside.
        if (!InBox(a, half)) continue;
        points[0] = EdgePoint{a, -1, -1, 0.0f};
        points[1] = EdgePoint{b, -1, -1, 0.0f};
        pointCount = 2;
        innerPresent = true;
      }
      for (int j = 0; j < pointCount; ++j) nearest(points[j]);
      int first = 0;
      // Both points of an edge that ends in the box share the smaller depth and its face, so the
      // two contacts push the same way: depths 0.3 and 0.1 both become 0.1.
      if (innerPresent) {
        const int smaller = points[0].depth < points[1].depth ? 0 : 1;
        for (int j = 0; j < 2; ++j) {
          points[j].depth = points[smaller].depth;
          points[j].nearestFace = points[smaller].nearestFace;
        }
      } else if (points[0].nearestFace != points[1].nearestFace) {
        // The two crossings would push in different directions, so the shallower one is kept and
        // the loop below runs over that one point.
        first = points[0].depth < points[1].depth ? 0 : 1;
        pointCount = first + 1;
      }
      for (int j = first; j < pointCount; ++j) {
        const EdgePoint& point = points[j];
        if (point.nearestFace < 0) continue;
        // An inner point without depth lies on a face and needs no push.
        if (point.crossFace < 0 && !(point.depth > 0.0f)) continue;
        // Turned inward, because the box has to move away from the edge: an edge near the +y face
        // pushes the box towards -y.
        const OstVector_cl normal = faceNormals[point.nearestFace] * -1.0f;
        // When the push would go along the triangle's own normal, the edge adds nothing; the
        // corner pass writes contacts along those normals.
        if (VectorsWithin(normal, tri.plane.normal, kPHPushOutMargin)) continue;
        const OstVector_cl world = rotation * point.p + position;
        // Neighbouring triangles share edges and would otherwise report the same point twice.
        if (IsDuplicateContact(contacts, count, world)) continue;
        if (write(tri, world, normal, point.depth)) {
          outCount = count;
          return;
        }
      }
    }
  }
  outCount = count;
}

// Files one contact record with its surface, triangle and plane. The triangle's corners matter
// beyond the record itself: the cylinder and capsule routines read them back to recognise edges
// that were already handled. source is the triangle's index in its mesh, and infoIndex tells which
// info the mesh came from.
bool PHCollisionManager::WriteContact(PHContact* contacts, int& count,
                                      const OstVector_cl corners[3], const PHPlane& plane,
                                      const Surface& surface, int infoIndex, int triangle,
                                      const OstVector_cl& point, const OstVector_cl& normal,
                                      float depth) {
  // The array must have room for kContactRoom records. What comes after that is counted and
  // dropped, and false tells the caller that nothing was stored.
  if (count >= kContactRoom) {
    ++m_droppedContacts;
    return false;
  }
  PHContact& contact = contacts[count++];
  contact = PHContact();
  contact.friction = surface.friction;
  contact.bounce = surface.bounce;
  contact.bounceVelocity = surface.bounceVelocity;
  for (int k = 0; k < 3; ++k) contact.triangle[k] = corners[k];
  contact.plane[0] = plane.normal.x;
  contact.plane[1] = plane.normal.y;
  contact.plane[2] = plane.normal.z;
  contact.plane[3] = plane.d;
  contact.point = point;
  contact.normal = normal;
  contact.depth = depth;
  contact.source = triangle;
  contact.infoIndex = infoIndex;
  return true;
}

void PHCollisionManager::CollideSphere(PHCollisionInfo* const* infos, int infoCount,
                                       const PHGeom& geom, const OstVector_cl& centre,
                                       const OstMatrix3x3_cl&, PHContact* contacts, int& outCount) {
  OstVector_cl lo, hi;
  geom.GetBounds(lo, hi);
  CollideSphere(infos, infoCount, centre, static_cast<const PHGeomSphere&>(geom).GetRadius(),
                contacts, outCount, lo, hi);
}

// Tests each triangle in a fixed order: vertices inside the sphere, then edges that cut it, then
// the face. A vertex in the sphere settles the triangle, while edges and the face can both add
// contacts. Depth is the radius less the distance to the point that was met.
void PHCollisionManager::CollideSphere(PHCollisionInfo* const* infos, int infoCount,
                                       const OstVector_cl& centre, float radius,
                                       PHContact* contacts, int& outCount,
                                       const OstVector_cl& boundsMin,
                                       const OstVector_cl& boundsMax) {
  outCount = 0;
  if (infoCount < 1) return;
  QueryVolume volume;
  volume.box.centre = centre;
  volume.sphereRadius = radius;
  volume.callbackMode = 0;
  volume.boundsMin = boundsMin;
  volume.boundsMax = boundsMax;
  int count = 0;
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    const int* list = nullptr;
    int triangles = 0;
    if (!info || !BeginInfo(*info, volume, centre, list, triangles)) continue;
    const int before = count;
    for (int k = 0; k < triangles; ++k) {
      const int triangle = list[k];
      Surface surface;
      if (!PrepareTriangle(*info, triangle, surface)) continue;
      OstVector_cl v[3];
      PHPlane plane;
      if (!GetWorldTriangle(*info, triangle, v, plane)) continue;
      const OstVector_cl& n = plane.normal;
      // The centre's distance from the triangle's plane. A sphere of radius 2 whose centre is 1.5
      // above the plane can reach 0.5 into it.
      const float dist = std::fabs(n.Dot(v[0] - centre));
      // Behind the triangle, or out of reach of its plane.
      if (n.Dot(centre) + plane.d < 0.0f || dist >= radius) continue;
      // A vertex in the sphere decides the triangle, also when an earlier
      // triangle of a fan made its contact already.
      bool vertexMet = false;
      for (const OstVector_cl& vertex : v) {
        // Runs from the vertex to the centre, so the sphere is pushed off the vertex: at a
        // distance of 1.2 and radius 2 the depth is 0.8. When both coincide there is no direction
        // and the plane's normal is used.
        const OstVector_cl gap = centre - vertex;
        const float length = std::sqrt(gap.Dot(gap));
        if (!(length < radius)) continue;
        vertexMet = true;
        // Once the records are full a contact is dropped whether or not it
        // would be a duplicate; the test of all 512 is not worth making.
        if (count < kContactRoom && IsDuplicateContact(contacts, count, vertex)) continue;
        OstVector_cl normal;
        if (!NormalizeInto(gap, normal)) normal = n;
        WriteContact(contacts, count, v, plane, surface, i, triangle, vertex, normal,
                     radius - length);
      }
      if (vertexMet) continue;
      float lastEdgeDepth = -1.0f;
      for (int e = 0; e < 3; ++e) {
        int crossings = 0;
        OstVector_cl points[2];
        IntersectSegmentSphere(centre, radius, v[e], v[(e + 1) % 3], crossings, points);
        // An edge counts when it enters and leaves the sphere. The middle of the two crossings is
        // then the point of the edge nearest to the centre, and the depth is measured there.
        if (crossings != 2) continue;
        const OstVector_cl middle = (points[0] + points[1]) * 0.5f;
        if (count < kContactRoom && IsDuplicateContact(contacts, count, middle)) continue;
        const OstVector_cl gap = centre - middle;
        const float length = std::sqrt(gap.Dot(gap));
        OstVector_cl normal;
        if (!NormalizeInto(gap, normal)) normal = n;
        if (WriteContact(contacts, count, v, plane, surface, i, triangle, middle, normal,
                         radius - length))
          lastEdgeDepth = radius - length;
      }
      // The centre is in front of the plane by now, so going back along the normal gives its foot
      // on the plane. The face is met when the foot lies in the triangle.
      const OstVector_cl foot = centre - n * dist;
      if (!IsPointInTriangleByArea(foot, v)) continue;
      // lastEdgeDepth stays at -1 while no edge contact was stored, which lets the face contact
      // through.
      if (lastEdgeDepth >= 0.0f && radius - dist < lastEdgeDepth) continue;
      WriteContact(contacts, count, v, plane, surface, i, triangle, foot, n, radius - dist);
    }
    if (count > before) MarkTouched(*info);
  }
  outCount = count;
}

void PHCollisionManager::CollideCylinder(PHCollisionInfo* const* infos, int infoCount,
                                         const PHGeom& geom, const OstVector_cl& position,
                                         const OstMatrix3x3_cl& rotation, PHContact* contacts,
                                         int& outCount) {
  float radius = 0.0f, length = 0.0f;
  static_cast<const PHGeomCylinder&>(geom).GetSize(radius, length);
  OstVector_cl lo, hi;
  geom.GetBounds(lo, hi);
  CollideCylinder(infos, infoCount, position, rotation, radius, length, contacts, outCount, lo, hi);
}

namespace {

float Span(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

// A point lies on the segment when its distances to both ends add up to the segment's length. On a
// segment from 0 to 10, point 4 gives 4 + 6 = 10 and passes, while point 12 gives 12 + 2 = 14 and
// fails.
bool OnEdge(const OstVector_cl& w, const OstVector_cl& p1, const OstVector_cl& p2) {
  return IsWithin(Span(w - p1) + Span(w - p2), Span(p2 - p1), kPHParallelTolerance);
}

}  // namespace

// The cylinder's axis is the local z axis, and length is the full height between the end discs.
// Each triangle whose front faces the centre is tested twice: the end discs against its face, then
// its edges against the caps and the side. Normals point the way the cylinder has to move. A
// cylinder that stands nearly upright on a triangle is also braked, at most once per call.
void PHCollisionManager::CollideCylinder(PHCollisionInfo* const* infos, int infoCount,
                                         const OstVector_cl& centre,
                                         const OstMatrix3x3_cl& rotation, float radius,
                                         float length, PHContact* contacts, int& outCount,
                                         const OstVector_cl& boundsMin,
                                         const OstVector_cl& boundsMax) {
  outCount = 0;
  if (infoCount < 1) return;
  const float r = radius, r2 = radius * radius;
  const OstVector_cl top = rotation * OstVector_cl(0, 0, length * 0.5f) + centre;
  const OstVector_cl bottom = rotation * OstVector_cl(0, 0, -length * 0.5f) + centre;
  OstVector_cl u;
  // A cylinder without length has no axis direction, so a zero vector stands in.
  if (!NormalizeInto(top - centre, u)) u = OstVector_cl();
  const OstVector_cl axis = top - bottom;
  // Cap planes with outward normals (-u at the bottom, u at the top).
  const OstVector_cl capNormal[2] = {u * -1.0f, u};
  const OstVector_cl ends[2] = {bottom, top};
  // Positive beyond the cap and negative on the cylinder's side of it. With length 4 around the
  // origin, a point at z 1.5 has -0.5 to the top and -3.5 to the bottom; a point between the caps
  // is negative for both.
  const auto capDistance = [&](int e, const OstVector_cl& p) {
    return capNormal[e].Dot(p - ends[e]);
  };
  QueryVolume volume;
  volume.box.centre = centre;
  for (int k = 0; k < 3; ++k) volume.box.axes[k] = rotation.GetColumn(k);
  volume.box.half[0] = volume.box.half[1] = r;
  volume.box.half[2] = length * 0.5f;
  const OstVector_cl reach(r, r, length * 0.5f);
  bool braked = false;
  int count = 0;
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    if (!info || !info->mesh) continue;
    PHTriMesh& mesh = *info->mesh;
    const int* list = nullptr;
    int triangles = 0;
    if (mesh.IsCallbackMesh()) {
      const float region[6] = {boundsMin.x, boundsMin.y, boundsMin.z,
                               boundsMax.x, boundsMax.y, boundsMax.z};
      mesh.QueryBox(region, list, triangles, 1, centre - reach, centre + reach, rotation);
    } else {
      triangles = GatherTriangles(*info, volume, list);
    }
    if (triangles == 0) {
      if (IsInsideMesh(*info, centre)) MarkTouched(*info);
      continue;
    }
    if (!AllowsContactResponse(info->partnerCollisionObject, info->partnerPhysicsObject)) {
      MarkTouched(*info);
      continue;
    }
    const int before = count;
    for (int k = 0; k < triangles; ++k) {
      const int triangle = list[k];
      // Marks where this triangle's contacts begin. The shared-edge test looks below this mark, so
      // the triangle's own contacts do not hide its edges.
      const int k0 = count;
      Surface surface;
      if (!PrepareTriangle(*info, triangle, surface)) continue;
      OstVector_cl v[3];
      PHPlane plane;
      if (!GetWorldTriangle(*info, triangle, v, plane)) continue;
      const OstVector_cl& n = plane.normal;
      // A triangle seen from behind gives no contact.
      if (!(n.Dot(centre) + plane.d > 0.0f)) continue;
      const auto write = [&](const OstVector_cl& point, const OstVector_cl& normal, float depth) {
        return WriteContact(contacts, count, v, plane, surface, i, triangle, point, normal, depth);
      };
      const auto hits = [&](const OstVector_cl& p0, const OstVector_cl& p1, OstVector_cl& x) {
        return IntersectSegmentTriangle(p0, p1, v[0], v[1], v[2], n, x) != 0;
      };
      bool axisContact = false;
      // The end discs, bottom first.
      for (int e = 0; e < 2; ++e) {
        const OstVector_cl& end = ends[e];
        // These two planes are written as normal . p = d, the form handed to IntersectPlanes. The
        // triangle's plane uses normal . p + d = 0, hence the changed sign on the next line.
        PHPlane cap{capNormal[e], capNormal[e].Dot(end)};
        PHPlane face{n, -plane.d};
        OstVector_cl linePoint, lineDir, x;
        if (!IntersectPlanes(cap, face, linePoint, lineDir)) {
          // Cap and triangle are parallel. The disc can rest on the triangle if it faces it, that
          // is, if its outward normal runs against the triangle's.
          if (!VectorsWithin(capNormal[e] * -1.0f, n, kPHPointTolerance)) continue;
          // How far the disc's centre lies behind the plane: a bottom disc 0.1 below the floor
          // gives 0.1. The test segment is 0.01 longer so that it surely reaches the plane, and
          // depths from half the length on are refused.
          const float t = n.Dot(v[0] - end);
          if (hits(end, end + n * (t + 0.01f), x) && t > 0.0f && t < length * 0.5f) write(x, n, t);
          continue;
        }
        const OstVector_cl offset = PerpendicularFromLine(end, linePoint, lineDir);
        // The line in which cap and triangle planes meet passes outside the disc, so the disc does
        // not cut the plane. A contact is still made when the cylinder's axis itself runs through
        // the triangle.
        if (!(offset.Dot(offset) < r2)) {
          const float t = n.Dot(v[0] - end);
          if (t > 0.0f && t < length * 0.5f && hits(bottom, top, x)) {
            write(x, n, t);
            // Keeps the edge tests below from adding contacts at the top cap for this triangle.
            axisContact = true;
          }
          continue;
        }
        OstVector_cl w;
        // w lies in the disc at right angles to the line where the planes meet, so h1 and h2 are
        // the rim points farthest to either side of the plane.
        if (!NormalizeInto(u.Cross(lineDir), w)) continue;
        const OstVector_cl h1 = end + w * r, h2 = end - w * r;
        const float t1 = n.Dot(v[0] - h1), t2 = n.Dot(v[0] - h2);
        OstVector_cl rim;
        float t = 0.0f;
        // Takes the rim point that lies deeper behind the plane, provided its depth is below the
        // radius. With r = 1, depths of 0.2 and -0.3 choose h1 with 0.2.
        if (t1 > t2 && t1 > 0.0f && t1 < r) {
          rim = h1;
          t = t1;
        } else if (t2 > 0.0f && t2 < r) {
          rim = h2;
          t = t2;
        } else {
          continue;
        }
        if (!hits(rim, rim + n * (t + 0.01f), x)) continue;
        // Follows the side of the cylinder outward past this cap by one length. If that point
        // comes out in front of the plane, the rim is not the end that dips in.
        const OstVector_cl beyond = e == 1 ? rim + axis : rim - axis;
        if (n.Dot(beyond) + plane.d > 0.0f) continue;
        // Points from the cap into the cylinder. The segment from the rim to a spot one radius
        // along the axis has to cross the triangle as well.
        const OstVector_cl towards = e == 0 ? u : u * -1.0f;
        if (!hits(rim, end + towards * r, x)) continue;
        write(x, n, t);
        // The flag lives outside the loops, so the first rim contact of the call decides about
        // braking and later ones just add contacts.
        if (braked) continue;
        braked = true;
        // 0 when the axis is parallel to the normal and 1 when the cylinder lies on its side. From
        // 0.1 on it is not standing on its cap, and this braking does not apply.
        const float tilt = 1.0f - std::fabs(n.Dot(u));
        if (!(tilt < 0.1f) || !m_braking || !m_currentBody) continue;
        float spread = tilt;
        // Almost perfectly upright: a slow body is frozen, and a fixed small spread replaces the
        // tilt, which could be zero in the division below. Radius 1 and length 4 give 0.002.
        if (tilt < 0.001f) {
          spread = r > 0.0f ? length / (2.0f * r) * 0.001f : 0.0f;
          if (m_braking->GetLinearSpeed(m_currentBody) < 100.0f &&
              m_braking->GetAngularSpeed(m_currentBody) < 20.0f)
            m_braking->FreezeObject(m_currentBody);
        }
        // A flat disc (or a cylinder of no length) brakes at the cap.
        float factor = 50.0f;
        // Less tilt and a wider, lower shape brake harder, up to 50. Radius 1 and length 4 give
        // 0.04 at a tilt of 0.05, and 1 at a spread of 0.002.
        if (spread > 0.0f && length > 0.0f)
          factor = std::min(50.0f, (2.0f * r / length) * (0.2f / spread) * 0.02f);
        m_braking->ApplyRollingFriction(m_currentBody, factor);
      }
      // The triangle's edges against the caps and the side.
      for (int edge = 0; edge < 3; ++edge) {
        const OstVector_cl& p1 = v[edge];
        const OstVector_cl& p2 = v[(edge + 1) % 3];
        bool shared = false;
        // An edge whose two ends are corners of a triangle with an earlier contact is skipped, so
        // neighbouring triangles do not both report it.
        for (int c = 0; c < k0 && !shared; ++c) {
          bool has1 = false, has2 = false;
          for (const OstVector_cl& corner : contacts[c].triangle) {
            has1 |= VectorsWithin(p1, corner, kPHPointTolerance);
            has2 |= VectorsWithin(p2, corner, kPHPointTolerance);
          }
          shared = has1 && has2;
        }
        if (shared) continue;
        OstVector_cl q, z;
        // A quick rejection: when the lines through edge and axis stay at least one radius apart,
        // the edge can't reach the cylinder. q is the nearest point on the edge's line and z the
        // one on the axis.
        if (!(ClosestPointsOfLines(p1, p2, bottom, top, q, z) < r2)) continue;
        bool wrote[2] = {false, false};
        const OstVector_cl* vertices[2] = {&p1, &p2};
        for (int j = 0; j < 2; ++j) {
          const OstVector_cl& vertex = *vertices[j];
          const float dTop = capDistance(1, vertex), dBottom = capDistance(0, vertex);
          // From here on the vertex is between the caps; the radius test that follows makes sure
          // it is inside the cylinder.
          if (!(dTop < 0.0f && dBottom < 0.0f)) continue;
          const OstVector_cl x = PerpendicularFromLine(vertex, centre, u);
          if (!(x.Dot(x) < r2)) continue;
          const float side = r - Span(x);
          const float toTop = -dTop, toBottom = -dBottom;
          float depth;
          OstVector_cl normal;
          // The vertex leaves by the nearest surface. With 0.5 to the side, 0.3 to the bottom and
          // more to the top, depth is 0.3 and the cylinder is pushed along u. The contact point is
          // the vertex moved onto that surface.
          if (side < toTop && side < toBottom && NormalizeInto(x * -1.0f, normal)) {
            depth = side;
          } else if (toBottom <= toTop) {
            depth = toBottom;
            normal = capNormal[0] * -1.0f;
          } else {
            depth = toTop;
            normal = capNormal[1] * -1.0f;
          }
          wrote[j] = write(vertex - normal * depth, normal, depth);
        }
        // With both ends inside the cylinder the vertices describe the edge well enough.
        if (wrote[0] && wrote[1]) continue;
        bool insideDisc = false;
        for (int e = 1; e >= 0; --e) {
          if (e == 1 && axisContact) continue;
          const OstVector_cl& end = ends[e];
          PHPlane cap = PlaneFromPointNormal(end, capNormal[e]);
          OstVector_cl x;
          if (!IntersectSegmentPlane(p1, p2, cap, x)) continue;
          const float fromCentre = Span(end - x);
          if (!(fromCentre < r)) continue;
          insideDisc = true;
          // The end of the edge on the cylinder's side of this cap, unless a vertex contact was
          // already written for it. Without such an end the cap adds nothing.
          const OstVector_cl* inner = nullptr;
          if (capDistance(e, p1) < 0.0f && !wrote[0])
            inner = &p1;
          else if (capDistance(e, p2) < 0.0f && !wrote[1])
            inner = &p2;
          if (!inner) continue;
          OstVector_cl along = p2 - p1;
          along = along - u * along.Dot(u);
          OstVector_cl dir;
          if (Span(along) < 1e-6f || !NormalizeInto(along, dir)) dir = OstVector_cl();
          const OstVector_cl foot = x + dir * (end - x).Dot(dir);
          const OstVector_cl gap = end - foot;
          // Half the chord that the edge's direction cuts from the disc: radius 5 and a chord 3
          // away from the centre give 4. hit is the chord's end on the rim nearer to the inner
          // vertex.
          const float h = std::sqrt(std::max(0.0f, r2 - gap.Dot(gap)));
          const OstVector_cl hA = foot - dir * h, hB = foot + dir * h;
          const OstVector_cl hit = Span(hA - *inner) < Span(hB - *inner) ? hA : hB;
          OstVector_cl rho;
          // An edge through the very centre of the disc has no direction to be pushed in.
          if (!NormalizeInto(end - x, rho)) continue;
          OstVector_cl y;
          // The way from the crossing point straight out to the rim.
          const float rest = r - fromCentre;
          OstVector_cl normal;
          // Compares two ways out: over the rim point hit, to where the edge's line meets the
          // plane through it, or straight across the disc by rest. The shorter one is written, and
          // a zero distance writes nothing.
          if (IntersectLinePlane(p1, p2, PlaneFromPointNormal(hit, rho), y) &&
              rest > Span(y - hit) && NormalizeInto(y - hit, normal)) {
            if (Span(y - hit) > 0.0f) write(y, normal, Span(y - hit));
          } else if (rest > 0.0f) {
            write(x - rho * rest, rho, rest);
          }
        }
        // An edge that passes through an end disc was handled there and must not be counted at the
        // side again.
        if (insideDisc) continue;
        OstVector_cl normal;
        // q was found on the endless line, so it still has to lie on the edge itself.
        if (!OnEdge(q, p1, p2)) continue;
        const float zTop = capDistance(1, z), zBottom = capDistance(0, z);
        if (!((zTop < 0.0f && zBottom < 0.0f) || (zTop > 0.0f && zBottom > 0.0f))) continue;
        if (!NormalizeInto(z - q, normal)) continue;
        // The same choice as for a vertex, made at the edge's point nearest to the axis: out
        // through the side, the bottom or the top, whichever is closest.
        const float side = r - Span(z - q);
        const float hb = -capDistance(0, q), ht = -capDistance(1, q);
        if (side < hb && side < ht)
          write(z - normal * r, normal, side);
        else if (hb < ht)
          write(q - u * hb, u, hb);
        else
          write(q + u * ht, u * -1.0f, ht);
      }
    }
    if (count > before) MarkTouched(*info);
  }
  outCount = count;
}

void PHCollisionManager::CollideCapsule(PHCollisionInfo* const* infos, int infoCount,
                                        const PHGeom& geom, const OstVector_cl& position,
                                        const OstMatrix3x3_cl& rotation, PHContact* contacts,
                                        int& outCount) {
  float radius = 0.0f, length = 0.0f;
  static_cast<const PHGeomCapsule&>(geom).GetSize(radius, length);
  OstVector_cl lo, hi;
  geom.GetBounds(lo, hi);
  int class5 = -1;
  float stepHeight = 0.0f;
  // The class 5 attribute and the step height stay unused here. With a current geometry
  // PrepareTriangle sorts these triangles out, so the routine fills neither of them.
  CollideCapsule(infos, infoCount, position, rotation, radius, length, contacts, outCount, class5,
                 lo, hi, stepHeight, false);
}

namespace {

float Magnitude(const OstVector_cl& v) {
  return std::sqrt(v.Dot(v));
}

// Whether w lies on the segment p1..p2 (within 0.0005 of its length).
bool OnSegment(const OstVector_cl& w, const OstVector_cl& p1, const OstVector_cl& p2) {
  return IsWithin(Magnitude(w - p1) + Magnitude(w - p2), Magnitude(p2 - p1), kPHParallelTolerance);
}

// Zero matches neither sign, so a point exactly on an end disc's plane is not between the discs.
bool SameSign(float a, float b) {
  return (a < 0.0f && b < 0.0f) || (a > 0.0f && b > 0.0f);
}

}  // namespace

// length is the distance between the centres of the two end spheres, so the capsule is length plus
// two radii long. A triangle is tested against the end spheres first and, if those give no
// contact, edge by edge. Called without a current geometry, it also reports the height of step
// triangles and the attribute of class 5 triangles instead of making contacts of them. pierce
// admits triangles seen from behind and adds a test of the axis itself.
void PHCollisionManager::CollideCapsule(PHCollisionInfo* const* infos, int infoCount,
                                        const OstVector_cl& centre, const OstMatrix3x3_cl& rotation,
                                        float radius, float length, PHContact* contacts,
                                        int& outCount, int& outClass5Attribute,
                                        const OstVector_cl& boundsMin,
                                        const OstVector_cl& boundsMax, float& outStepHeight,
                                        bool pierce) {
  outClass5Attribute = -1;
  outStepHeight = 0.0f;
  outCount = 0;
  if (infoCount < 1) return;
  const float r = radius, r2 = radius * radius;
  const OstVector_cl top = rotation * OstVector_cl(0, 0, length * 0.5f) + centre;
  const OstVector_cl bottom = rotation * OstVector_cl(0, 0, -length * 0.5f) + centre;
  OstVector_cl u;
  if (!NormalizeInto(top - centre, u)) u = OstVector_cl();
  // Positive outside the slab between the end discs.
  const auto capTop = [&](const OstVector_cl& p) { return u.Dot(p - top); };
  const auto capBottom = [&](const OstVector_cl& p) { return -u.Dot(p - bottom); };
  // Between the discs both distances are negative: with length 4 around the origin, a point at z 1
  // has -1 and -3.
  const auto inSlab = [&](const OstVector_cl& p) { return SameSign(capTop(p), capBottom(p)); };
  const OstVector_cl ends[2] = {bottom, top};

  QueryVolume volume;
  for (int k = 0; k < 3; ++k) volume.box.axes[k] = rotation.GetColumn(k);
  volume.box.centre = centre;
  volume.box.half[0] = volume.box.half[1] = r;
  // The query box has to hold the round ends too: radius 1 and length 4 give a half length of 3.
  volume.box.half[2] = length * 0.5f + r;
  volume.boundsMin = boundsMin;
  volume.boundsMax = boundsMax;
  const OstVector_cl reach(r, r, length * 0.5f);

  int count = 0;
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    if (!info || !info->mesh) continue;
    PHTriMesh& mesh = *info->mesh;
    const int* list = nullptr;
    int triangles = 0;
    if (mesh.IsCallbackMesh()) {
      const float region[6] = {boundsMin.x, boundsMin.y, boundsMin.z,
                               boundsMax.x, boundsMax.y, boundsMax.z};
      mesh.QueryBox(region, list, triangles, 1, centre - reach, centre + reach, rotation);
    } else {
      triangles = GatherTriangles(*info, volume, list);
    }
    if (triangles == 0) {
      if (IsInsideMesh(*info, centre)) MarkTouched(*info);
      continue;
    }
    if (!AllowsContactResponse(info->partnerCollisionObject, info->partnerPhysicsObject)) {
      MarkTouched(*info);
      continue;
    }
    const int before = count;
    // No further triangle is begun once more than 30 contacts exist. A triangle under way is
    // finished, so the total can go beyond that.
    for (int k = 0; k < triangles && count <= 30; ++k) {
      const int triangle = list[k];
      const int k0 = count;
      const int attribute = mesh.GetTriangleAttribute(triangle);
      bool class5 = false, step = false;
      Surface surface = LookUpSurface(mesh, attribute);
      if (mesh.HasAttributes()) {
        // For a geometry PrepareTriangle does the filtering and records steps. A direct call has
        // no geometry to record on, so step and class 5 triangles are let through and flagged for
        // the tests below.
        if (m_currentGeom) {
          if (!PrepareTriangle(*info, triangle, surface)) continue;
        } else {
          const int surfaceClass = GetSurfaceClass(&mesh, attribute);
          class5 = surfaceClass == 5;
          step = surfaceClass == PHTriMesh::kStepClass;
          if (surfaceClass > 1 && !class5 && !step) continue;
        }
      }
      OstVector_cl v[3];
      PHPlane plane;
      if (!GetWorldTriangle(*info, triangle, v, plane)) continue;
      const OstVector_cl& n = plane.normal;
      const float d = plane.d;
      const auto write = [&](const OstVector_cl& point, const OstVector_cl& normal, float depth) {
        return WriteContact(contacts, count, v, plane, surface, i, triangle, point, normal, depth);
      };
      // The tests of one triangle; returning ends them.
      [&] {
        if (step) {
          const OstVector_cl lowest = bottom - OstVector_cl(0, 0, r);
          // How far the lowest point of the capsule, straight down in world z, lies below the
          // step's plane. A lower sphere centre at z 1 with radius 1 and a step at z 0.3 give 0.3.
          // The last step triangle tested sets the value.
          outStepHeight = -(n.Dot(lowest) + d);
          return;
        }
        // Ordinary triangles count from their front side alone.
        if (!class5 && !pierce && !(n.Dot(centre) + d > 0.0f)) return;
        const float sT = n.Dot(top) + d, sB = n.Dot(bottom) + d;
        const bool crossing = (sT > 0.0f && sB < 0.0f) || (sT < 0.0f && sB > 0.0f);
        // Both end centres are more than one radius in front of the plane, so nothing of the
        // capsule reaches it.
        if (!crossing && sT > r && sB > r) return;
        if (pierce && crossing) {
          OstVector_cl x;
          if (IntersectSegmentTriangle(top, bottom, v[0], v[1], v[2], n, x) != 0) {
            // The axis runs through the triangle. The depth is the way from the nearer end to the
            // hit: with 0.4 to the top and 1.6 to the bottom it is 0.4, and the normal points from
            // the top to the hit. No other test follows.
            const OstVector_cl nearer = Magnitude(x - top) < Magnitude(x - bottom) ? top : bottom;
            OstVector_cl normal;
            if (!NormalizeInto(x - nearer, normal)) normal = n;
            write(x, normal, Magnitude(x - nearer));
            return;
          }
        }
        bool far[2] = {false, false};
        bool capContact = false;
        for (int e = 0; e < 2; ++e) {
          const OstVector_cl& end = ends[e];
          const float dE = std::fabs(n.Dot(end) + d);
          if (dE >= r) {
            // Remembered for the edge tests: an end sphere that does not reach the plane can't
            // touch the triangle's edges or corners either.
            far[e] = true;
            continue;
          }
          // The point of the end sphere that lies deepest behind the plane. It has to be on the
          // outer half of the sphere, as the inner half is covered by the straight part. The
          // tolerance lets a capsule lying flat pass, where the point is just at the disc.
          const OstVector_cl w = end - n * r;
          const float capDistance = e == 0 ? capBottom(w) : capTop(w);
          OstVector_cl hit;
          if (capDistance > -kPHParallelTolerance &&
              IntersectSegmentTriangle(end, w, v[0], v[1], v[2], n, hit) != 0)
            capContact |= write(w, n, r - dE);
        }
        // A face contact at an end sphere is enough for this triangle, so its edges are left out.
        if (capContact) return;
        for (int edge = 0; edge < 3; ++edge) {
          const OstVector_cl& p1 = v[edge];
          const OstVector_cl& p2 = v[(edge + 1) % 3];
          // An edge a contact of an earlier triangle holds was tested there.
          bool shared = false;
          for (int c = 0; c < k0 && !shared; ++c) {
            bool has1 = false, has2 = false;
            for (const OstVector_cl& corner : contacts[c].triangle) {
              has1 |= VectorsWithin(p1, corner, kPHPointTolerance);
              has2 |= VectorsWithin(p2, corner, kPHPointTolerance);
            }
            shared = has1 && has2;
          }
          if (shared) continue;
          OstVector_cl q, z;
          // The edge's line stays at least one radius away from the axis line and can't touch the
          // capsule.
          if (ClosestPointsOfLines(p1, p2, bottom, top, q, z) >= r2) continue;
          bool wrote[2] = {false, false};
          const OstVector_cl* vertices[2] = {&p1, &p2};
          for (int j = 0; j < 2; ++j) {
            const OstVector_cl& vertex = *vertices[j];
            // A vertex beside the straight part is measured to the axis; others are measured to
            // the centres of the end spheres.
            if (inSlab(vertex) && !IsDuplicateContact(contacts, count, vertex)) {
              const OstVector_cl x = PerpendicularFromLine(vertex, centre, u);
              const float lx = Magnitude(x);
              if (x.Dot(x) < r2 && lx > 0.0f) {
                // With radius 1 and a vertex 0.75 from the axis the depth is 0.25. The contact
                // point is moved out from the vertex onto the capsule's surface.
                const float depth = r - lx;
                const OstVector_cl normal = x * (-1.0f / lx);
                wrote[j] |= write(vertex - normal * depth, normal, depth);
              }
            } else {
              for (int e = 0; e < 2; ++e) {
                if (far[e]) continue;
                const float gap = Magnitude(ends[e] - vertex);
                OstVector_cl normal;
                if (gap < r && NormalizeInto(ends[e] - vertex, normal))
                  wrote[j] |= write(vertex - normal * (r - gap), normal, r - gap);
              }
            }
          }
          if (wrote[0] && wrote[1]) continue;
          bool endContact = false;
          for (int e = 0; e < 2; ++e) {
            if (far[e]) continue;
            const OstVector_cl x = PerpendicularFromLine(ends[e], p1, p2 - p1);
            const float dist = Magnitude(x);
            // An end centre lying on the edge gives no direction to push in, so it is passed over.
            if (!(dist < r) || dist == 0.0f) continue;
            const OstVector_cl normal = x * (1.0f / dist);
            const OstVector_cl w = ends[e] - normal * dist;
            const float capDistance = e == 0 ? capBottom(w) : capTop(w);
            // The foot on the edge counts when it is level with the end disc or beyond it and lies
            // within the edge. Feet beside the straight part are left to the last test.
            if (capDistance >= 0.0f && OnSegment(w, p1, p2))
              endContact |= write(w, normal, r - dist);
          }
          if (endContact) continue;
          OstVector_cl normal;
          // What remains is an edge that crosses the straight part between its vertices. The point
          // is on the capsule's surface, and the depth is the radius less the distance from edge
          // to axis.
          if (OnSegment(q, p1, p2) && inSlab(z) && NormalizeInto(z - q, normal))
            write(z - normal * r, normal, r - Magnitude(z - q));
        }
      }();
      if (class5) {
        // Going back to the old count withdraws the contacts this triangle wrote, so a class 5
        // triangle is reported by its attribute and does not push. The last such triangle sets the
        // value.
        count = k0;
        outClass5Attribute = attribute;
      }
    }
    if (count > before) MarkTouched(*info);
  }
  outCount = count;
}

// Tells whether a usable triangle is found for a box, without computing contacts. Triangles of
// meshes without attributes, solid ones and step triangles count. It marks no info as touched and
// relies on the mesh query alone, with no exact test behind it.
bool PHCollisionManager::OverlapBoxMeshes(PHCollisionInfo* const* infos, int infoCount,
                                          const OstVector_cl& boxMin, const OstVector_cl& boxMax,
                                          const OstVector_cl& filterMin,
                                          const OstVector_cl& filterMax,
                                          const OstMatrix3x3_cl& rotation) {
  const PHOrientedBox box = BoxFromCorners(boxMin, boxMax, rotation);
  int counted = 0;
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    if (!info || !info->mesh) continue;
    PHTriMesh& mesh = *info->mesh;
    const int* list = nullptr;
    int count = 0;
    if (mesh.IsCallbackMesh()) {
      // The corners are used unturned as the region, while the rotation goes along with the
      // separate filter box.
      const float region[6] = {boxMin.x, boxMin.y, boxMin.z, boxMax.x, boxMax.y, boxMax.z};
      mesh.QueryBox(region, list, count, 1, filterMin, filterMax, rotation);
    } else {
      PHMeshTree::Of(mesh).QueryOrientedBox(BoxToLocal(PlacementOf(*info), box), m_gathered);
      list = m_gathered.data();
      count = static_cast<int>(m_gathered.size());
    }
    for (int k = 0; k < count; ++k) {
      if (!mesh.HasAttributes()) {
        ++counted;
        continue;
      }
      const int surfaceClass = GetSurfaceClass(&mesh, mesh.GetTriangleAttribute(list[k]));
      if (IsSolidClass(surfaceClass) || surfaceClass == PHTriMesh::kStepClass) ++counted;
    }
  }
  return counted > 0;
}

// The capsule's counterpart returns the number of triangles found. It differs in the classes:
// class 5 counts and its attribute is reported, while step triangles do not count. The last class
// 5 triangle sets the attribute.
unsigned PHCollisionManager::OverlapCapsuleMeshes(PHCollisionInfo* const* infos, int infoCount,
                                                  const OstVector_cl& position,
                                                  const OstMatrix3x3_cl& rotation, float radius,
                                                  float length, int& outClass5Attribute,
                                                  const OstVector_cl& regionMin,
                                                  const OstVector_cl& regionMax) {
  outClass5Attribute = -1;
  if (infoCount < 1) return 0;
  const float halfLength = length * 0.5f;
  // The capsule is queried as the box around it: radius 0.5 and length 1 give half sizes 0.5, 0.5
  // and 1. A triangle near the rounded ends can therefore count although the capsule itself does
  // not meet it.
  const PHOrientedBox box = ShapeBox(position, rotation, radius, radius, halfLength + radius);
  const OstVector_cl reach(radius, radius, halfLength);
  unsigned counted = 0;
  for (int i = 0; i < infoCount; ++i) {
    PHCollisionInfo* info = infos[i];
    if (!info || !info->mesh) continue;
    PHTriMesh& mesh = *info->mesh;
    const int* list = nullptr;
    int count = 0;
    if (mesh.IsCallbackMesh()) {
      const float region[6] = {regionMin.x, regionMin.y, regionMin.z,
                               regionMax.x, regionMax.y, regionMax.z};
      mesh.QueryBox(region, list, count, 1, position - reach, position + reach, rotation);
    } else {
      PHMeshTree::Of(mesh).QueryOrientedBox(BoxToLocal(PlacementOf(*info), box), m_gathered);
      list = m_gathered.data();
      count = static_cast<int>(m_gathered.size());
    }
    for (int k = 0; k < count; ++k) {
      if (!mesh.HasAttributes()) {
        ++counted;
        continue;
      }
      const int attribute = mesh.GetTriangleAttribute(list[k]);
      const int surfaceClass = GetSurfaceClass(&mesh, attribute);
      if (IsSolidClass(surfaceClass)) {
        ++counted;
      } else if (surfaceClass == kReportClass) {
        ++counted;
        outClass5Attribute = attribute;
      }
    }
  }
  return counted;
}
