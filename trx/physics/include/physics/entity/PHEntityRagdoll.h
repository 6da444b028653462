// Engine entities as simulated physics objects: built from a physics
// description or automatically (a ragdoll of one box body per bone, joined
// by ball joints, or a single box of the entity's bounding box), and the
// entity moved to the object's pose. Main thread only: the entity is moved
// to the origin while the object is built.
#pragma once

#include <vector>

class OstBaseEntity_cl;
class OstBone_cl;
class PHPhysicsObject;
class PHRigidBody;
class PHSimWorld;
class PHXmlSerializer;

// Joins A (the child side) to B (the parent side): a joint between them
// that A already holds is taken again, else a new ball joint (owned by the
// object); bound with B first, anchored at A's bone point 0 in the world.
// The result of attaching it.
bool ConnectRagdollBodies(PHSimWorld& world, PHPhysicsObject& object, PHRigidBody* a,
                          PHRigidBody* b);

// Poses the bone and, depth first with the children in order, the bones
// below it from the object's bodies *index, *index + 1, ...: each bone's
// world matrix becomes its body's interpolated rotation at the body's
// interpolated bone point 0. The walk stops when the bodies run out.
void ApplyBodiesToBones(OstBaseEntity_cl* entity, OstBone_cl& bone, int childIndex,
                        const PHPhysicsObject& object, int* index);

// One step of the skeleton walk: the bone's body (a new one named after the
// bone while the object has no bodies, else the object's body *counter),
// placed along the bone; the parent's body spans from the parent to its
// first child; bodies are joined only below the root's children. Appends
// the body to list and walks the children.
void BuildRagdollBone(PHSimWorld& world, OstBaseEntity_cl* entity, OstBone_cl& bone,
                      PHPhysicsObject& object, std::vector<PHRigidBody*>& list, int childIndex,
                      int parentEntry, PHRigidBody* grandparent, int* counter);

// Fills the empty object for the entity: from the description of the name
// (the serializer's current element, or the file, "base:" put before a
// name that names none), or automatically, as a ragdoll when ragdoll is
// set and the model has bones, else as one box of mass 10. The object is
// not in the world yet.
void BuildPhysicsObjectForEntity(PHSimWorld& world, PHXmlSerializer& serializer,
                                 OstBaseEntity_cl* entity, const char* name,
                                 PHPhysicsObject& object, bool ragdoll);
// A new object of the world, built as above.
PHPhysicsObject* CreatePhysicsObjectForEntity(PHSimWorld& world, PHXmlSerializer& serializer,
                                              OstBaseEntity_cl* entity, const char* name,
                                              bool ragdoll);

// A ragdoll's bodies placed along the entity's skeleton as it stands (the
// walk above over the object's bodies, missing joints added), their
// geometries scaled by sizeFactor.
void FitRagdollToEntity(PHSimWorld& world, PHPhysicsObject& object, OstBaseEntity_cl* entity,
                        float sizeFactor);

// The entity at the object's interpolated pose (the bones posed from the
// bodies when there are several), or at its current pose (turned only
// when the model has no bones).
void AnimateEntityFromPhysicsObject(OstBaseEntity_cl* entity, const PHPhysicsObject& object);
void PlaceEntityAtPhysicsObject(OstBaseEntity_cl* entity, const PHPhysicsObject& object);
