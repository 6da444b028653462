// Engine entities as collision objects, and the meshes of their models.
#include "physics/entity/PHEntityCollision.h"

#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/model/OstModel.h"
#include "physics/PHCollisionObject.h"
#include "physics/mesh/PHMeshTree.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Null until a reader is set; until then every entity counts as having no description.
PHEntityDescriptionReader g_descriptionReader = nullptr;

// The stride of one compact vertex. The position reader in BuildTriMeshFromCompactData steps by a
// literal 32, which must stay equal to this.
constexpr int kCompactVertexBytes = 32;

// Tells whether the description's mode leaves a triangle out: mode 3 drops the double-sided ones,
// 4 those of class 2, and 5 only those that are both. Without a description every triangle is
// kept.
bool Skipped(uint32_t flags, const PHEntityDescription* description) {
  if (description == nullptr) return false;
  const int mode = description->collisionMode;
  const bool doubleSided = (flags & OST_TRIANGLE_DOUBLESIDED) != 0;
  const bool class2 = (flags & OST_TRIANGLE_CLASS2) != 0;
  return (doubleSided && mode == 3) || (class2 && mode == 4) ||
         (doubleSided && class2 && mode == 5);
}

const char* ModelName(OstBaseEntity_cl* entity) {
  OstModelInterface_cl* model = entity ? entity->GetModel() : nullptr;
  return model ? model->GetModelFileName() : "";
}

// The entity stands at the origin, unturned, while it is measured, and is
// put back afterwards.
class AtOrigin {
 public:
  explicit AtOrigin(OstBaseEntity_cl* entity)
      : m_entity(entity),
        m_position(entity->GetPosition()),
        m_rotation(entity->GetRotationMatrix()) {
    // The members above have saved the pose by now, so the entity can be moved.
    m_entity->SetPosition(OstVector_cl());
    m_entity->SetRotationMatrix(OstMatrix3x3_cl());
  }
  // Runs on every way out of the scope, so an early return also puts the entity back.
  ~AtOrigin() {
    m_entity->SetPosition(m_position);
    m_entity->SetRotationMatrix(m_rotation);
  }
  // A copy would restore the pose a second time, at the end of its own life.
  AtOrigin(const AtOrigin&) = delete;
  AtOrigin& operator=(const AtOrigin&) = delete;

 private:
  OstBaseEntity_cl* m_entity;
  OstVector_cl m_position;
  OstMatrix3x3_cl m_rotation;
};

}  // namespace

void PHSetEntityDescriptionReader(PHEntityDescriptionReader reader) {
  g_descriptionReader = reader;
}

bool PHReadEntityDescription(OstBaseEntity_cl* entity, PHEntityDescription& out) {
  // The result is reset first, so a caller whose read was refused before reaching the reader holds
  // default values and nothing stale.
  out = PHEntityDescription();
  return entity != nullptr && g_descriptionReader != nullptr && g_descriptionReader(entity, out);
}

// The builders here call this after Finish, when all triangles are in.
void BuildTriMeshSearchModel(PHTriMesh& mesh) {
  PHMeshTree::Of(mesh);
}

PHTriMesh* BuildTriMeshFromCollisionTriangles(PHSimWorld& world, const char* name,
                                              const OstCollisionMesh_t& triangles,
                                              const PHEntityDescription* description) {
  // Every triangle kept counts, and its back when it is double-sided (also
  // under mode 5, which keeps the double-sided triangles of the first
  // class).
  long long expected = 0;
  // The mesh is made for an exact number, so this pass must skip and double just as the adding
  // pass below does. Ten kept triangles, three of them double-sided, give 13.
  for (const OstCollisionTriangle_t& t : triangles.triangles) {
    if (Skipped(t.flags, description)) continue;
    expected += (t.flags & OST_TRIANGLE_DOUBLESIDED) ? 2 : 1;
  }
  // Counted in 64 bits because doubling could pass the int that CreateTriMesh takes. Nothing has
  // been created yet, so there is nothing to release.
  if (expected <= 0 || expected > 0x7fffffff) return nullptr;
  PHTriMesh* mesh = world.CreateTriMesh(name, static_cast<int>(expected), false, nullptr);
  for (const OstCollisionTriangle_t& t : triangles.triangles) {
    if (Skipped(t.flags, description)) continue;
    OstVector_cl a = t.vertices[0], b = t.vertices[1], c = t.vertices[2];
    // Makes the winding agree with the stored normal. For a (0, 0, 0), b (1, 0, 0), c (0, 1, 0)
    // the cross product points along +z; with a normal of (0, 0, -1) the dot product is -1, so a
    // and c are swapped.
    if ((b - a).Cross(c - a).Dot(t.normal) < 0.0f) std::swap(a, c);
    mesh->AddTriangle(a, b, c, 0);
    // The same corners in reverse order face the other way and form the back.
    if (t.flags & OST_TRIANGLE_DOUBLESIDED) mesh->AddTriangle(c, b, a, 0);
  }
  mesh->Finish();
  BuildTriMeshSearchModel(*mesh);
  return mesh;
}

PHTriMesh* BuildTriMeshFromCompactData(PHSimWorld& world, const char* name, const int* indices,
                                       int triangleCount, const void* vertices, int vertexCount) {
  if (indices == nullptr || triangleCount <= 0) return nullptr;
  // All indices are checked before the mesh is made, so a refused model leaves no half-filled mesh
  // in the world. The 64-bit counter keeps three times the triangle count from overflowing.
  for (long long i = 0; i < 3LL * triangleCount; ++i) {
    if (vertices == nullptr || indices[i] < 0 || indices[i] >= vertexCount) {
      BLGetConsole()->PrintLog(
          "?The model %s names vertex %d of %d: its collision mesh is left out", name ? name : "",
          indices[i], vertexCount);
      return nullptr;
    }
  }
  const auto position = [&](int index) {
    float p[3];
    // The position is the first three floats of each vertex. They are copied out because the
    // buffer is plain bytes, and the index is widened before multiplying so that the offset cannot
    // overflow an int.
    std::memcpy(p, static_cast<const char*>(vertices) + static_cast<size_t>(index) * 32, sizeof p);
    return OstVector_cl(p[0], p[1], p[2]);
  };
  PHTriMesh* mesh = world.CreateTriMesh(name, triangleCount, false, nullptr);
  for (int t = 0; t < triangleCount; ++t)
    mesh->AddTriangle(position(indices[3 * t]), position(indices[3 * t + 1]),
                      position(indices[3 * t + 2]), 0);
  mesh->Finish();
  BuildTriMeshSearchModel(*mesh);
  return mesh;
}

// Uses the engine's own collision mesh for the entity, with the description's mode applied. The
// result is false, with a null mesh, when there is no such mesh or no triangle is kept.
bool BuildTriMeshFromEntityCollisionMesh(PHSimWorld& world, PHTriMesh** out,
                                         OstBaseEntity_cl* entity,
                                         const PHEntityDescription* description) {
  *out = nullptr;
  const OstCollisionMesh_t* triangles = Ostra::Physics.GetCollisionMeshEntity(entity);
  if (triangles == nullptr) return false;
  *out = BuildTriMeshFromCollisionTriangles(world, ModelName(entity), *triangles, description);
  return *out != nullptr;
}

bool BuildTriMeshFromCompactModel(PHSimWorld& world, PHTriMesh** out, OstBaseEntity_cl* entity) {
  *out = nullptr;
  OstModelInterface_cl* model = entity ? entity->GetModel() : nullptr;
  if (model == nullptr) return false;
  // Called with null, the copy functions only return the count; the second call fills a buffer of
  // that size.
  const int triangles = model->CopyCompactModelTriangles(nullptr);
  if (triangles <= 0) return false;
  std::vector<int> indices(static_cast<size_t>(triangles) * 3);
  // A differing count would mean the buffer does not hold what it was sized for, so the model is
  // refused.
  if (model->CopyCompactModelTriangles(indices.data()) != triangles) return false;
  const int vertexCount = model->CopyCompactModelVertices(nullptr);
  // A negative count makes an empty buffer. That is passed on as null, which the index check then
  // refuses.
  std::vector<unsigned char> vertices(static_cast<size_t>(std::max(vertexCount, 0)) *
                                      kCompactVertexBytes);
  if (vertexCount > 0 && model->CopyCompactModelVertices(vertices.data()) != vertexCount)
    return false;
  *out = BuildTriMeshFromCompactData(world, model->GetModelFileName(), indices.data(), triangles,
                                     vertices.empty() ? nullptr : vertices.data(), vertexCount);
  return *out != nullptr;
}

// Measures the entity, finds or makes its mesh, and only then sets up the object, so a failure
// returns null without creating an object or touching the one passed in.
PHCollisionObject* CreateCollisionObjectForEntity(PHSimWorld& world, OstBaseEntity_cl* entity,
                                                  bool boxFallback,
                                                  const PHPhysicsObject* buildData,
                                                  PHCollisionObject* into) {
  OstModelInterface_cl* model = entity ? entity->GetModel() : nullptr;
  // This holds for the box modes and for build data too: a model without compact triangles gets no
  // object at all.
  if (model == nullptr || model->CopyCompactModelTriangles(nullptr) < 1) return nullptr;
  PHEntityDescription values;
  const bool described = PHReadEntityDescription(entity, values);
  const PHEntityDescription* description = described ? &values : nullptr;
  bool forcedBox = false;
  // Mode 0 gives no collision object unless the caller accepts a box instead. That box does not
  // take the description's surface values.
  if (described && values.collisionMode == 0) {
    if (!boxFallback) return nullptr;
    forcedBox = true;
  }
  // The pose is read before AtOrigin moves the entity; inside that scope it would read as the
  // origin.
  const OstVector_cl position = entity->GetPosition();
  const OstMatrix3x3_cl rotation = entity->GetRotationMatrix();

  OstVector_cl minimum, maximum;
  PHTriMesh* mesh = nullptr;
  bool sharedMesh = false;
  {
    // At the origin and unturned, the bounds and triangles come out in the entity's own frame.
    AtOrigin measuring(entity);
    // The box path leaves the mesh null, which later turns mesh collision off for the object.
    if (forcedBox || (described && values.collisionMode == 2)) {
      OstBoundingBox_cl box;
      Ostra::Physics.GetEntityBoundingBox(entity, box);
      minimum = OstVector_cl(box.minX, box.minY, box.minZ);
      maximum = OstVector_cl(box.maxX, box.maxY, box.maxZ);
    } else {
      const char* name = model->GetModelFileName();
      // Meshes are shared by model file name, so a second entity with the same model skips the
      // building. A mesh found here wins over the build data.
      mesh = world.FindTriMeshByName(name);
      sharedMesh = mesh != nullptr;
      if (mesh == nullptr && buildData != nullptr) {
        mesh = world.CreateTriMesh(name, 0, false, buildData);
        mesh->Finish();
        BuildTriMeshSearchModel(*mesh);
      } else if (mesh == nullptr) {
        // A model without bones uses its compact triangles when it has no description or mode 1.
        // Animated models and the other modes take the engine's collision mesh, where the triangle
        // flags can be filtered.
        const bool staticModel =
            model->GetNumOfBones() == 0 && (!described || values.collisionMode == 1);
        if (staticModel)
          BuildTriMeshFromCompactModel(world, &mesh, entity);
        else
          BuildTriMeshFromEntityCollisionMesh(world, &mesh, entity, description);
      }
      if (mesh == nullptr || mesh->GetTriangleCount() == 0 || !mesh->GetBounds(minimum, maximum)) {
        // Only a mesh made in this call is released; one found by name belongs to other users as
        // well.
        if (mesh != nullptr && !sharedMesh) world.ReleaseTriMesh(mesh);
        return nullptr;
      }
    }
  }

  PHCollisionObject* object = into ? into : world.CreateCollisionObject();
  if (described && values.collisionMode != 0)
    object->SetSurface(values.friction, values.bounce, values.bounceVelocity);
  const OstVector_cl size = maximum - minimum;
  // The object's position is the middle of its box, not the entity's origin. An entity at (10, 0,
  // 0) with bounds (-1, -1, 0) to (3, 1, 2) has size (4, 2, 2) and centre (11, 0, 1).
  const OstVector_cl centre = position + minimum + size * 0.5f;
  // A mesh found by name gains a use; one made here brings its own.
  if (sharedMesh)
    world.SetObjectTriMesh(object, mesh);
  else
    object->SetTriMesh(mesh);
  object->SetEntity(entity);
  object->SetMeshCollision(mesh != nullptr);
  // The way back from the box's centre to the entity's origin, (-1, 0, -1) in that example.
  object->SetEntityOffset(position - centre);
  object->SetBoxSize(size.x, size.y, size.z);
  object->SetPosition(centre, false);
  // The mesh, made in the entity's frame, follows the object's pose as the
  // entity does (the corners' update sets its transform).
  object->SetRotation(rotation);
  return object;
}
