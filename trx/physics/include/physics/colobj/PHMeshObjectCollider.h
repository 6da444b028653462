// The collision object of an engine mesh object: the triangles of its mesh
// buffer (in the mesh object's frame) as the object's own mesh, the box of
// their bounds, placed where the mesh object stands.
#pragma once

class OstMeshBufferObject_cl;
class OstObject3D_cl;
class PHCollisionObject;
class PHSimWorld;

// A new collision object of the world (not yet entered) bound to entity,
// with mesh collision on and every triangle carrying attribute; null for a
// mesh object without a buffer, positions or triangles. An indexed list
// takes its triangles from its indices, a strip from its run, a list from
// each three vertices.
PHCollisionObject* CreateCollisionObjectForMeshObject(PHSimWorld& world,
                                                      OstMeshBufferObject_cl* meshObject,
                                                      OstObject3D_cl* entity, int attribute);
