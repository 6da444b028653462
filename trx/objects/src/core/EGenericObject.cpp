// The game object's life: construction by type and from a prototype, adding
// to the scene, hiding and showing, the release of the engine side, the
// deletion hook and the destruction. The per-step update is in
// EGenericObjectUpdate.cpp.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib/system/ProfilingIds.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/system/OstProfiling.h"
#include "world/actors/EditorMode.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <cstring>
#include <vector>

namespace {

// Shared by all objects; 0 means that the profiling element has not been registered yet.
int g_placementProfilingId = 0;

// One pair of quads serves the rings of all persons and vehicles. They are made together by the
// first OnAddedToScene in a running game, and no single object owns them: the destructor deletes
// its rings but leaves these to ReleaseRingQuads.
OstMeshBuffer_cl* g_largeRingQuad = nullptr;
OstMeshBuffer_cl* g_smallRingQuad = nullptr;

OstMatrix3x3_cl ZeroMatrix3() {
  return OstMatrix3x3_cl(0, 0, 0, 0, 0, 0, 0, 0, 0);
}

OstMatrix4x4_cl ZeroMatrix4() {
  OstMatrix4x4_cl m;
  for (float& f : m.m) f = 0.0f;
  return m;
}

bool IsGameRunning() {
  return EObjectGameServices::Get()->IsGameRunning();
}

// Every game object of the scene is one of ours.
EGenericObject* AsGenericObject(ESceneObject* object) {
  return static_cast<EGenericObject*>(object);
}

// The application's variables, read by name; the defaults while they are
// not registered.
int DetailLevel() {
  // An unregistered variable counts as level 2, which passes the "above 0" test for fake shadows
  // in OnAddedToScene. FakeShadowOn falls back to false, so without the registry no shadow is made
  // there.
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry ? registry->Find("tx_detaillevel") : nullptr;
  return var ? var->m_intValue : 2;
}

bool FakeShadowOn() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* var = registry ? registry->Find("tx_fakeshadow") : nullptr;
  return var ? var->m_boolValue : false;
}

// One ring vertex: position, texture coordinates, colour.
struct RingVertex {
  float x, y, z;
  float u, v;
  uint8_t rgba[4];
};
// The vertices are copied as raw memory, so the struct must have no padding: 12 bytes of position,
// 8 of texture coordinates and 4 of colour put the fields at offsets 0, 12 and 20, and four
// corners take 96 bytes.
static_assert(sizeof(RingVertex) == 24);

// A quad from -half to half in x and y at z 0, white and opaque, with the
// ring's idle effect as its default.
OstMeshBuffer_cl* MakeRingQuad(float half) {
  OstMBVertexDescriptor_t descriptor;
  descriptor.stride = sizeof(RingVertex);
  descriptor.posOffset = offsetof(RingVertex, x);
  descriptor.texCoordOffset = offsetof(RingVertex, u);
  descriptor.colorOffset = offsetof(RingVertex, rgba);
  OstMeshBuffer_cl* quad = new OstMeshBuffer_cl(descriptor, 4, OST_MB_PRIMTYPE_TRISTRIP);
  // Corners (-,-), (+,-), (-,+), (+,+): a strip of two triangles.
  const RingVertex corners[4] = {
      {-half, -half, 0.0f, 1.0f, 1.0f, {255, 255, 255, 255}},
      {half, -half, 0.0f, 0.0f, 1.0f, {255, 255, 255, 255}},
      {-half, half, 0.0f, 1.0f, 0.0f, {255, 255, 255, 255}},
      {half, half, 0.0f, 0.0f, 0.0f, {255, 255, 255, 255}},
  };
  // The copy is skipped when the lock yields no memory; the unlock and the remaining setup run
  // either way.
  void* memory = quad->LockVertices();
  if (memory != nullptr) std::memcpy(memory, corners, sizeof(corners));
  quad->UnLockVertices();
  quad->SetPrimitiveCount(2);
  quad->SetDefaultEffect(
      EShaderCache::GetInstance()->GetEffect(EGenericObject::kRingUpperFamily, 0));
  return quad;
}

}  // namespace

// --- Construction ---

EGenericObject::EGenericObject(ActorType type) : ESceneObject(type) {
  InitMembers();
}

// With a null prototype the object ends up as the type-only constructor leaves it. Otherwise the
// prototype's settings are copied into members, so that Read can later replace them for this
// object alone.
EGenericObject::EGenericObject(ActorType type, EPrototype* prototype) : ESceneObject(type) {
  InitMembers();
  if (prototype == nullptr) return;
  m_prototype = prototype;
  m_placement = static_cast<FloorPlacement>(prototype->placement);
  m_inGrid = prototype->collision;
  if (prototype->physicsObject) {
    m_physicsOnLoad = prototype->physicsObject->enabled;
    m_physicsFrozen = prototype->physicsObject->IsFrozen();
  } else {
    // Without a physics description the object counts as frozen and not simulated on load, and
    // OnAddedToScene then takes its disabling branch.
    m_physicsOnLoad = false;
    m_physicsFrozen = true;
  }
  for (const BLString& command : prototype->commands) AssignCommand(command.GetText(), true);
  m_flags = static_cast<uint32_t>(prototype->flags);
  m_burnStatus = OBS_NORMAL;
  CreateLights();
  m_rotation = OstMatrix3x3_cl();
  m_terrainClass = prototype->terrainClass;
  m_pathForward = true;
  m_pathSpeed = 5.0f;
  m_movementSpeed = 10.0f;
  m_shaderFamily = 1;
}

// Shared by both constructors. The action queue comes from whichever creator is set at this
// moment, so a later EActionQueue::SetCreator does not change the queue of an existing object. The
// object owns the queue and deletes it at the end of its destructor.
void EGenericObject::InitMembers() {
  m_worldMatrix = ZeroMatrix4();
  m_modelRotation = ZeroMatrix3();
  m_towRotation = ZeroMatrix3();
  m_actions = EActionQueue::Create();
  // Registered by the first object of either kind, so that the placement
  // always finds its element.
  if (g_placementProfilingId == 0) {
    g_placementProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_placementProfilingId, "Placement", 1);
  }
}

int EGenericObject::GetPlacementProfilingId() {
  return g_placementProfilingId;
}

// --- Destruction ---

EGenericObject::~EGenericObject() {
  // The scene may already be gone, so each step that needs it tests for null. Other objects refer
  // to this one by id or pointer, and those links are cut first, before the object's own parts are
  // freed.
  EScene* scene = EScene::GetInstance();
  // A container id of 0 means that the object is not carried; the parent house id uses -1 for none
  // instead.
  if (scene != nullptr && m_containerId != 0) {
    if (ESceneObject* container = scene->GetGameObject(m_containerId))
      AsGenericObject(container)->RemoveCarriedObject(GetID());
  }
  if (scene != nullptr) {
    for (auto* node = m_carriedObjects.GetHead(); node != nullptr; node = node->GetNext()) {
      // The carried object's id is reset directly and not through a call back into this object, so
      // the list stays unchanged while it is walked.
      if (ESceneObject* carried = scene->GetGameObject(node->GetValue()))
        AsGenericObject(carried)->m_containerId = 0;
    }
  }
  m_carriedObjects.Clear();
  // No person keeps a building that is gone as the one it is in.
  if (scene != nullptr && GetType() == ACTOR_OPEN_HOUSE) {
    const EScene::ActorMap& objects = scene->GetGameObjects();
    // The persons are collected first and sent out afterwards, so that nothing LeaveEnteredHouse
    // does to the scene's objects can disturb the walk over the map.
    std::vector<EGenericObject*> inside;
    for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
      auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
      if (object != nullptr && object != this && object->GetEnteredHouse() == this)
        inside.push_back(object);
    }
    for (EGenericObject* person : inside) person->LeaveEnteredHouse();
  }
  ReleaseLights();
  delete m_upperRing;
  m_upperRing = nullptr;
  delete m_lowerRing;
  m_lowerRing = nullptr;
  if (m_markerEntity != nullptr) {
    Ostra::Game.RemoveEntityAndFreeModel(m_markerEntity);
    m_markerEntity = nullptr;
  }
  // The shadow objects go before the mesh deleted below. The loop takes each slot by reference, so
  // the array itself is set to null and not a copy of the pointer.
  for (OstMeshBufferObject_cl*& shadow : m_fakeShadowObjects) {
    delete shadow;
    shadow = nullptr;
  }
  delete m_fakeShadowMesh;
  m_fakeShadowMesh = nullptr;
  if (scene != nullptr && IsSelected()) scene->Deselect(this);
  // The services are told before the entity is removed, so they can still reach it through this
  // object.
  EObjectGameServices::Get()->OnObjectDestroyed(this);
  if (m_entity != nullptr) {
    Ostra::Game.RemoveEntityAndFreeModel(m_entity);
    m_entity = nullptr;
  }
  RemovePhysicsObject();
  if (scene != nullptr) {
    // The attached objects outlive this one; they only lose it as their parent house.
    for (int id : m_attachedObjects) {
      if (ESceneObject* attached = scene->GetGameObject(id))
        AsGenericObject(attached)->m_parentHouseId = -1;
    }
  }
  RemoveWaitingPoint();
  ReleaseChildren();
  m_ringEffectBusy = false;
  // The queue's actions may still look at their owner while they go.
  delete m_actions;
  m_actions = nullptr;
}

// --- Adding to the scene ---

OstMeshBuffer_cl* EGenericObject::GetLargeRingQuad() {
  return g_largeRingQuad;
}

OstMeshBuffer_cl* EGenericObject::GetSmallRingQuad() {
  return g_smallRingQuad;
}

// Both pointers must be reset together: OnAddedToScene tests only the large quad before it makes
// the pair again.
void EGenericObject::ReleaseRingQuads() {
  delete g_largeRingQuad;
  g_largeRingQuad = nullptr;
  delete g_smallRingQuad;
  g_smallRingQuad = nullptr;
}

// Sets the effect and records its family in one step, so that the stored number matches what the
// ring is drawn with.
void EGenericObject::SetRingFamily(OstMeshBufferObject_cl* ring, int family, int* stored) {
  ring->SetEffect(EShaderCache::GetInstance()->GetEffect(family, 0));
  *stored = family;
}

// Entity, physics and rings are each created only if they are still absent, so a repeated call
// does not make a second set.
void EGenericObject::OnAddedToScene() {
  if (m_entity == nullptr) SetModel(nullptr);
  if (m_physicsObject == nullptr) {
    // Physics starts only when the prototype describes it, the game is running and the object
    // wants it on load. In the editor the object therefore takes the other branch.
    if (m_prototype != nullptr && m_prototype->physicsObject && IsGameRunning() &&
        m_physicsOnLoad) {
      EnablePhysicsSimulation(false, true);
      EnablePhysics();
    } else {
      DisablePhysicsSimulation(false);
    }
  }
  const bool running = IsGameRunning();
  if (running && g_largeRingQuad == nullptr) {
    g_largeRingQuad = MakeRingQuad(128.0f);
    g_smallRingQuad = MakeRingQuad(64.0f);
  }
  // The strength 1.0 is what Read computes for an object standing on the ground; there it drops by
  // 0.0078125 per unit of height, to 0.5 at 64 units.
  if (DetailLevel() > 0 && FakeShadowOn() && m_prototype != nullptr && m_prototype->fakeShadow &&
      !m_prototype->particle) {
    UpdateFakeShadow(1.0f);
  }
  const ActorType type = GetType();
  // The quads exist by now, because the block above makes them under the same running test. Both
  // rings start invisible.
  if (running && m_upperRing == nullptr && (type == ACTOR_VEHICLE || type == ACTOR_PERSON)) {
    OstMeshBuffer_cl* quad = type == ACTOR_PERSON ? g_smallRingQuad : g_largeRingQuad;
    // Drawn late, the upper ring before the lower one.
    m_upperRing = new OstMeshBufferObject_cl(quad);
    m_upperRing->SetOrder(kRingUpperOrder, kRingDepthKey);
    m_upperRing->SetVisible(false);
    SetRingFamily(m_upperRing, kRingUpperFamily, &m_upperRingFamily);
    m_lowerRing = new OstMeshBufferObject_cl(quad);
    m_lowerRing->SetOrder(kRingLowerOrder, kRingDepthKey);
    m_lowerRing->SetVisible(false);
    SetRingFamily(m_lowerRing, kRingLowerFamily, &m_lowerRingFamily);
  }
  if (m_prototype != nullptr && m_prototype->particle && m_entity != nullptr)
    StoreParticleParameters();
  // The flag makes only the entity invisible. Unlike Hide, it leaves position, lights and physics
  // alone.
  if ((m_flags & OF_HIDDEN) != 0 && m_entity != nullptr) {
    m_entity->SetInvisibleInWorld(true);
    m_entity->SetInvisibleInMirror(true);
  }
  m_settleTime = 0.0f;
  m_ringEffectBusy = false;
}

// --- Hiding and showing ---

void EGenericObject::HideSteps(bool park) {
  // The common part of Hide and HideInPlace. With park set, the object is also moved to the far
  // position while the game runs; Show undoes that move.
  EActor::Hide();
  if (m_entity != nullptr) {
    m_entity->SetInvisibleInWorld(true);
    m_entity->SetInvisibleInMirror(true);
    m_entity->SetTraceAccuracy(0);
  }
  SetChildEntitiesVisible(false);
  SwitchLightsOff();
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) fire->SetRingsVisible(m_fireObjects[i], false);
  SetFakeShadowVisible(false);
  SetWaitingPointActive(false);
  if (m_prototype != nullptr && m_prototype->collision && !m_prototype->particle &&
      GetType() != ACTOR_DETAILPOLYGON) {
    if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(this, true);
  }
  if (park) {
    // The position must be saved before SetPosition overwrites it. In the editor it is saved too,
    // but the object stays where it is.
    m_storedPosition = m_position;
    if (IsGameRunning()) SetPosition(OstVector_cl(kFarX, kFarY, kFarZ));
  }
  SyncPhysicsTransform(false);
  DisablePhysics();
  RemoveRouteObstacle();
}

void EGenericObject::Hide() {
  // A second pass while parked would save the far position over the real one, and Show could no
  // longer bring the object back.
  if (IsHidden()) return;
  HideSteps(true);
}

// Has no test for an already hidden object and needs none for the position: without parking,
// m_storedPosition is not touched.
void EGenericObject::HideInPlace() {
  HideSteps(false);
}

void EGenericObject::Show() {
  if (!IsHidden()) return;
  EActor::Show();
  if (m_entity != nullptr) {
    m_entity->SetInvisibleInWorld(false);
    m_entity->SetInvisibleInMirror(false);
    m_entity->SetTraceAccuracy(7);
  }
  SetChildEntitiesVisible(true);
  RestoreLightStates();
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) fire->SetRingsVisible(m_fireObjects[i], true);
  SetFakeShadowVisible(true);
  SetWaitingPointActive(true);
  // Only an object still at the parking x and y goes back to its stored position. One hidden by
  // HideInPlace, or moved since it was hidden, stays where it is.
  if (IsGameRunning() && m_position.x == kFarX && m_position.y == kFarY)
    SetPosition(m_storedPosition);
  EnablePhysics();
  AddRouteObstacle();
}

// --- The engine side ---

void EGenericObject::ReleaseEntity() {
  if (tx_ineditor.m_boolValue) SetEntityReleased(true);
  if (m_entity != nullptr) {
    // The physics object is unbound while the entity still exists, and it is kept; the destructor
    // is what removes it.
    if (m_physicsObject != nullptr) UnbindPhysicsObject();
    m_physicsAsleep = false;
    Ostra::Game.RemoveEntityAndFreeModel(m_entity);
    m_entity = nullptr;
  }
  SwitchLightsOff();
  SetFakeShadowVisible(false);
  if (m_physicsObject != nullptr) DisablePhysics();
  ReleaseChildren();
}

// --- Leaving the scene ---

void EGenericObject::OnDelete() {
  // Runs while the object is still in the scene and does not remove it: that is left to the
  // caller, as the loop below does for the carried objects.
  EObjectGameServices* game = EObjectGameServices::Get();
  game->OnObjectGoes(this);
  EScene* scene = EScene::GetInstance();
  // The carried objects forget this one as their container while they go,
  // which edits the list: it is taken out before it is walked.
  BLList<int> carried;
  for (auto* node = m_carriedObjects.GetHead(); node != nullptr; node = node->GetNext())
    carried.Add(node->GetValue());
  m_carriedObjects.Clear();
  if (scene != nullptr) {
    for (auto* node = carried.GetHead(); node != nullptr; node = node->GetNext()) {
      if (ESceneObject* object = scene->GetGameObject(node->GetValue())) {
        // The call recurses before the removal, so the innermost object goes first: if A carries B
        // and B carries C, then C is removed, then B, and A remains for its caller.
        AsGenericObject(object)->OnDelete();
        scene->RemoveActor(object);
      }
    }
    // An id of -1 means that no person is carried. It is reset only when the person was found in
    // the scene and removed.
    if (m_carriedPersonId != -1) {
      if (ESceneObject* person = scene->GetPerson(m_carriedPersonId)) {
        AsGenericObject(person)->OnDelete();
        scene->RemoveActor(person);
        m_carriedPersonId = -1;
      }
    }
  }
  // The mission is told last, after the carried objects have gone through their own OnDelete and
  // reported themselves.
  if (game->IsGameRunning() && game->HasMission()) game->OnMissionLeft(this);
}

// Leaves position and rotation exactly as the caller passed them in.
void EGenericObject::ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  (void)position;
  (void)rotation;
}
