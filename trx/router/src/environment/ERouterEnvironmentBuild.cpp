// Building an actor's collision boxes by its kind: a person's standing box,
// an enterable building's parts, a helicopter's static geometry boxes, and
// for every other object the geometry of its physics description, else its
// physics-world object, else its engine entity's box. Every box keeps its
// pose relative to the owner, so that the owner's pose alone places it
// again.
#include "router/environment/ERouterEnvironment.h"

#include "baselib/console/BLConsole.h"
#include "environment/ObstacleRules.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/houses/EOpenHouse.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "world/actors/EActor.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"

#include <algorithm>
#include <cmath>

namespace {
// Named apart, so that the sources of a unity batch keep their helpers
// apart.
namespace collision_build {

// A person stands in a box of these half extents, its centre this high
// above the person's position.
constexpr float kPersonHalfWidth = 14.0f;
constexpr float kPersonHalfHeight = 55.0f;

struct Pose {
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl rotation;
};

Pose OwnerPose(const EActor& actor) {
  Pose pose;
  pose.position = actor.GetPosition();
  if (const auto* object = dynamic_cast<const ESceneObject*>(&actor)) {
    pose.rotation = object->GetRotation();
  }
  return pose;
}

// A box whose pose in the owner's frame is given, placed at the owner's
// pose.
void AddLocalBox(EActor* owner, const Pose& ownerPose, const OstVector_cl& halfExtents,
                 const OstVector_cl& localOffset, const OstMatrix3x3_cl& localRotation,
                 bool isStatic, ECollisionObjectArray& out) {
  const OstVector_cl centre = ownerPose.position + ownerPose.rotation * localOffset;
  const OstMatrix3x3_cl rotation = ownerPose.rotation * localRotation;
  out.push_back(new ECollisionBox(halfExtents, centre, rotation, localOffset, localRotation, owner,
                                  isStatic));
}

// A box at a world pose, with the local pose that the owner's pose turns
// back into it.
void AddWorldBox(EActor* owner, const Pose& ownerPose, const OstVector_cl& halfExtents,
                 const OstVector_cl& centre, const OstMatrix3x3_cl& rotation,
                 ECollisionObjectArray& out) {
  const OstMatrix3x3_cl toOwner = ownerPose.rotation.GetTransposed();
  AddLocalBox(owner, ownerPose, halfExtents, toOwner * (centre - ownerPose.position),
              toOwner * rotation, false, out);
}

// The half extents of the box around a geometry; false for a class the
// router does not know.
bool GeometryHalfExtents(const PHGeom& geom, OstVector_cl& out) {
  switch (geom.GetClass()) {
    case PHGeom::kBox: {
      float width = 0.0f, height = 0.0f, length = 0.0f;
      static_cast<const PHGeomBox&>(geom).GetSize(width, height, length);
      out = OstVector_cl(0.5f * width, 0.5f * height, 0.5f * length);
      return true;
    }
    case PHGeom::kSphere: {
      const float radius = static_cast<const PHGeomSphere&>(geom).GetRadius();
      out = OstVector_cl(radius, radius, radius);
      return true;
    }
    case PHGeom::kCylinder: {
      float radius = 0.0f, length = 0.0f;
      static_cast<const PHGeomCylinder&>(geom).GetSize(radius, length);
      out = OstVector_cl(radius, radius, 0.5f * length);
      return true;
    }
    case PHGeom::kCapsule: {
      float radius = 0.0f, length = 0.0f;
      static_cast<const PHGeomCapsule&>(geom).GetSize(radius, length);
      out = OstVector_cl(radius, radius, 0.5f * length + radius);
      return true;
    }
    default:
      return false;
  }
}

// The geometry's rotation on its body, whichever form the description
// gives it in.
OstMatrix3x3_cl GeometryRotation(const PHGeom& geom) {
  if (!geom.GetUseAngles()) return geom.GetLocalRotation();
  float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
  geom.GetAngles(yaw, pitch, roll);
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(yaw, pitch, roll, rotation);
  return rotation;
}

// One box per geometry of the physics object's bodies whose router flag is
// set (flags null: every geometry counts). The bodies are laid out in the
// part's frame, and the part stands at partPose in the owner's frame.
void AddGeometryBoxes(EActor* owner, const Pose& ownerPose, const PHPhysicsObject& physics,
                      const EPhysicsObject* flags, const Pose& partPose, bool isStatic,
                      ECollisionObjectArray& out) {
  for (int i = 0; i < physics.GetBodyCount(); ++i) {
    const PHRigidBody* body = physics.GetBody(i);
    if (body == nullptr) continue;
    for (int j = 0; j < body->GetGeomCount(); ++j) {
      const PHGeom* geom = body->GetGeom(j);
      if (geom == nullptr || (flags != nullptr && !flags->GetRouterCollision(i, j))) continue;
      OstVector_cl halfExtents;
      if (!GeometryHalfExtents(*geom, halfExtents)) continue;
      const OstVector_cl geomPosition = body->GetPosition() +
                                        body->GetRotation() * geom->GetLocalPosition() +
                                        physics.GetModelOffset();
      const OstMatrix3x3_cl geomRotation = body->GetRotation() * GeometryRotation(*geom);
      AddLocalBox(owner, ownerPose, halfExtents,
                  partPose.position + partPose.rotation * geomPosition,
                  partPose.rotation * geomRotation, isStatic, out);
    }
  }
}

// The box around the entity's bounding box (entity axes), at the entity's
// pose; false, adding nothing, without an entity or without a box.
bool AddEntityBox(EActor* owner, const Pose& ownerPose, OstBaseEntity_cl* entity,
                  ECollisionObjectArray& out) {
  if (entity == nullptr) return false;
  const OstBoundingBox_cl bounds = entity->GetCurrentPoseBoundingBox();
  if (bounds.IsEmpty()) return false;
  const OstVector_cl halfExtents(0.5f * (bounds.maxX - bounds.minX),
                                 0.5f * (bounds.maxY - bounds.minY),
                                 0.5f * (bounds.maxZ - bounds.minZ));
  const OstVector_cl middle(0.5f * (bounds.minX + bounds.maxX), 0.5f * (bounds.minY + bounds.maxY),
                            0.5f * (bounds.minZ + bounds.maxZ));
  const OstMatrix3x3_cl& rotation = entity->GetRotationMatrix();
  AddWorldBox(owner, ownerPose, halfExtents, entity->GetPosition() + rotation * middle, rotation,
              out);
  return true;
}

// A collision-mesh object: one box around its mesh at its pose.
void AddMeshBox(EActor* owner, const Pose& ownerPose, const PHObject* mesh,
                ECollisionObjectArray& out) {
  const EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  const OstBoundingBox_cl bounds = physics->GetMeshBounds(mesh);
  if (bounds.IsEmpty()) return;
  const OstVector_cl halfExtents(0.5f * (bounds.maxX - bounds.minX),
                                 0.5f * (bounds.maxY - bounds.minY),
                                 0.5f * (bounds.maxZ - bounds.minZ));
  const OstVector_cl middle(0.5f * (bounds.minX + bounds.maxX), 0.5f * (bounds.minY + bounds.maxY),
                            0.5f * (bounds.minZ + bounds.maxZ));
  const OstMatrix3x3_cl rotation = physics->GetRotation(mesh);
  AddWorldBox(owner, ownerPose, halfExtents, physics->GetPosition(mesh) + rotation * middle,
              rotation, out);
}

// The standing box of a person; a person who leads a unit held beside it
// (a dog on its leash) stands in a box wide enough for both.
void AddPersonBox(EActor* actor, const Pose& pose, ECollisionObjectArray& out) {
  OstVector_cl halfExtents(kPersonHalfWidth, kPersonHalfWidth, kPersonHalfHeight);
  const auto* person = dynamic_cast<const EGenericObject*>(actor);
  EScene* scene = EScene::GetInstance();
  if (person != nullptr && person->GetLedPersonId() != -1 && scene != nullptr) {
    auto* led = dynamic_cast<EGenericObject*>(scene->GetGameObject(person->GetLedPersonId()));
    if (led != nullptr) {
      OstVector_cl link;
      led->GetLinkOffset(link);
      if (link.y != 0.0f) {
        const float grow = 0.5f * std::max(std::fabs(link.x), std::fabs(link.y));
        halfExtents.x += grow;
        halfExtents.y += grow;
        halfExtents.z += std::fabs(link.z);
      }
    }
  }
  // Persons turn inside their box: it keeps the identity rotation.
  const OstVector_cl localOffset(0.0f, 0.0f, kPersonHalfHeight);
  out.push_back(new ECollisionBox(halfExtents, pose.position + localOffset, OstMatrix3x3_cl(),
                                  localOffset, OstMatrix3x3_cl(), actor, false));
}

// A wall, door or child of an enterable building: the geometry of its
// prototype's physics description at the part's pose, else its entity's
// box; a part with neither is reported and left out.
void AddOpenHousePart(EOpenHouse* house, const Pose& pose, const ChildRecord& record,
                      const EPrototypeChild* child, const char* what, ECollisionObjectArray& out) {
  const EPrototype* partPrototype = child != nullptr ? child->prototype : nullptr;
  if (partPrototype != nullptr && partPrototype->physicsObject) {
    Pose partPose;
    partPose.position = child->position;
    partPose.rotation = child->rotation;
    AddGeometryBoxes(house, pose, *partPrototype->physicsObject, partPrototype->physicsObject.get(),
                     partPose, false, out);
    return;
  }
  if (record.entity != nullptr) {
    AddEntityBox(house, pose, record.entity, out);
    return;
  }
  BLGetConsole()->PrintLog("?router add open house: %s has no entity!", what);
}

void AddOpenHouseBoxes(EOpenHouse* house, const Pose& pose, ECollisionObjectArray& out) {
  const EPrototype* prototype = house->GetPrototype();
  if (prototype != nullptr && prototype->physicsObject) {
    AddGeometryBoxes(house, pose, *prototype->physicsObject, prototype->physicsObject.get(), Pose(),
                     false, out);
  } else {
    AddEntityBox(house, pose, house->GetEntity(), out);
  }

  const auto* housePrototype = dynamic_cast<const EHousePrototype*>(prototype);
  auto houseChild = [housePrototype](int id) -> const EPrototypeChild* {
    return housePrototype != nullptr ? housePrototype->FindChildById(id) : nullptr;
  };
  const BLMapTree<int, ChildRecord>& walls = house->GetWallChildren();
  for (auto* node = walls.GetFirst(); node != nullptr; node = walls.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    if (!record.enabled) continue;
    AddOpenHousePart(house, pose, record, houseChild(node->GetKey()), "wall", out);
  }
  // Open and broken doors let units through.
  const BLMapTree<int, ChildRecord>& doors = house->GetDoorChildren();
  for (auto* node = doors.GetFirst(); node != nullptr; node = doors.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    if (!record.enabled || house->IsDoorPassable(node->GetKey())) continue;
    AddOpenHousePart(house, pose, record, houseChild(node->GetKey()), "door", out);
  }
  const BLMapTree<int, ChildRecord>& children = house->GetChildren();
  for (auto* node = children.GetFirst(); node != nullptr; node = children.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    const EPrototypeChild* child = house->FindPrototypeChild(node->GetKey());
    // An instantiated child is a scene object of its own, registered by
    // the scene.
    if (!record.enabled || (child != nullptr && child->instantiate)) continue;
    AddOpenHousePart(house, pose, record, child, "child", out);
  }
}

}  // namespace collision_build
}  // namespace

void ERouterEnvironment::BuildCollisionObjects(EActor* actor, ECollisionObjectArray& out) {
  using namespace collision_build;
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return;
  const Pose pose = OwnerPose(*actor);
  if (actor->GetType() == ACTOR_PERSON) {
    AddPersonBox(actor, pose, out);
    return;
  }
  if (actor->GetType() == ACTOR_OPEN_HOUSE) {
    if (auto* house = dynamic_cast<EOpenHouse*>(actor)) AddOpenHouseBoxes(house, pose, out);
    return;
  }

  const auto* sceneObject = dynamic_cast<const ESceneObject*>(actor);
  const EPrototype* prototype = sceneObject != nullptr ? sceneObject->GetPrototype() : nullptr;
  if (prototype != nullptr && prototype->physicsObject) {
    // A helicopter blocks every mover alike, in flight or landed: its boxes
    // take no terrain and stay static.
    const bool helicopter = ObstacleRules::IsHelicopter(actor);
    AddGeometryBoxes(actor, pose, *prototype->physicsObject, prototype->physicsObject.get(), Pose(),
                     helicopter, out);
    return;
  }

  const auto* object = dynamic_cast<const EGenericObject*>(actor);
  const PHPhysicsObject* physicsObject = object != nullptr ? object->GetPhysicsObject() : nullptr;
  switch (EObjectPhysicsServices::Get()->GetKind(physicsObject)) {
    case EObjectPhysicsServices::kCollisionObject:
      AddMeshBox(actor, pose, physicsObject, out);
      return;
    case EObjectPhysicsServices::kRigidBodies:
      // Without a description there are no router flags: every geometry
      // counts.
      AddGeometryBoxes(actor, pose, *physicsObject, nullptr, Pose(), false, out);
      return;
    default:
      break;
  }
  AddEntityBox(actor, pose, sceneObject != nullptr ? sceneObject->GetEntity() : nullptr, out);
}
