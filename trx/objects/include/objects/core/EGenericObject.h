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
#include <memory>
#include <vector>

class BLFile;
class EActionQueue;
class ECommandScript;
class EFireChildInfo;
class EFireObject;
class EForceField;
class ELight;
class EPath;
class EPerson;
struct EPolygonPoint;
class EPrototype;
class ESceneFireHose;
class ESerializer;
class EWaitingPoint;
class EMaterial;
class ETrigger;
class ETerrainSpec;
struct MoveStep;
// (movement area)
class EPolygon;
struct ObjectRoute;
class OstBaseEntity_cl;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class PHPhysicsObject;
// (children area)
class EPrototypeChild;
class PHObject;
struct ETrafficLightGroup;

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
  // (children area) The collision object built from the child's entity
  // (houses and open houses), kept while the child is only hidden by the
  // burn status; owned.
  PHObject* collisionObject = nullptr;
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
  // The editor's switches: hidden while the filters leave out the object's
  // kind (plain objects that want the editor's marker excepted), shown
  // again only when they hid it; persons with the tag marker; animations
  // standing still.
  void ApplyEditorSwitches(uint32_t filters) override;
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
  // The child id whose physics object is bound to the entity; 0 for none.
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
  // The editor's settings: physics enabled when the map loads, and the
  // body frozen at start-up.
  void SetPhysicsOnLoad(bool on) { m_physicsOnLoad = on; }
  void SetPhysicsFrozen(bool frozen) { m_physicsFrozen = frozen; }
  // Whether the route finder holds the object as an obstacle: set by its
  // registration, cleared when it lets the object go, kept in the saved
  // state so that a loaded game enters the object again.
  bool IsRouteFinderRegistered() const override { return m_routeFinderRegistered != 0; }
  void SetRouteFinderRegistered(bool registered) { m_routeFinderRegistered = registered ? 1 : 0; }
  // The first save-stream version whose object state carries the flag (a
  // byte after the last field); an older state loads an object as
  // registered unless it is hidden, as the scene enters a shown object.
  static constexpr int kRouteFinderFlagVersion = 265;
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
  // The own waiting point's activation, and its removal (from the scene,
  // which deletes it); false when there was none.
  void SetWaitingPointActive(bool active);
  bool RemoveWaitingPoint();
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
  // Whether the object path's step is skipped this game step (persons that
  // are hidden, arrested or sit in a vehicle).
  virtual bool SkipsObjectPathStep() const { return false; }

  // --- Commands ---
  void AssignCommand(const char* name, bool enabled);
  void RemoveCommand(const char* name);
  // The assigned commands in their order.
  const BLList<CommandRecord>& GetCommands() const { return m_commands; }
  // The commands at the two places (from 0) exchange places; false, with
  // nothing changed, when either place holds no command.
  bool SwapCommands(int first, int second);

  // --- Move planning and the move pushes ---
  // Plans and pushes over islands, bridges and open houses (target: the
  // house, person, object or bridge install point, or null; plan: null
  // asks only whether the move can be planned). The pushes are defined
  // with the actions.
  bool PlanBridgeRoute(const OstVector_cl& start, const OstVector_cl& end,
                       std::vector<MoveStep>* plan);
  bool PlanMove(EActor* target, const OstVector_cl& point, ActionInsertMode mode,
                std::vector<MoveStep>* plan);
  void PushMoveActions(ActionInsertMode mode, EActor* target, const OstVector_cl& point,
                       bool forceDirect);
  void PushActionMoveToPosition(ActionInsertMode mode, const OstVector_cl& point, bool forceDirect);
  void PushActionMoveToTarget(ActionInsertMode mode, EActor* target, int targetPointKind,
                              float distance);
  void PushMoveToPosition(ActionInsertMode mode, const OstVector_cl& point, bool forceDirect);
  // Straight moves to the point planned through house entrances and bridges
  // (the floor object under the point found as PushActionMoveToPosition
  // does); appended behind a queued path search they start at its end.
  void PushDirectMoveActions(ActionInsertMode mode, const OstVector_cl& point);

  // --- Physics binding ---
  // The collision object replaced by a simulated body from the prototype's
  // physics description (keepSpeed: it goes on at the collision object's
  // speed and is enabled at once; clearActions: the queue is aborted and
  // cleared); false when the prototype has none.
  bool EnablePhysicsSimulation(bool keepSpeed, bool clearActions);
  // A simulated body (or, with force, any physics object) replaced by a
  // collision object; false when none could be made.
  bool DisablePhysicsSimulation(bool force);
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

  // ===== Children, child entities and lights (the children area) =====
  // The prototype's ordinary child of that id; null when it has none.
  const EPrototypeChild* FindPrototypeChild(int childId) const;
  // Makes the "Instantiate" children as scene objects (once, in a running
  // game) and the entries and entities of the others; force enables the
  // children without an entry.
  void CreateChildObjects(bool force);
  // Places the entities of the children with an entry (the editor: as
  // CreateChildObjects does there).
  void SyncChildEntries(bool force);
  // Creates, places or drops the entity of one child, with its collision
  // object.
  void UpdateChildEntity(const EPrototypeChild& child, ChildRecord& record);
  // Places the entity of a visible child; drops a hidden child's entity
  // (its collision object stays).
  void PlaceChildEntity(const EPrototypeChild& child, ChildRecord& record);
  // Places every visible child of the map at its record's own pose and
  // drops the entities of the others (the fast pass).
  void PlaceChildEntities(BLMapTree<int, ChildRecord>& records);
  // The save state's child records: the count, then per record its key,
  // child id, enabled flag, rotation, position, burn-state mask and emitter
  // flag. The reader checks the count against the bytes left before it
  // reads; false, with the records read so far kept, on a damaged record.
  static void WriteChildRecords(ESerializer& s, const BLMapTree<int, ChildRecord>& records);
  static bool ReadChildRecords(ESerializer& s, BLMapTree<int, ChildRecord>& records);
  // Places the existing entities of the list's children that are not
  // "Instantiate" at the drawn model's position with the object's rotation.
  void PlaceChildrenAt(const std::vector<std::unique_ptr<EPrototypeChild>>& children,
                       BLMapTree<int, ChildRecord>& records);
  // The enabled value of the child's entry; false without one.
  bool IsChildEnabled(const EPrototypeChild& child) const;
  // Enabled, and its burn-status mask holds the object's burn status.
  bool IsChildVisible(const ChildRecord& record) const;
  // Every child entity removed with its model; the collision objects stay.
  void RemoveChildEntities();
  const BLMapTree<int, ChildRecord>& GetChildren() const { return m_children; }
  bool AreChildrenInstantiated() const { return m_childrenInstantiated; }
  void SetChildrenInstantiated(bool made) { m_childrenInstantiated = made; }

  // Switches the lights of the id and remembers the state; nothing for an
  // id no light has.
  void SetLightEnabled(int lightId, bool on);
  // The lights made again when the prototype's light count differs from the
  // remembered states', then updated; without force an object not drawn in
  // the last frame is skipped in a running game.
  void UpdateLights(bool force) override;
  // Lights and fake shadow at the drawn model.
  void UpdateLightTransforms();
  const BLArray<ELight*>& GetLights() const { return m_lights; }
  const BLMapTree<int, bool>& GetLightStates() const { return m_lightStates; }

  // Lights by kind: the switch value of every light of the kind.
  void EnableBlueLights(bool on);
  bool AreBlueLightsOn() const;
  void EnableHeadLights(bool on);
  void EnableBreakLights(bool on);
  void EnableSpecialLights(bool on);
  // The special value of the first special light; false without one.
  bool AreSpecialLightsOn() const;
  // The traffic colour of every traffic-light lamp.
  void EnableTrafficLight(TrafficLightType type);
  // The prototype is "Jump Pad 02" (the whole name, without case).
  bool IsJumppad() const;
  // The prototype's terrain of the normal state is "Road Block".
  bool IsRoadblock() const;

  // ===== Traffic lights (the traffic area) =====
  // At map load in a running game: a light named "traffic_<group>_<index>_
  // <base time>" takes its first phase, its stop area and its place in the
  // scene's group; any other object is left alone.
  void BindTrafficLight() override;
  // True: the whole group blinks; false: it restarts with member 1 green.
  void EnableTrafficLightGroup(bool blinking);
  // The phase setters.
  void SetTrafficLightGreen();
  void SetTrafficLightRed();
  void SetTrafficLightBlinking();
  // The phase (0 green, 1 yellow, 2 red, 3 blinking) the scene's cycle reads.
  int GetTrafficLightPhase() const override { return m_trafficLightState; }
  EActor* GetTrafficLightArea() const { return m_trafficLightArea; }
  float GetTrafficLightTimer() const { return m_trafficLightTimer; }
  float GetTrafficLightBaseTime() const { return m_trafficLightBaseTime; }
  int GetTrafficLightIndex() const { return m_trafficLightIndex; }
  bool IsTrafficLightBlink() const { return m_trafficLightBlink; }

 private:
  // The child's entity removed with its model and forgotten, its animation
  // stopped first.
  void DropChildEntity(ChildRecord& record);
  // Every light of the kind gets the switch value changed by change.
  template <class Change>
  void SwitchLightsOfKind(int kind, Change change);
  // The scene's traffic-light group this light joined. The groups belong to
  // their lights: the membership leaves its group when the object goes,
  // and a group that no light and no scene holds any more is deleted.
  struct TrafficLightMembership {
    TrafficLightMembership() = default;
    TrafficLightMembership(const TrafficLightMembership&) = delete;
    TrafficLightMembership& operator=(const TrafficLightMembership&) = delete;
    ~TrafficLightMembership() { Leave(); }
    void Leave();
    ETrafficLightGroup* group = nullptr;
    int groupKey = 0;
    int index = 0;
    ESceneObject* member = nullptr;
  };
  // The stop area's terrain, re-read by the route finder.
  void SetTrafficLightAreaTerrain(const char* terrain);
  TrafficLightMembership m_trafficLightMembership;
  // ===== (end of the children and traffic areas' block) =====
 public:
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
  // The same test on the second action; false when there is none.
  bool IsNextAction(const char* className) const;
  // The second action when the queue holds at least two, else null.
  EAction* GetNextAction() const;
  bool CanStopAction() const;
  void ClearActions();
  // Assigned commands by name (without case; the first match counts).
  bool HasCommand(const char* name) const;
  bool IsCommandEnabled(const char* name) const;
  // The assigned commands in order, enabled or not.
  const BLList<CommandRecord>& GetCommandList() const { return m_commands; }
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
  // The particle effect of a particle prototype's emitter entity (other
  // objects have none and change nothing): emission released and held, and
  // every layer's birth rate (strength), direction, start and end speed and
  // start and end size set from the layer's base values (StoreParticleParameters)
  // times the factor.
  void StartParticleEffect();
  // The prototype's particle effect started again when it has finished.
  void RestartFinishedParticleEffect();
  void StopParticleEffect();
  void SetParticleEffectStrength(float factor);
  void SetParticleEffectDirection(const OstVector_cl& direction);
  void SetParticleEffectSpeed(float factor);
  void SetParticleEffectSize(float factor);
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
  // What the editor's switches did: hid the object, tagged it, stopped its
  // animation.
  bool m_editorHidden = false;
  bool m_editorTagged = false;
  bool m_editorPaused = false;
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
  uint8_t m_routeFinderRegistered = 0;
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

  // === Placement: transforms, floor placement and bounds (placement area) ===
  // SetPosition, SetRotation and UpdatePlacement (declared above) are defined
  // there too. Every setter carries the transform to the attached things
  // (ApplyTransform), marks the placement dirty and keeps the grid entry; in
  // the map editor an open house carries the objects it holds along.
 public:
  void SetPosition(float x, float y, float z);
  // Both at once; the water state is taken again.
  void SetPositionAndRotation(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  // Both at once, then onto the floor at once.
  void SetPositionAndRotationOnFloor(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  // The height the placement adds to the floor (PLACEMENT_NONE: the height).
  void SetPositionOffset(float offset);
  float GetPositionOffset() const { return m_positionOffset; }
  // The rule, applied at once.
  void SetPlacement(FloorPlacement placement);
  // The map editor's manual placement: the tilting and custom rules leave
  // the object where it was put.
  void SetManualPlacement(bool manual);
  bool IsManualPlacement() const { return m_editorFlag; }
  // Whether the object stands in a water area.
  void UpdateWaterState();
  bool IsInsideWater() const { return m_insideWater; }
  // State the scripts read and set.
  bool IsHydrantInUse() const { return m_hydrantInUse; }
  void SetHydrantInUse(bool inUse) { m_hydrantInUse = inUse; }
  bool IsShot() const { return m_shotFlag; }
  bool IsPontoonBridge() const { return m_pontoonBridge; }
  EActor* GetBridgeInstallPoint() const { return m_bridgeInstallPoint; }
  bool IsWaitingPointCreationEnabled() const { return m_waitingPointCreation; }
  void EnableWaitingPointCreation(bool enable) { m_waitingPointCreation = enable; }
  bool IsContactCallbackEnabled() const { return m_contactCallback; }
  // The path point the object heads for; none before the first path step.
  bool GetPathDestination(OstVector_cl& out) const;
  // Objects and persons: the open house whose box, shrunk by 15 from each
  // wall, holds the position; null for none and for other kinds.
  EGenericObject* FindEnclosingHouse();
  // Open houses: the box (in the house's own axes) that holds what stands
  // inside; the model box here, the house class extends its top over its
  // doors and walls. False without a model.
  virtual bool GetEnclosureBox(OstBoundingBox_cl& box) const;

  // The rule of the object's placement applied to a candidate position and
  // rotation: the height and possibly the rotation change, never x and y.
  // An object whose bounds are empty leaves the candidate unchanged.
  void ComputeFloorPlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation);
  // The bounds centre, both radii and the bounds from the model; without a
  // model only the centre, at the position.
  void UpdateBounds();
  // Corner 0..7 of the bounds turned by the rotation about the position
  // (0 x-y-z-, 1 x+y-z-, 2 x+y+z-, 3 x-y+z-, 4..7 the same at z+).
  OstVector_cl GetOrientedBBoxPoint(int corner) const;
  // Debug drawing of that box: its edges in the colour, its corner numbers.
  void DrawOrientedBBox(uint8_t r, uint8_t g, uint8_t b);
  // Carries the position and rotation to the entity, the physics body, the
  // bounds, the lights, the fire objects, the children and the marker.
  void ApplyTransform();

 private:
  // The model box in the entity's axes; false without a model.
  bool GetModelBox(OstBoundingBox_cl& box) const;
  // The model box, or without a model the bounds taken back to the position.
  OstBoundingBox_cl GetPlacementBox() const;
  // ComputeFloorPlacement, drawing the sampled corners when asked.
  void PlaceOnFloor(OstVector_cl& position, OstMatrix3x3_cl& rotation, bool debugLines);
  void PlaceByPhysicsInEditor();
  bool IsCollidingPrototype() const;
  // Out of the grid and, when it was in, back in at the new bounds.
  void ReenterGridWhenColliding();
  bool Encloses(const OstVector_cl& point) const;
  // The editor's bookkeeping of the open house the object stands in.
  void TrackEnclosingHouse();
  bool CarriesContentsInEditor() const;
  // The attached objects the scene holds that are not selected, each once.
  std::vector<EGenericObject*> GetCarriedContents();
  // === The editor's physics placement, the surface terrain and the sight
  // line (placement and services areas) ===
 public:
  // The map editor's settling of a simulated body (nothing while a game
  // runs or while the body rests): wakes the body, limits its speed to 500,
  // and when it is buried (contact depth above 5) or under something puts
  // it on the floor by its corners (with placeOnFloor) and, buried, freezes
  // it asleep; the placement stays PLACEMENT_PHYSICS.
  void CheckPhysicsRest(bool placeOnFloor);
  // The object the map editor works on; the editor installs the query
  // (none until then: no object is the current one).
  using EditorCurrentObjectQuery = const EGenericObject* (*)();
  static void SetEditorCurrentObjectQuery(EditorCurrentObjectQuery query);
  static bool IsEditorCurrentObject(const EGenericObject* object);

  // The terrain entry the prototype names for the burn status; null for none.
  const ETerrainSpec* GetSurfaceTerrain() const;
  // The grid's view of that entry (its values), null without one.
  const EGridTerrain* GetGridTerrain() const override;
  // The speed factor this object's surface gives the other object as a
  // mover (by its mover class); 0 without a surface terrain or mover.
  float GetTerrainSpeed(const EGenericObject& other) const;
  // The surface terrain's value in a mover column (1 car .. 15 traffic);
  // 0 without a surface terrain and for a column the entry does not hold.
  float GetSurfaceTerrainValue(int column) const;
  // A terrain entry's factor for a mover class 0 to 15
  // (ETerrainSpec::GetValue); 0 for null and for other classes.
  static float GetTerrainColumnValue(const ETerrainSpec* terrain, int column);
  // A terrain entry is water: car column at most 0, and boats, ships or
  // divers above 0.
  static bool IsWaterTerrainSpec(const ETerrainSpec* terrain);
  // Whether the segment from the game camera to the other object's
  // position hits this object's physics object; false without one, without
  // a camera or without the other object.
  bool OccludesSightLine(const EGenericObject* other) const;

 private:
  // The grid entry dropped while a body settles (not for detail polygons).
  void LeaveGridWhileSettling();
  // The values GetGridTerrain last handed out.
  mutable EGridTerrain m_gridTerrain;
  // --- Models, burn status, animation and shading (the models area) ---
 public:
  // SetModel (null), the shader setup, the lights, then the position and
  // rotation set again.
  void RecreateModel();
  // SetModel (model), the prototype's animation sets on the new entity;
  // no current animation afterwards.
  void ChangeModel(const char* model);
  // The darkening level (0..31) the last SetBurnDarkening gave the
  // children and attached objects.
  int GetDarkeningLevel() const { return m_darkeningLevel; }
  int GetShaderVariantFlags() const { return m_shaderVariantFlags; }

  // The current animation: the prototype's record, null for none.
  struct EAnimationInfo* GetCurrentAnimation() const;
  // True without a current animation; false while it loops (loop mode not
  // 0); else whether its component reports the sequence finished.
  bool IsAnimationFinished() const;
  // Restarts the current animation with the start flag of its loop mode,
  // or played once with singlePlay, from timeSec. Nothing without entity or
  // animation.
  void SetAnimationTime(float timeSec, bool singlePlay);
  // The current animation's time, phase count and length; 0 without entity
  // or animation.
  float GetAnimationTime() const;
  void SetAnimationPhase(int phase);
  int GetAnimationPhaseCount() const;
  float GetAnimationLength() const;
  // Whether the prototype's animation list holds the name (without case).
  bool HasAnimation(const char* name) const;
  // A child entity's animation: a disabled child's stops; an enabled one
  // plays name, else the object's current animation, else the child
  // prototype's default.
  void SetChildAnimation(ChildRecord& record, const BLString& name);

  // The lighting shader chosen from the prototype and the burn state and
  // applied, by identifier and (ESceneObject's) by effect name. Nothing
  // without entity or for a particle prototype. Each draws one value of
  // the engine's random table (the burnt texture).
  void SetupShaderEffectById();
  void SetupShaderEffect() override;
  // The object's darkness from its fire level: 1 - last fire level / the
  // number of fire objects, 0 before the first darkening step.
  float GetBurnDarkness() const;
  // Darkens a new child entity as the object is darkened (the object's
  // darkness, its stored family and variant flags).
  void SetChildBurnShader(OstBaseEntity_cl* entity);
  // Gives every child entity (but particle emitters) the burn variant of
  // intensity 0 to 1, halved unless the object is full-burned; the editor's
  // object properties apply it when the burn status changes there.
  void ApplyChildBurnShading(float intensity);
  // The fake shadow's mesh and its two drawn objects; null until made.
  OstMeshBuffer_cl* GetFakeShadowMesh() const { return m_fakeShadowMesh; }
  OstMeshBufferObject_cl* GetFakeShadowObject(int index) const {
    return index == 0 || index == 1 ? m_fakeShadowObjects[index] : nullptr;
  }

 protected:
  // Vehicles: their own no-reflection flag (no shiny families).
  virtual bool HasNoReflection() const;
  // The burn variant of the darkness (0 to 1) on one child entity.
  void ShadeChildEntity(OstBaseEntity_cl* entity, float darkness);
  // Open houses: a full burn injures the civilians and animals inside.
  virtual void OnBurnedDown();
  // Open houses: the doors take their states again after a burn change.
  virtual void ReapplyDoorStates();
  // Whether the physics object follows the model entity. Asked before the
  // entity is replaced, while it lives: the physics object holds it by
  // address.
  bool IsPhysicsBoundToEntity() const;
  // After the model entity was replaced, with what IsPhysicsBoundToEntity
  // said before: a physics object that followed the old entity follows the
  // new one (or none).
  void RebindPhysicsToEntity(bool followed);

 private:
  void SetCurrentAnimation(EAnimationInfo* info);
  class OstAnimation_cl* GetCurrentAnimationComponent() const;
  void StartAnimation(EAnimationInfo& info, bool oneShot, bool forceUpdate);
  // The entity of the model (null: the prototype's; a particle prototype's
  // emitter), or of the empty model with "!Model not found: %s".
  OstBaseEntity_cl* CreateModelEntity(const char* model);
  // The settings every model entity gets (user data, pose, tracing, the
  // prototype's animation sets).
  void SetupModelEntity();
  void RemoveModelEntity();
  // A child person's skeleton at 70%: the root bone and its children.
  void ScaleChildSkeleton();
  // The actor's box and the bounds from the model box.
  void UpdateModelBounds();
  // Every fire object taken out and one made per prototype fire child, in
  // order, with the saved states; a fire saved as burning burns again
  // (with the flag only where it may burn).
  void RebuildFireObjectsFromPrototype(bool burnOnlyWhereItMayBurn);
  void PlaceFireObjects();

  int m_darkeningLevel = 0;

  // --- bookkeeping actions ---
 public:
  // Push methods of the turning, waiting and bookkeeping actions, defined
  // with the actions; each follows the push protocol (null when refused or
  // not made, else the queued action, which the queue owns). A turn
  // towards a point or towards the target's position (null: refused); an
  // animation played once; a tag handed to the mission when reached; an
  // object path to follow (null: leave the path); the entered building
  // (null: none) recorded once the object stands within 60 of position.
  EAction* PushActionTurnTo(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionTurnTo(ActionInsertMode mode, EActor* target);
  EAction* PushActionSwitchAnim(ActionInsertMode mode, const char* animation);
  EAction* PushActionTag(ActionInsertMode mode, const char* tag);
  EAction* PushActionUsePath(ActionInsertMode mode, EPath* path, bool forward, float speed);
  EAction* PushActionUpdateEnteredHouse(ActionInsertMode mode, const OstVector_cl& position,
                                        EGenericObject* house);
  // --- move action ---
  // The owner state the straight move reads and writes between its steps.
 public:
  // The object path followed (null for none), its speed, whether it runs
  // forward and whether it is paused.
  EPath* GetObjectPath() const { return m_objectPath; }
  float GetObjectPathSpeed() const { return m_pathSpeed; }
  bool IsObjectPathForward() const { return m_pathForward; }
  bool IsObjectPathPaused() const { return m_pathPaused; }
  // The heading the drawn movement turns from (degrees per segment carried
  // from one move to the next), and the radius of that turn.
  float GetTurnRate() const { return m_turnRate; }
  void SetTurnRate(float rate) { m_turnRate = rate; }
  float GetTurnRadius() const { return m_turnRadius; }
  void SetTurnRadius(float radius) { m_turnRadius = radius; }
  const OstMatrix3x3_cl& GetHeading() const { return m_heading; }
  void SetHeading(const OstMatrix3x3_cl& heading) { m_heading = heading; }
  bool IsReverse() const { return m_reverse; }
  void SetReverse(bool reverse) { m_reverse = reverse; }
  // The foot the next footprint is laid with.
  bool GetFootToggle() const { return m_footToggle; }
  void SetFootToggle(bool toggle) { m_footToggle = toggle; }
  bool IsAlwaysMove() const { return m_alwaysMove; }
  bool IsMovingObstacle() const { return m_movingObstacle; }

  // --- movement ---
 public:
  // Queues a route-following action that drives a copy of the route (points
  // with arrival headings); defined with the actions. Null when refused or
  // not made, else the queued action, which the queue owns.
  EAction* PushActionFollowRoute(ActionInsertMode mode, const ObjectRoute& route);

 private:
  // The lane of the path that the object follows: the forward lane while
  // path forward is set and the path is not PATH_BACKWARD, or while it is
  // clear and the path is PATH_BACKWARD; the backward lane otherwise.
  const EPolygon& GetObjectPathLane(const EPath& path) const;
  // Moves to path points go straight, without route finding: always for
  // vehicles, for persons while tx_rf_useforcivil is off, never for others.
  bool IsObjectPathForceDirect() const;
  // The end-of-path test and the mission's answer of the path step; true
  // when the object is to be removed.
  bool HandleObjectPathEnd(EPath& path, bool retryMarker);
  // --- Unit commands: the command lookup and the command pushes ---
 public:
  // The command of a name (null for none); the unit commands install the
  // lookup (until then no name has a command and AssignCommand assigns
  // nothing).
  using CommandLookup = ECommandScript* (*)(const char* name);
  static void SetCommandLookup(CommandLookup lookup);
  // Queue an EActionExecuteCommand: the named command carried out when the
  // action comes to the front, against the target (null: none) with the
  // child id, tested with the command's CheckTarget first when checkTarget
  // is set; or at the position. The push protocol; the name is not looked
  // up until the action runs.
  EAction* PushActionExecuteCommand(ActionInsertMode mode, const char* command, EActor* target,
                                    int childId, bool checkTarget);
  EAction* PushActionExecuteCommand(ActionInsertMode mode, const char* command,
                                    const OstVector_cl& position);
  // --- vehicle, boat, bridge, unloading and train actions ---
 public:
  // Push methods defined with those actions (push protocol: null when
  // refused or not made, else the queued action): entering a vehicle (the
  // target), a boat putting its persons ashore, a gas cloud or vehicle
  // contaminating around the vehicle, unloading the carried object or
  // person, a getaway along a path (the free play's event record, not
  // owned) and a wagon following its train's leader.
  EAction* PushActionEnterCar(ActionInsertMode mode, EActor* target);
  EAction* PushActionEmptyBoat(ActionInsertMode mode);
  EAction* PushActionContaminationByVehicle(ActionInsertMode mode, EGenericObject* vehicle,
                                            int contaminationType, float radius);
  EAction* PushActionUnload(ActionInsertMode mode);
  EAction* PushActionUnloadPerson(ActionInsertMode mode);
  EAction* PushActionStartFlightWithCar(ActionInsertMode mode, EGenericObject* vehicle,
                                        EActor* path, void* eventRecord);
  EAction* PushActionTrainMove(ActionInsertMode mode, EGenericObject* leader, bool withSound);

  // --- Person push methods ---
 public:
  // Defined with the actions; each follows the push protocol (null when
  // refused or not made, else the queued action, which the queue owns).
  // The turns, the animation switch, entering a vehicle and unloading a
  // carried person are declared above.
  // Leaving a vehicle (entering one is PushActionEnterCar above).
  EAction* PushActionLeaveCar(ActionInsertMode mode, EGenericObject* vehicle);
  // A rescue dog digging for timeSec seconds.
  EAction* PushActionDogDig(ActionInsertMode mode, float timeSec);
  // Drawing (draw not 0) or holstering the weapon.
  EAction* PushActionEquipWeapon(ActionInsertMode mode, int draw);
  // Extinguishing the target at the strength.
  EAction* PushActionExtinguish(ActionInsertMode mode, EActor* target, float strength);
  // A shot at the target with the default power, or with its own power
  // (above 0; else the default).
  EAction* PushActionShoot(ActionInsertMode mode, EActor* target);
  EAction* PushActionShoot(ActionInsertMode mode, EActor* target, float power);
  // A stone thrown at the point, lying there for lifeSec seconds.
  EAction* PushActionThrowStone(ActionInsertMode mode, float x, float y, float z, float lifeSec);
  // A fist fight with the victim; a wolf's attack on it.
  EAction* PushActionFightPerson(ActionInsertMode mode, EPerson* victim);
  EAction* PushActionWolfAttack(ActionInsertMode mode, EPerson* victim);
  // A one-shot animation interrupting the current one, which comes back
  // at the end; idleAtEnd not 0 ends with the idle animation instead. The
  // timed form ends after durationSec seconds of game time (0 or less:
  // when the animation has finished).
  EAction* PushActionInterruptAnim(ActionInsertMode mode, const char* animation);
  EAction* PushActionInterruptAnim(ActionInsertMode mode, const char* animation, int idleAtEnd);
  EAction* PushActionInterruptAnim(ActionInsertMode mode, const char* animation, float durationSec,
                                   int idleAtEnd);
  // Standing up again after durationSec seconds.
  EAction* PushActionStandUp(ActionInsertMode mode, float durationSec);
  // An action that does nothing.
  EAction* PushActionNOP(ActionInsertMode mode);
  // --- Map block and save state ---
 public:
  // The name the installed command name source gives an assigned command;
  // null without a source or command.
  static const char* GetCommandName(const ECommandScript* command);
  // The file name of a prototype that was missing when the object was
  // read (a dummy stands in); empty otherwise.
  const BLString& GetMissingPrototypeName() const { return m_missingPrototypeName; }

  // --- Carried, towed and led objects ---
 public:
  // Stops carrying the object: a person carrying a person sets it down
  // (position offset 0, PLACEMENT_CUSTOM_PLACEMENT, no carried person);
  // otherwise the first entry of its id goes and its container is cleared.
  // An object that is not carried changes nothing.
  void RemoveCarriedObject(EGenericObject* object);
  // Whether the id is among the carried objects.
  bool IsCarryingObject(int id) const;
  // The carried person, towed object and led person as the scene holds them
  // now; null for none and for an id the scene does not hold (the id stays:
  // the object may come back, as after loading a save).
  EGenericObject* GetCarriedPerson() const;
  EGenericObject* GetTowedObject() const;
  EGenericObject* GetLedPerson() const;
  // Tows the object of the id (-1 ends towing): its offset and rotation
  // relative to this object are taken now; one with physics on load becomes
  // a plain collision object while towed. Each step keeps it straight behind
  // this object at the distance it had.
  void SetTowedObject(int id);
  const OstVector_cl& GetTowOffset() const { return m_towOffset; }
  const OstMatrix3x3_cl& GetTowRotation() const { return m_towRotation; }
  // Leads the person of the id (-1 ends leading); the leader moves to a free
  // place within 100 of itself. False when no free place was found (the id
  // is kept and the leader stays).
  bool SetLinkedPerson(int id);

  // --- Physics binding: simulated bodies, ragdolls, rest and drowning ---
 public:
  // The scene's view of the physics object.
  bool HasPhysicsBody() const override { return m_physicsObject != nullptr; }
  // The physics object leaves the world (RemovePhysicsObject).
  void ReleasePhysicsBody() override;
  // A simulated body that does not rest.
  bool IsPhysicsMoving() const override;
  // Once per game step for an object with a physics object: the physics
  // event, the rest and moving counters, re-registration with the route
  // finder of a resting body every 20 steps, drowning of a person's ragdoll
  // in water, the transform read back while the body moves.
  void UpdatePhysics() override;
  // No commandable or path-following vehicle or person without a simulated
  // body would be hit by the object's collision boxes at that placement.
  bool IsTransformFree(const OstVector_cl& position, const OstMatrix3x3_cl& rotation);
  // Takes over the other object's physics object (the other gets a
  // collision object of its own); false unless both have one.
  bool ReplacePhysicsObject(EGenericObject* other);
  PHPhysicsObject* GetPhysicsObject() const { return m_physicsObject; }
  int GetPhysicsMovingSteps() const { return m_physicsMovingSteps; }
  int GetPhysicsRestSteps() const { return m_physicsRestSteps; }
  bool IsPhysicsAsleep() const { return m_physicsAsleep; }
  bool HasPhysicsMoved() const { return m_physicsMoved; }
  // The rotation turned upright: its heading kept (the x axis flattened onto
  // the ground), the z axis straight up.
  OstMatrix3x3_cl GetUprightRotation() const;

 protected:
  // Persons: before their ragdoll is fitted the equipment is put away; a
  // drowning ragdoll takes the drowning role first and, once it stands at
  // its free place again, the idle animation. Nothing for other objects.
  virtual void PrepareRagdoll() {}
  virtual void TakeDrowningRole() {}
  virtual void StandIdleAfterDrowning() {}

 private:
  // UpdatePhysics's steps for a resting and for a moving simulated body, and
  // a person's ragdoll drowning in water.
  void UpdateRestingBody();
  void UpdateMovingBody();
  void DrownRagdoll();
  // --- carrying, loading, hoisting, hose, pulling, leading and incident actions ---
 public:
  // Push methods defined with those actions; each follows the push protocol
  // (null when refused or not made, else the queued action, which the queue
  // owns). Picking up an object; lifting a person; putting the carried or
  // led person into a vehicle or handing it over to the base; loading an
  // object onto a vehicle.
  EAction* PushActionPickUp(ActionInsertMode mode, EGenericObject* target);
  EAction* PushActionLift(ActionInsertMode mode, EGenericObject* person);
  EAction* PushActionPutInCar(ActionInsertMode mode, EGenericObject* vehicle);
  EAction* PushActionPutInBase(ActionInsertMode mode);
  EAction* PushActionLoadUp(ActionInsertMode mode, EGenericObject* target);
  // The rescue helicopter's rope: lifting a person, letting it down at a
  // point; the crane lifting an object (or a signal buoy's sunken object);
  // installing a vehicle at a target.
  EAction* PushActionLiftWithRope(ActionInsertMode mode, EGenericObject* person);
  EAction* PushActionLetDownOnRope(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionLiftWithCrane(ActionInsertMode mode, EGenericObject* target);
  EAction* PushActionInstall(ActionInsertMode mode, EActor* target);
  // The object leaves play on its next update.
  EAction* PushActionDeleteOwner(ActionInsertMode mode);
  // Walking to a point back along the laid hose; towing an object; shoving
  // a physics object with the power.
  EAction* PushActionMoveWithHose(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionPull(ActionInsertMode mode, EGenericObject* target);
  EAction* PushActionPush(ActionInsertMode mode, EGenericObject* target, float power);
  // Leading a person (or a dog on the leash); a dog handler's walk with his
  // dog; talking to a person, building or vehicle; a pickpocket's theft and
  // escape along the nearest path of the prefix; standing stunned.
  EAction* PushActionLinkPerson(ActionInsertMode mode, EGenericObject* person);
  EAction* PushActionMoveWithDog(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionNegotiate(ActionInsertMode mode, EGenericObject* target);
  EAction* PushActionPickpocketing(ActionInsertMode mode, EGenericObject* victim,
                                   const char* escapePathPrefix, bool armed);
  EAction* PushActionSetStunned(ActionInsertMode mode);
  // --- dog, wolf, fight, halt, asking, releasing and letting go ---
 public:
  // Push methods defined with those actions (push protocol: null when
  // refused or not made, else the queued action, which the queue owns).
  // The dog digging, the weapon, the person fight and the wolf attack are
  // declared above. Calling a dog (the target, or this object itself for
  // the nearest free dog); a rescue dog's search; a wolf waiting in the
  // area (a virtual object) until packSize wolves wait there; a thrown
  // flash grenade's fuse of delaySec seconds (stunning and leading are
  // declared with the carrying actions); asking the target; releasing the led person; putting down
  // the pulled object.
  EAction* PushActionCallDog(ActionInsertMode mode, EActor* target);
  EAction* PushActionDogSearch(ActionInsertMode mode);
  EAction* PushActionWolfpackWait(ActionInsertMode mode, EActor* area, int packSize);
  EAction* PushActionFlashExplosion(ActionInsertMode mode, float delaySec);
  EAction* PushActionAskPerson(ActionInsertMode mode, EActor* target);
  EAction* PushActionRelease(ActionInsertMode mode);
  EAction* PushActionStopPulling(ActionInsertMode mode);
  // --- Person map block and save state ---
 public:
  // The command of the name through the installed lookup; null without a
  // lookup or command.
  static ECommandScript* FindCommand(const char* name);
  // --- path driving ---
 public:
  // Whether the object tests its path against obstacles (it follows a
  // route of its own).
  bool IsCollisionCheck() const { return m_collisionCheck; }
  // --- Object state and effect actions ---
 public:
  // Defined with the actions; each follows the push protocol (null when
  // refused or not made, else the queued action, which the queue owns).
  // A person turned gangster with the behaviour, fleeing or not (taking
  // the owner out of play is declared with the carrying actions); sinking into the ground after
  // timeSec seconds; the named particle effect shown for timeSec seconds (null for a name outside
  // the effect folder); the water cloud of a water-dropping aircraft switched.
  EAction* PushActionBecomeGangster(ActionInsertMode mode, int behaviour, bool fleeing);
  EAction* PushActionDisappear(ActionInsertMode mode, float timeSec);
  EAction* PushActionEmitParticles(ActionInsertMode mode, const char* name, float timeSec);
  EAction* PushActionEnableEffect(ActionInsertMode mode, bool enable);
  // Repairing the vehicle (null: refused); a vehicle driving to its exit
  // point and leaving the game; the light mast raised (on) or lowered.
  EAction* PushActionRepair(ActionInsertMode mode, EGenericObject* vehicle);
  EAction* PushActionReturnToBase(ActionInsertMode mode);
  EAction* PushActionLightOn(ActionInsertMode mode, bool on);
  // --- Vehicle crews, installation, helicopter flight and redirection ---
 public:
  // Defined with the actions; each follows the push protocol. A dog
  // handler fetching the rescue dog from the vehicle; a person taking the
  // equipment (an EquipmentType other than EQUIP_NONE) from the vehicle; a
  // person checking that it stands at an intact vehicle; an aircraft
  // flying to the point, landing there when asked with the heading in
  // degrees (-1: any); a helicopter following the object; a police
  // officer turning the path traffic back.
  EAction* PushActionGetDog(ActionInsertMode mode, EGenericObject* vehicle);
  EAction* PushActionGetEquipment(ActionInsertMode mode, EGenericObject* vehicle, int equipment);
  EAction* PushActionExamineVehicle(ActionInsertMode mode, EGenericObject* vehicle);
  EAction* PushActionFlyTo(ActionInsertMode mode, float x, float y, float z, bool land,
                           float headingDeg);
  EAction* PushActionHeliFollow(ActionInsertMode mode, EGenericObject* target);
  EAction* PushActionRedirect(ActionInsertMode mode);
  // --- Arresting, aiming, shooting, throwing, treating and dropping ---
 public:
  // Defined with the actions; each follows the push protocol (null when
  // refused or not made, else the queued action, which the queue owns).
  // The target turned by the angles (degrees) over timeSec seconds (null
  // for a null target or a time not above 0); waving for help for timeSec
  // seconds.
  EAction* PushActionRotateTarget(ActionInsertMode mode, EActor* target, float pitch, float yaw,
                                  float roll, float timeSec);
  EAction* PushActionWaveHelp(ActionInsertMode mode, float timeSec);
  // Arresting the target (null: refused), fighting it down first with
  // fight; kneeling to aim at the cursor (persons only); aiming at the
  // target within range (null: refused); standing up from aiming (persons
  // only; not interruptible).
  EAction* PushActionArrest(ActionInsertMode mode, EActor* target, bool fight);
  EAction* PushActionPrepareAim(ActionInsertMode mode);
  EAction* PushActionAim(ActionInsertMode mode, EActor* target, float range);
  EAction* PushActionAimEnd(ActionInsertMode mode);
  // The held flash grenade thrown at the point.
  EAction* PushActionThrow(ActionInsertMode mode, float x, float y, float z);
  // Putting down what the unit carries (persons and boats only); the
  // crane's load put down at the point; the held equipment put on the
  // ground.
  EAction* PushActionDrop(ActionInsertMode mode);
  EAction* PushActionDropWithCrane(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionRemoveEquipment(ActionInsertMode mode);
  // Treating the patient (null: refused; persons only), with justStabilize
  // only balancing an injured patient's life loss.
  EAction* PushActionHeal(ActionInsertMode mode, EActor* target, bool justStabilize);

  // --- jumps, jump pads, waiting, showing and hiding, equipment use and falling trees ---
 public:
  // The terrain class the route finder moves the object with.
  void SetTerrainClass(int terrainClass) { m_terrainClass = terrainClass; }
  // The fire-hose connection ending at this hydrant or vehicle (not owned:
  // the scene's); null for none.
  ESceneFireHose* GetFireHose() const { return m_hose; }
  void SetFireHose(ESceneFireHose* hose) { m_hose = hose; }
  // Defined with the actions; each follows the push protocol (null when
  // refused or not made, else the queued action, which the queue owns).
  // A jump through the air to the point (freePosition: moved to a free
  // place near where it lands); a jump onto the inflated jump pad, lying
  // there and stepping off; the folded jump pad inflating at the building.
  EAction* PushActionJump(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionJump(ActionInsertMode mode, float x, float y, float z, bool freePosition);
  EAction* PushActionJumpOnPad(ActionInsertMode mode, EGenericObject* jumpPad);
  EAction* PushActionJumppadBlowup(ActionInsertMode mode, EGenericObject* house);
  // The owner hidden (hide) or shown in one step.
  EAction* PushActionShowHide(ActionInsertMode mode, bool hide);
  // The held tool used on the target for timeSec seconds (childId: a door
  // of a building, or for the fire hose a connection marker); the tree
  // falling along the direction; the target used for as long as the
  // mission says; the building's door splintering.
  EAction* PushActionUseEquipment(ActionInsertMode mode, EGenericObject* target, int childId,
                                  float timeSec);
  EAction* PushActionTreeChopped(ActionInsertMode mode, const OstVector_cl& direction);
  EAction* PushActionUse(ActionInsertMode mode, EActor* target);
  EAction* PushActionDoorSplinter(ActionInsertMode mode, int doorId);
  // --- Water: cooling, air drops, cannons and the turntable ladder ---
 public:
  // Defined with the actions; each follows the push protocol (null when
  // refused, else the queued action, which the queue owns). A water drop
  // over the point; the basket's cannon on the target with the energy per
  // second (cooling: ten times it, and the target stays one when it does
  // not burn); cooling a coolable target; the basket person aiming the
  // ladder at the target, taking and letting go of the basket's cannon; a
  // water cannon vehicle switching its cannon; entering a ladder's basket,
  // raising and lowering it (the person walks to the point afterwards) and
  // packing a set-up ladder or crane up.
  EAction* PushActionAirExtinguish(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionCannonExtinguish(ActionInsertMode mode, EActor* target, float energy,
                                      bool cool = false);
  EAction* PushActionCool(ActionInsertMode mode, EActor* target);
  EAction* PushActionTurnBase(ActionInsertMode mode, EActor* target);
  EAction* PushActionUseCannon(ActionInsertMode mode);
  EAction* PushActionStopUseCannon(ActionInsertMode mode);
  EAction* PushActionWaterOn(ActionInsertMode mode);
  EAction* PushActionWaterOff(ActionInsertMode mode);
  EAction* PushActionEnterBasket(ActionInsertMode mode, EActor* ladder);
  EAction* PushActionBasketUp(ActionInsertMode mode);
  EAction* PushActionBasketDown(ActionInsertMode mode, float x, float y, float z);
  EAction* PushActionDeinstall(ActionInsertMode mode);

  // --- Entering, leaving and evacuating buildings; doors and diving ---
 public:
  // Defined with the actions; each follows the push protocol (null when
  // refused or not made, else the queued action, which the queue owns).
  // A vehicle announcing the evacuation of the enterable building (null:
  // none, which ends at once); a door of the enterable building opened
  // (null: refused); a diver diving for durationSec seconds. (The door
  // splintering's push stands with the jumps' above.)
  EAction* PushActionEvacuate(ActionInsertMode mode, EGenericObject* house);
  EAction* PushActionOpenDoor(ActionInsertMode mode, EGenericObject* house, int doorId);
  EAction* PushActionDive(ActionInsertMode mode, float durationSec);

  // --- Persons inside an enterable building ---
 public:
  // The person joins (leaves) the building's list of the squad persons or
  // of the others inside (EPerson::SetEnteredHouse, through the persons'
  // seam); nothing here, an enterable building keeps the lists.
  virtual void AddPersonInside(EGenericObject* person, bool squad) { (void)person, (void)squad; }
  virtual void RemovePersonInside(EGenericObject* person, bool squad) { (void)person, (void)squad; }
};
