// The children of a game object: the child objects made once from the
// prototype's "Instantiate" children, the child entries kept in the
// children map, their release, and the children following the entity.
#include "objects/core/EGenericObject.h"

#include "children/ChildEntityVisibility.h"
#include "children/ChildrenVars.h"
#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/children/ELight.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "physics/PHPhysicsObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/scene/EScene.h"

#include <vector>

BLConsoleVar tx_fastchildupdate("tx_fastchildupdate", false, 0, nullptr);

namespace {

// The prototype kind of enterable buildings.
constexpr int kOpenHousePrototypeKind = 5;

bool ChildrenGameRunning() {
  return EObjectGameServices::Get()->IsGameRunning();
}

}  // namespace

// Linear search; with duplicate ids the first child wins. The prototype owns the result, so it
// must not be kept beyond the prototype's children.
const EPrototypeChild* EGenericObject::FindPrototypeChild(int childId) const {
  if (m_prototype == nullptr) return nullptr;
  for (const auto& child : m_prototype->children) {
    if (child != nullptr && child->id == childId) return child.get();
  }
  return nullptr;
}

// An object with neither entries nor fire objects returns at once and so gains no entries here.
// Entries that are added for the prototype's other children start switched off, because force is
// false.
void EGenericObject::RebuildChildren() {
  if (m_children.GetCount() == 0 && m_fireObjects.GetSize() == 0) return;
  CreateChildObjects(false);
  PlaceFireObjects();
}

void EGenericObject::UpdateChildren() {
  if (m_children.GetCount() == 0 && m_fireObjects.GetSize() == 0) return;
  // The fast pass uses the offsets in the records, so changes to the prototype's child positions
  // do not show until UpdateChildEntity copies them.
  if (ChildrenGameRunning() && tx_fastchildupdate.m_boolValue) {
    PlaceChildEntities(m_children);
  } else {
    SyncChildEntries(false);
  }
  PlaceFireObjects();
}

// Runs in two ways: the editor mirrors every prototype child as an entry, while a running game
// turns "Instantiate" children into scene objects and keeps entries up to date for the rest. With
// force, new entries start switched on and the scene objects are made whatever their entries say;
// entries that already exist keep their switch.
void EGenericObject::CreateChildObjects(bool force) {
  if (m_prototype == nullptr) return;
  if (!ChildrenGameRunning()) {
    // The editor: the entries follow the prototype's children exactly.
    std::vector<int> unknown;
    for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
      // The ids are collected first, because removing a node during the walk would take away the
      // node that GetNext continues from.
      if (FindPrototypeChild(node->GetKey()) == nullptr) unknown.push_back(node->GetKey());
    }
    EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
    for (int id : unknown) {
      auto* node = m_children.Find(id);
      ChildRecord& record = node->GetValue();
      // Entity and collision object must go before the entry, which holds the pointers needed to
      // release them.
      DropChildEntity(record);
      if (record.collisionObject != nullptr) physics->RemoveObject(record.collisionObject);
      m_children.Remove(node);
    }
    for (const auto& child : m_prototype->children) {
      if (child == nullptr) continue;
      auto* node = m_children.Find(child->id);
      if (node == nullptr) {
        ChildRecord record;
        record.childId = child->id;
        record.enabled = force;
        node = m_children.Insert(child->id, record);
        if (node == nullptr) continue;
      }
      UpdateChildEntity(*child, node->GetValue());
    }
    return;
  }

  EScene* scene = EScene::GetInstance();
  if (!m_childrenInstantiated && scene != nullptr) {
    for (const auto& child : m_prototype->children) {
      if (child == nullptr || !child->instantiate) continue;
      const auto* node = m_children.Find(child->id);
      // Without force, a missing entry counts as switched off: with entries 3 (on) and 4 (off), an
      // "Instantiate" child 3 is made, while children 4 and 5 are not.
      if (!force && (node == nullptr || !node->GetValue().enabled)) continue;
      ESceneObject* made = scene->CreateObject(child->prototype);
      if (made == nullptr) continue;
      // Every game object the scene's factory makes is an EGenericObject.
      auto* object = static_cast<EGenericObject*>(made);
      object->SetPosition(m_rotation * child->position + m_position);
      object->m_placement = PLACEMENT_PHYSICS;
      object->SetName(child->name.GetText());
      // An enterable building's children belong to it.
      if (m_prototype->type == kOpenHousePrototypeKind) {
        // The link is kept on both sides, and by id instead of by pointer: the child knows its
        // house and the house lists the child.
        object->SetParentHouseId(GetID());
        m_attachedObjects.push_back(object->GetID());
      }
      object->SetRotation(m_rotation * child->rotation);
      // Needs position and rotation to be set already, and has to come before the body is unfrozen
      // below.
      object->SyncPhysicsTransform(false);
      // A child object with a body of its own starts simulating where it
      // was put.
      if (object->HasSimulatedPhysicsBody()) {
        EObjectPhysicsServices::Get()->Freeze(object->m_physicsObject, false);
      }
    }
  }
  // Unlike in the editor, "Instantiate" children get no entry here, and entries the prototype does
  // not know are left alone.
  for (const auto& child : m_prototype->children) {
    if (child == nullptr || child->instantiate) continue;
    auto* node = m_children.Find(child->id);
    if (node == nullptr) {
      ChildRecord record;
      record.childId = child->id;
      record.enabled = force;
      node = m_children.Insert(child->id, record);
      if (node == nullptr) continue;
    }
    UpdateChildEntity(*child, node->GetValue());
  }
}

// In a running game this only places or drops the entities of existing entries, and force has no
// effect. In the editor it does the full work of CreateChildObjects.
void EGenericObject::SyncChildEntries(bool force) {
  if (m_prototype == nullptr) return;
  if (!ChildrenGameRunning()) {
    CreateChildObjects(force);
    return;
  }
  for (const auto& child : m_prototype->children) {
    if (child == nullptr || child->instantiate) continue;
    auto* node = m_children.Find(child->id);
    if (node != nullptr) PlaceChildEntity(*child, node->GetValue());
  }
}

// Takes any id, also one without an entry or a prototype child. The switch is written before the
// rebuild, because UpdateChildEntity reads it to make or drop the entity.
void EGenericObject::SetChildEnabled(int childId, bool enabled) {
  auto* node = m_children.Find(childId);
  if (node != nullptr) {
    node->GetValue().enabled = enabled;
  } else {
    ChildRecord record;
    record.childId = childId;
    record.enabled = enabled;
    m_children.Insert(childId, record);
  }
  // In the editor the rebuild removes an entry whose id the prototype lacks, so node must not be
  // used after this; the entry is looked up again instead.
  RebuildChildren();
  // The entry's entity takes up the object's current animation.
  if (auto* entry = m_children.Find(childId)) SetChildAnimation(entry->GetValue(), BLString());
}

// Gives back all that the entries hold before the map is cleared, then the fire objects. Child
// objects made through the scene are not touched, as no entry refers to them.
void EGenericObject::ReleaseChildren() {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    ChildRecord& record = node->GetValue();
    if (record.entity != nullptr) {
      Ostra::Game.RemoveEntityAndFreeModel(record.entity);
      record.entity = nullptr;
    }
    if (record.collisionObject != nullptr) {
      physics->RemoveObject(record.collisionObject);
      record.collisionObject = nullptr;
    }
    if (record.physicsObject != nullptr) {
      physics->RemoveObject(record.physicsObject);
      record.physicsObject = nullptr;
    }
  }
  m_children.Clear();
  EObjectFireServices* fire = EObjectFireServices::Get();
  // The array keeps its size during the loop and is cleared only afterwards, so no index is
  // skipped.
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) fire->ReleaseFireObject(m_fireObjects[i]);
  m_fireObjects.Clear();
}

// Changes the entity and not the record, so the choice is not remembered: an entity that
// UpdateChildEntity makes later does not take it over.
void SetChildRecordVisible(const ChildRecord& record, bool visible) {
  OstBaseEntity_cl* entity = record.entity;
  if (entity == nullptr) return;
  entity->SetInvisibleInWorld(!visible);
  entity->SetInvisibleInMirror(!visible);
  entity->SetTraceAccuracy(visible ? 7 : 0);
  if (!record.emitter) return;
  // An emitter without an effect yields null here and is left at the entity's own switches.
  const auto* emitter = dynamic_cast<const Emitter_cl*>(entity);
  if (ParticleEffect* effect = emitter != nullptr ? emitter->GetEffect() : nullptr) {
    effect->SetVisible(visible);
  }
}

void EGenericObject::SetChildEntitiesVisible(bool visible) {
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    SetChildRecordVisible(node->GetValue(), visible);
  }
}

// The children are set to absolute places, so repeating a call does not shift them. Lights, rings
// and fake shadows are moved by the difference, so each movement must be passed exactly once: 5
// passed twice shifts them by 10.
void EGenericObject::UpdateChildTransforms(const OstVector_cl& movement) {
  // With a simulated body only the children are placed here; UpdateLightTransforms is the one that
  // sets lights and shadow from the model.
  if (HasSimulatedPhysicsBody()) {
    if (m_prototype != nullptr) PlaceChildrenAt(m_prototype->children, m_children);
    return;
  }
  // The entity's transform has precedence over the object's own, so that the children stay with
  // what is drawn.
  const OstVector_cl entityPosition = m_entity != nullptr ? m_entity->GetPosition() : m_position;
  const OstMatrix3x3_cl entityRotation =
      m_entity != nullptr ? m_entity->GetRotationMatrix() : m_rotation;
  for (auto* node = m_children.GetFirst(); node != nullptr; node = m_children.GetNext(node)) {
    ChildRecord& record = node->GetValue();
    if (record.entity == nullptr) continue;
    record.entity->SetPosition(entityRotation * record.position + entityPosition);
    record.entity->SetRotationMatrix(entityRotation * record.rotation);
  }
  for (int i = 0; i < m_lights.GetSize(); ++i) m_lights[i]->Move(movement, entityRotation);
  OstMeshBufferObject_cl* moved[] = {m_upperRing, m_lowerRing, m_fakeShadowObjects[0],
                                     m_fakeShadowObjects[1]};
  for (OstMeshBufferObject_cl* object : moved) {
    if (object != nullptr) object->SetPosition(object->GetPosition() + movement);
  }
}
