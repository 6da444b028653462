// The vehicle's visible moving parts: the door, wheel and superstructure
// parts made from the prototype's child lists, the door animations, the
// wheels spinning on their two sides, the parts following the vehicle and
// its physics body, their shader effects, the energy bar over a selected
// vehicle and the debug axes of the parts.
#include "vehicles/vehicle/EVehicle.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "gfx/draw/GFX2D.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/models/ObjectShading.h"
#include "objects/persons/EPersonServices.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "objects/core/EObjectFireServices.h"
#include "vehicles/vehicle/EVehicleRole.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <vector>

namespace {

// The door kinds by the door record's "Type".
constexpr int kRotatingDoor = 0;
constexpr int kAnimatedDoor = 1;
// The sequences of an animated door's model.
constexpr const char* kOpenSequence = "open";
constexpr const char* kCloseSequence = "close";
constexpr const char* kClosedSequence = "closed";
// A wheel turns by this many degrees per unit driven.
constexpr float kWheelSpinPerUnit = 1.9f;
// The energy bar in pixels: its width and, in the game, its quads' colours.
constexpr float kBarWidth = 40.0f;
// The top byte is the alpha: 0x96 is 150, then 0x28, 0x8c and 0x28 are 40, 140 and 40.
constexpr uint32_t kBarFrameColour = 0x96288c28;  // (40, 140, 40, 150)
constexpr uint32_t kBarColour = 0xaa50fa50;       // (80, 250, 80, 170)
// The editor's bar, drawn directly, and its background.
constexpr uint32_t kEditorBarColour = 0xa080ff00;
// The bar's colour at half strength with the same alpha: 0x80 becomes 0x40 and 0xff becomes 0x7f.
constexpr uint32_t kEditorBarBackground = 0xa0407f00;
// The debug axes of the parts.
constexpr float kAxisLength = 50.0f;

bool PartsGameRunning() {
  return EObjectGameServices::Get()->IsGameRunning();
}

// Reuses the entity's skeletal animation component and makes one only when there is none yet.
// Started as OST_ANIM_ONCE, so the sequence does not loop and the door can stay in the end pose.
void PlayDoorSequence(OstBaseEntity_cl* entity, int sequence) {
  OstAnimation_cl* animation = entity->GetAnimComponent(OST_ANIM_SKELETAL);
  if (animation == nullptr) animation = entity->CreateAnimComponent(OST_ANIM_SKELETAL);
  if (animation != nullptr) animation->Start(sequence, OST_ANIM_ONCE, 1.0f);
}

// The part entity and its model freed; the record stays.
void DropPartEntity(ChildRecord& part) {
  // Clearing the pointer makes a second call on the same record do nothing, so a part dropped on
  // its own may be dropped again when its whole map is released.
  if (part.entity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(part.entity);
  part.entity = nullptr;
}

// Frees the entities first and the records after, because the records hold the pointers through
// which the entities are reached.
void ReleasePartMap(BLMapTree<int, ChildRecord>& parts) {
  for (auto* node = parts.GetFirst(); node != nullptr; node = parts.GetNext(node))
    DropPartEntity(node->GetValue());
  parts.Clear();
}

// The parts placed by the drawn model's pose.
void FollowPose(BLMapTree<int, ChildRecord>& parts, const OstMatrix3x3_cl& rotation,
                const OstVector_cl& position) {
  // The record's position and rotation are relative to the vehicle and are turned into world
  // values here. With an unturned vehicle at (100, 50, 0), a part at (10, 5, 0) is set to (110,
  // 55, 0). Records without an entity are passed over.
  for (auto* node = parts.GetFirst(); node != nullptr; node = parts.GetNext(node)) {
    ChildRecord& part = node->GetValue();
    if (part.entity == nullptr) continue;
    part.entity->SetPosition(rotation * part.position + position);
    part.entity->SetRotationMatrix(rotation * part.rotation);
  }
}

// Returns the first child with this id, or null. The pointer is borrowed: the prototype's list
// keeps the ownership, so callers must not free it.
const EPrototypeChild* FindChildIn(const EVehiclePrototype::ChildArray& children, int id) {
  for (const auto& child : children) {
    if (child != nullptr && child->id == id) return child.get();
  }
  return nullptr;
}

// Column 0, 1 and 2 of the rotation are the local x, y and z axes in world space, drawn in red,
// green and blue.
void DrawAxes(const OstVector_cl& origin, const OstMatrix3x3_cl& rotation) {
  static const uint8_t kColours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int axis = 0; axis < 3; ++axis) {
    const OstVector_cl end = origin + rotation.GetColumn(axis) * kAxisLength;
    Ostra::Game.DrawSingleLine(origin, end, kColours[axis][0], kColours[axis][1],
                               kColours[axis][2]);
  }
}

}  // namespace

// A null entity gives the zero vector, whose dot product with a movement is 0.
OstVector_cl EVehicle::GetDirectionVector(const OstBaseEntity_cl* entity) {
  return entity != nullptr ? entity->GetDirectionVector() : OstVector_cl(0.0f, 0.0f, 0.0f);
}

bool EVehicle::SetModel(const char* model) {
  return EGenericObject::SetModel(model);
}

// --- Doors ---

bool EVehicle::PlayAnimOpenDoor(int doorType, float timeSec, EGenericObject* caller) {
  return PlayDoorAnimation(doorType, timeSec, caller, true);
}

bool EVehicle::PlayAnimCloseDoor(int doorType, float timeSec, EGenericObject* caller) {
  return PlayDoorAnimation(doorType, timeSec, caller, false);
}

// Picks one door, widens it to its group and starts each door of that group by its kind. False
// means that no door was chosen. True does not promise movement: an animated door without a
// registered sequence or without an entity is passed over silently.
bool EVehicle::PlayDoorAnimation(int doorType, float timeSec, EGenericObject* caller, bool open) {
  OstVector_cl reference(0.0f, 0.0f, 0.0f);
  if (caller != nullptr) {
    // A caller that has got in is hidden at the far point; it closed the
    // door where it stood.
    reference =
        !open && caller->IsHidden() ? caller->GetHiddenPosition() : caller->GetObjectPosition();
  }
  // Without a caller there is no reference point, so ChooseDoor gets null and not the zero vector,
  // which would be a real place on the map.
  const DoorChoice chosen = ChooseDoor(doorType, caller != nullptr ? &reference : nullptr);
  if (chosen.door == nullptr) {
    BLGetConsole()->PrintLog("?no door found for animation with door-type %d", doorType);
    return false;
  }
  std::vector<const EPrototypeDoor*> doors;
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  // Group 0 means that the door stands alone. Otherwise the doors sharing the id move together, as
  // with a pair of rear doors both in group 2. Doors without a record in m_doorParts, such as
  // children made as objects of their own, are left out.
  if (chosen.door->groupId != 0 && prototype != nullptr) {
    for (const auto& child : prototype->doors) {
      const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
      if (door != nullptr && door->groupId == chosen.door->groupId &&
          m_doorParts.Find(door->id) != nullptr) {
        doors.push_back(door);
      }
    }
  } else {
    doors.push_back(chosen.door);
  }
  // The chosen door's kind decides for the whole group.
  const int kind = chosen.door->doorType;
  const std::map<int, int>& sequences = open ? m_openSequences : m_closeSequences;
  for (const EPrototypeDoor* door : doors) {
    const auto* part = m_doorParts.Find(door->id);
    OstBaseEntity_cl* entity = part != nullptr ? part->GetValue().entity : nullptr;
    if (kind == kRotatingDoor) {
      // The lookup inserts an empty entry for a door that has never moved, which the next lines
      // fill at once. SerializeTo relies on this, as it dereferences the entries without a null
      // check.
      std::unique_ptr<EDoorAnimation>& animation = m_doorAnimations[door->id];
      if (animation == nullptr) {
        animation = std::make_unique<EDoorAnimation>(this, door, entity);
      } else {
        // The part's entity may have been made again since.
        animation->Rebind(this, door, entity);
      }
      if (open) {
        animation->Open(timeSec);
      } else {
        animation->Close(timeSec);
      }
    } else if (kind == kAnimatedDoor) {
      const auto sequence = sequences.find(chosen.door->id);
      if (sequence != sequences.end() && entity != nullptr)
        PlayDoorSequence(entity, sequence->second);
    }
  }
  return true;
}

// PlayDoorAnimation adds entries here for rotating doors. Animated doors play a sequence on their
// entity's animation component and need no step from this method.
void EVehicle::UpdateDoorAnimations(float stepSec) {
  for (auto& [id, animation] : m_doorAnimations) {
    if (animation != nullptr) animation->Update(stepSec);
  }
}

const EDoorAnimation* EVehicle::GetDoorAnimation(int doorId) const {
  const auto found = m_doorAnimations.find(doorId);
  return found != m_doorAnimations.end() ? found->second.get() : nullptr;
}

// The argument which picks the map: 0 for open, 1 for close, 2 for closed. The result is 0 both
// for another value and for a door with nothing registered.
int EVehicle::GetDoorSequence(int doorId, int which) const {
  const std::map<int, int>* maps[3] = {&m_openSequences, &m_closeSequences, &m_closedSequences};
  if (which < 0 || which > 2) return 0;
  const auto found = maps[which]->find(doorId);
  return found != maps[which]->end() ? found->second : 0;
}

// Needs the door entities alive, since a sequence is released on the model that registered it.
// Where the entity or its model is gone, the id is just forgotten.
void EVehicle::ReleaseDoorSequences() {
  for (std::map<int, int>* sequences : {&m_openSequences, &m_closeSequences, &m_closedSequences}) {
    for (const auto& [doorId, sequence] : *sequences) {
      const auto* part = m_doorParts.Find(doorId);
      OstBaseEntity_cl* entity = part != nullptr ? part->GetValue().entity : nullptr;
      if (entity != nullptr && entity->GetModel() != nullptr)
        entity->GetModel()->ReleaseSequence(sequence);
    }
    sequences->clear();
  }
}

// Looks through the models of the animated doors for the sequences named open, close and closed
// and stores an id for each one found. The part entities must exist already, so SyncParts has to
// run on the doors first.
void EVehicle::RegisterDoorSequences(const EVehiclePrototype& prototype) {
  for (const auto& child : prototype.doors) {
    const auto* door = dynamic_cast<const EPrototypeDoor*>(child.get());
    if (door == nullptr || door->doorType != kAnimatedDoor) continue;
    const auto* part = m_doorParts.Find(door->id);
    OstBaseEntity_cl* entity = part != nullptr ? part->GetValue().entity : nullptr;
    OstModelInterface_cl* model = entity != nullptr ? entity->GetModel() : nullptr;
    if (model == nullptr) continue;
    struct Named {
      const char* name;
      std::map<int, int>* sequences;
    };
    const Named named[3] = {{kOpenSequence, &m_openSequences},
                            {kCloseSequence, &m_closeSequences},
                            {kClosedSequence, &m_closedSequences}};
    // A rebuilt part registers afresh; its earlier ids go first.
    for (const Named& entry : named) {
      const auto old = entry.sequences->find(door->id);
      if (old == entry.sequences->end()) continue;
      model->ReleaseSequence(old->second);
      entry.sequences->erase(old);
    }
    const int count = model->GetNumOfSequences(OST_ANIM_SKELETAL);
    for (int i = 0; i < count; ++i) {
      const char* name = model->GetSequenceName(OST_ANIM_SKELETAL, i);
      if (name == nullptr) continue;
      for (const Named& entry : named) {
        // Compares the text, not the pointers. The count test lets the first sequence of a name
        // win, so a second one called "open" is ignored.
        if (BLString(name) != entry.name || entry.sequences->count(door->id) != 0) continue;
        const int id = model->GetAvailableSequenceID();
        // A sequence that can't be fetched leaves no entry, and a later one with the same name may
        // still fill the place.
        if (!model->GetSequence(OST_ANIM_SKELETAL, name, id, 1.0f)) continue;
        (*entry.sequences)[door->id] = id;
        // The door shows its closed pose: played once and held at its end.
        if (entry.sequences == &m_closedSequences) PlayDoorSequence(entity, id);
      }
    }
  }
}

// --- Building, synchronising and releasing the parts ---

void EVehicle::SyncParts(const EVehiclePrototype::ChildArray& children,
                         BLMapTree<int, ChildRecord>& parts) {
  // Brings the part records in line with the prototype's list: drops the ones no longer wanted,
  // then adds or refreshes the rest. The ids to drop are gathered first, because removing a node
  // during the walk would pull away the node that GetNext continues from.
  std::vector<int> vanished;
  for (auto* node = parts.GetFirst(); node != nullptr; node = parts.GetNext(node)) {
    const EPrototypeChild* child = FindChildIn(children, node->GetKey());
    if (child == nullptr || child->instantiate) vanished.push_back(node->GetKey());
  }
  for (int id : vanished) {
    auto* node = parts.Find(id);
    // Must come before the drop, which frees the entity and clears the pointer that serves as the
    // key in m_wheelSides.
    ForgetWheelEntity(node->GetValue().entity);
    DropPartEntity(node->GetValue());
    parts.Remove(node);
  }
  for (const auto& child : children) {
    // A child made as an object of its own has no part.
    if (child == nullptr || child->instantiate) continue;
    auto* node = parts.Find(child->id);
    if (node == nullptr) {
      ChildRecord part;
      part.childId = child->id;
      // A fresh record starts enabled and without an entity of its own making here;
      // UpdateChildEntity below is given the record to bring it up to date.
      part.enabled = true;
      node = parts.Insert(child->id, part);
      if (node == nullptr) continue;
    }
    // UpdateChildEntity may swap the entity for another one. Comparing the pointers before and
    // after shows this, and the old address then leaves m_wheelSides. For doors and
    // superstructures the erase finds nothing.
    OstBaseEntity_cl* before = node->GetValue().entity;
    UpdateChildEntity(*child, node->GetValue());
    if (node->GetValue().entity != before) ForgetWheelEntity(before);
  }
}

void EVehicle::ForgetWheelEntity(const OstBaseEntity_cl* entity) {
  // The side map is keyed by entity: a freed entity's address must not
  // stand for a later one.
  if (entity != nullptr) m_wheelSides.erase(entity);
}

// The fire object is not one of the parts, so it has to be moved on its own whenever the children
// are rebuilt or updated.
void EVehicle::PlaceOwnFireObject() {
  if (m_fireObject != nullptr)
    EObjectFireServices::Get()->SetPosition(m_fireObject, m_position, m_rotation);
}

// The doors are synchronised before their sequences are registered, because the registration reads
// the models of the door entities. Superstructure parts are made in the editor only, which is why
// m_superstructureParts is normally empty in the game.
void EVehicle::RebuildChildren() {
  EGenericObject::RebuildChildren();
  if (const EVehiclePrototype* prototype = GetVehiclePrototype()) {
    SyncParts(prototype->doors, m_doorParts);
    RegisterDoorSequences(*prototype);
    SyncParts(prototype->wheels, m_wheelParts);
    if (tx_ineditor.m_boolValue) SyncParts(prototype->superstructures, m_superstructureParts);
  }
  PlaceOwnFireObject();
}

void EVehicle::ReleaseParts() {
  // The sequences are released on the door models, before the entities go.
  ReleaseDoorSequences();
  // The door animations stay (a save keeps them) but no longer move a part.
  for (auto& [id, animation] : m_doorAnimations) {
    if (animation != nullptr) animation->DropEntity();
  }
  ReleasePartMap(m_doorParts);
  ReleasePartMap(m_wheelParts);
  m_wheelSides.clear();
  // Filled only in the editor; emptied always, so nothing is left behind
  // when the editor closes.
  ReleasePartMap(m_superstructureParts);
}

// The part entities are held in the vehicle's own maps, so they are released here in addition to
// what the base class frees.
void EVehicle::ReleaseEntity() {
  EGenericObject::ReleaseEntity();
  ReleaseParts();
}

// --- Following the vehicle ---

void EVehicle::UpdateWheelParts(const EVehiclePrototype& prototype) {
  // Places the wheels from the prototype's values while the game runs, and removes a wheel that is
  // disabled or not meant for the present burn status.
  for (const auto& child : prototype.wheels) {
    if (child == nullptr || child->instantiate) continue;
    auto* node = m_wheelParts.Find(child->id);
    if (node == nullptr) continue;
    ChildRecord& part = node->GetValue();
    // The child's burnStatus is a bit mask of the states in which the wheel is shown. A mask of 3
    // shares a bit with a status of 2 and keeps the wheel; with a status of 4 the result is 0 and
    // the wheel goes.
    if (!part.enabled || (child->burnStatus & static_cast<int>(m_burnStatus)) == 0) {
      SetChildAnimation(part, BLString());
      // The entity is taken out of m_wheelSides while part.entity still points to it. The record
      // itself stays with a null entity, so later updates pass over it at the check below.
      ForgetWheelEntity(part.entity);
      DropPartEntity(part);
      // As the game does, the remaining wheels wait for the next update.
      return;
    }
    if (part.entity == nullptr) continue;
    // The sign of the local y tells the side: a wheel at y = -80 belongs to side B, one at y = 80
    // or exactly 0 to side A.
    const bool sideB = child->position.y < 0.0f;
    part.entity->SetPosition(m_rotation * child->position + m_position);
    // The spin stands rightmost, so it is applied first, about the wheel's own axis; the mounting
    // rotation and the vehicle's rotation follow. Another order would make the wheel swing around
    // instead of roll.
    part.entity->SetRotationMatrix(m_rotation * child->rotation * (sideB ? m_spinB : m_spinA));
    // Recorded for UpdateChildTransforms, which walks the records and has no prototype child at
    // hand. An entry already there is kept.
    m_wheelSides.emplace(part.entity, sideB);
  }
}

// While the game runs, existing doors and wheels are only placed again. Otherwise the lists are
// synchronised in full, so a child added to or removed from the prototype shows up at the next
// update.
void EVehicle::UpdateChildren() {
  EGenericObject::UpdateChildren();
  if (const EVehiclePrototype* prototype = GetVehiclePrototype()) {
    if (PartsGameRunning()) {
      for (const auto& child : prototype->doors) {
        if (child == nullptr) continue;
        if (auto* node = m_doorParts.Find(child->id)) PlaceChildEntity(*child, node->GetValue());
      }
      UpdateWheelParts(*prototype);
    } else {
      SyncParts(prototype->doors, m_doorParts);
      SyncParts(prototype->wheels, m_wheelParts);
    }
    if (tx_ineditor.m_boolValue) SyncParts(prototype->superstructures, m_superstructureParts);
  }
  PlaceOwnFireObject();
}

// Moves the parts after the vehicle has moved by the given vector, and turns the wheels by the
// distance. With a simulated physics body the parts are placed from the prototype's lists instead,
// and the method ends before the wheel spin and the role's attachments.
void EVehicle::UpdateChildTransforms(const OstVector_cl& movement) {
  EGenericObject::UpdateChildTransforms(movement);
  if (HasSimulatedPhysicsBody()) {
    if (const EVehiclePrototype* prototype = GetVehiclePrototype()) {
      PlaceChildrenAt(prototype->doors, m_doorParts);
      PlaceChildrenAt(prototype->wheels, m_wheelParts);
      PlaceChildrenAt(prototype->superstructures, m_superstructureParts);
    }
    return;
  }
  // The drawn entity's pose is preferred to the stored one, so that the parts stay attached to the
  // model as it is seen even where the two differ.
  const OstVector_cl position = m_entity != nullptr ? m_entity->GetPosition() : m_position;
  const OstMatrix3x3_cl rotation = m_entity != nullptr ? m_entity->GetRotationMatrix() : m_rotation;
  FollowPose(m_doorParts, rotation, position);

  // The wheels of the two sides are mirrored models, so they turn opposite
  // ways; reversing swaps both.
  const float spin = kWheelSpinPerUnit * movement.GetLength();
  // The angle is in degrees and never negative: 10 units driven give 19 degrees, and a full turn
  // takes about 189.5 units. The direction comes from choosing between the two matrices.
  OstMatrix3x3_cl ahead;
  OstMatrix3x3_cl back;
  Ostra::Math.EulerToMatrix(0.0f, spin, 0.0f, ahead);
  Ostra::Math.EulerToMatrix(0.0f, -spin, 0.0f, back);
  // A movement at more than 90 degrees to the facing counts as reversing. A standing vehicle gives
  // 0 and also falls on that side, but its angle is 0 too, so the wheels do not turn.
  const bool forward = movement.Dot(m_entity != nullptr ? GetDirectionVector(m_entity)
                                                        : m_rotation.GetColumn(0)) > 0.0f;
  // The spins add up from call to call and are kept in the save record. UpdateWheelParts uses the
  // same two matrices, so a wheel does not jump when both methods place it in turn.
  m_spinA = m_spinA * (forward ? ahead : back);
  m_spinB = m_spinB * (forward ? back : ahead);
  for (auto* node = m_wheelParts.GetFirst(); node != nullptr; node = m_wheelParts.GetNext(node)) {
    ChildRecord& part = node->GetValue();
    if (part.entity == nullptr) continue;
    const auto side = m_wheelSides.find(part.entity);
    // A wheel whose side has not been recorded yet is turned as side A until UpdateWheelParts has
    // seen it.
    const bool sideB = side != m_wheelSides.end() && side->second;
    part.entity->SetPosition(rotation * part.position + position);
    part.entity->SetRotationMatrix(rotation * part.rotation * (sideB ? m_spinB : m_spinA));
  }
  FollowPose(m_superstructureParts, rotation, position);
  if (m_role != nullptr) m_role->UpdateAttachments(movement);
}

// --- Queries ---

void EVehicle::GetChildPosition(OstVector_cl& out, int childId) {
  // Works from the prototype and the vehicle's stored pose, so it also answers for a child that
  // has no part entity. Doors are searched before wheels, and an id found in none of the lists
  // goes to the base class.
  if (const EVehiclePrototype* prototype = GetVehiclePrototype()) {
    const EPrototypeChild* child = FindChildIn(prototype->doors, childId);
    if (child == nullptr) child = FindChildIn(prototype->wheels, childId);
    if (child == nullptr && tx_ineditor.m_boolValue)
      child = FindChildIn(prototype->superstructures, childId);
    if (child != nullptr) {
      out = m_rotation * child->position + m_position;
      return;
    }
  }
  EGenericObject::GetChildPosition(out, childId);
}

// Asks the base class first and then compares the entity with the parts. 0 means not found, so the
// id 0 can't be told from a miss.
int EVehicle::GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity) {
  const int id = EGenericObject::GetChildIdByPhysicsObject(childEntity);
  if (id != 0 || childEntity == nullptr) return id;
  for (BLMapTree<int, ChildRecord>* parts : {&m_doorParts, &m_wheelParts, &m_superstructureParts}) {
    if (parts == &m_superstructureParts && !tx_ineditor.m_boolValue) continue;
    for (auto* node = parts->GetFirst(); node != nullptr; node = parts->GetNext(node)) {
      if (node->GetValue().entity == childEntity) return node->GetKey();
    }
  }
  return 0;
}

// --- Shader effects ---

void EVehicle::ApplyShaderEffect(const char* effectName, const char* parameters) {
  // The base class runs first, and the parts then take the name held in m_shaderEffectName, not
  // effectName itself. With "Light" held there and a shader level of 4, doors get "Light_Occ" and
  // wheels "Light_NoRecv_Occ"; at level 3 the suffix is missing.
  EGenericObject::ApplyShaderEffect(effectName, parameters);
  const char* occluded = m_shaderLevel > 3 ? "_Occ" : "";
  const BLString bodyEffect("%s%s", m_shaderEffectName.GetText(), occluded);
  const BLString wheelEffect("Light_NoRecv%s", occluded);
  // Null parameters mean the stored ones, whereas an empty text is passed on as it is.
  const char* params = parameters != nullptr ? parameters : m_shaderParameters.GetText();
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  for (BLMapTree<int, ChildRecord>* parts : {&m_doorParts, &m_superstructureParts, &m_wheelParts}) {
    const char* name = parts == &m_wheelParts ? wheelEffect.GetText() : bodyEffect.GetText();
    for (auto* node = parts->GetFirst(); node != nullptr; node = parts->GetNext(node))
      ObjectShading::ApplyEffectByName(node->GetValue().entity, name, params, mirrored);
  }
}

// The same split as in ApplyShaderEffect, but by family number. A variantBits of 0 stands for the
// stored flags, so a caller can't ask for "no bits" this way.
void EVehicle::ApplyShaderEffectById(int family, int variantBits) {
  EGenericObject::ApplyShaderEffectById(family, variantBits);
  const uint32_t bits =
      static_cast<uint32_t>(variantBits != 0 ? variantBits : m_shaderVariantFlags);
  const bool occluded = m_shaderLevel >= 4;
  // Wheels never receive shadows (the lit family's "NoRecv" form).
  const int wheelFamily =
      occluded ? ObjectShading::kFamilyLightNoRecvOcc : ObjectShading::kFamilyLight + 2;
  const int bodyFamily = occluded ? ObjectShading::OccludedFamily(m_shaderFamily) : m_shaderFamily;
  const bool mirrored = m_prototype != nullptr && m_prototype->castShadow;
  for (BLMapTree<int, ChildRecord>* parts : {&m_doorParts, &m_superstructureParts, &m_wheelParts}) {
    // Looked up once for each map, since the parts of one map share the same family and bits.
    const ObjectShading::EffectPair effects =
        ObjectShading::CachedEffectPair(parts == &m_wheelParts ? wheelFamily : bodyFamily, bits);
    for (auto* node = parts->GetFirst(); node != nullptr; node = parts->GetNext(node)) {
      ObjectShading::ApplyEffectPair(node->GetValue().entity, effects.oneSided, effects.doubleSided,
                                     mirrored, false);
    }
  }
}

// --- The status bar and the debug axes ---

void EVehicle::HideEnergyBar() {
  // An id of -1 means that the quad does not exist. The quads are only hidden and their ids kept,
  // so DrawStatus can show them again.
  EPersonServices* quads = EPersonServices::Get();
  for (int quad : {m_energyBar, m_energyBarFrame}) {
    if (quad != -1) quads->HideScreenQuad(quad);
  }
}

void EVehicle::DrawStatus() {
  const bool gameRunning = PartsGameRunning();
  const bool hidden = IsHidden();
  const bool visible = m_entity != nullptr && m_entity->WasVisibleLastFrame();
  // A quad that has been shown has to be hidden explicitly, so this comes before the early return
  // below. Otherwise the bar would be left behind when the vehicle is deselected or goes out of
  // sight.
  if ((hidden || !IsSelected() || !visible) && gameRunning) HideEnergyBar();
  if (hidden || !visible) return;

  // The bar sits on the highest point of the box's projected top corners.
  bool projected = false;
  float x = 0.0f;
  float y = 0.0f;
  for (int corner = 4; corner < 8; ++corner) {
    float cx = 0.0f;
    float cy = 0.0f;
    // A result of 0 means that the corner has no screen position. If this holds for the four
    // corners, projected stays false and the bar is hidden.
    if (Ostra::Game.Project2D(GetOrientedBBoxPoint(corner), cx, cy) == 0) continue;
    // Screen y grows downwards, so the smaller value is the higher point: of corners at y = 120
    // and y = 95 the second is kept.
    if (!projected || cy < y) {
      x = cx;
      y = cy;
      projected = true;
    }
  }
  // The filled width in pixels: 25 of 100 energy gives 40 * 25 / 100 = 10. A maximum of 0 gives an
  // empty bar and avoids the division.
  const float fill = m_maxEnergy > 0.0f ? kBarWidth * m_energy / m_maxEnergy : 0.0f;
  if (!projected) {
    HideEnergyBar();
  } else if (tx_ineditor.m_boolValue) {
    // The editor draws the bar for selected and unselected vehicles alike, and skips it when no
    // GFX2D exists yet.
    if (GFX2D* draw = GFX2D::Existing()) {
      draw->FillRect(x - 20.0f, y - 4.0f, x + 20.0f, y - 1.0f, kEditorBarBackground);
      draw->FillRect(x - 20.0f, y - 4.0f, x - 20.0f + fill, y - 1.0f, kEditorBarColour);
    }
  } else if (gameRunning && IsSelected()) {
    EPersonServices* quads = EPersonServices::Get();
    if (m_energyBarFrame != -1) {
      // The frame is 42 by 5 pixels and the bar area inside it 40 by 3, which leaves one pixel of
      // border on each side.
      quads->SetScreenQuadGeometry(m_energyBarFrame, x - 21.0f, y - 5.0f, x + 21.0f, y,
                                   kBarFrameColour);
      quads->ShowScreenQuad(m_energyBarFrame);
    }
    if (m_energyBar != -1) {
      quads->SetScreenQuadGeometry(m_energyBar, x - 20.0f, y - 4.0f, x - 20.0f + fill, y - 1.0f,
                                   kBarColour);
      quads->ShowScreenQuad(m_energyBar);
    }
  }
  if (s_debug.m_boolValue) DrawPartAxes();
}

// Uses the prototype's offsets and the vehicle's stored pose, so the axes show where a part is
// mounted, not how far a door has swung or a wheel has turned.
void EVehicle::DrawPartAxes() const {
  const EVehiclePrototype* prototype = GetVehiclePrototype();
  if (prototype == nullptr) return;
  for (const EVehiclePrototype::ChildArray* children :
       {&prototype->doors, &prototype->wheels, &prototype->superstructures}) {
    if (children == &prototype->superstructures && !tx_ineditor.m_boolValue) continue;
    for (const auto& child : *children) {
      if (child == nullptr) continue;
      DrawAxes(m_rotation * child->position + m_position, m_rotation * child->rotation);
    }
  }
}
