// The game object's small services: selection and the marker, the flags
// with their effect on visibility, the terrain class, the own waiting
// point, being carried and contained, the attached objects, the spatial
// grid, the queries on the action queue and the assigned commands, fire
// objects, movement values, prototype changes and route-finder queries.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"

#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototypeFireChildSlot.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The waiting point's kind for an object's own point, and its catchment cap.
constexpr int kOwnWaitingPointKind = 4;
constexpr float kMaxCatchmentRadius = 2000.0f;
// The marker's shader: family 29, variant 0.
constexpr int kMarkerShaderFamily = 29;
// Trace accuracy of a shown entity.
constexpr int kShownTraceAccuracy = 7;
// What a vehicle's physics object is given when the vehicle becomes
// commandable.
constexpr float kCommandablePhysicsValue = 5.0f;
// The collision mode that keeps a physics object out of line traces.
constexpr int kCollisionNoTraceLine = 16;

// Shared by all game objects. Until a source is set no command has a name, so every query by name
// finds nothing.
EGenericObject::CommandNameSource g_commandNames = nullptr;
// (unit commands) The command of a name; null until the commands install it.
EGenericObject::CommandLookup g_commandLookup = nullptr;

// The answer is null without a source or without a command; SameName then treats it as no match,
// so callers need no check of their own.
const char* CommandName(const ECommandScript* command) {
  return g_commandNames != nullptr && command != nullptr ? g_commandNames(command) : nullptr;
}

// Upper and lower case count as equal. A null name matches nothing, not even another null name.
bool SameName(const char* a, const char* b) {
  return a != nullptr && b != nullptr && BLStrICmp(a, b) == 0;
}

// The factor on every animation's speed; the models define it, so it is
// looked up by name and counts as 1 while it is not registered.
float AnimationSpeed() {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::Existing();
  const BLConsoleVar* speed = registry ? registry->Find("tx_animspeed") : nullptr;
  return speed ? speed->m_floatValue : 1.0f;
}

// The marker prototype's default animation started on the marker entity,
// muscle or skeletal by the record's kind; nothing without such a record.
void StartMarkerAnimation(EPrototype& marker, OstBaseEntity_cl& entity) {
  // A default animation that is not in the map, or has an empty entry, just leaves the marker
  // still, without a message.
  auto it = marker.animations.find(marker.defaultAnimation);
  if (it == marker.animations.end() || it->second == nullptr) return;
  EAnimationInfo& info = *it->second;
  // The record can stand for another one: kind and link are taken from the record itself, while
  // mode, speed and name come from the one it resolves to.
  const EAnimationInfo& played = *info.Resolve();
  const int kind = info.sequenceType == OST_ANIM_MUSCLE ? OST_ANIM_MUSCLE : OST_ANIM_SKELETAL;
  // Mode 1 loops and mode 2 runs back and forth; every other mode plays once.
  int flags = OST_ANIM_ONCE;
  if (played.mode == 1) flags = OST_ANIM_LOOP;
  if (played.mode == 2) flags = OST_ANIM_BACKANDFORTH;
  OstAnimation_cl* component = entity.CreateAnimComponent(kind);
  const bool started = component != nullptr &&
                       component->Start(info.links[0], flags, AnimationSpeed() * played.speed);
  // A failed start is only logged, and the marker stays visible without animation.
  if (!started) {
    BLGetConsole()->PrintLog(kind == OST_ANIM_MUSCLE ? "?Muscle animation %s failed for %s"
                                                     : "?Skeletal animation %s failed for %s",
                             played.name.GetText(), marker.name.GetText());
  }
}

}  // namespace

// --- Selection and marker ---

bool EGenericObject::Select() {
  return ESceneObject::Select();
}

bool EGenericObject::Deselect() {
  return ESceneObject::Deselect();
}

// At most one marker exists per object. While one is shown a further call is ignored, even with
// another prototype, so HideMarker has to come first to change it.
void EGenericObject::ShowMarker(EPrototype* marker) {
  if (m_markerEntity != nullptr || marker == nullptr) return;
  // A prototype without a model name passes null rather than an empty text.
  const char* model = marker->modelName.Length() == 0 ? nullptr : marker->modelName.GetText();
  OstBaseEntity_cl* entity =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", GetPosition(), m_entity, model);
  if (entity == nullptr) return;
  entity->SetAlwaysInForeGround(true);
  entity->SetInvisibleInMirror(true);
  // The same accuracy that SetFlags gives a hidden entity, so the marker does not catch traces
  // meant for the object under it.
  entity->SetTraceAccuracy(0);
  entity->SetNoUpdateOnAnimation(true);
  entity->SetCacheability(true);
  // Stored as ESceneObject, so whoever reads the user data has to take it back as that type; the
  // addresses of base and derived class need not be equal.
  entity->SetUserData(static_cast<ESceneObject*>(this));
  entity->SetAmbientColor(255, 255, 255);
  if (int effect = EShaderCache::GetInstance()->GetEffect(kMarkerShaderFamily, 0); effect != 0)
    entity->AssignEffect(effect);
  marker->SetupModel(entity, false);
  StartMarkerAnimation(*marker, *entity);
  // Has to be set before the position is updated, because UpdateMarkerPosition does nothing
  // without a stored marker.
  m_markerEntity = entity;
  UpdateMarkerPosition();
}

void EGenericObject::HideMarker() {
  if (m_markerEntity == nullptr) return;
  // Removes the entity together with its model. The pointer is cleared afterwards so that
  // ShowMarker can build a new marker.
  Ostra::Game.RemoveEntityAndFreeModel(m_markerEntity);
  m_markerEntity = nullptr;
}

void EGenericObject::UpdateMarkerPosition() {
  if (m_markerEntity == nullptr) return;
  // The marker stands over the middle of the bounds at their highest point, so a tall object
  // carries it higher than a flat one.
  m_markerEntity->SetPosition(OstVector_cl(m_boundsCentre.x, m_boundsCentre.y, GetBounds().maxZ));
}

// --- Flags ---

void EGenericObject::SetFlags(uint32_t flags) {
  // Every change of the flags through the methods below ends up here, so the visibility follows
  // OF_HIDDEN whichever of them is used. Writing m_flags directly would leave the entity and its
  // shadow behind.
  const bool wasHidden = (m_flags & OF_HIDDEN) != 0;
  m_flags = flags;
  const bool hidden = (m_flags & OF_HIDDEN) != 0;
  // The engine is touched only when the hidden bit really changes; setting it on a hidden object
  // does nothing more.
  if (hidden == wasHidden) return;
  if (hidden) {
    if (m_entity != nullptr) {
      m_entity->SetInvisibleInWorld(true);
      m_entity->SetInvisibleInMirror(true);
      m_entity->SetTraceAccuracy(0);
    }
    SetFakeShadowVisible(false);
  } else {
    if (m_entity != nullptr) {
      m_entity->SetInvisibleInWorld(false);
      m_entity->SetTraceAccuracy(kShownTraceAccuracy);
      // Only an object that casts a shadow returns to the mirrors; others keep the mirror setting
      // they got when they were hidden.
      if (m_prototype != nullptr && m_prototype->castShadow) m_entity->SetInvisibleInMirror(false);
    }
    SetFakeShadowVisible(true);
  }
}

void EGenericObject::SetFlag(uint32_t bits) {
  SetFlags(m_flags | bits);
}

void EGenericObject::ClearFlag(uint32_t bits) {
  SetFlags(m_flags & ~bits);
}

// Each given bit is flipped on its own: with flags 5 and bits 4 the result is 1. Flipping
// OF_HIDDEN shows a hidden object and hides a shown one.
void EGenericObject::ToggleFlag(uint32_t bits) {
  SetFlags(m_flags ^ bits);
}

// This clears OF_HIDDEN too, so a hidden object becomes visible again.
void EGenericObject::ClearFlags() {
  SetFlags(0);
}

// --- Terrain ---

int EGenericObject::GetMoverTerrainClass() const {
  // The object's own class comes first; 0 means that it has none and the prototype's class counts.
  // Without a prototype the answer stays 0.
  if (m_terrainClass != 0 || m_prototype == nullptr) return m_terrainClass;
  return m_prototype->terrainClass;
}

// --- Waiting point ---

EWaitingPoint* EGenericObject::AddWaitingPoint() {
  // An object has at most one point of its own, so a second call returns the first one unchanged.
  if (m_ownWaitingPoint != nullptr) return m_ownWaitingPoint;
  EScene* scene = EScene::GetInstance();
  // Points are made only in a running game with a scene, so callers must be ready for null.
  if (!EObjectGameServices::Get()->IsGameRunning() || scene == nullptr) return nullptr;
  auto* point = static_cast<EWaitingPoint*>(scene->CreateWaitingPoint());
  if (point == nullptr) return nullptr;
  const float radius2D = GetRadius2D();
  point->SetOwner(this);
  point->SetKind(kOwnWaitingPointKind);
  point->SetPosition(m_position);
  point->SetRadius(3.0f * radius2D);
  // With a radius of 100 the point gets radius 300 and catchment 1000. From an object radius of
  // 200 on, the catchment stays at 2000 while the point's radius goes on growing.
  point->SetCatchmentRadius(std::min(10.0f * radius2D, kMaxCatchmentRadius));
  m_ownWaitingPoint = point;
  return point;
}

bool EGenericObject::RemoveWaitingPoint() {
  if (m_ownWaitingPoint == nullptr) return false;
  EWaitingPoint* point = m_ownWaitingPoint;
  // Cleared before the point is removed, so nothing that asks this object during the removal can
  // get the dying point.
  m_ownWaitingPoint = nullptr;
  // The scene made the point and removes it as an actor; only without a scene is it deleted here.
  if (EScene* scene = EScene::GetInstance()) {
    scene->RemoveActor(point);
  } else {
    delete point;
  }
  return true;
}

void EGenericObject::SetWaitingPointActive(bool active) {
  if (m_ownWaitingPoint != nullptr) m_ownWaitingPoint->SetActive(active);
}

// --- Carrier, container, attached objects, grid ---

void EGenericObject::AddRouteObstacle() {
  // Asks first, so that an object which is already registered is not added a second time.
  if (!EObjectRouteServices::Get()->HasCollisionObject(this))
    ERouteFinderServices::Get()->AddObject(this);
}

void EGenericObject::RemoveRouteObstacle() {
  ERouteFinderServices::Get()->RemoveObject(this);
}

void EGenericObject::SetCarrier(EGenericObject* carrier, bool hide) {
  if (carrier != nullptr) {
    m_carrierId = carrier->GetID();
    // A carried object is either hidden altogether or stays in sight on its carrier. In sight it
    // must not block routes, and its waiting point must not draw anyone.
    if (hide) {
      Hide();
    } else {
      RemoveRouteObstacle();
      Show();
      SetWaitingPointActive(false);
    }
    return;
  }
  // No carrier is -1 here, while no container is 0; the two IDs must not be tested alike.
  m_carrierId = -1;
  // A hidden object is not an obstacle; showing it decides that.
  if (!IsHidden()) ERouteFinderServices::Get()->AddObject(this);
  Show();
}

// Only the ID is kept and the object is looked up in the scene on each call, so no pointer to a
// container can go stale here. Null means no scene, no container or no object with that ID.
EGenericObject* EGenericObject::GetContainer() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_containerId == 0) return nullptr;
  return static_cast<EGenericObject*>(scene->GetGameObject(m_containerId));
}

void EGenericObject::SetContainer(EGenericObject* container) {
  m_containerId = container != nullptr ? container->GetID() : 0;
}

void EGenericObject::AddAttachedObject(int id) {
  // Twice in the list would write the object twice into the map block.
  if (std::find(m_attachedObjects.begin(), m_attachedObjects.end(), id) != m_attachedObjects.end())
    return;
  m_attachedObjects.push_back(id);
}

// Moves all other IDs to the front and cuts off the rest, which keeps their order; an ID that is
// not in the list changes nothing.
void EGenericObject::RemoveAttachedObject(int id) {
  m_attachedObjects.erase(std::remove(m_attachedObjects.begin(), m_attachedObjects.end(), id),
                          m_attachedObjects.end());
}

void EGenericObject::AddCarriedObject(EGenericObject* object) {
  if (object == nullptr) return;
  if (GetType() == ACTOR_PERSON && object->GetType() == ACTOR_PERSON) {
    // A person carries one other person at most: a later ID replaces the earlier one, and the
    // carried person enters neither the list nor a container.
    m_carriedPersonId = object->GetID();
    // Its height is then its position offset.
    object->m_placement = PLACEMENT_NONE;
    return;
  }
  // Listed twice, the object would be unloaded and saved twice.
  if (m_carriedObjects.Find(object->GetID()) == nullptr) m_carriedObjects.Add(object->GetID());
  // Set even if the object was listed before, so that its container always agrees with the list it
  // stands in.
  object->SetContainer(this);
}

void EGenericObject::SetInGrid(bool inGrid) {
  // The flag stops a second entry in the grid and a removal without an entry.
  if (inGrid == m_inGrid) return;
  // Kept even without a scene, in which case the grid itself is not touched.
  m_inGrid = inGrid;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  if (inGrid) {
    scene->GetGrid().AddActor(this);
  } else {
    scene->GetGrid().RemoveActor(this, true);
  }
}

// --- Actions ---

bool EGenericObject::IsIdle() const {
  // Idle means an empty queue; an object whose only action is waiting is not idle.
  return m_actions->IsEmpty();
}

bool EGenericObject::HasAnyAction() const {
  return !m_actions->IsEmpty();
}

bool EGenericObject::IsWaiting() const {
  return IsCurrentAction("EActionWait");
}

// Actions are told apart by the name of their class, so renaming a class also means changing the
// texts passed in here, as in IsWaiting.
bool EGenericObject::IsCurrentAction(const char* className) const {
  return !m_actions->IsEmpty() && SameName(m_actions->GetFirstClassName(), className);
}

bool EGenericObject::IsNextAction(const char* className) const {
  return m_actions->GetNextAction() != nullptr &&
         SameName(m_actions->GetNextClassName(), className);
}

EAction* EGenericObject::GetNextAction() const {
  return m_actions->GetNextAction();
}

// Only the first action is asked, and an empty queue counts as one that can be stopped.
bool EGenericObject::CanStopAction() const {
  return m_actions->IsEmpty() || m_actions->IsFirstInterruptible();
}

void EGenericObject::ClearActions() {
  // Aborting comes first, while the actions are still in the queue; emptying the queue alone would
  // skip their abort.
  m_actions->AbortAll(true);
  m_actions->Clear();
}

// --- Commands ---

void EGenericObject::SetCommandNameSource(CommandNameSource source) {
  g_commandNames = source;
}

const char* EGenericObject::GetCommandName(const ECommandScript* command) {
  return CommandName(command);
}

bool EGenericObject::HasCommand(const char* name) const {
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext()) {
    if (SameName(CommandName(node->GetValue().command), name)) return true;
  }
  return false;
}

// False has two meanings: the command is switched off, or the object does not have it. HasCommand
// tells them apart.
bool EGenericObject::IsCommandEnabled(const char* name) const {
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext()) {
    if (SameName(CommandName(node->GetValue().command), name)) return node->GetValue().enabled;
  }
  return false;
}

// A name that is not assigned is passed over silently, whereas RemoveCommand logs it.
void EGenericObject::EnableCommand(const char* name, bool enabled) {
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext()) {
    if (SameName(CommandName(node->GetValue().command), name)) {
      node->GetValue().enabled = enabled;
      return;
    }
  }
}

// (unit commands) The command list by name.
void EGenericObject::SetCommandLookup(CommandLookup lookup) {
  g_commandLookup = lookup;
}

ECommandScript* EGenericObject::FindCommand(const char* name) {
  return g_commandLookup != nullptr && name != nullptr ? g_commandLookup(name) : nullptr;
}

void EGenericObject::AssignCommand(const char* name, bool enabled) {
  // Two installed functions work together here: the lookup turns the name into a command, and the
  // name source lets HasCommand recognise it later. Both have to be set for the once-per-name rule
  // to hold.
  ECommandScript* command =
      g_commandLookup != nullptr && name != nullptr ? g_commandLookup(name) : nullptr;
  if (command == nullptr) {
    BLGetConsole()->PrintLog("?Tried to assign unknown command '%s' to object %s",
                             name != nullptr ? name : "", GetName().GetText());
    return;
  }
  // Once per name: a second assignment keeps the first enabled value.
  if (HasCommand(name)) return;
  m_commands.Add(CommandRecord{command, enabled});
}

void EGenericObject::RemoveCommand(const char* name) {
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext()) {
    if (SameName(CommandName(node->GetValue().command), name)) {
      // The node is gone after this, so the loop must end here and not ask it for the next one.
      m_commands.Erase(node);
      return;
    }
  }
  BLGetConsole()->PrintLog("?Tried to remove unassigned command '%s' from object %s",
                           name != nullptr ? name : "", GetName().GetText());
}

// Positions count from 0: for A, B, C the call with 0 and 2 gives C, B, A. Only the values change
// places and the nodes stay. A position beyond the end gives false and no change.
bool EGenericObject::SwapCommands(int first, int second) {
  auto* a = m_commands.GetHead();
  for (int i = 0; a != nullptr && i < first; ++i) a = a->GetNext();
  auto* b = m_commands.GetHead();
  for (int i = 0; b != nullptr && i < second; ++i) b = b->GetNext();
  // A negative position must be caught here, because its loop does not run and would leave the
  // head selected.
  if (first < 0 || second < 0 || a == nullptr || b == nullptr) return false;
  std::swap(a->GetValue(), b->GetValue());
  return true;
}

void EGenericObject::SetCommandable(bool commandable) {
  // Needed for more than speed: a repeated call with the same value would overwrite the states set
  // one by one through EnableCommand.
  if (commandable == m_commandable) return;
  m_commandable = commandable;
  for (auto* node = m_commands.GetHead(); node != nullptr; node = node->GetNext())
    node->GetValue().enabled = commandable;
  // A vehicle that keeps its physics object out of the simulation tells it
  // that it is now steered.
  if (commandable && GetType() == ACTOR_VEHICLE && !m_physicsOnLoad && m_physicsObject != nullptr)
    EObjectPhysicsServices::Get()->SetCommandableValue(m_physicsObject, kCommandablePhysicsValue);
}

// --- Fire objects ---

bool EGenericObject::HasFireChilds() const {
  return m_fireObjects.GetSize() > 0;
}

// Asks the fire objects themselves, while EActor::IsBurning gives the stored flag;
// UpdateBurningFlag brings the flag in line with them.
bool EGenericObject::IsBurning() const {
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    if (fire->IsBurning(m_fireObjects[i])) return true;
  }
  return false;
}

bool EGenericObject::IsBurningInside() const {
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    // Both conditions must hold for the same fire object. One burning outside and another unlit
    // inside do not count, but an object can burn inside and outside at once.
    if (fire->IsBurning(m_fireObjects[i]) && fire->IsInsideFire(m_fireObjects[i])) return true;
  }
  return false;
}

bool EGenericObject::IsBurningOutside() const {
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    if (fire->IsBurning(m_fireObjects[i]) && !fire->IsInsideFire(m_fireObjects[i])) return true;
  }
  return false;
}

void EGenericObject::UpdateBurningFlag() {
  SetBurningFlag(IsBurning());
}

void EGenericObject::SetBurningFlag(bool burning) {
  // Compared with the base class's flag on purpose, since the unqualified IsBurning would ask the
  // fire objects. The flag is written only when it changes.
  if (burning != EActor::IsBurning()) EActor::SetBurningFlag(burning);
}

// Several fire objects may share a name, and all of them are lit; an unknown name lights none.
void EGenericObject::SetFireObjectBurning(const char* name) {
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    if (SameName(fire->GetName(m_fireObjects[i]), name)) fire->Burn(m_fireObjects[i]);
  }
}

bool EGenericObject::IsFireObjectBurning(const char* name) const {
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    if (SameName(fire->GetName(m_fireObjects[i]), name) && fire->IsBurning(m_fireObjects[i]))
      return true;
  }
  return false;
}

void EGenericObject::RebuildFireObjects() {
  if (m_prototype == nullptr) return;
  // Only the number is compared: with as many fire objects as the prototype has slots, the
  // existing ones stay, whatever their state.
  if (static_cast<size_t>(m_fireObjects.GetSize()) == m_prototype->fireChildren.size()) return;
  // Re-made, the saved states burn again only where the fire may burn.
  RebuildFireObjectsFromPrototype(true);
}

// --- Movement values ---

void EGenericObject::MoveBy(const OstVector_cl& delta) {
  SetPosition(m_position + delta);
}

// The speed is always the length of the stored velocity: (3, 4, 0) gives 5. With smooth movement
// switched off both are zero, whatever is passed in.
void EGenericObject::SetVelocity(const OstVector_cl& velocity) {
  if (tx_smoothmovement.m_boolValue) {
    m_velocity = velocity;
    m_speed = velocity.GetLength();
  } else {
    m_velocity = OstVector_cl(0.0f, 0.0f, 0.0f);
    m_speed = 0.0f;
  }
}

void EGenericObject::StartMoving() {
  m_moving = true;
}

// Clears the velocity as well, whereas StartMoving only sets the flag and leaves the velocity to
// SetVelocity.
void EGenericObject::StopMoving() {
  m_moving = false;
  SetVelocity(OstVector_cl(0.0f, 0.0f, 0.0f));
}

void EGenericObject::SetInsideWater(bool inside) {
  m_insideWater = inside;
}

void EGenericObject::GetLinkOffset(OstVector_cl& out) {
  out = OstVector_cl(35.0f, 0.0f, 0.0f);
}

float EGenericObject::GetRadius() const {
  return m_boundingRadius;
}

float EGenericObject::GetRadius2D() const {
  return m_boundingRadius2D;
}

// Gives the centre of the bounds and not m_position. Adding an offset to this result and passing
// it to SetPosition could shift the object; MoveBy starts from m_position for that reason.
OstVector_cl EGenericObject::GetPosition() const {
  return m_boundsCentre;
}

// --- Prototype changes ---

void EGenericObject::ChangePrototype(const char* name) {
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(name);
  // An unknown name leaves the object entirely as it was.
  if (prototype == nullptr) return;
  // Replaces the object's own terrain class too, so a class set on this object before does not
  // outlast the change.
  m_terrainClass = prototype->terrainClass;
  m_prototype = prototype;
  m_physicsOnLoad = prototype->physicsObject != nullptr && prototype->physicsObject->enabled;
  SetModel(prototype->modelName.GetText());
  // The animation in use was chosen for the former model, so it is not carried over to the new
  // one.
  m_currentAnimation = nullptr;
}

// --- Route-finder queries ---

bool EGenericObject::CheckCollision(const OstVector_cl& position) {
  return CheckCollisionAt(position, m_rotation);
}

bool EGenericObject::CheckCollisionAt(const OstVector_cl& position,
                                      const OstMatrix3x3_cl& rotation) {
  return EObjectRouteServices::Get()->HasCollision(this, position, rotation, 0, 0.0f);
}

float EGenericObject::GetSpeedFactor(const OstVector_cl& position) {
  return EObjectRouteServices::Get()->GetSpeed(this, position);
}

// Without a scene, a boundary or any boundary points there is no limit, and every place counts as
// inside. Height plays no part.
bool EGenericObject::IsInsideMap() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return true;
  const EPolygon* boundary = scene->GetBoundaryPolygon();
  if (boundary == nullptr || boundary->GetNumPoints() == 0) return true;
  return boundary->IsPointInside(m_position.x, m_position.y);
}

void EGenericObject::Cleanup() {
  m_ringEffectBusy = false;
}

EGenericObject* EGenericObject::FindOpenHouseBelow(const OstVector_cl& point) {
  // The object's own geometry must not answer for the house below it.
  int ownMode = 0;
  if (m_physicsObject != nullptr) {
    // The mode is saved and put back right after the trace, before any return, so the object never
    // stays out of later traces.
    ownMode = m_physicsObject->GetCollisionMode();
    m_physicsObject->SetCollisionMode(kCollisionNoTraceLine);
  }
  // The line runs from 50 above the point to 100 below it: for a height of 10, from 60 down to
  // -90. Starting above also finds a floor that lies level with the point.
  EActor* hit = EPhysicsTraceServices::Get()->TraceLineOwner(
      point + OstVector_cl(0.0f, 0.0f, 50.0f), point - OstVector_cl(0.0f, 0.0f, 100.0f));
  if (m_physicsObject != nullptr) m_physicsObject->SetCollisionMode(ownMode);
  // The one actor the trace returns decides: if it is anything but an open house, the answer is
  // null, even if a house lies further down.
  if (hit == nullptr || hit->GetType() != ACTOR_OPEN_HOUSE) return nullptr;
  return static_cast<EGenericObject*>(hit);
}

bool EGenericObject::IsInTrigger(const ETrigger* trigger) const {
  if (trigger == nullptr) return false;
  // The list is searched by a non-const pointer; the cast serves only the comparison and the
  // object is not changed.
  EActor* self = const_cast<EGenericObject*>(this);
  return trigger->GetFoundObjects().Find(self) != nullptr;
}

// --- Object paths ---

void EGenericObject::SetCurrentPathSpeed(float speed, float acceleration) {
  // With an acceleration only target and step are stored, and m_pathSpeed keeps its value for now.
  // An acceleration of 0 sets the speed at once and leaves an earlier target as it is.
  if (acceleration != 0.0f) {
    m_targetPathSpeed = speed;
    m_pathSpeedStep = acceleration;
  } else {
    m_pathSpeed = speed;
  }
}

void EGenericObject::SetPausePath(bool paused) {
  m_pathPaused = paused;
  // Only pausing on a path changes the obstacle and moving state. Ending the pause just clears the
  // flag.
  if (m_objectPath != nullptr && paused) {
    SetMovingObstacle(true);
    StartMoving();
  }
}
