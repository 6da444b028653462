// The game object's save state: EGenericObject::SerializeTo and
// SerializeFrom, the object's values after the actor's, in one fixed
// order. The actors the object refers to (hose, fire objects, path, force
// fields, areas, waiting point) are saved by the scene; the object keeps
// their ids and looks them up again on load.
#include "objects/core/EGenericObject.h"

#include "gfx/entities/Emitter.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectLightServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EForceField.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/EParticleEffectSaveState.h"
#include "world/serializer/ESerializer.h"
#include "core/DummyPrototype.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

int IdOf(const EActor* actor) {
  return actor != nullptr ? actor->GetID() : -1;
}

// A stored count that the bytes left can hold with entries of at least
// entrySize bytes.
bool ReadCount(ESerializer& s, uint32_t& count, int entrySize) {
  count = 0;
  s.ReadUInt(&count);
  return !s.Failed() && static_cast<int64_t>(count) * entrySize <= s.GetBytesLeft();
}

// The particle effect of a particle prototype's emitter entity, null for
// none (the serializer then packs and unpacks nothing).
ParticleEffect* EmitterEffect(const EPrototype* prototype, OstBaseEntity_cl* entity) {
  auto* emitter =
      prototype != nullptr && prototype->particle ? dynamic_cast<Emitter_cl*>(entity) : nullptr;
  return emitter != nullptr ? emitter->GetEffect() : nullptr;
}

// The entity's particle effect is stored only for an object with an entity
// and a particle prototype.
bool StoresParticleEffect(const EPrototype* prototype, const OstBaseEntity_cl* entity) {
  return entity != nullptr && prototype != nullptr && prototype->particle;
}

}  // namespace

bool EGenericObject::SerializeTo(ESerializer& s) {
  if (!EActor::SerializeTo(s)) return false;
  s.WriteFloat(m_boundsCentre.x);
  s.WriteFloat(m_boundsCentre.y);
  s.WriteFloat(m_boundsCentre.z);
  s.WriteFloat(m_boundingRadius);
  s.WriteFloat(m_boundingRadius2D);
  s.WriteVector(m_position);
  s.WriteFloat(m_positionOffset);
  s.WriteMatrix3(m_rotation);
  s.WriteMatrix4(m_worldMatrix);
  s.WriteInt(m_containerId);
  s.WriteInt(static_cast<int32_t>(m_placement));
  // A dummy's object keeps the file name it was asked for.
  s.WriteBLString(m_prototype != nullptr ? m_prototype->file : BLString(""));
  s.WriteBLString(m_missingPrototypeName);
  s.WriteVector(m_modelPosition);
  s.WriteMatrix3(m_modelRotation);
  s.WriteVector(m_storedVelocity);
  s.WriteFloat(m_settleTime);
  for (bool flag : {m_contactCallback, IsSelected(), m_editorFlag, m_movingObstacle,
                    m_collisionCheck, m_physicsMoved, m_editorLock, m_commandable, m_hydrantInUse,
                    m_footToggle, m_insideWater, m_placementPhysicsFlag}) {
    s.WriteBool(flag);
  }
  s.WriteVector(m_storedPosition);
  s.WriteInt(m_hose != nullptr ? m_hose->GetID() : -1);
  for (bool flag : {m_inGrid, m_childrenInstantiated, m_physicsOnLoad, m_physicsFrozen}) {
    s.WriteBool(flag);
  }
  if (!m_actions->SerializeTo(s)) return false;

  s.WriteUInt(static_cast<uint32_t>(m_commands.GetCount()));
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext()) {
    s.WriteString(GetCommandName(node->GetValue().command));
    s.WriteBool(node->GetValue().enabled);
  }
  s.WriteInt(m_carrierId);
  s.WriteUInt(static_cast<uint32_t>(m_carriedObjects.GetCount()));
  for (auto* node = m_carriedObjects.GetHead(); node != nullptr; node = node->GetNext()) {
    s.WriteInt(node->GetValue());
  }
  // Each fire object by its scene id (the scene saves the fire object
  // itself) and its key.
  EObjectFireServices* fire = EObjectFireServices::Get();
  s.WriteUInt(static_cast<uint32_t>(m_fireObjects.GetSize()));
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    s.WriteInt(fire->GetSceneId(m_fireObjects[i]));
    s.WriteInt(fire->GetKey(m_fireObjects[i]));
  }
  WriteChildRecords(s, m_children);
  // Each light's record: its prototype light id, whether it is on, and the
  // lighting subsystem's own part as one blob.
  EObjectLightServices* lightServices = EObjectLightServices::Get();
  s.WriteUInt(static_cast<uint32_t>(m_lightStates.GetCount()));
  for (auto* node = m_lightStates.GetFirst(); node != nullptr; node = m_lightStates.GetNext(node)) {
    std::vector<uint8_t> packed;
    if (!lightServices->PackLight(*this, node->GetKey(), packed) ||
        packed.size() > static_cast<size_t>(INT32_MAX)) {
      return false;
    }
    s.WriteInt(node->GetKey());
    s.WriteBool(node->GetValue());
    s.WriteBlob(packed.data(), static_cast<int>(packed.size()));
  }
  s.WriteBLString(m_shaderEffectName);
  s.WriteBLString(m_shaderParameters);
  s.WriteBool(m_placementDirty);
  s.WriteBLString(m_pendingAnimation);
  s.WriteBool(m_shotFlag);
  s.WriteInt(static_cast<int32_t>(m_flags));
  s.WriteInt(m_particleParameters.GetSize());
  for (int i = 0; i < m_particleParameters.GetSize(); ++i) {
    for (float value : m_particleParameters[i].values) s.WriteFloat(value);
  }
  s.WriteUInt(static_cast<uint32_t>(m_idList.GetCount()));
  for (auto* node = m_idList.GetHead(); node != nullptr; node = node->GetNext()) {
    s.WriteInt(node->GetValue());
  }
  EAnimationInfo* current = GetCurrentAnimation();
  s.WriteBLString(current != nullptr ? current->Resolve()->name : BLString("none"));
  s.WriteVector(m_velocity);
  s.WriteFloat(m_speed);
  s.WriteBool(m_moving);
  s.WriteInt(static_cast<int32_t>(m_burnStatus));
  s.WriteInt(m_terrainClass);
  if (StoresParticleEffect(m_prototype, m_entity)) {
    // A blob in every case, empty for an emitter without effect, so that
    // the reader stays in step.
    EParticleEffectSaveState effect(EmitterEffect(m_prototype, m_entity));
    s.WriteParticleEffect(&effect);
  }
  s.WriteInt(m_parentHouseId);
  EScene* scene = EScene::GetInstance();
  std::vector<int> attached;
  for (int id : m_attachedObjects) {
    if (scene != nullptr && scene->GetActor(id) != nullptr) attached.push_back(id);
  }
  s.WriteUInt(static_cast<uint32_t>(attached.size()));
  for (int id : attached) s.WriteInt(id);
  s.WriteUInt(static_cast<uint32_t>(m_lightStates.GetCount()));
  for (auto* node = m_lightStates.GetFirst(); node != nullptr; node = m_lightStates.GetNext(node)) {
    s.WriteInt(node->GetKey());
    s.WriteBool(node->GetValue());
  }
  s.WriteFloat(m_lastFireLevel);
  s.WriteInt(m_carriedPersonId);
  s.WriteInt(m_towedObjectId);
  s.WriteInt(m_ledPersonId);
  s.WriteInt(IdOf(m_objectPath));
  if (m_objectPath != nullptr) {
    s.WriteInt(m_currentPathNode != nullptr ? m_currentPathNode->index : m_pendingPathNodeId);
  }
  s.WriteBool(m_pathForward);
  s.WriteFloat(m_pathSpeed);
  s.WriteFloat(m_pathSpeedStep);
  s.WriteFloat(m_targetPathSpeed);
  s.WriteBool(m_pathPaused);
  s.WriteInt(m_spareInt);
  s.WriteBLString(m_deferredAnimation);
  s.WriteBool(m_deferredAnimationOneShot);
  s.WriteInt(m_physicsMovingSteps);
  s.WriteInt(m_physicsRestSteps);
  s.WriteBool(m_physicsAsleep);
  s.WriteUInt(m_physicsEventEnd);
  s.WriteUInt(static_cast<uint32_t>(m_actingForceFields.GetCount()));
  for (auto* node = m_actingForceFields.GetHead(); node != nullptr; node = node->GetNext()) {
    s.WriteInt(IdOf(node->GetValue()));
  }
  s.WriteFloat(m_turnRate);
  s.WriteFloat(m_turnRadius);
  s.WriteMatrix3(m_heading);
  s.WriteBool(m_reverse);
  s.WriteInt(m_trafficLightState);
  s.WriteBool(m_trafficLightBlink);
  s.WriteFloat(m_trafficLightTimer);
  s.WriteInt(m_trafficLightGroup);
  s.WriteInt(m_trafficLightIndex);
  s.WriteFloat(m_trafficLightBaseTime);
  s.WriteInt(IdOf(m_trafficLightArea));
  s.WriteInt(m_shaderLevel);
  s.WriteVector(m_spareVector);
  auto* body = dynamic_cast<EPhysicsObject*>(m_physicsObject);
  const bool simulated = m_physicsObject != nullptr && m_physicsObject->GetType() == 1;
  s.WriteBool(simulated);
  if (simulated) {
    // A body the physics world made is stored by the description it was
    // made from.
    EPhysicsObject* description =
        body != nullptr ? body
                        : (m_prototype != nullptr ? m_prototype->physicsObject.get() : nullptr);
    if (description == nullptr || !description->SerializeTo(s)) return false;
  } else if (m_physicsObject != nullptr) {
    s.WriteInt(m_physicsObject->GetCollisionMode());
    s.WriteBool(false);
    s.WriteBool(false);
    s.WriteFloat(0.0f);
  }
  s.WriteVector(m_towOffset);
  s.WriteMatrix3(m_towRotation);
  s.WriteBool(m_pontoonBridge);
  s.WriteInt(IdOf(m_bridgeInstallPoint));
  s.WriteInt(m_pathStuckCount);
  s.WriteVector(m_lastPathPoint);
  s.WriteBool(m_waitingPointCreation);
  s.WriteInt(IdOf(m_ownWaitingPoint));
  s.WriteBool(m_fireSignalState);
  s.WriteBool(m_extraFlag);
  s.WriteBool(m_alwaysMove);
  if (s.GetVersion() >= kRouteFinderFlagVersion) s.WriteUChar(m_routeFinderRegistered);
  return !s.Failed();
}

bool EGenericObject::SerializeFrom(ESerializer& s) {
  if (!EActor::SerializeFrom(s)) return false;
  s.ReadFloat(&m_boundsCentre.x);
  s.ReadFloat(&m_boundsCentre.y);
  s.ReadFloat(&m_boundsCentre.z);
  s.ReadFloat(&m_boundingRadius);
  s.ReadFloat(&m_boundingRadius2D);
  s.ReadVector(&m_position);
  s.ReadFloat(&m_positionOffset);
  s.ReadMatrix3(&m_rotation);
  s.ReadMatrix4(&m_worldMatrix);
  s.ReadInt(&m_containerId);
  int32_t placement = 0;
  s.ReadInt(&placement);
  m_placement = static_cast<FloorPlacement>(placement);
  BLString file;
  BLString missing;
  s.ReadBLString(&file);
  s.ReadBLString(&missing);
  if (s.Failed()) return false;
  // A prototype no longer known: the kind's dummy stands in, and the name
  // asked for is kept so that the object is saved with it again.
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(file.GetText());
  if (prototype == nullptr) {
    prototype = FindDummyPrototype(DummyPrototypeKind(static_cast<ActorType>(GetType())));
    if (prototype == nullptr) return false;
    if (missing.Length() == 0) missing = file;
  }
  m_prototype = prototype;
  m_missingPrototypeName = missing;
  s.ReadVector(&m_modelPosition);
  s.ReadMatrix3(&m_modelRotation);
  s.ReadVector(&m_storedVelocity);
  s.ReadFloat(&m_settleTime);
  bool selected = false;
  for (bool* flag : {&m_contactCallback, &selected, &m_editorFlag, &m_movingObstacle,
                     &m_collisionCheck, &m_physicsMoved, &m_editorLock, &m_commandable,
                     &m_hydrantInUse, &m_footToggle, &m_insideWater, &m_placementPhysicsFlag}) {
    s.ReadBool(flag);
  }
  // The flag alone; the selection's rings and notices come with the next
  // selection.
  if (selected) {
    ESceneObject::Select();
  } else {
    ESceneObject::Deselect();
  }
  s.ReadVector(&m_storedPosition);
  int32_t hose = -1;
  s.ReadInt(&hose);
  EScene* scene = EScene::GetInstance();
  m_hose = scene != nullptr && hose != -1 ? scene->GetFireHose(hose) : nullptr;
  for (bool* flag : {&m_inGrid, &m_childrenInstantiated, &m_physicsOnLoad, &m_physicsFrozen}) {
    s.ReadBool(flag);
  }
  if (s.Failed() || !m_actions->SerializeFrom(s)) return false;

  uint32_t count = 0;
  if (!ReadCount(s, count, 5)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    BLString name;
    bool enabled = true;
    s.ReadBLString(&name);
    s.ReadBool(&enabled);
    if (s.Failed()) return false;
    AssignCommand(name.GetText(), enabled);
  }
  s.ReadInt(&m_carrierId);
  if (!ReadCount(s, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    s.ReadInt(&id);
    // A save that lists an object twice would unload it twice.
    if (m_carriedObjects.Find(id) == nullptr) m_carriedObjects.Add(id);
  }
  if (!ReadCount(s, count, 8)) return false;
  const bool fireObjectsSaved = count > 0;
  std::vector<int32_t> fireIds;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    int32_t key = 0;
    s.ReadInt(&id);
    s.ReadInt(&key);
    fireIds.push_back(id);
  }
  if (!ReadChildRecords(s, m_children)) return false;
  BLMapTree<int, bool> lightStates;
  std::vector<std::pair<int, std::vector<uint8_t>>> lightRecords;
  if (!ReadCount(s, count, 4 + 1 + 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    bool on = true;
    uint8_t* packed = nullptr;
    s.ReadInt(&id);
    s.ReadBool(&on);
    const int size = s.ReadBlob(&packed);
    std::vector<uint8_t> bytes(packed, packed + (packed != nullptr ? size : 0));
    delete[] packed;
    if (s.Failed()) return false;
    lightStates.Insert(id, on);
    lightRecords.emplace_back(id, std::move(bytes));
  }
  s.ReadBLString(&m_shaderEffectName);
  s.ReadBLString(&m_shaderParameters);
  s.ReadBool(&m_placementDirty);
  s.ReadBLString(&m_pendingAnimation);
  s.ReadBool(&m_shotFlag);
  int32_t flags = 0;
  s.ReadInt(&flags);
  m_flags = static_cast<uint32_t>(flags);
  int32_t layers = 0;
  s.ReadInt(&layers);
  if (s.Failed() || layers < 0 || static_cast<int64_t>(layers) * 20 > s.GetBytesLeft() ||
      !m_particleParameters.SetSize(layers)) {
    return false;
  }
  for (int i = 0; i < layers; ++i) {
    for (float& value : m_particleParameters[i].values) s.ReadFloat(&value);
  }
  if (!ReadCount(s, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    s.ReadInt(&id);
    m_idList.Add(id);
  }
  BLString animation;
  s.ReadBLString(&animation);
  // The current animation is played again; "none" names no animation and
  // leaves the pending one as it was saved.
  if (animation.Length() > 0 && std::strcmp(animation.GetText(), "none") != 0) {
    m_pendingAnimation = animation;
  }
  s.ReadVector(&m_velocity);
  s.ReadFloat(&m_speed);
  s.ReadBool(&m_moving);
  int32_t burnStatus = OBS_NORMAL;
  s.ReadInt(&burnStatus);
  m_burnStatus = static_cast<ObjectBurnStatus>(burnStatus);
  // The model of the burn status, as setting the status gives it: the
  // burned models where the prototype names them, else its own model.
  const char* model = nullptr;
  if (m_burnStatus == OBS_HALFBURNED && m_prototype->halfBurnedModelName.Length() > 0) {
    model = m_prototype->halfBurnedModelName.GetText();
  } else if (m_burnStatus == OBS_FULLBURNED && m_prototype->fullBurnedModelName.Length() > 0) {
    model = m_prototype->fullBurnedModelName.GetText();
  }
  if (s.Failed()) return false;
  // The stored bounds are those of this model, and the pending animation
  // is still to be played: both stay as saved.
  const OstVector_cl boundsCentre = m_boundsCentre;
  const float boundingRadius = m_boundingRadius;
  const float boundingRadius2D = m_boundingRadius2D;
  const OstBoundingBox_cl actorBounds = GetBounds();
  const bool actorBoundsEmpty = AreBoundsEmpty();
  const BLString pendingAnimation = m_pendingAnimation;
  SetModel(model);
  m_pendingAnimation = pendingAnimation;
  ResetBounds();
  if (!actorBoundsEmpty) AddBoxToBounds(actorBounds);
  m_boundsCentre = boundsCentre;
  m_boundingRadius = boundingRadius;
  m_boundingRadius2D = boundingRadius2D;
  s.ReadInt(&m_terrainClass);
  if (StoresParticleEffect(m_prototype, m_entity)) {
    // A damaged effect state leaves the effect as it was made.
    EParticleEffectSaveState effect(EmitterEffect(m_prototype, m_entity));
    s.ReadParticleEffect(&effect);
  }
  s.ReadInt(&m_parentHouseId);
  if (!ReadCount(s, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    s.ReadInt(&id);
    m_attachedObjects.push_back(id);
  }
  if (!ReadCount(s, count, 5)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = 0;
    bool on = true;
    s.ReadInt(&id);
    s.ReadBool(&on);
    if (auto* node = lightStates.Find(id)) {
      node->GetValue() = on;
    } else {
      lightStates.Insert(id, on);
    }
  }
  if (s.Failed()) return false;
  m_lightStates = lightStates;
  s.ReadFloat(&m_lastFireLevel);
  s.ReadInt(&m_carriedPersonId);
  s.ReadInt(&m_towedObjectId);
  s.ReadInt(&m_ledPersonId);
  int32_t pathId = -1;
  s.ReadInt(&pathId);
  m_objectPath = nullptr;
  m_currentPathNode = nullptr;
  m_pendingPathNodeId = -1;
  if (pathId != -1) {
    m_objectPath = scene != nullptr ? static_cast<EPath*>(scene->GetPath(pathId)) : nullptr;
    s.ReadInt(&m_pendingPathNodeId);
  }
  s.ReadBool(&m_pathForward);
  s.ReadFloat(&m_pathSpeed);
  s.ReadFloat(&m_pathSpeedStep);
  s.ReadFloat(&m_targetPathSpeed);
  s.ReadBool(&m_pathPaused);
  s.ReadInt(&m_spareInt);
  s.ReadBLString(&m_deferredAnimation);
  s.ReadBool(&m_deferredAnimationOneShot);
  s.ReadInt(&m_physicsMovingSteps);
  s.ReadInt(&m_physicsRestSteps);
  s.ReadBool(&m_physicsAsleep);
  s.ReadUInt(&m_physicsEventEnd);
  if (!ReadCount(s, count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = -1;
    s.ReadInt(&id);
    EActor* field = scene != nullptr ? scene->GetForceField(id) : nullptr;
    if (field != nullptr) m_actingForceFields.Add(static_cast<EForceField*>(field));
  }
  s.ReadFloat(&m_turnRate);
  s.ReadFloat(&m_turnRadius);
  s.ReadMatrix3(&m_heading);
  s.ReadBool(&m_reverse);
  s.ReadInt(&m_trafficLightState);
  s.ReadBool(&m_trafficLightBlink);
  s.ReadFloat(&m_trafficLightTimer);
  s.ReadInt(&m_trafficLightGroup);
  s.ReadInt(&m_trafficLightIndex);
  s.ReadFloat(&m_trafficLightBaseTime);
  int32_t areaId = -1;
  s.ReadInt(&areaId);
  m_trafficLightArea = scene != nullptr && areaId != -1 ? scene->GetVirtualObject(areaId) : nullptr;
  s.ReadInt(&m_shaderLevel);
  s.ReadVector(&m_spareVector);
  bool simulated = false;
  s.ReadBool(&simulated);
  if (s.Failed()) return false;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (simulated) {
    // The body's description and state, read first; then the physics world
    // makes the object's body from them in place of any old physics object.
    EPhysicsObject description;
    if (!description.SerializeFrom(s)) return false;
    if (m_physicsObject != nullptr) {
      physics->RemoveObject(m_physicsObject);
      m_physicsObject = nullptr;
    }
    PHPhysicsObject* made = physics->CreateSimulatedObject(&description, m_physicsFrozen);
    if (made != nullptr) {
      physics->SetOwner(made, this);
      physics->BindToEntity(made, m_entity);
      physics->AddToWorld(made);
      if (!physics->IsResting(made)) physics->Freeze(made, false);
      m_physicsObject = made;
      m_placementState = 1;
    }
  } else {
    // The collision object made again (a simulated body left behind goes)
    // before its settings are read: the object read into may have none
    // yet (the scene makes its actors empty before it reads them), while
    // the saved one had the collision object its prototype gives it.
    DisablePhysicsSimulation(false);
    if (m_physicsObject != nullptr) {
      int32_t mode = 0;
      bool meshCollision = false;
      bool boxCollision = false;
      float force = 0.0f;
      s.ReadInt(&mode);
      s.ReadBool(&meshCollision);
      s.ReadBool(&boxCollision);
      s.ReadFloat(&force);
      if (s.Failed()) return false;
      m_physicsObject->SetCollisionMode(mode);
    }
  }
  s.ReadVector(&m_towOffset);
  s.ReadMatrix3(&m_towRotation);
  s.ReadBool(&m_pontoonBridge);
  int32_t bridgeId = -1;
  s.ReadInt(&bridgeId);
  m_bridgeInstallPoint =
      scene != nullptr && bridgeId != -1 ? scene->GetBridgeInstallPoint(bridgeId) : nullptr;
  s.ReadInt(&m_pathStuckCount);
  s.ReadVector(&m_lastPathPoint);
  s.ReadBool(&m_waitingPointCreation);
  int32_t waitingPointId = -1;
  s.ReadInt(&waitingPointId);
  EActor* waitingPoint =
      scene != nullptr && waitingPointId != -1 ? scene->GetWaitingPoint(waitingPointId) : nullptr;
  m_ownWaitingPoint = static_cast<EWaitingPoint*>(waitingPoint);
  s.ReadBool(&m_fireSignalState);
  s.ReadBool(&m_extraFlag);
  s.ReadBool(&m_alwaysMove);
  // Whether the scene enters the object into the route finder again.
  uint8_t registered = 0;
  if (s.GetVersion() >= kRouteFinderFlagVersion) {
    s.ReadUChar(&registered);
  } else {
    registered = IsHidden() ? 0 : 1;
  }
  if (s.Failed()) return false;
  m_routeFinderRegistered = registered != 0 ? 1 : 0;

  // The saved fire objects are the scene's again: each is found by its id,
  // owned by this object and placed with it. When the scene does not hold
  // one of them, the prototype's fire objects are made anew instead.
  if (fireObjectsSaved) {
    EObjectFireServices* fire = EObjectFireServices::Get();
    std::vector<EFireObject*> found;
    for (int32_t id : fireIds) {
      EFireObject* object = id != -1 ? fire->FindBySceneId(id) : nullptr;
      if (object == nullptr) break;
      found.push_back(object);
    }
    if (found.size() == fireIds.size()) {
      for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
        if (std::find(found.begin(), found.end(), m_fireObjects[i]) == found.end()) {
          fire->ReleaseFireObject(m_fireObjects[i]);
        }
      }
      m_fireObjects.Clear();
    }
    if (found.size() == fireIds.size() && m_fireObjects.SetSize(static_cast<int>(found.size()))) {
      for (size_t i = 0; i < found.size(); ++i) {
        m_fireObjects[static_cast<int>(i)] = found[i];
        fire->SetOwner(found[i], *this, false);
        fire->SetPosition(found[i], m_position, m_rotation);
      }
    } else {
      RebuildFireObjects();
    }
  }
  // The lights follow the restored states; the scene gives the object its
  // model when it registers it.
  CreateLights();
  // Each light takes the lighting subsystem's part of its record; a part
  // it cannot use leaves the light as it was made.
  for (const auto& record : lightRecords) {
    EObjectLightServices::Get()->UnpackLight(*this, record.first, record.second);
  }
  // The hidden flag set again so that what it hides is hidden.
  if ((m_flags & OF_HIDDEN) != 0) {
    ClearFlag(OF_HIDDEN);
    SetFlag(OF_HIDDEN);
  }
  if (IsHidden()) HideInPlace();
  return true;
}

void EGenericObject::WriteChildRecords(ESerializer& s, const BLMapTree<int, ChildRecord>& records) {
  s.WriteUInt(static_cast<uint32_t>(records.GetCount()));
  for (auto* node = records.GetFirst(); node != nullptr; node = records.GetNext(node)) {
    const ChildRecord& record = node->GetValue();
    s.WriteInt(node->GetKey());
    s.WriteInt(record.childId);
    s.WriteBool(record.enabled);
    s.WriteMatrix3(record.rotation);
    s.WriteVector(record.position);
    s.WriteInt(record.burnStatusMask);
    s.WriteBool(record.emitter);
  }
}

bool EGenericObject::ReadChildRecords(ESerializer& s, BLMapTree<int, ChildRecord>& records) {
  // Key, child id, enabled, rotation, position, burn-state mask, emitter.
  constexpr int kRecordBytes = 4 + 4 + 1 + 36 + 12 + 4 + 1;
  uint32_t count = 0;
  if (!ReadCount(s, count, kRecordBytes)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t key = 0;
    ChildRecord record;
    s.ReadInt(&key);
    s.ReadInt(&record.childId);
    s.ReadBool(&record.enabled);
    s.ReadMatrix3(&record.rotation);
    s.ReadVector(&record.position);
    s.ReadInt(&record.burnStatusMask);
    s.ReadBool(&record.emitter);
    if (s.Failed()) return false;
    records.Insert(key, record);
  }
  return true;
}
