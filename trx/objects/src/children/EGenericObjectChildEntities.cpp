// The entity side of a game object's children: creating, placing and
// dropping the entity of one child (with its collision object for houses),
// the fast pass over a map of children, and the children following the
// drawn model.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"

namespace {

// The object kinds whose children with "Collision" get collision objects.
bool BuildsChildCollision(ActorType type) {
  // Other kinds never get a collision object from UpdateChildEntity, even when the child's
  // prototype has collision set.
  return type == ACTOR_HOUSE || type == ACTOR_OPEN_HOUSE;
}

}  // namespace

// Reads the mask copied into the record, not the prototype's, so a changed prototype mask counts
// only after UpdateChildEntity has run. The mask is a bit set: 5 (binary 101) shows the child in
// statuses 1 and 4 but not in 2, and 0 hides it in every status.
bool EGenericObject::IsChildVisible(const ChildRecord& record) const {
  return record.enabled && (record.burnStatusMask & static_cast<int>(m_burnStatus)) != 0;
}

// Looks at the switch alone; a child hidden by its burn status still counts as enabled. A child
// without an entry is not enabled.
bool EGenericObject::IsChildEnabled(const EPrototypeChild& child) const {
  const auto* node = m_children.Find(child.id);
  return node != nullptr && node->GetValue().enabled;
}

// Clearing the pointer makes a second call harmless. The entry and its collision object stay.
void EGenericObject::DropChildEntity(ChildRecord& record) {
  if (record.entity == nullptr) return;
  Ostra::Game.RemoveEntityAndFreeModel(record.entity);
  record.entity = nullptr;
}

// The entries stay in the map with their switches, so UpdateChildEntity can make the entities
// again.
void EGenericObject::RemoveChildEntities() {
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    DropChildEntity(node->GetValue());
  }
}

// Brings one entry in line with its prototype child and may be called repeatedly: it drops what
// must not show, makes a missing entity, then places entity and collision object. An existing
// entity is moved, not made anew, so a changed model name shows only after the entity has been
// dropped.
void EGenericObject::UpdateChildEntity(const EPrototypeChild& child, ChildRecord& record) {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  // Visibility by the prototype child's own mask: the record takes it over
  // below, and a new record has none yet.
  const bool visible = record.enabled && (child.burnStatus & static_cast<int>(m_burnStatus)) != 0;
  if (!visible) {
    // A switched-off child's animation stops before its entity goes.
    if (!record.enabled) SetChildAnimation(record, BLString());
    DropChildEntity(record);
    // A child hidden only by the burn status keeps its collision object.
    if (!record.enabled && record.collisionObject != nullptr) {
      physics->RemoveObject(record.collisionObject);
      record.collisionObject = nullptr;
    }
    return;
  }

  const EPrototype* childPrototype = child.prototype;
  if (record.entity == nullptr) {
    const char* model = childPrototype != nullptr ? childPrototype->modelName.GetText() : "";
    OstBaseEntity_cl* entity = nullptr;
    if (childPrototype != nullptr && childPrototype->particle) {
      // An emitter starts at the origin and gets its real place below, together with the model
      // entities. The emitter flag set here is what later lets SetChildRecordVisible reach the
      // particle effect.
      const BLString parameters("emitter file=\"%s\"", model);
      entity =
          Ostra::Game.CreateEntity("Emitter_cl", OstVector_cl(0.0f, 0.0f, 0.0f),
                                   Ostra::Game.GetContainerEntity(), nullptr, parameters.GetText());
      record.emitter = entity != nullptr;
    } else if (childPrototype != nullptr) {
      entity = Ostra::Game.CreateEntity("OstBaseEntity_cl", m_position, m_entity, model);
    }
    // Also reached when the child has no prototype. Switching the entry off keeps later updates
    // from trying the same model again; SetChildEnabled can turn it back on.
    if (entity == nullptr) {
      record.enabled = false;
      BLGetConsole()->PrintLog("?Could not load child model %s", model);
      return;
    }
    // Handed over as the ESceneObject base, so whoever casts the user data back must use that same
    // type.
    entity->SetUserData(static_cast<ESceneObject*>(this));
    entity->SetTraceAccuracy(7);
    entity->SetAmbientColor(255, 255, 255);
    SetChildBurnShader(entity);
    record.entity = entity;
  }

  // The record keeps the offset relative to the object, so that PlaceChildEntities and
  // UpdateChildTransforms can work without the prototype. With an unrotated object at (500, 200,
  // 0), an offset of (100, 0, 0) puts the entity at (600, 200, 0).
  record.position = child.position;
  record.entity->SetPosition(m_rotation * record.position + m_position);
  record.rotation = child.rotation;
  record.entity->SetRotationMatrix(m_rotation * record.rotation);

  if (BuildsChildCollision(GetType()) && childPrototype != nullptr && childPrototype->collision) {
    if (record.collisionObject != nullptr) {
      // The collision object's position differs from the entity's by its offset: an entity at z
      // 100 with an offset of z 30 puts it at z 70. The entity must therefore be placed first.
      physics->SetPosition(
          record.collisionObject,
          record.entity->GetPosition() - physics->GetCollisionOffset(record.collisionObject));
      physics->SetRotation(record.collisionObject, record.entity->GetRotationMatrix());
    } else {
      record.collisionObject = physics->CreateEntityCollisionObject(record.entity, this);
    }
  }
  // Taken over last; the early returns above leave the old mask in the record.
  record.burnStatusMask = child.burnStatus;
}

// Only moves or drops, never creates: an entity dropped here comes back through UpdateChildEntity
// alone. Place and rotation come from the prototype child, visibility from the record.
void EGenericObject::PlaceChildEntity(const EPrototypeChild& child, ChildRecord& record) {
  if (!IsChildVisible(record)) {
    DropChildEntity(record);
    return;
  }
  if (record.entity == nullptr) return;
  record.entity->SetPosition(m_rotation * child.position + m_position);
  record.entity->SetRotationMatrix(m_rotation * child.rotation);
}

// Does the work of PlaceChildEntity from the offsets stored in the records, which saves the lookup
// of each prototype child. Dropping an entity leaves its node in the map, so the walk can go on.
void EGenericObject::PlaceChildEntities(BLMapTree<int, ChildRecord>& records) {
  for (auto* node = records.GetFirst(); node != nullptr; node = records.GetNext(node)) {
    ChildRecord& record = node->GetValue();
    if (!IsChildVisible(record)) {
      DropChildEntity(record);
      continue;
    }
    if (record.entity == nullptr) continue;
    record.entity->SetPosition(m_rotation * record.position + m_position);
    record.entity->SetRotationMatrix(m_rotation * record.rotation);
  }
}

// Places the entities around the drawn model's position instead of m_position, for objects moved
// by a physics body. Visibility is not checked, and nothing is made or dropped.
void EGenericObject::PlaceChildrenAt(const std::vector<std::unique_ptr<EPrototypeChild>>& children,
                                     BLMapTree<int, ChildRecord>& records) {
  for (const auto& child : children) {
    if (child == nullptr || child->instantiate) continue;
    auto* node = records.Find(child->id);
    if (node == nullptr || node->GetValue().entity == nullptr) continue;
    OstBaseEntity_cl* entity = node->GetValue().entity;
    entity->SetPosition(m_rotation * child->position + m_modelPosition);
    entity->SetRotationMatrix(m_rotation * child->rotation);
  }
}
