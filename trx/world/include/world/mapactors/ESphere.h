// ESphere: a plain sphere volume the map editor can move and resize. Not an
// actor: a centre and a radius with axis-aligned bounds, a translucent engine
// mesh for display, a wire list for the editor's drawing, and a small record.
// Nothing in the program creates one yet; the editor's sphere dialog is built
// holding none. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <vector>

class BLFile;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

// What the sphere's record holds.
struct ESphereRecord {
  OstVector_cl centre;
  float radius = 100.0f;
};

class ESphere {
 public:
  ESphere();
  ESphere(const OstVector_cl& centre, float radius);
  explicit ESphere(const ESphereRecord& record);
  virtual ~ESphere();
  ESphere(const ESphere&) = delete;
  ESphere& operator=(const ESphere&) = delete;

  // The record: version (uint32, 256), centre x, y, z and radius (float32).
  virtual bool Write(BLFile* file);
  // Versions above 256 print "?Invalid sphere version" and fail; a short
  // record fails and leaves the sphere as it was. Rebuilds the mesh.
  virtual bool Read(BLFile* file);

  // Takes centre and radius from another sphere and builds the mesh again.
  void Assign(const ESphere& other);
  void Assign(const ESphereRecord& record);

  // Editor operations: each first records the undo step "Edit Sphere : <name>"
  // while the editor runs, then changes the sphere.
  void SetPosition(const OstVector_cl& centre);  // "Position"
  void Move(const OstVector_cl& delta);          // "Move"
  // The centre's z becomes the world height under it plus the radius.
  void MoveToFloor();  // "MoveToFloor"
  // The centre's z becomes the world height under it.
  void MoveCenterToFloor();      // "MoveCenterToFloor"
  void SetRadius(float radius);  // "Radius"

  void SetVisible(bool visible);
  // Yellow: a cross of 30 units each way on the ground under the centre and
  // a circle of the radius on the ground.
  void Draw();
  // Draw, then in white a cross through the centre and the wire lines.
  void DrawSelected();

  const OstVector_cl& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }
  const OstVector_cl& GetBoundsMin() const { return m_boundsMin; }
  const OstVector_cl& GetBoundsMax() const { return m_boundsMax; }
  ESphereRecord GetRecord() const { return {m_centre, m_radius}; }
  // Relative to the centre.
  const std::vector<OstVector_cl>& GetWirePoints() const { return m_wirePoints; }
  // Pairs of wire-point indices.
  const std::vector<int32_t>& GetWireLines() const { return m_wireLines; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_meshBuffer; }
  OstMeshBufferObject_cl* GetMeshObject() const { return m_meshObject; }

  static constexpr uint32_t kVersion = 256;
  // The units each undo step counts against the editor's undo memory.
  static constexpr int kUndoSize = 60;
  static constexpr int kNumMeshVertices = 82;
  static constexpr int kNumMeshIndices = 480;
  static constexpr uint8_t kMeshAlpha = 100;

 private:
  void RecordUndo(const char* operation);
  void UpdateBounds();
  // The wire list and the mesh buffer's contents; the buffer and the object
  // are made by the first build and kept.
  void BuildMesh();
  void DeleteMesh();
  void PlaceMeshObject();

  OstVector_cl m_centre;
  float m_radius = 100.0f;
  OstVector_cl m_boundsMin;
  OstVector_cl m_boundsMax;
  std::vector<OstVector_cl> m_wirePoints;
  std::vector<int32_t> m_wireLines;
  OstMeshBuffer_cl* m_meshBuffer = nullptr;
  OstMeshBufferObject_cl* m_meshObject = nullptr;
};
