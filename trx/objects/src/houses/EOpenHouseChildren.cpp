// The open house's ceiling, wall and door entities: made, placed, hidden
// and shown, released, and their physics.
#include "baselib/console/BLBaseVars.h"
#include "children/ChildrenVars.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/models/ObjectShading.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

namespace {

// Frees the entity with its model and takes the collision object out of the physics. Both pointers
// are cleared, so a second call does nothing, and the record's other values survive.
void ReleaseRecord(ChildRecord& record) {
  if (record.entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(record.entity);
  record.entity = nullptr;
  if (record.collisionObject != nullptr) {
    EObjectPhysicsServices::Get()->RemoveObject(record.collisionObject);
    record.collisionObject = nullptr;
  }
}

}  // namespace

void EOpenHouse::SetupCeiling() {
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr || !house->ceiling) return;
  // An id of -1 marks a ceiling record that was not filled yet. One that has an id, for instance
  // from a save, keeps its values. The entity is not made here; that is left to the callers.
  if (m_ceiling.childId == -1) {
    m_ceiling = ChildRecord();
    m_ceiling.childId = house->ceiling->id;
    m_ceiling.enabled = true;
  }
}

// Brings the door and wall records in line with the prototype. A record that exists is kept with
// its enabled flag and other values, a missing one is added as enabled, and then the child's
// entity is updated from either.
void EOpenHouse::SyncHouseChildren(const EHousePrototype& house) {
  for (auto* list : {&house.doors, &house.walls}) {
    BLMapTree<int, ChildRecord>& records = list == &house.doors ? m_doorChildren : m_walls;
    for (const auto& child : *list) {
      auto* node = records.Find(child->id);
      if (node == nullptr) {
        ChildRecord record;
        record.childId = child->id;
        record.enabled = true;
        node = records.Insert(child->id, record);
      }
      UpdateChildEntity(*child, node->GetValue());
    }
  }
}

void EOpenHouse::UpdateChildren() {
  EGenericObject::UpdateChildren();
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr) return;
  // In a running game with the variable set, missing records are not added. Otherwise the full
  // pass goes over the prototype's children.
  if (EObjectGameServices::Get()->IsGameRunning() && tx_fastchildupdate.m_boolValue) {
    // The fast pass: the existing entities only follow the house.
    PlaceChildEntities(m_doorChildren);
    PlaceChildEntities(m_walls);
  } else {
    SyncHouseChildren(*house);
  }
  SetupCeiling();
  if (house->ceiling && m_ceiling.childId != -1) PlaceChildEntity(*house->ceiling, m_ceiling);
}

void EOpenHouse::RebuildChildren() {
  EGenericObject::RebuildChildren();
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr) return;
  SyncHouseChildren(*house);
  SetupCeiling();
  // Here the ceiling gets the full update, while UpdateChildren just places it. SetupCeiling must
  // run first, or a new ceiling would still have the id -1 and be skipped.
  if (house->ceiling && m_ceiling.childId != -1) UpdateChildEntity(*house->ceiling, m_ceiling);
  BuildDoorRecords();
}

void EOpenHouse::ReleaseChildEntities() {
  EScene* scene = EScene::GetInstance();
  // While the scene loads, the generic children are not released here; the doors, walls and
  // ceiling are released in either case.
  if (scene == nullptr || !scene->IsLoading()) ReleaseChildren();
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      ReleaseRecord(node->GetValue());
    }
    records->Clear();
  }
  // The door animations outlive the entities they moved, so they must let go of them here or they
  // would keep pointers to freed entities.
  for (auto& [id, door] : m_doors) {
    if (door.animation) door.animation->DropEntity();
  }
  // The ceiling's record is emptied of its entity but not reset, so its id and enabled flag are
  // still there for the next rebuild.
  ReleaseRecord(m_ceiling);
}

void EOpenHouse::ReleaseEntity() {
  EGenericObject::ReleaseEntity();
  ReleaseChildEntities();
}

void EOpenHouse::Hide() {
  // Asked before the generic part runs, as that part changes the hidden state the question is
  // about.
  if (IsHidden()) return;
  EGenericObject::Hide();
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      SetRecordVisible(node->GetValue(), false);
    }
  }
  SetUpperFloorsVisible(false);
}

// Unlike Hide, this has no early return, so it hides the doors and walls again even on an object
// that is already hidden.
void EOpenHouse::HideInPlace() {
  EGenericObject::HideInPlace();
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      SetRecordVisible(node->GetValue(), false);
    }
  }
  SetUpperFloorsVisible(false);
}

void EOpenHouse::Show() {
  if (!IsHidden()) return;
  EGenericObject::Show();
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      SetRecordVisible(node->GetValue(), true);
    }
  }
  SetUpperFloorsVisible(true);
}

void EOpenHouse::GetChildPosition(OstVector_cl& out, int childId) {
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    auto* node = records->Find(childId);
    // A record without an entity does not end the search: it goes on to the walls and finally to
    // the generic children.
    if (node == nullptr || node->GetValue().entity == nullptr) continue;
    OstBaseEntity_cl* entity = node->GetValue().entity;
    const OstBoundingBox_cl box = entity->GetCurrentPoseBoundingBox();
    // The middle of the box in the entity's own space; with x from -10 to 30 it is 10. The next
    // step turns it by the entity's rotation and adds its position, which gives the world
    // position.
    const OstVector_cl centre(0.5f * (box.minX + box.maxX), 0.5f * (box.minY + box.maxY),
                              0.5f * (box.minZ + box.maxZ));
    out = entity->GetRotationMatrix() * centre + entity->GetPosition();
    return;
  }
  EGenericObject::GetChildPosition(out, childId);
}

// Switches collision on the existing collision objects without making or removing any; children
// that have none are passed over.
void EOpenHouse::SetChildCollisionsActive(bool active) {
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      PHObject* collision = node->GetValue().collisionObject;
      if (collision != nullptr) physics->SetCollisionActive(collision, active);
    }
  }
  if (m_ceiling.collisionObject != nullptr) {
    physics->SetCollisionActive(m_ceiling.collisionObject, active);
  }
}

void EOpenHouse::EnablePhysics() {
  EGenericObject::EnablePhysics();
  SetChildCollisionsActive(true);
}

void EOpenHouse::DisablePhysics() {
  EGenericObject::DisablePhysics();
  SetChildCollisionsActive(false);
}

int EOpenHouse::GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity) {
  const int id = EGenericObject::GetChildIdByPhysicsObject(childEntity);
  // Both 0 and -1 from the generic search mean that it found nothing, so the doors and walls are
  // searched next. This method itself answers 0 when they do not match either.
  if (id != 0 && id != -1) return id;
  for (BLMapTree<int, ChildRecord>* records : {&m_doorChildren, &m_walls}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      // Without the null test, a null argument would match the first record that has no entity.
      if (childEntity != nullptr && node->GetValue().entity == childEntity) return node->GetKey();
    }
  }
  return 0;
}

// Gathers the entities that take object shading: walls, then doors, then the ceiling. Emitters are
// left out, so the two effect methods below do not touch them.
std::vector<OstBaseEntity_cl*> EOpenHouse::ShadedChildEntities() const {
  std::vector<OstBaseEntity_cl*> entities;
  for (const BLMapTree<int, ChildRecord>* records : {&m_walls, &m_doorChildren}) {
    for (auto* node = records->GetFirst(); node != nullptr; node = records->GetNext(node)) {
      const ChildRecord& record = node->GetValue();
      if (record.entity != nullptr && !record.emitter) entities.push_back(record.entity);
    }
  }
  if (m_ceiling.entity != nullptr && !m_ceiling.emitter) entities.push_back(m_ceiling.entity);
  return entities;
}

void EOpenHouse::ApplyShaderEffectById(int family, int variantBits) {
  EGenericObject::ApplyShaderEffectById(family, variantBits);
  // Zero stands for the value the object already stores, so a caller can change the family and
  // keep the variant, or the other way round.
  if (family == 0) family = m_shaderFamily;
  if (variantBits == 0) variantBits = m_shaderVariantFlags;
  // The pair is looked up once and shared by the children in the loop.
  const ObjectShading::EffectPair effects =
      ObjectShading::CachedEffectPair(family, static_cast<uint32_t>(variantBits));
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  for (OstBaseEntity_cl* entity : ShadedChildEntities()) {
    ObjectShading::ApplyEffectPair(entity, effects.oneSided, effects.doubleSided, mirrored, false);
  }
}

void EOpenHouse::ApplyShaderEffect(const char* effectName, const char* parameters) {
  EGenericObject::ApplyShaderEffect(effectName, parameters);
  // A null name or null parameters fall back to the stored ones, as zero does in
  // ApplyShaderEffectById.
  const BLString name = effectName != nullptr ? BLString(effectName) : m_shaderEffectName;
  const BLString params = parameters != nullptr ? BLString(parameters) : m_shaderParameters;
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  for (OstBaseEntity_cl* entity : ShadedChildEntities()) {
    ObjectShading::ApplyEffectByName(entity, name.GetText(), params.GetText(), mirrored);
  }
}

void EOpenHouse::DrawDoorAxes() {
  if (!s_debug.m_boolValue) return;
  const EHousePrototype* house = HousePrototype();
  if (house == nullptr) return;
  static constexpr float kAxisLength = 50.0f;
  static constexpr uint8_t kColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const OstVector_cl axes[3] = {OstVector_cl(kAxisLength, 0.0f, 0.0f),
                                OstVector_cl(0.0f, kAxisLength, 0.0f),
                                OstVector_cl(0.0f, 0.0f, kAxisLength)};
  for (const auto& door : house->doors) {
    if (door == nullptr) continue;
    const OstVector_cl origin = ToWorld(door->position);
    for (int i = 0; i < 3; ++i) {
      // The axis is turned by the door's rotation and moved to its place in the house before
      // ToWorld takes it to the world. The x axis is drawn red, y green and z blue.
      const OstVector_cl end = ToWorld(door->rotation * axes[i] + door->position);
      Ostra::Game.DrawSingleLine(origin, end, kColours[i][0], kColours[i][1], kColours[i][2]);
    }
  }
}
