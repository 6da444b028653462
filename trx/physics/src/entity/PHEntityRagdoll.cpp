// Engine entities as simulated physics objects and ragdolls.
#include "physics/entity/PHEntityRagdoll.h"

#include "baselib/files/BLFileSystem.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix4x4.h"
#include "ostra71/model/OstModel.h"
#include "physics/PHGeom.h"
#include "physics/PHJoint.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/entity/PHEntityCollision.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/world/PHSimWorld.h"
#include "physics/xml/PHXmlSerializer.h"

#include <cmath>
#include <string>

namespace {

// Every bone box is this high and deep; a leaf's is this long.
constexpr float kBoneBoxThickness = 5.0f;
// A leaf bone has no child to measure a length to, so BuildRagdollBone gives its box this fixed
// one.
constexpr float kLeafBoxLength = 10.0f;
constexpr float kBoneBoxMass = 1.0f;
constexpr float kSingleBoxMass = 10.0f;

OstVector_cl BonePosition(const OstBone_cl& bone) {
  return bone.GetNormalizedGlobalBoneMatrix().GetTranslation();
}
OstMatrix3x3_cl BoneRotation(const OstBone_cl& bone) {
  return bone.GetNormalizedGlobalBoneMatrix().GetRotation();
}

// The length goes to the box's x side. BuildRagdollBone turns the body by a bone's rotation, so
// the long side follows that bone's x axis.
void AddBoneBox(PHSimWorld& world, PHRigidBody& body, float length) {
  PHGeomBox* box = world.CreateGeomBox();
  box->SetSize(length, kBoneBoxThickness, kBoneBoxThickness);
  box->SetMass(kBoneBoxMass);
  body.AddGeom(box);
}

// Bone joint 0 keeps the bone's own point, which is not the body's centre. ConnectRagdollBodies
// anchors joints at it and ApplyBodiesToBones puts the bone back on it, so a body that moves here
// must get its point in the same step.
void Place(PHRigidBody& body, const OstVector_cl& position, const OstMatrix3x3_cl& rotation,
           const OstVector_cl& bonePoint) {
  body.SetPosition(position);
  body.SetRotation(rotation);
  body.SetBoneJointWorld(0, bonePoint);
}

// The model's mesh for the object's collision with collision objects:
// shared by the model's file name, or built from its compact triangles
// (the entity stands at the origin meanwhile).
void GiveModelMesh(PHSimWorld& world, PHPhysicsObject& object, OstBaseEntity_cl* entity) {
  OstModelInterface_cl* model = entity->GetModel();
  if (model == nullptr) return;
  // A mesh already known by the model's file name is reused, which saves building the triangles
  // again. If none is known and the build fails, the object is given no mesh.
  if (PHTriMesh* shared = world.FindTriMeshByName(model->GetModelFileName())) {
    world.SetObjectTriMesh(&object, shared);
    return;
  }
  PHTriMesh* mesh = nullptr;
  if (BuildTriMeshFromCompactModel(world, &mesh, entity)) object.SetTriMesh(mesh);
}

void StandAtOrigin(OstBaseEntity_cl* entity) {
  entity->SetPosition(OstVector_cl());
  entity->SetRotationMatrix(OstMatrix3x3_cl());
}

void StandAt(OstBaseEntity_cl* entity, const OstVector_cl& position,
             const OstMatrix3x3_cl& rotation) {
  entity->SetPosition(position);
  entity->SetRotationMatrix(rotation);
}

// The root is visited with parent entry -1 and no grandparent, so that first call places nothing;
// the root's body gets its place when the root's first child is visited. The counter starts at 0
// to take existing bodies in order. Without a model or a root bone the list stays empty.
void WalkSkeleton(PHSimWorld& world, OstBaseEntity_cl* entity, PHPhysicsObject& object,
                  std::vector<PHRigidBody*>& list) {
  OstModelInterface_cl* model = entity->GetModel();
  const char* root = model ? model->GetRootBoneName() : nullptr;
  if (root == nullptr) return;
  OstBone_cl bone(entity, root);
  int counter = 0;
  BuildRagdollBone(world, entity, bone, object, list, 0, -1, nullptr, &counter);
}

// The local position is scaled with the size, so several geoms of one body keep their relative
// layout. With factor 2, a box of 10 x 5 x 5 at (2, 0, 0) becomes 20 x 10 x 10 at (4, 0, 0). A
// class not named in the switch is moved but keeps its size.
void ScaleGeom(PHGeom& geom, float factor) {
  geom.SetLocalPosition(geom.GetLocalPosition() * factor);
  float a = 0, b = 0, c = 0;
  switch (geom.GetClass()) {
    case PHGeom::kBox:
      static_cast<PHGeomBox&>(geom).GetSize(a, b, c);
      static_cast<PHGeomBox&>(geom).SetSize(a * factor, b * factor, c * factor);
      break;
    case PHGeom::kSphere: {
      auto& sphere = static_cast<PHGeomSphere&>(geom);
      sphere.SetRadius(sphere.GetRadius() * factor);
      break;
    }
    case PHGeom::kCylinder:
      static_cast<PHGeomCylinder&>(geom).GetSize(a, b);
      static_cast<PHGeomCylinder&>(geom).SetSize(a * factor, b * factor);
      break;
    case PHGeom::kCapsule:
      static_cast<PHGeomCapsule&>(geom).GetSize(a, b);
      static_cast<PHGeomCapsule&>(geom).SetSize(a * factor, b * factor);
      break;
    default:
      break;
  }
}

}  // namespace

// Joins a, the body nearer the leaves, to its parent body b. Null or identical bodies are refused.
// Body a must have been through Place first, since its bone joint 0 becomes the anchor.
bool ConnectRagdollBodies(PHSimWorld& world, PHPhysicsObject& object, PHRigidBody* a,
                          PHRigidBody* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  PHJoint* joint = nullptr;
  // While a ragdoll is being created its bodies are not yet in the object, so the search is
  // skipped and a new ball joint is made. On a refit the joint between the two bodies is looked
  // up, in either order, and reused; otherwise each refit would add another.
  if (object.GetBodyCount() > 0) {
    for (int i = 0; i < a->GetJointCount() && joint == nullptr; ++i) {
      PHJoint* candidate = a->GetJoint(i);
      const PHRigidBody* first = candidate->GetFirstBody();
      const PHRigidBody* second = candidate->GetSecondBody();
      if ((first == a && second == b) || (first == b && second == a)) joint = candidate;
    }
  }
  if (joint == nullptr) {
    joint = world.CreateJointBall();
    object.AdoptJoint(joint);
  }
  // Attaching again keeps the joint: the world only replaces another joint
  // between the same bodies.
  joint->SetBodies(b, a);
  joint->SetAnchor(a->GetBoneJointWorld(0));
  return world.AttachJoint(joint);
}

// Bodies are matched to bones by their place in a depth-first walk, the order BuildRagdollBone
// lists them in. For a root with children A and B, where A has a child A1, bodies 0 to 3 belong to
// root, A, A1 and B. The index is shared through the recursion, so B goes on after A's whole
// subtree.
void ApplyBodiesToBones(OstBaseEntity_cl* entity, OstBone_cl& bone, int childIndex,
                        const PHPhysicsObject& object, int* index) {
  (void)childIndex;
  const PHRigidBody* body = object.GetBody(*index);
  if (body == nullptr) return;
  bone.SetCustomMatrixUsage(OST_BONE_CUSTOM_WORLD);
  // The translation is the bone's joint point and not the body's position, which lies halfway
  // along the bone.
  bone.SetJointMatrix(
      OstMatrix4x4_cl(body->GetInterpolatedRotation(), body->GetBoneJointWorldInterpolated(0)));
  const int children = bone.GetNumOfChildren();
  // The bound is tested before the index moves on, so with fewer bodies than bones the walk stops
  // at the last body and the remaining bones are not touched here.
  for (int i = 0; i < children && *index + 1 < object.GetBodyCount(); ++i) {
    ++*index;
    OstBone_cl child(entity, bone.GetChildBoneName(i));
    ApplyBodiesToBones(entity, child, i, object, index);
  }
}

// Works in two modes. With no bodies in the object it creates one per bone; otherwise it takes the
// existing ones in walk order and only moves them. A body is placed while its bone's first child
// is visited, because its centre lies halfway to that child; a leaf is placed on its own visit.
// The grandparent is the body one level above the parent's, passed down so that the parent's body
// can be joined to it.
void BuildRagdollBone(PHSimWorld& world, OstBaseEntity_cl* entity, OstBone_cl& bone,
                      PHPhysicsObject& object, std::vector<PHRigidBody*>& list, int childIndex,
                      int parentEntry, PHRigidBody* grandparent, int* counter) {
  // The mode is judged anew at each bone, so created bodies must stay out of the object until the
  // walk is over. Adding one midway would switch the remaining bones to the other mode.
  const bool creating = object.GetBodyCount() == 0;
  PHRigidBody* body = nullptr;
  if (creating) {
    body = world.CreateRigidBody();
    body->SetName(bone.GetName());
  } else {
    // A description with fewer bodies than bones poses only as many.
    body = object.GetBody((*counter)++);
    if (body == nullptr) return;
  }
  const OstVector_cl p = BonePosition(bone);
  const bool leaf = bone.GetNumOfChildren() == 0;
  PHRigidBody* g = nullptr;
  if (!list.empty() && parentEntry >= 0 && parentEntry < static_cast<int>(list.size())) {
    const OstBone_cl parent(entity, bone.GetParentName());
    const OstVector_cl q = BonePosition(parent);
    const OstMatrix3x3_cl rp = BoneRotation(parent);
    g = list[parentEntry];
    // Only the root's body is listed at this point, so q is the root bone's position. It is stored
    // in the root's own axes; turning it by the root's rotation gives q back.
    if (list.size() == 1) object.SetModelOffset(rp.GetTransposed() * q);
    const float length = (p - q).GetLength();
    if (leaf) {
      // The leaf's box runs from p along the parent bone's x axis. With p at the origin and no
      // rotation it ends at (10, 0, 0), and the body's centre is (5, 0, 0).
      const OstVector_cl end = p + rp * OstVector_cl(kLeafBoxLength, 0.0f, 0.0f);
      Place(*body, (p + end) * 0.5f, rp, p);
      if (creating) AddBoneBox(world, *body, kLeafBoxLength);
    }
    // Only the first child decides where the parent's body lies, so further children do not move
    // it again. With q at the origin and p at (20, 0, 0), the body is centred at (10, 0, 0) and
    // its box is 20 long.
    if (childIndex == 0) {
      Place(*g, (p + q) * 0.5f, rp, q);
      if (creating) AddBoneBox(world, *g, length);
      // With a single entry the parent is the root, which has no body above it to be joined to.
      if (list.size() > 1) {
        ConnectRagdollBodies(world, object, g, grandparent);
        if (leaf) ConnectRagdollBodies(world, object, body, g);
      }
    }
  }
  list.push_back(body);
  // Children refer to their parent by list index, and this bone's parent body g becomes their
  // grandparent.
  const int entry = static_cast<int>(list.size()) - 1;
  for (int i = 0; i < bone.GetNumOfChildren(); ++i) {
    OstBone_cl child(entity, bone.GetChildBoneName(i));
    BuildRagdollBone(world, entity, child, object, list, i, entry, g, counter);
  }
}

// Takes the first source that applies: a physics description, from the serializer's element or a
// file; a ragdoll generated from the bones, if asked for; or one box around the entity's bounds. A
// null entity leaves the object as it was.
void BuildPhysicsObjectForEntity(PHSimWorld& world, PHXmlSerializer& serializer,
                                 OstBaseEntity_cl* entity, const char* name,
                                 PHPhysicsObject& object, bool ragdoll) {
  if (entity == nullptr) return;
  OstModelInterface_cl* model = entity->GetModel();
  const bool bones = model != nullptr && model->GetNumOfBones() > 0;
  const OstVector_cl position = entity->GetPosition();
  const OstMatrix3x3_cl rotation = entity->GetRotationMatrix();
  std::string file = name ? name : "";
  BLFileSystem* files = BLFileSystem::GetInstance();
  // A name that is not found as given gets a second try under the "base:" prefix. A loaded element
  // makes the file unnecessary, so the name is then left alone.
  if (!serializer.HasElement() && !files->Exists(file.c_str(), true)) file = "base:" + file;

  if (serializer.HasElement() || files->Exists(file.c_str(), true)) {
    if (bones) {
      const char* rootName = model->GetRootBoneName();
      OstBone_cl root(entity, rootName);
      // The midpoint between the root bone and its first child is also where the walk puts body 0,
      // so the description is read in at that place.
      OstVector_cl middle = BonePosition(root);
      if (root.GetNumOfChildren() > 0) {
        const OstBone_cl child(entity, root.GetChildBoneName(0));
        middle = (middle + BonePosition(child)) * 0.5f;
      }
      serializer.ReadPhysicsObjectAtPos(object, file.c_str(), middle, rotation);
      std::vector<PHRigidBody*> list;
      if (object.GetBodyCount() > 0) WalkSkeleton(world, entity, object, list);
    } else {
      serializer.ReadPhysicsObjectAsStored(object, file.c_str());
      if (object.GetBodyCount() > 0) {
        object.SetRotation(rotation);
        // The model offset and the centre of mass are in the model's axes, so both are turned
        // before being added. For an unrotated entity at (100, 0, 0) with offset (0, 0, 5) and a
        // centre of mass of zero, the object goes to (100, 0, 5).
        object.SetPosition(position + rotation * object.GetModelOffset() +
                           rotation * world.GetBodyCenterOfMass(object.GetBody(0)));
      }
      StandAtOrigin(entity);
      GiveModelMesh(world, object, entity);
      StandAt(entity, position, rotation);
    }
    object.SetEntity(entity);
    return;
  }

  object.SetEntity(entity);
  object.SetDescriptionName("");
  object.SetEntity(entity);
  if (bones && ragdoll) {
    // The skeleton is walked with the entity at the origin, and the entity's position is added to
    // the finished object further down.
    StandAtOrigin(entity);
    std::vector<PHRigidBody*> list;
    WalkSkeleton(world, entity, object, list);
    // Adding in list order makes a body's index equal its bone's place in the walk, which
    // ApplyBodiesToBones and later refits depend on.
    for (PHRigidBody* body : list) object.AddBody(body);
    object.SetPosition(position + object.GetPosition());
    return;
  }
  OstBoundingBox_cl bounds;
  Ostra::Physics.GetEntityBoundingBox(entity, bounds);
  const OstVector_cl minimum(bounds.minX, bounds.minY, bounds.minZ);
  const OstVector_cl maximum(bounds.maxX, bounds.maxY, bounds.maxZ);
  PHGeomBox* box = world.CreateGeomBox();
  const OstVector_cl size = maximum - minimum;
  box->SetSize(size.x, size.y, size.z);
  box->SetMass(kSingleBoxMass);
  PHRigidBody* body = world.CreateRigidBody();
  body->AddGeom(box);
  object.AddBody(body);
  object.SetRotation(rotation);
  // Bounds from (-10, -10, 0) to (10, 10, 40) give a box of 20 x 20 x 40 and the centre (0, 0,
  // 20). That centre becomes the model offset, which AnimateEntityFromPhysicsObject subtracts
  // again.
  const OstVector_cl centre = (minimum + maximum) * 0.5f;
  object.SetModelOffset(centre);
  object.SetPosition(position + rotation * centre +
                     rotation * world.GetBodyCenterOfMass(object.GetBody(0)));
  StandAtOrigin(entity);
  GiveModelMesh(world, object, entity);
}

PHPhysicsObject* CreatePhysicsObjectForEntity(PHSimWorld& world, PHXmlSerializer& serializer,
                                              OstBaseEntity_cl* entity, const char* name,
                                              bool ragdoll) {
  PHPhysicsObject* object = world.CreatePhysicsObject();
  BuildPhysicsObjectForEntity(world, serializer, entity, name, *object, ragdoll);
  return object;
}

// Scales the geoms first, then walks the skeleton, which moves the existing bodies but adds no
// boxes. The factor applies to the current size, so calling twice with 2 gives four times the
// size. A factor of zero, below zero or exactly 1 skips the scaling, and the bodies are still
// placed.
void FitRagdollToEntity(PHSimWorld& world, PHPhysicsObject& object, OstBaseEntity_cl* entity,
                        float sizeFactor) {
  if (entity == nullptr || object.GetBodyCount() == 0) return;
  if (sizeFactor > 0.0f && sizeFactor != 1.0f) {
    for (int b = 0; b < object.GetBodyCount(); ++b) {
      PHRigidBody* body = object.GetBody(b);
      for (int g = 0; g < body->GetGeomCount(); ++g)
        if (PHGeom* geom = body->GetGeom(g)) ScaleGeom(*geom, sizeFactor);
    }
  }
  std::vector<PHRigidBody*> list;
  WalkSkeleton(world, entity, object, list);
}

// Carries the simulation's interpolated pose over to the entity, reversing the offset added when
// the object was built. Rotation comes from the reference body, or from body 0 if that index has
// none.
void AnimateEntityFromPhysicsObject(OstBaseEntity_cl* entity, const PHPhysicsObject& object) {
  if (entity == nullptr || object.GetBodyCount() == 0) return;
  int reference = 0;
  OstVector_cl offset;
  object.GetReference(reference, offset);
  const PHRigidBody* body = object.GetBody(reference);
  if (body == nullptr) body = object.GetBody(0);
  const OstMatrix3x3_cl rotation = body->GetInterpolatedRotation();
  OstVector_cl position;
  if (object.GetBodyCount() == 1) {
    position = body->GetInterpolatedPosition() + offset - rotation * object.GetModelOffset();
  } else {
    OstModelInterface_cl* model = entity->GetModel();
    const char* root = model ? model->GetRootBoneName() : nullptr;
    if (root != nullptr) {
      OstBone_cl bone(entity, root);
      int index = 0;
      ApplyBodiesToBones(entity, bone, 0, object, &index);
    }
    // Body 0's joint point is where the root bone stands, so taking away the turned model offset
    // leaves the entity's origin. A point at (50, 0, 10) with offset (0, 0, 10) and no rotation
    // puts the entity at (50, 0, 0).
    position =
        object.GetBody(0)->GetBoneJointWorldInterpolated(0) - rotation * object.GetModelOffset();
  }
  entity->SetRotationMatrix(rotation);
  entity->SetPosition(position);
  entity->UpdateEntityChangedStatus();
}

// Uses the object's current pose and not the interpolated one, and poses no bones. An entity whose
// model has bones is only moved and keeps its own rotation.
void PlaceEntityAtPhysicsObject(OstBaseEntity_cl* entity, const PHPhysicsObject& object) {
  if (entity == nullptr || object.GetBodyCount() == 0) return;
  const OstMatrix3x3_cl rotation = object.GetRotation();
  OstModelInterface_cl* model = entity->GetModel();
  if (model == nullptr || model->GetNumOfBones() == 0) entity->SetRotationMatrix(rotation);
  entity->SetPosition(object.GetPosition() - rotation * object.GetModelOffset());
  entity->UpdateEntityChangedStatus();
}
