// The collision object of an engine mesh object.
#include "physics/colobj/PHMeshObjectCollider.h"

#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "physics/PHCollisionObject.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The corner indices of the buffer's triangles; an index the vertices do
// not hold drops its triangle.
std::vector<int> TriangleCorners(OstMeshBuffer_cl& buffer) {
  std::vector<int> corners;
  const int vertices = buffer.GetVertexCount();
  switch (buffer.GetPrimitiveType()) {
    case OST_MB_PRIMTYPE_INDEXED_TRILIST: {
      const uint16_t* indices = buffer.LockIndices();
      // Integer division drops a trailing partial triangle: 8 indices are read as 6. A failed lock
      // gives a count of zero, so the loop is skipped and the unlock below still runs.
      const int count = indices ? buffer.GetIndexCount() / 3 * 3 : 0;
      for (int i = 0; i < count; i += 3) {
        if (indices[i] >= vertices || indices[i + 1] >= vertices || indices[i + 2] >= vertices)
          continue;
        corners.insert(corners.end(), {indices[i], indices[i + 1], indices[i + 2]});
      }
      buffer.UnLockIndices();
      break;
    }
    case OST_MB_PRIMTYPE_TRISTRIP:
      // Each vertex from the third on closes a triangle with the two before it: 5 vertices give 3
      // triangles.
      for (int i = 0; i + 2 < vertices; ++i) corners.insert(corners.end(), {i, i + 1, i + 2});
      break;
    default:
      // Vertices are taken in threes and a remainder is left out: 7 vertices give 2 triangles.
      for (int i = 0; i + 2 < vertices; i += 3) corners.insert(corners.end(), {i, i + 1, i + 2});
      break;
  }
  return corners;
}

}  // namespace

PHCollisionObject* CreateCollisionObjectForMeshObject(PHSimWorld& world,
                                                      OstMeshBufferObject_cl* meshObject,
                                                      OstObject3D_cl* entity, int attribute) {
  OstMeshBuffer_cl* buffer = meshObject ? meshObject->GetMeshBuffer() : nullptr;
  if (buffer == nullptr) return nullptr;
  const OstMBVertexDescriptor_t& layout = buffer->GetVertexDescriptor();
  // The position is three floats, 12 bytes, and must lie wholly inside one vertex: with an offset
  // of 4 the stride must be at least 16.
  if (layout.posOffset < 0 || layout.stride < layout.posOffset + 12) return nullptr;
  const std::vector<int> corners = TriangleCorners(*buffer);
  const int triangles = static_cast<int>(corners.size() / 3);
  // Leaving here, before the vertices are locked and a mesh is made, means there is nothing to
  // give back.
  if (triangles == 0) return nullptr;
  const uint8_t* vertices = static_cast<const uint8_t*>(buffer->LockVertices());
  if (vertices == nullptr) {
    buffer->UnLockVertices();
    return nullptr;
  }
  const auto position = [&](int index) {
    float p[3];
    // Copied bytewise because the stride and offset need not leave the floats aligned. Index 3
    // with stride 32 and offset 8 reads from byte 104.
    std::memcpy(p, vertices + static_cast<size_t>(index) * layout.stride + layout.posOffset, 12);
    return OstVector_cl(p[0], p[1], p[2]);
  };
  // Kept by its creator beyond a map's clearing, like the mesh object.
  PHTriMesh* mesh = world.CreateTriMesh("", triangles, true, nullptr);
  mesh->SetExternal(true);
  for (int t = 0; t < triangles; ++t)
    mesh->AddTriangle(position(corners[3 * t]), position(corners[3 * t + 1]),
                      position(corners[3 * t + 2]), attribute);
  // The position lambda reads the locked memory, so the unlock has to wait until the last triangle
  // is added.
  buffer->UnLockVertices();
  mesh->Finish();
  PHMeshTree::Of(*mesh);
  OstVector_cl minimum, maximum;
  // Without bounds both corners are made equal, which gives the box a size of zero.
  if (!mesh->GetBounds(minimum, maximum)) minimum = maximum = OstVector_cl();
  const OstVector_cl placed = meshObject->GetPosition();
  const OstMatrix3x3_cl rotation = meshObject->GetRotationMatrix();
  const OstVector_cl size = maximum - minimum;
  // A mesh reaching from x 2 to 6, placed at 100, gets size 4 and centre 104. The entity offset is
  // then -4, so centre plus offset leads back to the mesh object's position.
  const OstVector_cl centre = minimum + size * 0.5f + placed;
  PHCollisionObject* object = world.CreateCollisionObject();
  // The object holds the one use its mesh was made with.
  object->SetTriMesh(mesh);
  object->SetEntity(entity);
  object->SetMeshCollision(true);
  object->SetEntityOffset(placed - centre);
  object->SetBoxSize(size.x, size.y, size.z);
  object->SetPosition(centre, false);
  object->SetRotation(rotation);
  // The triangles were added in the mesh's own space, so the object needs the rotation and the
  // mesh object's position, not the box centre, to place them.
  object->SetMeshTransform(rotation, placed);
  return object;
}
