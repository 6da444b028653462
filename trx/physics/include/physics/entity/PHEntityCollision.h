// Engine entities as collision objects: the triangle meshes of their
// models (the engine's collision mesh of the entity, or the model's compact
// triangles), shared by every entity of one model file, and the collision
// object that stands where the entity stands. Main thread only: an entity
// is moved to the origin while it is measured.
#pragma once

#include "ostra71/game/OstPhysics.h"

class OstBaseEntity_cl;
class PHCollisionObject;
class PHPhysicsObject;
class PHSimWorld;
class PHTriMesh;

// The physics values of an entity's model description.
struct PHEntityDescription {
  int collisionMode = 1;  // 0 none, 1 the model's mesh, 2 a box, else the entity's collision mesh
  float friction = 300.0f;
  float bounce = 0.2f;
  float bounceVelocity = 0.1f;
};

// Reads an entity's model description; false for an entity that has none.
// The game's entity classes carry one; the program installs the reader
// (none by default: no entity has a description).
using PHEntityDescriptionReader = bool (*)(OstBaseEntity_cl* entity, PHEntityDescription& out);
void PHSetEntityDescriptionReader(PHEntityDescriptionReader reader);
bool PHReadEntityDescription(OstBaseEntity_cl* entity, PHEntityDescription& out);

// The mesh's search tree, which the collision routines and traces use.
void BuildTriMeshSearchModel(PHTriMesh& mesh);

// A mesh of the named model from the entity's collision triangles, each
// wound along its stored normal (its first and last corners exchanged when
// not) and a double-sided one added again reversed. With a description,
// its mode leaves out double-sided triangles (3), those of the second
// collision class (4) or those that are both (5). Null when no triangle is
// left. The mesh is the world's, with one use, welded and searchable.
PHTriMesh* BuildTriMeshFromCollisionTriangles(PHSimWorld& world, const char* name,
                                              const OstCollisionMesh_t& triangles,
                                              const PHEntityDescription* description);
// A mesh of the named model from compact triangles (three vertex indices
// each) over 32-byte vertex records whose first three floats are the
// position. Null, with one "?" line naming the model, when an index is not
// one of the vertices; null without triangles.
PHTriMesh* BuildTriMeshFromCompactData(PHSimWorld& world, const char* name, const int* indices,
                                       int triangleCount, const void* vertices, int vertexCount);

// The same for an entity: the engine's collision mesh of the entity at its
// pose, or its model's compact triangles; false (out null) without them.
bool BuildTriMeshFromEntityCollisionMesh(PHSimWorld& world, PHTriMesh** out,
                                         OstBaseEntity_cl* entity,
                                         const PHEntityDescription* description);
bool BuildTriMeshFromCompactModel(PHSimWorld& world, PHTriMesh** out, OstBaseEntity_cl* entity);

// A collision object for the entity, placed where it stands, not yet in the
// world (the caller adds and activates it); null when none is made: no
// model triangles, a description of mode 0 without boxFallback (with it, a
// box), or a mesh that cannot be built. Mode 2 gives a box of the entity's
// bounding box; otherwise the model's mesh, found by the model's file name
// among the world's objects (and shared) or built: from buildData's
// geometry boxes when given, else from the compact triangles (a model
// without bones, mode 1 or no description) or the entity's collision mesh.
// A description of another mode than 0 gives the object its friction and
// bounce. into, when given, is the empty object to set up (it stays the
// caller's when none is made).
PHCollisionObject* CreateCollisionObjectForEntity(PHSimWorld& world, OstBaseEntity_cl* entity,
                                                  bool boxFallback,
                                                  const PHPhysicsObject* buildData = nullptr,
                                                  PHCollisionObject* into = nullptr);
