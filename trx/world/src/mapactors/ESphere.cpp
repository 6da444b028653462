/*
 * Keeps a sphere for the map editor: a centre and a radius, from which the bounds, a wire frame
 * and a see-through render mesh are derived. Wire and mesh points are stored relative to the
 * centre, so a move only places the mesh object again, while a new radius rebuilds the points. The
 * editing methods record an undo step first and then change the sphere. Undo works through Assign,
 * which records nothing itself. Draw and DrawSelected add editor lines on top of the mesh.
 */
#include "world/mapactors/ESphere.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/text/BLString.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/geometry/EditorServices.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kSpherePi = 3.14159265358979f;
// Steps of 20 degrees take ring 0 to ring 9 from pole to pole (9 * 20 = 180), and 10 segments of
// 36 degrees close a ring. Changing a step means changing the matching count too.
constexpr float kLatitudeStep = 20.0f * kSpherePi / 180.0f;
constexpr float kLongitudeStep = 36.0f * kSpherePi / 180.0f;
constexpr int kSegments = 10;  // points of a ring
constexpr int kWireRings = 10;
constexpr int kMeshRings = 8;  // the rings between the poles
// The half length of the editor's crosses.
constexpr float kCross = 30.0f;
constexpr int kCircleSegments = 20;

// Position (3 floats) and colour bytes R, G, B, A.
struct SphereVertex {
  float x, y, z;
  uint8_t rgba[4];
};

// Gives a point relative to the centre; latitude is measured from the upper pole. For radius 100,
// ring 1, segment 0 this is about (34.2, 0, 94.0).
OstVector_cl RingPoint(float radius, int ring, int segment) {
  const float latitude = static_cast<float>(ring) * kLatitudeStep;
  const float longitude = static_cast<float>(segment) * kLongitudeStep;
  return OstVector_cl(std::cos(longitude) * radius * std::sin(latitude),
                      std::sin(longitude) * radius * std::sin(latitude),
                      std::cos(latitude) * radius);
}

// The undo step: the centre and radius before the change. Undo and redo swap
// them with the sphere's.
class ESphereUndo : public EUndoCommand {
 public:
  ESphereUndo(const char* name, ESphere* sphere)
      : EUndoCommand(name), m_sphere(sphere), m_record(sphere->GetRecord()) {}
  bool Undo() override {
    Swap();
    return true;
  }
  bool Redo() override {
    Swap();
    return true;
  }
  int GetMemorySize() const override { return ESphere::kUndoSize; }

 private:
  // One exchange serves both directions. After a change of radius from 50 to 80 the record holds
  // 50; undo sets 50 and keeps 80, and redo puts 80 back.
  void Swap() {
    const ESphereRecord current = m_sphere->GetRecord();
    m_sphere->Assign(m_record);
    m_record = current;
  }
  ESphere* m_sphere;
  ESphereRecord m_record;
};

void SphereLine(const OstVector_cl& a, const OstVector_cl& b, uint8_t r, uint8_t g, uint8_t bl) {
  EEditorServices::Get()->DrawLine3DCoords(a.x, a.y, a.z, b.x, b.y, b.z, r, g, bl, 1.0f);
}

void SphereCross(const OstVector_cl& c, uint8_t r, uint8_t g, uint8_t b) {
  SphereLine(OstVector_cl(c.x - kCross, c.y, c.z), OstVector_cl(c.x + kCross, c.y, c.z), r, g, b);
  SphereLine(OstVector_cl(c.x, c.y - kCross, c.z), OstVector_cl(c.x, c.y + kCross, c.z), r, g, b);
  SphereLine(OstVector_cl(c.x, c.y, c.z - kCross), OstVector_cl(c.x, c.y, c.z + kCross), r, g, b);
}

}  // namespace

// All constructors end in BuildMesh, which creates what it finds null, so both mesh pointers must
// start out null.
ESphere::ESphere() {
  UpdateBounds();
  BuildMesh();
}

ESphere::ESphere(const OstVector_cl& centre, float radius) : m_centre(centre), m_radius(radius) {
  UpdateBounds();
  BuildMesh();
}

ESphere::ESphere(const ESphereRecord& record) : ESphere(record.centre, record.radius) {}

ESphere::~ESphere() {
  DeleteMesh();
}

void ESphere::Assign(const ESphere& other) {
  Assign(other.GetRecord());
}

void ESphere::Assign(const ESphereRecord& record) {
  m_centre = record.centre;
  m_radius = record.radius;
  UpdateBounds();
  // Dropping the mesh first makes BuildMesh create a new buffer and object instead of refilling
  // the old ones.
  DeleteMesh();
  BuildMesh();
}

bool ESphere::Write(BLFile* file) {
  if (file == nullptr) return false;
  const uint32_t version = kVersion;
  // The file holds 20 bytes: the version, then centre and radius as four floats, which Read takes
  // in the same order.
  const float values[4] = {m_centre.x, m_centre.y, m_centre.z, m_radius};
  return file->Write(&version, 4) == 4 && file->Write(values, sizeof values) == sizeof values;
}

bool ESphere::Read(BLFile* file) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  // Only newer versions are refused; older ones are read with this same layout.
  if (version > kVersion) {
    BLGetConsole()->PrintLog("?Invalid sphere version");
    return false;
  }
  float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (file->Read(values, sizeof values) != sizeof values) return false;
  // Nothing in the sphere changes until both reads have succeeded. No undo step is recorded for
  // loading.
  m_centre = OstVector_cl(values[0], values[1], values[2]);
  m_radius = values[3];
  UpdateBounds();
  BuildMesh();
  return true;
}

// Must be called before the change, since the command copies the sphere's present state. Outside
// the editor it does nothing.
void ESphere::RecordUndo(const char* operation) {
  EEditorServices* editor = EEditorServices::Get();
  if (!editor->IsEditorPresent()) return;
  // For "Move" this gives "Edit Sphere : Move".
  const BLString name("Edit Sphere %s%s", ": ", operation);
  editor->AddCommand(new ESphereUndo(name.GetText(), this), 1);
}

void ESphere::SetPosition(const OstVector_cl& centre) {
  RecordUndo("Position");
  m_centre = centre;
  // The mesh goes along, as with every other move: a mesh left behind would
  // show the sphere where it no longer is.
  PlaceMeshObject();
  UpdateBounds();
}

void ESphere::Move(const OstVector_cl& delta) {
  RecordUndo("Move");
  m_centre = OstVector_cl(m_centre.x + delta.x, m_centre.y + delta.y, m_centre.z + delta.z);
  PlaceMeshObject();
  UpdateBounds();
}

void ESphere::MoveToFloor() {
  RecordUndo("MoveToFloor");
  // Adding the radius rests the lowest point of the sphere on the ground: a ground height of 120
  // and a radius of 30 put the centre at 150.
  m_centre.z = EEditorServices::Get()->GetGroundHeight(m_centre.x, m_centre.y) + m_radius;
  PlaceMeshObject();
  UpdateBounds();
}

void ESphere::MoveCenterToFloor() {
  RecordUndo("MoveCenterToFloor");
  // Here the centre itself goes to ground level, so the lower half lies below it.
  m_centre.z = EEditorServices::Get()->GetGroundHeight(m_centre.x, m_centre.y);
  PlaceMeshObject();
  UpdateBounds();
}

void ESphere::SetRadius(float radius) {
  RecordUndo("Radius");
  m_radius = radius;
  UpdateBounds();
  // The radius is part of every mesh point, so placing the object again would not be enough here.
  BuildMesh();
}

void ESphere::SetVisible(bool visible) {
  if (m_meshObject) m_meshObject->SetVisible(visible);
}

void ESphere::UpdateBounds() {
  m_boundsMin = OstVector_cl(m_centre.x - m_radius, m_centre.y - m_radius, m_centre.z - m_radius);
  m_boundsMax = OstVector_cl(m_centre.x + m_radius, m_centre.y + m_radius, m_centre.z + m_radius);
}

// Builds the wire frame and the mesh for the current radius. Buffer and object are created on the
// first call and reused after that, so it can be called again without DeleteMesh.
void ESphere::BuildMesh() {
  m_wirePoints.clear();
  for (int ring = 0; ring < kWireRings; ++ring) {
    for (int j = 0; j < kSegments; ++j) m_wirePoints.push_back(RingPoint(m_radius, ring, j));
  }
  // Rings 1..8 each closed to their first point; ring 0 and ring 9 lie at
  // the poles.
  m_wireLines.clear();
  for (int ring = 1; ring <= kMeshRings; ++ring) {
    for (int j = 0; j < kSegments; ++j) {
      m_wireLines.push_back(ring * kSegments + j);
      m_wireLines.push_back(ring * kSegments + (j + 1) % kSegments);
    }
  }
  // Ten lines from pole to pole, each of nine pieces. With the 80 ring pieces that makes 170
  // lines, stored as pairs of indices into m_wirePoints.
  for (int j = 0; j < kSegments; ++j) {
    for (int ring = 0; ring + 1 < kWireRings; ++ring) {
      m_wireLines.push_back(ring * kSegments + j);
      m_wireLines.push_back((ring + 1) * kSegments + j);
    }
  }

  if (m_meshBuffer == nullptr) {
    OstMBVertexDescriptor_t descriptor;
    descriptor.stride = sizeof(SphereVertex);
    descriptor.posOffset = 0;
    // The colour follows three floats of 4 bytes each; this has to match SphereVertex.
    descriptor.colorOffset = 12;
    m_meshBuffer = new OstMeshBuffer_cl(descriptor, kNumMeshVertices,
                                        OST_MB_PRIMTYPE_INDEXED_TRILIST, kNumMeshIndices);
    m_meshBuffer->SetDefaultEffect("Sphere", "");
    m_meshBuffer->SetDefaultTransparency(2);
  }
  auto* vertices = static_cast<SphereVertex*>(m_meshBuffer->LockVertices());
  if (vertices != nullptr) {
    auto put = [&](int i, const OstVector_cl& p) {
      vertices[i] = SphereVertex{p.x, p.y, p.z, {255, 255, 255, kMeshAlpha}};
    };
    // Vertex 0 is the upper pole, 1 to 80 are the eight rings of ten and the last is the lower
    // pole, 82 in all. The index code below relies on this order.
    put(0, OstVector_cl(0.0f, 0.0f, m_radius));
    for (int ring = 1; ring <= kMeshRings; ++ring) {
      for (int j = 0; j < kSegments; ++j) {
        put(1 + (ring - 1) * kSegments + j, RingPoint(m_radius, ring, j));
      }
    }
    put(kNumMeshVertices - 1, OstVector_cl(0.0f, 0.0f, -m_radius));
  }
  m_meshBuffer->UnLockVertices();
  uint16_t* indices = m_meshBuffer->LockIndices();
  if (indices != nullptr) {
    int n = 0;
    auto triangle = [&](int a, int b, int c) {
      indices[n++] = static_cast<uint16_t>(a);
      indices[n++] = static_cast<uint16_t>(b);
      indices[n++] = static_cast<uint16_t>(c);
    };
    // Wraps j, so the segment after the last is the first again: ringVertex(1, 10) is 1, like
    // ringVertex(1, 0).
    auto ringVertex = [](int ring, int j) { return 1 + (ring - 1) * kSegments + j % kSegments; };
    for (int j = 0; j < kSegments; ++j) triangle(0, ringVertex(1, j), ringVertex(1, j + 1));
    // Seven bands of ten quads, two triangles each, make 140 triangles; with ten at each pole that
    // is 160, or 480 indices.
    for (int ring = 1; ring < kMeshRings; ++ring) {
      for (int j = 0; j < kSegments; ++j) {
        triangle(ringVertex(ring, j), ringVertex(ring + 1, j), ringVertex(ring + 1, j + 1));
        triangle(ringVertex(ring, j), ringVertex(ring + 1, j + 1), ringVertex(ring, j + 1));
      }
    }
    for (int j = 0; j < kSegments; ++j) {
      // j + 1 comes before j here, the reverse of the upper cap, so that the triangles at the
      // lower pole wind the same way as the rest.
      triangle(kNumMeshVertices - 1, ringVertex(kMeshRings, j + 1), ringVertex(kMeshRings, j));
    }
  }
  m_meshBuffer->UnLockIndices();
  m_meshBuffer->SetPrimitiveCount(kNumMeshIndices / 3);

  if (m_meshObject == nullptr) {
    m_meshObject = new OstMeshBufferObject_cl(m_meshBuffer, m_centre);
    m_meshObject->SetVisible(true);
  }
  // Needed for an object that already existed as well, as the constructor's position applies only
  // to a new one.
  PlaceMeshObject();
}

void ESphere::DeleteMesh() {
  // The object was created on the buffer, so it goes first. Clearing the pointers lets BuildMesh
  // create both again.
  delete m_meshObject;
  m_meshObject = nullptr;
  delete m_meshBuffer;
  m_meshBuffer = nullptr;
}

void ESphere::PlaceMeshObject() {
  if (m_meshObject) m_meshObject->SetPosition(m_centre);
}

void ESphere::Draw() {
  EEditorServices* editor = EEditorServices::Get();
  const OstVector_cl ground(m_centre.x, m_centre.y,
                            editor->GetGroundHeight(m_centre.x, m_centre.y));
  SphereCross(ground, 255, 255, 0);
  // The circle on the ground, each vertex at the height under it.
  OstVector_cl previous;
  // Runs one step past the 20 segments: the first pass only stores a point, and the last returns
  // to the starting angle and closes the circle.
  for (int i = 0; i <= kCircleSegments; ++i) {
    const float a = static_cast<float>(i) * 2.0f * kSpherePi / static_cast<float>(kCircleSegments);
    const float x = m_centre.x + std::cos(a) * m_radius;
    const float y = m_centre.y + std::sin(a) * m_radius;
    const OstVector_cl point(x, y, editor->GetGroundHeight(x, y));
    if (i > 0) SphereLine(previous, point, 255, 255, 0);
    previous = point;
  }
}

void ESphere::DrawSelected() {
  Draw();
  SphereCross(m_centre, 255, 255, 255);
  for (size_t i = 0; i + 1 < m_wireLines.size(); i += 2) {
    const OstVector_cl& a = m_wirePoints[static_cast<size_t>(m_wireLines[i])];
    const OstVector_cl& b = m_wirePoints[static_cast<size_t>(m_wireLines[i + 1])];
    // The wire points are relative to the centre, so it is added here and a move needs no new
    // points.
    SphereLine(OstVector_cl(a.x + m_centre.x, a.y + m_centre.y, a.z + m_centre.z),
               OstVector_cl(b.x + m_centre.x, b.y + m_centre.y, b.z + m_centre.z), 255, 255, 255);
  }
}
