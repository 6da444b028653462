// EGenericObject: the class of every movable, animated thing of a mission and
// of the map editor: plain objects (ACTOR_OBJECT), houses (ACTOR_HOUSE),
// vehicles (ACTOR_VEHICLE), persons and animals (ACTOR_PERSON) and enterable
// buildings (ACTOR_OPEN_HOUSE). An object is made from a prototype; it owns
// its engine entity, child entities, lights, fire objects, physics object and
// action queue, and keeps the ids of the objects it carries, tows or leads.
//
// The scene holds every object by id; the Game controller calls Update once
// per game step and removes the object when Update answers true.
//
// The class is written by several areas of the library: the core (this
// header's constructors, OnAddedToScene, Update, Hide, Show, ReleaseEntity,
// OnDelete and the destruction), placement, services, models and children.
// Each operation below sits in the block of what it is; the areas add their
// own declarations in blocks of their own after the owner's.
//
// The action queue is held as EActionQueue: the objects never include the
// actions library. Push methods are declared here and defined next to the
// action classes they create.
//
// Main thread only.
#pragma once

#include "baselib/containers/BLArray.h"
#include "baselib/containers/BLList.h"
#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstMatrix4x4.h"
#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneObject.h"

#include <cstdint>
#include <vector>

class BLFile;
class EActionQueue;
class ECommandScript;
class EFireChildInfo;
class EFireObject;
class EForceField;
class ELight;
class EPath;
class EPolygonPoint;
class EPrototype;
class ESceneFireHose;
class ESerializer;
class EWaitingPoint;
class EMaterial;
class ETrigger;
struct MoveStep;
class OstBaseEntity_cl;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class PHPhysicsObject;

// --- Push methods (the actions library defines them) ---
class EAction;
// Defined with its values in actions/base/ActionTypes.h.
enum ActionInsertMode : int;

// A prototype child as it exists for one object (the value of the children
// map, keyed by child id). Entity and physics object are owned by the record
// and not saved.
struct ChildRecord {
  int childId = 0;
  bool enabled = false;
  // The child's entity carries a particle effect.
  bool emitter = false;
  OstBaseEntity_cl* entity = nullptr;
  // Relative to the object.
  OstMatrix3x3_cl rotation;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  // The burn states (ObjectBurnStatus bits) in which the child exists.
  int burnStatusMask = 0;
  // Collision or physics object of the child.
  PHPhysicsObject* physicsObject = nullptr;
};

// An assigned unit command and whether it is enabled.
struct CommandRecord {
  ECommandScript* command = nullptr;
  bool enabled = true;
};

// The per-layer base values of the object's particle effect that the
// particle-effect setters scale.
struct ParticleLayerParameters {
  float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

// The fire-object bookkeeping of the map-file block: can burn, burning.
struct FireObjectState {
  bool canBurn = false;
  bool burning = false;
};

class EGenericObject : public ESceneObject {
 public:
  // The far point a hidden object is parked at in a running game.
  static constexpr float kFarX = -65500.0f;
  static constexpr float kFarY = 65500.0f;
  static constexpr float kFarZ = -65500.0f;
  // Shader families of the selection ring: idle and busy.
  static constexpr int kRingUpperFamily = 27;
  static constexpr int kRingLowerFamily = 28;
  static constexpr int kRingUpperBusyFamily = 44;
  static constexpr int kRingLowerBusyFamily = 45;
  // The ring's render orders and depth key.
  static constexpr int kRingUpperOrder = 8;
  static constexpr int kRingLowerOrder = 0x8000;
  static constexpr int kRingDepthKey = -19999;
  // The last fire level before the first darkening.
  static constexpr float kNoFireLevel = 1e30f;

  // --- Construction and destruction ---
  // An empty object of the type bit without prototype (the scene's factory
  // builds it before a map block is read): placement none, in grid, no
  // flags, terrain class 0, no physics on load, frozen, no commands, no
  // lights. The first one registers the profiling element "Placement".
  explicit EGenericObject(ActorType type);
  // An object of the prototype (not owned; null behaves as by type): its
  // placement, collision, physics start and frozen flags, commands, flags
  // and lights.
  EGenericObject(ActorType type, EPrototype* prototype);
  EGenericObject(const EGenericObject&) = delete;
  EGenericObject& operator=(const EGenericObject&) = delete;

  // --- Virtual operations, in slot order ---
  // The container forgets the object, carried objects lose their
  // container, lights, rings, marker, fake shadow, selection, the game
  // interface's display, entity, physics object, attached objects' parent,
  // waiting point, children and fire objects go; then the members.
  ~EGenericObject() override;
  // Save state: the object's fields after the actor's; false on a damaged
  // stream.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // The scene registered the object: model, physics, selection rings,
  // fake shadow, particle parameters, the hidden flag applied.
  void OnAddedToScene() override;
  // The ring's busy effect is forgotten.
  void Cleanup() override;
  // The cached bounding radius, its xy part, the cached bounds centre.
  float GetRadius() const override;
  float GetRadius2D() const override;
  OstVector_cl GetPosition() const override;
  // The map-file block; false for a missing file or damaged block.
  bool Write(BLFile* file) override;
  bool Read(BLFile* file) override;
  // Hides the object (nothing when hidden): entity, children, lights, fire
  // rings, fake shadow, waiting point, grid; in a running game it is parked
  // at the far point after its position is kept.
  void Hide() override;
  // Shows a hidden object again; in a running game one still parked at the
  // far point goes back to the kept position.
  void Show() override;
  // The point the asking actor moves to for the kind (a TargetPoint); the
  // world's signature: initiator or null, kind, and two unused words.
  OstVector_cl GetApproachPoint(EActor* initiator, int targetPointKind, int, int) override;
  // (the actor's bounding-box drawing is not overridden)
  void SetBurningFlag(bool burning) override;
  void UpdateBurningFlag() override;
  // The model file (null: the prototype's); true on success.
  bool SetModel(const char* model) override;
  virtual void UpdateChildren();
  virtual void RebuildChildren();
  virtual void UpdateMarkerPosition();
  virtual void PlayDefaultAnimation();
  virtual void SetInsideWater(bool inside);
  virtual void GetLinkOffset(OstVector_cl& out);
  // Drops the engine side: entity, lights, fake shadow, physics, children.
  virtual void ReleaseEntity();
  virtual void GetChildPosition(OstVector_cl& out, int childId);
  bool Select() override;
  bool Deselect() override;
  virtual void ShowMarker(EPrototype* marker);
  virtual void HideMarker();
  virtual void ApplyShaderEffectById(int family, int variantBits);
  virtual void ApplyShaderEffect(const char* effectName, const char* parameters);
  // The class's own floor placement; nothing here (persons and vehicles
  // override it).
  virtual void ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation);
  // One game step; true when the object is to be removed from the scene now.
  virtual bool Update();
  void EnablePhysics() override;
  virtual void DisablePhysics();
  // The child id whose physics object is bound to the entity; -1 for none.
  virtual int GetChildIdByPhysicsObject(OstBaseEntity_cl* childEntity);
  virtual void SetAnimation(const BLString& name, bool oneShot, bool forceUpdate);
  virtual bool StopAnimation();
  virtual bool ContinueAnimation();
  virtual void UpdateChildTransforms(const OstVector_cl& movement);
  void UpdateMovement(float stepSec) override;
  // A query no object class answers otherwise.
  virtual bool IsSpecialQuery() const { return false; }
  // As Hide without the test for a hidden object, without keeping the
  // position and without parking it.
  virtual void HideInPlace();
  virtual bool HasFireChilds() const;
  virtual void ReceiveEnergy(EnergyType type, float amount, EActor* source);
  // Called by the scene before it removes the object.
  virtual void OnDelete();
  virtual void StartMoving();
  virtual void StopMoving();
  virtual void Explode(float strength);
  virtual void Explode();
  virtual void SetObjectPath(const char* pathName, bool forward, float speed, bool followRoute);
  virtual void SetObjectPath(EPath* path, bool forward, float speed, bool followRoute);
  // False when a forward or backward path has been pushed to its end.
  virtual bool UpdateObjectPath(bool force);
  virtual void ApplyForceField(EForceField* field);
  virtual void ApplyForce(int body, const OstVector_cl& position, const OstVector_cl& force);
  virtual void AddForce(const OstVector_cl& force);
  // Nothing here; persons and vehicles draw their status.
  virtual void DrawStatus() {}
  virtual float GetSpeed() const { return m_movementSpeed; }
  virtual void SetSpeed(float speed) { m_movementSpeed = speed; }

  // --- What the scene asks (ESceneObject) ---
  OstBaseEntity_cl* GetEntity() const override { return m_entity; }
  OstMatrix3x3_cl GetRotation() const override { return m_rotation; }
  const EPrototype* GetPrototype() const override { return m_prototype; }
  // The pose the map block gave the object (applied again after reading).
  OstVector_cl GetStoredPosition() const override { return m_position; }
  OstMatrix3x3_cl GetStoredRotation() const override { return m_rotation; }
  uint32_t GetObjectFlags() const override { return m_flags; }
  OstBaseEntity_cl* GetGridEntity() const override { return m_entity; }
  // The placement when placement dirty is set (the floor placement).
  void UpdatePlacement() override;
  // The physics transform synchronised without keeping the speed.
  void SyncPhysicsTransform() override { SyncPhysicsTransform(false); }

  // --- Core accessors ---
  EPrototype* GetPrototypeForWrite() const { return m_prototype; }
  EActionQueue& GetActionQueue() const { return *m_actions; }
  const OstVector_cl& GetObjectPosition() const { return m_position; }
  const OstMatrix3x3_cl& GetObjectRotation() const { return m_rotation; }
  FloorPlacement GetPlacement() const { return m_placement; }
  ObjectBurnStatus GetBurnStatus() const { return m_burnStatus; }
  float GetLastFireLevel() const { return m_lastFireLevel; }
  void SetLastFireLevel(float level) { m_lastFireLevel = level; }
  bool IsCommandable() const { return m_commandable; }
  bool IsInGrid() const { return m_inGrid; }
  bool IsPhysicsOnLoad() const { return m_physicsOnLoad; }
  bool IsPhysicsFrozen() const { return m_physicsFrozen; }
  int GetTerrainClass() const { return m_terrainClass; }
  int GetShaderFamily() const { return m_shaderFamily; }
  bool IsRingEffectBusy() const { return m_ringEffectBusy; }
  // The selection rings, null until a running game made them.
  OstMeshBufferObject_cl* GetUpperRing() const { return m_upperRing; }
  OstMeshBufferObject_cl* GetLowerRing() const { return m_lowerRing; }
  // The shader family each ring was given last.
  int GetUpperRingFamily() const { return m_upperRingFamily; }
  int GetLowerRingFamily() const { return m_lowerRingFamily; }
  // The fire objects, owned (the fire subsystem's, reached through
  // EObjectFireServices).
  const BLArray<EFireObject*>& GetFireObjects() const { return m_fireObjects; }
  BLArray<EFireObject*>& GetFireObjects() { return m_fireObjects; }
  const BLList<int>& GetCarriedObjects() const { return m_carriedObjects; }
  int GetCarriedPersonId() const { return m_carriedPersonId; }
  int GetTowedObjectId() const { return m_towedObjectId; }
  int GetLedPersonId() const { return m_ledPersonId; }
  int GetContainerId() const { return m_containerId; }
  int GetParentHouseId() const { return m_parentHouseId; }
  void SetParentHouseId(int id) { m_parentHouseId = id; }
  int GetTrafficLightState() const { return m_trafficLightState; }
  int GetTrafficLightGroup() const { return m_trafficLightGroup; }
  // The position Hide kept and Show restores.
  const OstVector_cl& GetHiddenPosition() const { return m_storedPosition; }
  bool IsPlacementDirty() const { return m_placementDirty; }
  void SetPlacementDirty(bool dirty) { m_placementDirty = dirty; }

  // The engine profiler's elements "Placement" and "GenericObject update"
  // (0 until registered).
  static int GetPlacementProfilingId();
  static int GetUpdateProfilingId();

  // The shared quads of the selection rings (null until made); the large
  // one for vehicles, the small one for persons. Made once per process.
  static OstMeshBuffer_cl* GetLargeRingQuad();
  static OstMeshBuffer_cl* GetSmallRingQuad();
  // Deletes the shared quads (shut-down and tests; no ring may use them).
  static void ReleaseRingQuads();

  // --- Placement (floor placement, transforms, bounds) ---
  // Moves the object and keeps its grid entry.
  void SetPosition(const OstVector_cl& position) override;
  void SetRotation(const OstMatrix3x3_cl& rotation) override;

  // --- Services (flags, selection, markers, approach points, forces) ---
  void SetInGrid(bool inGrid);
  void SetCommandable(bool commandable);
  void SetFlags(uint32_t flags);
  // The physics transform synchronised with the object (keep speed).
  void SyncPhysicsTransform(bool keepSpeed);
  // The own waiting point's activation, and its removal.
  void SetWaitingPointActive(bool active);
  void RemoveWaitingPoint();
  // The route finder's obstacle registration of the object (adding only
  // when the route finder has no collision object for it).
  void AddRouteObstacle();
  void RemoveRouteObstacle();
  // The base values of the particle effect's layers, per layer.
  void StoreParticleParameters();

  // --- Models, burn status, animation and shading ---
  void SetBurnStatus(ObjectBurnStatus status, bool force);
  // Darkness 0 to 1.
  void SetBurnDarkening(float darkness);
  // The painted ground shadow at a strength, and its two objects' visibility.
  void UpdateFakeShadow(float strength);
  void SetFakeShadowVisible(bool visible);

  // --- Children and lights ---
  void CreateLights();
  void ReleaseLights();
  // Every light off; every light back to its remembered state.
  void SwitchLightsOff();
  void RestoreLightStates();
  // Child entities (and their particle effects) visible or not.
  void SetChildEntitiesVisible(bool visible);
  void SetChildEnabled(int childId, bool enabled);
  // Child entities and child physics objects dropped, the fire objects
  // leave the scene.
  void ReleaseChildren();
  void UpdateTrafficLight() override;

  // --- Save state and map block helpers ---
  // (Write, Read, SerializeTo, SerializeFrom above)

  // --- Movement and object paths ---
  // The object path's step of Update: true when the mission asked for the
  // object's removal.
  bool UpdatePathStep();

  // --- Commands ---
  void AssignCommand(const char* name, bool enabled);

  // --- Physics binding ---
  void EnablePhysicsSimulation(bool keepSpeed, bool clearActions);
  void DisablePhysicsSimulation(bool keepSpeed);
  // The physics object put to rest and unbound from the entity.
  void UnbindPhysicsObject();
  // The physics object taken out of the physics world and deleted.
  void RemovePhysicsObject();
  bool HasSimulatedPhysicsBody() const;

  // --- Carrying, towing, leading and explosions ---
  void RemoveCarriedObject(int id);
  // The carried person placed at this object; the towed object and the led
  // person moved along.
  void UpdateCarriedPerson(EGenericObject& person);
  void UpdateTowedObject(EGenericObject& towed);
  void UpdateLedPerson(EGenericObject& person);

  // --- Push methods of the action base ---
  // Each follows the push protocol (actions/base/ActionPush.h): null when
  // refused or not made, else the queued action, which the queue owns.
  // Queue an EActionEnterHouse (an EActionLeaveHouse) into (out of) the
  // enterable building house.
  EAction* PushActionEnterHouse(ActionInsertMode mode, EGenericObject* house);
  EAction* PushActionLeaveHouse(ActionInsertMode mode, EGenericObject* house);

  // ===== Services area: selection, flags, waiting point, carrier, grid,
  // queries, prototype changes, approach points, forces, energy and the
  // physics coupling =====
  // Flags (ObjectFlag bits); OF_HIDDEN hides the entity when it becomes
  // set and shows it when it becomes cleared (SetFlags above does the same).
  void SetFlag(uint32_t bits);
  void ClearFlag(uint32_t bits);
  void ToggleFlag(uint32_t bits);
  void ClearFlags();
  bool HasMarker() const { return m_markerEntity != nullptr; }
  // The mover class: the own terrain class, else the prototype's.
  int GetMoverTerrainClass() const;
  // The object's own waiting point, made on the first call while a game
  // runs (null outside one); later calls return the same one.
  EWaitingPoint* AddWaitingPoint();
  EWaitingPoint* GetOwnWaitingPoint() const { return m_ownWaitingPoint; }
  // Carried by carrier (hidden when asked) or, with null, put down again.
  void SetCarrier(EGenericObject* carrier, bool hide);
  int GetCarrierId() const { return m_carrierId; }
  // The object carrying this one as a carried object; null for none.
  EGenericObject* GetContainer() const;
  void SetContainer(EGenericObject* container);
  // Objects that belong to this one (an open house's furniture): an id
  // already in the list is not added again.
  void AddAttachedObject(int id);
  void RemoveAttachedObject(int id);
  const std::vector<int>& GetAttachedObjects() const { return m_attachedObjects; }
  // Starts carrying the object (a person carrying a person holds it as the
  // carried person); an object already carried is not listed again.
  void AddCarriedObject(EGenericObject* object);
  // The action queue.
  bool IsIdle() const;
  bool HasAnyAction() const;
  bool IsWaiting() const;
  bool IsCurrentAction(const char* className) const;
  bool CanStopAction() const;
  void ClearActions();
  // Assigned commands by name (without case; the first match counts).
  bool HasCommand(const char* name) const;
  bool IsCommandEnabled(const char* name) const;
  void EnableCommand(const char* name, bool enabled);
  bool CanDive() const { return HasCommand("Dive"); }
  // The name of an assigned command; the unit commands install the source
  // (until then no command has a name and none is found by name).
  using CommandNameSource = const char* (*)(const ECommandScript* command);
  static void SetCommandNameSource(CommandNameSource source);
  // Fire objects.
  bool IsBurning() const;
  bool IsBurningInside() const;
  bool IsBurningOutside() const;
  // Every fire object of the name (without case) set burning; whether one
  // of them burns.
  void SetFireObjectBurning(const char* name);
  bool IsFireObjectBurning(const char* name) const;
  // When the fire objects no longer match the prototype's fire children in
  // number, they are made again from them, with the map block's states.
  void RebuildFireObjects();
  // Movement values.
  void MoveBy(const OstVector_cl& delta);
  void SetVelocity(const OstVector_cl& velocity);
  const OstVector_cl& GetVelocity() const { return m_velocity; }
  float GetVelocitySpeed() const { return m_speed; }
  bool IsMoving() const { return m_moving; }
  void SetCollisionCheck(bool check) { m_collisionCheck = check; }
  void EnableOnContactCallback(bool enable) { m_contactCallback = enable; }
  // Another prototype by path; an unknown path changes nothing. Paths from
  // scripts go through ResolveScriptPrototypeName first.
  void ChangePrototype(const char* name);
  // Route-finder queries.
  bool CheckCollision(const OstVector_cl& position);
  bool CheckCollisionAt(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  float GetSpeedFactor(const OstVector_cl& position);
  // The scene has no map boundary, or the position lies inside it.
  bool IsInsideMap() const;
  // The open house whose physics geometry a trace from 50 above the point
  // to 100 below it hits first; null when nothing or something else is hit.
  EGenericObject* FindOpenHouseBelow(const OstVector_cl& point);
  // The trigger's list of objects inside holds this object.
  bool IsInTrigger(const ETrigger* trigger) const;
  // Object paths: the speed at once (acceleration 0) or ramped towards it
  // by acceleration per path update; pausing; the traffic-light area.
  void SetCurrentPathSpeed(float speed, float acceleration);
  void SetPausePath(bool paused);
  bool HasVirtualObject() const { return m_trafficLightArea != nullptr; }

  // The approach point for the kind (a TargetPoint) as the asking actor
  // (null: none) sees it; direction, when given, receives the unit vector
  // in the ground plane from the asker towards this object. Houses,
  // persons and vehicles override it and fall back on it.
  virtual OstVector_cl ComputeApproachPoint(EActor* asker, int targetPointKind,
                                            OstVector_cl* direction);
  // What the approach points ask of a person; persons answer (the
  // equipment held, the open house entered), other objects none.
  virtual uint32_t GetHeldEquipment() const { return 0; }
  virtual EGenericObject* GetEnteredHouse() const { return nullptr; }

  // Forces and the physics coupling.
  void SetPhysicsVelocity(const OstVector_cl& velocity);
  void StartPhysicsEvent(int durationSteps);
  void SetCollisionResponseByForces(float force);
  bool IsPhysicsSimulationEnabled() const;
  void ReadTransformFromPhysics();
  void SetMovingObstacle(bool moving);
  // A one-step blast of the material's maximum temperature at the object.
  void AddExplosionForceField(const EMaterial& material);
  // The blast of Explode (strength): a default material whose maximum
  // temperature is strength x 33.333336.
  void AddExplosionForceField(float strength);
  // Explode's steps after the mission agreed (and the deselection): the
  // lights go, fires that do not explode have nothing left to burn, the
  // blast when a strength is given, full burned, the free play told.
  void BurnOutInExplosion(const float* blastStrength);

  // Push methods of the services area, defined with the actions. Each
  // follows the push protocol (null when refused or not made, else the
  // queued action, which the queue owns): a wait of timeSec seconds; a
  // direct move or a route to a point (with an arrival heading in radians);
  // crossing a bridge; leaving a house over a jump pad; a route to a target
  // object's approach point.
  EAction* PushActionWait(ActionInsertMode mode, float timeSec);
  EAction* PushActionMove(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionFindPath(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionFindPath(ActionInsertMode mode, float x, float y, float z, float heading);
  EAction* PushActionCrossBridge(ActionInsertMode mode, EActor* bridge);
  EAction* PushActionLeaveHouseByJumppad(ActionInsertMode mode, EGenericObject* house,
                                         int jumpPadId);
  EAction* PushActionFindPathToTarget(ActionInsertMode mode, EGenericObject* target,
                                      int targetPointKind, float distance);
  // Pushes the plan's steps so that they stand in plan order at the place
  // the mode names (ACTION_NEWLIST clears the queue once, with the first
  // step). A refused step does not stop the others.
  void PushMovePlan(const std::vector<MoveStep>& plan, ActionInsertMode mode, bool forceDirect);

 protected:
  // Hide's steps; park keeps the position and moves the object to the far
  // point in a running game.
  void HideSteps(bool park);

  // --- Fields, in this order ---
  OstMeshBufferObject_cl* m_upperRing = nullptr;
  OstMeshBufferObject_cl* m_lowerRing = nullptr;
  OstBaseEntity_cl* m_markerEntity = nullptr;
  OstMeshBuffer_cl* m_fakeShadowMesh = nullptr;
  OstMeshBufferObject_cl* m_fakeShadowObjects[2] = {nullptr, nullptr};
  OstBoundingBox_cl m_fakeShadowBox;
  OstVector_cl m_position{0.0f, 0.0f, 0.0f};
  OstVector_cl m_boundsCentre{0.0f, 0.0f, 0.0f};
  float m_boundingRadius = 0.0f;
  float m_boundingRadius2D = 0.0f;
  float m_positionOffset = 0.0f;
  OstMatrix3x3_cl m_rotation;
  OstMatrix4x4_cl m_worldMatrix;
  int m_containerId = 0;
  FloorPlacement m_placement = PLACEMENT_NONE;
  EPrototype* m_prototype = nullptr;
  BLString m_missingPrototypeName;
  OstBaseEntity_cl* m_entity = nullptr;
  PHPhysicsObject* m_physicsObject = nullptr;
  OstVector_cl m_modelPosition{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_modelRotation;
  OstVector_cl m_storedVelocity{0.0f, 0.0f, 0.0f};
  uint32_t m_physicsEventEnd = 0;
  uint8_t m_placementState = 0;
  float m_settleTime = 0.0f;
  bool m_contactCallback = false;
  bool m_placementFlag = false;
  // (selected: the scene object's flag)
  bool m_editorFlag = false;
  bool m_movingObstacle = false;
  bool m_collisionCheck = false;
  bool m_physicsMoved = false;
  bool m_editorLock = false;
  bool m_commandable = false;
  bool m_hydrantInUse = false;
  bool m_footToggle = false;
  bool m_insideWater = false;
  bool m_placementPhysicsFlag = false;
  OstVector_cl m_storedPosition{0.0f, 0.0f, 0.0f};
  ESceneFireHose* m_hose = nullptr;
  bool m_inGrid = true;
  bool m_childrenInstantiated = false;
  bool m_physicsOnLoad = false;
  bool m_physicsFrozen = true;
  bool m_alwaysMove = false;
  // Owned; never null.
  EActionQueue* m_actions = nullptr;
  BLList<CommandRecord> m_commands;
  int m_carrierId = -1;
  BLList<int> m_carriedObjects;
  BLArray<EFireObject*> m_fireObjects;
  BLMapTree<int, ChildRecord> m_children;
  BLArray<ELight*> m_lights;
  BLString m_shaderEffectName;
  int m_shaderFamily = 1;
  BLString m_shaderParameters;
  int m_shaderVariantFlags = 0;
  bool m_placementDirty = false;
  BLString m_pendingAnimation;
  bool m_shotFlag = false;
  uint32_t m_flags = 0;
  bool m_extraFlag = false;
  BLArray<ParticleLayerParameters> m_particleParameters;
  BLList<int> m_idList;
  BLMapTree<int, FireObjectState> m_fireObjectStates;
  const void* m_currentAnimation = nullptr;
  float m_animationTime = -1.0f;
  OstVector_cl m_velocity{0.0f, 0.0f, 0.0f};
  float m_speed = 0.0f;
  bool m_moving = false;
  ObjectBurnStatus m_burnStatus = OBS_NORMAL;
  int m_terrainClass = 0;
  int m_parentHouseId = -1;
  std::vector<int> m_attachedObjects;
  BLMapTree<int, bool> m_lightStates;
  float m_lastFireLevel = kNoFireLevel;
  int m_carriedPersonId = -1;
  int m_towedObjectId = -1;
  int m_ledPersonId = -1;
  EPath* m_objectPath = nullptr;
  const EPolygonPoint* m_currentPathNode = nullptr;
  int m_pendingPathNodeId = -1;
  bool m_pathForward = true;
  float m_pathSpeed = 5.0f;
  float m_pathSpeedStep = 0.0f;
  float m_targetPathSpeed = 0.0f;
  bool m_pathPaused = false;
  int m_pathStuckCount = 0;
  OstVector_cl m_lastPathPoint{-1e30f, -1e30f, -1e30f};
  float m_movementSpeed = 10.0f;
  int m_spareInt = 0;
  BLString m_deferredAnimation;
  bool m_deferredAnimationOneShot = false;
  OstVector_cl m_towOffset{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_towRotation;
  int m_physicsMovingSteps = 0;
  int m_physicsRestSteps = 0;
  bool m_physicsAsleep = false;
  BLList<EForceField*> m_actingForceFields;
  float m_turnRate = 0.0f;
  float m_turnRadius = 0.0f;
  OstMatrix3x3_cl m_heading;
  bool m_reverse = false;
  EActor* m_trafficLightArea = nullptr;
  float m_trafficLightTimer = 0.0f;
  float m_trafficLightBaseTime = 0.0f;
  int m_trafficLightGroup = -1;
  int m_trafficLightIndex = 0;
  int m_trafficLightState = 0;
  bool m_trafficLightBlink = false;
  int m_shaderLevel = 0;
  OstVector_cl m_spareVector{kFarX, kFarY, kFarZ};
  bool m_pontoonBridge = false;
  EActor* m_bridgeInstallPoint = nullptr;
  bool m_waitingPointCreation = false;
  EWaitingPoint* m_ownWaitingPoint = nullptr;
  bool m_fireSignalState = false;
  bool m_ringEffectBusy = false;

  // The shader family each ring has (shown by the ring's effect).
  int m_upperRingFamily = 0;
  int m_lowerRingFamily = 0;

 private:
  // Both constructors' shared start.
  void InitMembers();
  // The selection ring's step of Update, and the fire level's.
  void UpdateSelectionRing();
  void UpdateFireLevel(bool* insideFireBurning);
  // Gives a ring its shader family's effect.
  void SetRingFamily(OstMeshBufferObject_cl* ring, int family, int* stored);
};
