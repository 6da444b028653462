// PHCollisionManager: the game's own collision of the four geometry shapes
// against triangle meshes (the static world mesh, collision objects'
// meshes, the terrain's callback mesh). The world hands it the collision
// infos its grid found for a geometry and an array of 512 records to fill;
// it also answers the world's overlap questions and ray casts. One per
// world, main thread only: its scratch makes it non-reentrant.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHContact.h"
#include "physics/geometry/PHCollisionMath.h"

#include <vector>

class PHCollisionObject;
class PHGeom;
class PHObject;
class PHPhysicsObject;
class PHRigidBody;
class PHTriMesh;

// Where a mesh kept in its owner's frame lies: world = rotation x +
// position (the owner's position plus its position offset).
struct PHMeshPlacement {
  OstMatrix3x3_cl rotation;
  OstVector_cl position;
};

// One mesh near an object's geometry. The owner of an info is its partner
// collision object (none for the static world mesh and for a physics-object
// partner): an owner's mesh is in the owner's frame, placed by placement;
// any other mesh is in world frame.
struct PHCollisionInfo {
  PHObject* partnerCollisionObject = nullptr;
  PHObject* partnerPhysicsObject = nullptr;
  PHTriMesh* mesh = nullptr;
  bool touched = false;
  PHMeshPlacement placement;
};

// The world's surface table by material id (friction, bounce, bounce
// velocity and surface class; 0 for an id without an entry). The program
// fills it from the world layer; tests use a table.
class PHSurfaceSource {
 public:
  virtual ~PHSurfaceSource() = default;
  virtual float GetSurfaceFriction(int material) const = 0;
  virtual float GetSurfaceBounce(int material) const = 0;
  virtual float GetSurfaceBounceVelocity(int material) const = 0;
  virtual int GetSurfaceClass(int material) const = 0;
};

// A triangle a ray cast hit: its world corners and plane.
struct PHTraceTriangle {
  OstVector_cl corners[3];
  PHPlane plane;
};

// What the routines do to the bodies they meet: damp the rotation of a
// rolling body after its contacts, brake the rotation of a disc lying
// nearly flat on a surface, and freeze a slow object. The world gives it;
// without one nothing is braked.
class PHBodyBraking {
 public:
  virtual ~PHBodyBraking() = default;
  virtual void ApplyBodyDamping(PHRigidBody* body, float linear, float angular) = 0;
  virtual void ApplyRollingFriction(PHRigidBody* body, float factor) = 0;
  virtual float GetLinearSpeed(const PHRigidBody* body) const = 0;
  virtual float GetAngularSpeed(const PHRigidBody* body) const = 0;
  // Freezes the body's physics object, its bodies left as they are.
  virtual void FreezeObject(PHRigidBody* body) = 0;
};

class PHCollisionManager {
 public:
  static constexpr int kCapacity = 256;
  // The records of the caller's contact array.
  static constexpr int kContactRoom = 512;

  // The default surface takes a tenth of ph_defaultfriction now.
  PHCollisionManager();
  PHCollisionManager(const PHCollisionManager&) = delete;
  PHCollisionManager& operator=(const PHCollisionManager&) = delete;

  int GetCapacity() const { return kCapacity; }
  void SetDebugDraw(bool on) { m_debugDraw = on; }
  // Replaces the default surface's three values as given.
  void SetDefaultSurface(float friction, float bounce, float bounceVelocity);
  void GetDefaultSurface(float& friction, float& bounce, float& bounceVelocity) const;
  // Not owned; null answers 0 for every material.
  void SetSurfaceSource(const PHSurfaceSource* source) { m_surfaces = source; }
  const PHSurfaceSource* GetSurfaceSource() const { return m_surfaces; }
  // While set the routines leave the infos' touched marks alone.
  void SetKeepMarks(bool keep) { m_keepMarks = keep; }
  bool GetKeepMarks() const { return m_keepMarks; }

  // The contacts of a geometry placed at position/rotation with the meshes
  // of the infos, written into contacts (room for 512) from index 0 with
  // their number in outCount. The geometry's stepFraction starts at 0. A
  // class without a routine writes nothing and leaves outCount alone.
  void CollideGeom(PHCollisionInfo* const* infos, int infoCount, PHGeom* geom,
                   const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                   PHContact* contacts, int& outCount);

  // The surface class of a triangle's attribute: the attribute itself when
  // the mesh stores classes, else the class of the material id.
  int GetSurfaceClass(const PHTriMesh* mesh, int attribute) const;
  // A step triangle met by the current geometry: its plane becomes the
  // geometry's step plane, and an upward one (normal z above 0.9) raises
  // the geometry's stepFraction to how high the triangle's first corner
  // stands in the geometry's bounds (0 for bounds without height).
  void RecordStepTriangle(const PHCollisionInfo& info, int triangle);
  // Whether the point lies inside the closed mesh of a sensor owner (or an
  // owner whose mesh has step triangles); always false without an owner.
  bool IsInsideMesh(const PHCollisionInfo& info, const OstVector_cl& point);
  // Whether a point is (within 0.001 on every axis) that of a record
  // already written.
  static bool IsDuplicateContact(const PHContact* contacts, int count, const OstVector_cl& point);

  // The world triangle of an info's mesh and its plane; false out of range.
  bool GetWorldTriangle(const PHCollisionInfo& info, int triangle, OstVector_cl out[3],
                        PHPlane& plane) const;

  // Ray filter by surface class (see FilterRayFace); the defaults are
  // 0, 1, 0.
  void SetRayFilter(bool skipClass2, bool skipClass1, bool acceptClass7);
  void GetRayFilter(bool& skipClass2, bool& skipClass1, bool& acceptClass7) const;
  // Whether the ray cast in progress may hit a triangle of the ray mesh.
  bool FilterRayFace(int triangle) const;
  // The first front face the segment from..to meets in the mesh (placed by
  // placement, null for a world-frame mesh) that the ray filter accepts:
  // its world triangle, the hit point, the squared distance from from and
  // the triangle's attribute (-1 without). False, attribute -1, for none.
  bool RayCastMesh(const OstVector_cl& from, const OstVector_cl& to, PHTriMesh* mesh,
                   const PHMeshPlacement* placement, PHTraceTriangle& outTriangle,
                   OstVector_cl& outHit, float& outDistance, int& outAttribute);

  // Distances below are squared distances from the segment's start; 1e38
  // stands for a miss.
  static constexpr float kMissDistance = 1e38f;
  // The nearest triangle of a callback mesh the segment crosses, asked for
  // the region (six floats).
  bool TraceCallbackMesh(const OstVector_cl& from, const OstVector_cl& to, PHTriMesh* mesh,
                         const float region[6], PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                         float& outDistance);
  // The segment against a box (boxMin..boxMax in the box's frame, placed at
  // position + offset with rotation; a start inside hits at distance 0,
  // faces count within 0.001), then, with a mesh, against the mesh (placed
  // by placement); with requireMesh a box hit without a mesh hit is a miss.
  bool SegmentBox(const OstVector_cl& from, const OstVector_cl& to, const OstVector_cl& boxMin,
                  const OstVector_cl& boxMax, const OstVector_cl& offset,
                  const OstVector_cl& position, const OstMatrix3x3_cl& rotation, PHTriMesh* mesh,
                  const PHMeshPlacement* placement, bool requireMesh, PHTraceTriangle& outTriangle,
                  OstVector_cl& outBoxHit, OstVector_cl& outMeshHit, float& outBoxDistance,
                  float& outMeshDistance, int& outAttribute);
  // The segment against a sphere (the nearer crossing; leaving it from
  // inside hits at the exit), then the mesh as SegmentBox.
  bool SegmentSphere(const OstVector_cl& from, const OstVector_cl& to, float radius,
                     const OstVector_cl& centre, PHTriMesh* mesh, const PHMeshPlacement* placement,
                     bool requireMesh, PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                     OstVector_cl& outMeshHit, float& outDistance, float& outMeshDistance,
                     int& outAttribute);
  // The segment against a collision object: its box (the second box when
  // it has one, else the box sizes about the position, each moved by the
  // entity offset) and its mesh (placed by its mesh transform, else by its
  // rotation at position + entity offset); without a mesh of its own the
  // box hit stands as the mesh hit. With a mesh, a box hit without a mesh
  // hit is a miss.
  bool SegmentCollisionObject(const OstVector_cl& from, const OstVector_cl& to,
                              const PHCollisionObject& object, PHTraceTriangle& outTriangle,
                              OstVector_cl& outMeshHit, float& outMeshDistance, int& outAttribute);
  // The segment against the geometries of a physics object (boxes,
  // spheres, and the boxes of cylinders and capsules), placed as the
  // simulation has them or, with interpolated, as drawn. The nearest hit
  // gives outHit, outDistance and outGeom. When a geometry was hit and the
  // object has a mesh, the mesh (in the model's frame, whose origin is the
  // object's position plus its rotation times the model offset) is cast
  // too: a mesh hit sets outMeshHitFlag (and, for a one-body object,
  // outGeom to that body's first geometry) and counts; with requireMesh a
  // hit that misses the mesh, or an object without one, is a miss.
  bool SegmentPhysicsObject(const OstVector_cl& from, const OstVector_cl& to,
                            const PHPhysicsObject& object, bool requireMesh,
                            PHTraceTriangle& outTriangle, OstVector_cl& outHit,
                            OstVector_cl& outMeshHit, float& outDistance, float& outMeshDistance,
                            PHGeom*& outGeom, int& outMeshHitFlag, int& outAttribute,
                            bool interpolated);

  // Whether the box (boxMin..boxMax turned by rotation about its centre)
  // touches a solid or step triangle of the infos' meshes; callback meshes
  // are asked with filterMin..filterMax.
  bool OverlapBoxMeshes(PHCollisionInfo* const* infos, int infoCount, const OstVector_cl& boxMin,
                        const OstVector_cl& boxMax, const OstVector_cl& filterMin,
                        const OstVector_cl& filterMax, const OstMatrix3x3_cl& rotation);
  // How many solid or class-5 triangles the capsule's box touches; the
  // attribute of the last class-5 one goes to outClass5Attribute (-1 none).
  // Callback meshes are asked with the region regionMin..regionMax.
  unsigned OverlapCapsuleMeshes(PHCollisionInfo* const* infos, int infoCount,
                                const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                                float radius, float length, int& outClass5Attribute,
                                const OstVector_cl& regionMin, const OstVector_cl& regionMax);

  // The contacts of a capsule (axis along the rotation's z, radius, length
  // of the cylindrical part) with the infos' meshes, for the collision
  // objects' capsule check: class-5 triangles make no contacts but report
  // their attribute in outClass5Attribute (-1 none), a step triangle sets
  // outStepHeight (how far the capsule's lowest point lies below its plane;
  // 0 none), and in pierce mode a capsule whose axis passes through a
  // triangle gets one contact at the crossing. No triangle is tested once
  // more than 30 contacts were written. Callback meshes are asked with
  // boundsMin..boundsMax.
  void CollideCapsule(PHCollisionInfo* const* infos, int infoCount, const OstVector_cl& centre,
                      const OstMatrix3x3_cl& rotation, float radius, float length,
                      PHContact* contacts, int& outCount, int& outClass5Attribute,
                      const OstVector_cl& boundsMin, const OstVector_cl& boundsMax,
                      float& outStepHeight, bool pierce);

  // The contacts of a sphere (centre, radius) with the infos' meshes, for
  // the collision objects' sphere check; callback meshes are asked with
  // boundsMin..boundsMax.
  void CollideSphere(PHCollisionInfo* const* infos, int infoCount, const OstVector_cl& centre,
                     float radius, PHContact* contacts, int& outCount,
                     const OstVector_cl& boundsMin, const OstVector_cl& boundsMax);

  // The contacts of an oriented box (width, height, length along the
  // rotation's x, y, z) with the infos' meshes: corners gone through a
  // triangle, then triangle edges cutting into the box. At most 255 are
  // written. worldCorners may be null (then made from the placement);
  // callback meshes are asked with boundsMin..boundsMax.
  void CollideBox(PHCollisionInfo* const* infos, int infoCount, const OstVector_cl& position,
                  float width, float height, float length, const OstMatrix3x3_cl& rotation,
                  const OstVector_cl* worldCorners, PHContact* contacts, int& outCount,
                  const OstVector_cl& boundsMin, const OstVector_cl& boundsMax);
  // The contacts of a cylinder (axis along the rotation's z, radius,
  // length) with the infos' meshes: its end discs, then the triangles'
  // vertices and edges against its caps and side. A disc lying nearly flat
  // brakes the current body through the braking (not owned; null: none).
  void CollideCylinder(PHCollisionInfo* const* infos, int infoCount, const OstVector_cl& centre,
                       const OstMatrix3x3_cl& rotation, float radius, float length,
                       PHContact* contacts, int& outCount, const OstVector_cl& boundsMin,
                       const OstVector_cl& boundsMax);
  void SetBodyBraking(PHBodyBraking* braking) { m_braking = braking; }
  PHBodyBraking* GetBodyBraking() const { return m_braking; }

  // Triangles the box routine had no room for in its list of 512.
  int GetDroppedTriangles() const { return m_droppedTriangles; }

  // Contacts the routines computed but had no room for in the caller's
  // 512 records, since the manager was made.
  int GetDroppedContacts() const { return m_droppedContacts; }

  // The geometry and body of the CollideGeom call in progress, else null.
  PHGeom* GetCurrentGeom() const { return m_currentGeom; }
  PHRigidBody* GetCurrentBody() const { return m_currentBody; }

 protected:
  // What a contact routine tests a mesh's triangles with.
  struct QueryVolume {
    // An oriented box in world frame, or a sphere (radius above 0) about
    // box.centre.
    PHOrientedBox box;
    float sphereRadius = 0.0f;
    // The geometry's world bounds: the callback meshes' query, in this
    // mode of PHTriMesh::QueryBox.
    OstVector_cl boundsMin;
    OstVector_cl boundsMax;
    int callbackMode = 1;
  };
  // A triangle's surface values.
  struct Surface {
    float friction = 0.0f;
    float bounce = 0.0f;
    float bounceVelocity = 0.0f;
  };

  // The touched triangles of an info's mesh near the volume, ascending;
  // list stays valid until the next gathering.
  int GatherTriangles(PHCollisionInfo& info, const QueryVolume& volume, const int*& list);
  // The per-info rules before triangles are tested: false when the info is
  // done (no mesh, nothing touched, a sensor partner). centre is the
  // shape's centre for the inside test.
  bool BeginInfo(PHCollisionInfo& info, const QueryVolume& volume, const OstVector_cl& centre,
                 const int*& list, int& count);
  // The surface handling of one triangle: false to skip it (ignored
  // classes, step triangles, which are recorded); else its surface values.
  bool PrepareTriangle(const PHCollisionInfo& info, int triangle, Surface& surface);
  // The surface values of a triangle's attribute (the default surface for a
  // mesh without attributes).
  Surface LookUpSurface(const PHTriMesh& mesh, int attribute) const;
  // Marks the info touched unless marks are kept.
  void MarkTouched(PHCollisionInfo& info) const {
    if (!m_keepMarks) info.touched = true;
  }
  // The four contact routines. Each walks the infos by the rules above and
  // writes its contacts; until the shapes' own tests exist they make none.
  void CollideBox(PHCollisionInfo* const* infos, int infoCount, const PHGeom& geom,
                  const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                  PHContact* contacts, int& outCount);
  void CollideSphere(PHCollisionInfo* const* infos, int infoCount, const PHGeom& geom,
                     const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                     PHContact* contacts, int& outCount);
  void CollideCylinder(PHCollisionInfo* const* infos, int infoCount, const PHGeom& geom,
                       const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                       PHContact* contacts, int& outCount);
  void CollideCapsule(PHCollisionInfo* const* infos, int infoCount, const PHGeom& geom,
                      const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
                      PHContact* contacts, int& outCount);
  // Writes a contact of triangle (corners, plane) of info infoIndex into
  // the next free record unless the records are full (counted as dropped);
  // false when it was dropped.
  bool WriteContact(PHContact* contacts, int& count, const OstVector_cl corners[3],
                    const PHPlane& plane, const Surface& surface, int infoIndex, int triangle,
                    const OstVector_cl& point, const OstVector_cl& normal, float depth);
  // Walks the infos with the per-info rules and no shape test.
  void WalkInfos(PHCollisionInfo* const* infos, int infoCount, const QueryVolume& volume,
                 const OstVector_cl& centre, bool markWhenGathered);

  Surface m_defaultSurface;
  const PHSurfaceSource* m_surfaces = nullptr;
  bool m_debugDraw = false;
  bool m_keepMarks = false;
  bool m_skipClass2 = false;
  bool m_skipClass1 = true;
  bool m_acceptClass7 = false;
  PHGeom* m_currentGeom = nullptr;
  PHRigidBody* m_currentBody = nullptr;
  PHTriMesh* m_rayMesh = nullptr;
  int m_rayHits = 0;
  int m_droppedContacts = 0;
  int m_droppedTriangles = 0;
  PHBodyBraking* m_braking = nullptr;
  // The box routine's triangles of one call (room for 512).
  struct BoxTriangle {
    PHPlane plane;
    OstVector_cl local[3];
    OstVector_cl world[3];
    Surface surface;
    int infoIndex;
    int triangle;
  };
  std::vector<BoxTriangle> m_boxTriangles;
  std::vector<int> m_gathered;
  std::vector<int> m_rayFaces;
};
