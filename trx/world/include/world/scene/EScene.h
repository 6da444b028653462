// EScene: the one owner of every actor of the world. It hands out ids, keeps
// the actors in id-keyed maps (all actors, the game objects and one map per
// kind, walked in ascending id), gives every game object one of 16384 slots
// of the object table, builds actors through its factory, selects, removes
// and clears them, and keeps the terrain's heightmap and physics mesh and
// the tables of the active mod's "Specs" files.
//
// The factory: the actor classes live above the scene (the map actors, the
// game objects), so their owners register a creator per type bit (the empty
// actor CreateActor builds) and per prototype kind (the game object
// CreateObject builds). A type or kind without a creator gives null.
//
// Every actor of the five game-object kinds (ACTOR_OBJECT, ACTOR_HOUSE,
// ACTOR_VEHICLE, ACTOR_PERSON, ACTOR_OPEN_HOUSE) must be an ESceneObject:
// the scene reaches their answers by the type bit.
//
// One scene is current at a time (GetInstance); it installs itself as the
// narrow scene of the actors and of the prototypes while it is current.
// Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstVector.h"
#include "physics/PHWorld.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototypeServices.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneRegistries.h"
#include "world/scene/ESceneSpecTables.h"
#include "world/scene/ESceneTimeOfDay.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/serializer/ESerializer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class EActor;
class EPrototype;
class OstObject3D_cl;

// Builds an empty actor of one class; null when it cannot.
using EActorCreator = std::function<EActor*()>;
// Builds the game object of a prototype; null when it cannot.
using EObjectCreator = std::function<ESceneObject*(EPrototype* prototype)>;
// Builds a force field at a position with its two construction values.
using EForceFieldCreator =
    std::function<EActor*(const OstVector_cl& position, float first, float second)>;
// The bridge-install-point answers of an actor of that kind.
using EBridgeInstallPointCast = EBridgeInstallPoint* (*)(EActor* actor);

class EScene : public ESceneServices, public EPrototypeSceneServices, public ESerializable {
 public:
  using ActorMap = BLMapTree<int, EActor*>;
  using FireHoseMap = BLMapTree<int, ESceneFireHose*>;

  static constexpr int kObjectTableSize = 16384;
  static constexpr int kTemporaryIdBase = 1000000;
  // The kinds with a map of their own: the type bits 2 .. 0x80000.
  static constexpr int kKindCount = 19;

  // Empty maps, next id 0, an empty object table; the terrain's tables
  // allocated (the heightmap empty until InitTerrain).
  EScene();
  // Clear, then the members go. A current scene stops being current.
  ~EScene() override;
  EScene(const EScene&) = delete;
  EScene& operator=(const EScene&) = delete;

  // The current scene; null when there is none.
  static EScene* GetInstance();
  // Makes scene current (not owned) and installs it as ESceneServices and
  // EPrototypeSceneServices; null removes it and restores their defaults.
  static void SetInstance(EScene* scene);

  // --- Factory registration (process-wide; each returns the creator it
  // replaces, so that tests can put it back) ---
  static EActorCreator RegisterActorCreator(ActorType type, EActorCreator creator);
  // Kinds 0 .. 6.
  static EObjectCreator RegisterObjectCreator(int kind, EObjectCreator creator);
  static EForceFieldCreator RegisterForceFieldCreator(EForceFieldCreator creator);
  static EBridgeInstallPointCast RegisterBridgeInstallPointCast(EBridgeInstallPointCast cast);

  // --- Registration and removal ---
  // Registers the actor: a new id when it has -1 (the first after
  // construction is 1), +1000000 for a temporary one below that; the first
  // actor of an id stays in the maps, a later one of the same id belongs to
  // none but still gets its hooks. Then OnAddedToScene, the route finder and
  // the editor's object list. An actor the editor's removal kept leaves the
  // kept table and keeps its id. Null does nothing and gives null.
  EActor* AddActor(EActor* actor, bool temporary);
  // The same ids and maps, without the hooks (the save-game reader calls
  // them later).
  EActor* InsertActor(EActor* actor, bool temporary);
  // Whether an actor is registered under the id (file readers refuse a
  // record whose id is taken).
  bool IsActorIdTaken(int id) const;
  // Unregisters the actor (maps, object table, physics body, route finder,
  // grid, editor) and deletes it, except while the editor runs: then the
  // scene keeps it by id among the removed actors (FindRemovedActor), so
  // that an undo step can bring it back, until AddActor takes it again or
  // Clear deletes it. Null does nothing.
  void RemoveActor(EActor* actor) override;
  // A kept removed actor of the id; null when none is kept.
  EActor* FindRemovedActor(int id) const;
  // Whether the scene keeps this actor among the removed ones (and so
  // deletes it itself at its clear).
  bool IsKeptRemoved(const EActor* actor) const;
  // Deletes the kept removed actor of the id (for actors no undo step
  // refers to, such as the editor's placement preview); false when none is
  // kept under it.
  bool PurgeRemovedActor(int id);
  // The kept removed actors.
  int GetRemovedActorCount() const { return static_cast<int>(m_removed.size()); }
  // Tells the Game controller first while a game runs, then RemoveActor.
  void DeleteActor(EActor* actor);
  // Typed removal: liquids and detail polygons are made invisible first; the
  // others only forward to RemoveActor.
  void DestroyLiquid(EActor* liquid);
  void DestroyDetailPolygon(EActor* polygon);
  void DestroyPath(EActor* path);
  void DestroyTrigger(EActor* trigger);
  void DestroyStreet(EActor* street);
  void DestroyVirtualObject(EActor* object);
  void DestroySpawnPoint(EActor* point);
  void DestroyWaitingPoint(EActor* point);
  void DestroyStoppingPoint(EActor* point);
  void DestroyForceField(EActor* field);
  void DestroyForceVolume(EActor* volume);
  void DestroyBridgeInstallPoint(EActor* point);
  void DestroyAmbientPolygon(EActor* polygon);
  void DestroyActor(EActor* actor);
  // Queues a non-null actor; ProcessDeferredDeletes removes the queue.
  void DeferDelete(EActor* actor);
  void ProcessDeferredDeletes();
  const std::vector<EActor*>& GetDeferredDeletes() const { return m_deferred; }
  // Empties the world: selection, fire hoses, every actor (deleted in both
  // modes, the kept removed ones too), the grid, the boundary, the object table and the maps, the
  // decals, the route finder and the registries. The next id stays.
  void Clear();

  // --- Factories ---
  // An empty actor of the type bit's class with the id stored, not
  // registered; null for a type without a creator.
  EActor* CreateActor(ActorType type, int id);
  // The game object of the prototype's kind (1 person, 2 house, 3 vehicle,
  // 5 open house, 0, 4, 6 the plain object), registered; null for a null
  // prototype, a kind above 6 or one without a creator.
  ESceneObject* CreateObject(EPrototype* prototype);
  // Typed creators: an empty actor of one class, registered (not temporary).
  EActor* CreateLiquid();
  EActor* CreateDetailPolygon();
  EActor* CreateAmbientPolygon();
  EActor* CreateBridgeInstallPoint();
  EActor* CreateStoppingPoint();
  EActor* CreateVirtualObject();
  EActor* CreateTrigger();
  EActor* CreatePath();
  // At the position, with the construction values 100 and 100.
  EActor* CreateForceField(const OstVector_cl& position);
  EActor* CreateForceVolume();
  EActor* CreateStreet();
  EActor* CreateSpawnPoint();
  EActor* CreateWaitingPoint();
  EActor* CreateFireObject(bool temporary);

  // --- Lookups (null when no actor has the id) ---
  EActor* GetActor(int id) const { return Find(m_all, id); }
  ESceneObject* GetGameObject(int id) const;
  ESceneObject* GetPerson(int id) const;
  ESceneObject* GetVehicle(int id) const;
  ESceneObject* GetOpenHouse(int id) const;
  EActor* GetLiquid(int id) const { return FindOfType(ACTOR_LIQUID, id); }
  EActor* GetDetailPolygon(int id) const { return FindOfType(ACTOR_DETAILPOLYGON, id); }
  EActor* GetAmbientPolygon(int id) const { return FindOfType(ACTOR_AMBIENTPOLYGON, id); }
  EActor* GetVirtualObject(int id) const { return FindOfType(ACTOR_VIRTUAL, id); }
  EActor* GetFireObject(int id) const { return FindOfType(ACTOR_FIREOBJECT, id); }
  EActor* GetPath(int id) const { return FindOfType(ACTOR_PATH, id); }
  EActor* GetForceField(int id) const { return FindOfType(ACTOR_FORCEFIELD, id); }
  EActor* GetForceVolume(int id) const { return FindOfType(ACTOR_FORCEVOLUME, id); }
  EActor* GetTrigger(int id) const { return FindOfType(ACTOR_TRIGGER, id); }
  EActor* GetStreet(int id) const { return FindOfType(ACTOR_STREET, id); }
  EActor* GetSpawnPoint(int id) const { return FindOfType(ACTOR_SPAWNPOINT, id); }
  EActor* GetWaitingPoint(int id) const { return FindOfType(ACTOR_WAITINGPOINT, id); }
  EActor* GetBridgeInstallPoint(int id) const { return FindOfType(ACTOR_BRIDGEINSTALLPOINT, id); }
  EActor* GetStoppingPoint(int id) const { return FindOfType(ACTOR_STOPPINGPOINT, id); }
  ESceneFireHose* GetFireHose(int id) const;

  // The first path in id order named name (without case); null for null.
  EActor* FindPath(const char* name) const;
  // The game object whose engine object this is: its user data when that
  // is one of the scene's game objects, else the first game object whose
  // entity it is; null for null.
  ESceneObject* FindObjectByEntity(const OstObject3D_cl* engineObject) const;
  // The key under which the game-object (all-actors) map holds the pointer;
  // -1 for null or when absent.
  int GetGameObjectId(const EActor* actor) const;
  int GetActorId(const EActor* actor) const;
  // Game objects whose prototype file name equals fileName (without case);
  // vehicles among them that are not wrecked.
  int CountObjectsOfPrototype(const char* fileName) const;
  int CountIntactVehiclesOfPrototype(const char* fileName) const;

  // The maps, for walks in ascending id.
  const ActorMap& GetAllActors() const { return m_all; }
  const ActorMap& GetGameObjects() const { return m_gameObjects; }
  // The map of a kind bit; null for a value that is not one of the 19 kinds.
  const ActorMap* GetActorMap(ActorType type) const;
  // The object table: slots from the first, the count of occupied ones.
  ESceneObject* const* GetObjectTable() const { return m_objectTable.get(); }
  int GetObjectCount() const { return m_objectCount; }
  int GetNextActorId() const { return m_nextActorId; }
  void SetNextActorId(int id) { m_nextActorId = id; }

  // --- Selection ---
  // Appends the actor when its Select hook agrees; in a game only visible,
  // unblocked persons and vehicles (not wrecked) are selected.
  void Select(EActor* actor);
  // True when the actor was listed and its Deselect hook agreed.
  bool Deselect(EActor* actor);
  void ClearSelection();
  // Selects the shown game objects in the screen rectangle (corners in any
  // order): by their projected position, else by a projected box edge that
  // crosses a side of the rectangle.
  void SelectInRectangle(float x1, float y1, float x2, float y2);
  const std::vector<EActor*>& GetSelection() const { return m_selection; }

  // --- Fire hoses ---
  // A new connection between person and target, filed under its id; the
  // person's held equipment goes and the hose comes. Null when none is made.
  ESceneFireHose* AddFireHose(ESceneObject* person, ESceneObject* target);
  // Files an existing connection under its id (the scene owns it).
  void RegisterFireHose(ESceneFireHose* hose);
  // Deletes the connection and gives its person the hose back (held
  // equipment removed, then the hose); nothing for an unknown id.
  void RemoveFireHose(int id);
  const FireHoseMap& GetFireHoses() const { return m_fireHoses; }

  // --- Narrow scene services ---
  const EPolygon* GetBoundaryPolygon() const override { return &m_boundary; }
  EPolygon& GetBoundary() { return m_boundary; }
  void GetBridgeInstallPoints(std::vector<EBridgeInstallPoint*>& out) override;
  void GetActors(ActorType type, std::vector<EActor*>& out) override;
  void RebuildAmbientMasks() override;
  EGrid& GetGrid() { return *m_grid; }

  // --- Material table and animation information ---
  void LoadMaterials() { m_specs.LoadMaterials(); }
  bool SaveMaterials() { return m_specs.SaveMaterials(); }
  EMaterial* FindMaterial(const char* name) const override { return m_specs.FindMaterial(name); }
  EMaterial* AddMaterial(const char* name) { return m_specs.AddMaterial(name); }
  EMaterial* InsertMaterial(EMaterial* material) { return m_specs.InsertMaterial(material); }
  bool RemoveMaterial(const char* name) { return m_specs.RemoveMaterial(name); }
  bool RefileMaterial(EMaterial* material) { return m_specs.RefileMaterial(material); }
  bool LoadAdultAnimationSet() { return m_specs.LoadAdultAnimationSet(); }
  void SetupAdultAnimationSet() { m_specs.SetupAdultAnimationSet(); }
  void LoadAnimationInfo() { m_specs.LoadAnimationInfo(); }
  bool SaveAnimationInfo() { return m_specs.SaveAnimationInfo(); }
  // The adult animation set by ascending record number.
  const ESceneSpecTables::AnimationTable& GetAnimationInfos() const {
    return m_specs.GetAnimationInfos();
  }
  EAnimationInfo* GetAnimationInfo(int number) const override {
    return m_specs.GetAnimationInfo(number);
  }
  EAnimationInfo* FindAnimationInfo(const char* name) const override {
    return m_specs.FindAnimationInfo(name);
  }
  OstSkeletalAnimationSet_cl* GetAdultAnimationSet() const override {
    return m_specs.GetAdultAnimationSet();
  }
  ESceneSpecTables& GetSpecTables() { return m_specs; }

  // --- Terrain ---
  // The mesh has kTerrainCells x kTerrainCells cells of 128 units, two
  // triangles each; triangle t of cell (x, y) is 2x + y x 512 and t + 1.
  static constexpr int kTerrainCells = 256;
  static constexpr int kTerrainVerticesPerRow = kTerrainCells + 1;
  static constexpr int kTerrainTriangleCount = 2 * kTerrainCells * kTerrainCells;
  static constexpr int kTerrainQueryCapacity = 300;
  static constexpr int kMaxHeightmapSize = 513;
  static constexpr uint16_t kFlatSample = 20000;
  static constexpr const char* kHeightfieldTexture = "Textures\\floor_nos3tc";
  // (s - 20000) x 0.0625 - 782.
  static float SampleToHeight(uint16_t sample) {
    return (static_cast<float>(sample) - 20000.0f) * 0.0625f - 782.0f;
  }
  // Sizes the heightmap from the engine's heightfield texture, fills it
  // flat (20000), tells the editor's terrain view and builds the whole
  // mesh. False, the heightmap left empty and the mesh flat at -782, when
  // the engine has no such texture.
  bool InitTerrain();
  // Replaces the samples (width, height at most 513 each; row by row with
  // height samples per row); false, nothing changed, for another size or a
  // short array. The mesh is not rebuilt.
  bool SetHeightmap(int width, int height, const uint16_t* samples, size_t count);
  const std::vector<uint16_t>& GetHeightmap() const { return m_heightmap; }
  std::vector<uint16_t>& GetHeightmap() { return m_heightmap; }
  int GetHeightmapWidth() const { return m_heightmapWidth; }
  int GetHeightmapHeight() const { return m_heightmapHeight; }
  // Hands the samples to the engine as the heightfield's colour map; false
  // when the engine refuses them.
  bool UpdateTerrainColorMap();
  // Rebuilds the vertices of the region (in heightmap samples) and re-places
  // the objects with a physics body standing on it.
  void UpdateTerrainMesh(int x, int y, int w, int h);
  // Vertex (i, j), 0 <= i, j <= 256: x, y, z.
  const float* GetTerrainVertex(int i, int j) const;
  // The three corners of triangle t; false, the corners zero, outside
  // 0 .. kTerrainTriangleCount - 1.
  bool GetTerrainTriangle(int t, OstVector_cl corners[3]) const;
  // The triangles under the box's cells into the scene's fixed buffer of
  // 300 numbers (a pair that does not fit ends the list). Allocates nothing.
  void QueryTerrainTriangles(const OstBoundingBox_cl& box, const int*& list, int& count);
  // The terrain as the physics world's terrain object sees it; InitTerrain
  // hands it to the current physics world.
  PHTerrainSource& GetPhysicsTerrain() { return m_physicsTerrain; }
  // The radar's rectangle for the floor texture's tile counts: maximum y,
  // maximum x, minimum y, minimum x.
  static void ComputeRadarBounds(int tilesX, int tilesY, float out[4]);
  void SetRadarBounds();

  // --- Registries (camera locations and transitions, entry and exit points,
  // message groups, map-screen data, traffic-light groups): their members
  // and operations follow here; they live in ESceneRegistries.cpp. ---
  // Clear's part for them: deletes every camera location, entry/exit point
  // and message group, sets the default message group name to "Default" and
  // drops the camera transitions.
  void ClearRegistries();

  // ===== Registries (ESceneRegistries.cpp) =====
  using CameraLocationMap = std::multimap<BLString, ECameraLocation*>;
  using MessageGroupMap = std::multimap<BLString, EMessageGroup*>;
  using TrafficLightGroupMap = std::map<int, ETrafficLightGroup*>;

  // The camera the registries move (not owned); null: none.
  void SetSceneCamera(ESceneCamera* camera) { m_sceneCamera = camera; }
  ESceneCamera* GetSceneCamera() const { return m_sceneCamera; }

  // Camera locations, by name; several may share one. A new location has
  // the values given and everything else zero; an existing location of the
  // name stays.
  ECameraLocation* AddCameraLocation(const char* name, const OstVector_cl& position,
                                     const OstVector_cl& orientation);
  // The first location of the name; null when none.
  ECameraLocation* FindCameraLocation(const char* name) const;
  // Deletes the first location of the name. A queued one leaves the queue.
  void RemoveCameraLocation(const char* name);
  // Deletes this very location, whatever its name; nothing for one the
  // scene does not hold.
  void RemoveCameraLocation(ECameraLocation* location);
  // The location takes the name and is filed under it (after the others of
  // that name); nothing for one the scene does not hold.
  void RenameCameraLocation(ECameraLocation* location, const char* name);
  const CameraLocationMap& GetCameraLocations() const { return m_cameraLocations; }
  // The scene camera takes the location's position and orientation;
  // "<name> not found!" when no location has the name.
  void SetCameraToLocation(const char* name);

  // Queues the location itself (not owned) with the duration; "<name> not
  // found!" and no change when no location has the name.
  void QueueTransitionToLocation(const char* name, float durationSec);
  // Queues a new owned record with those values.
  void AddCameraTransition(const OstVector_cl& position, const OstVector_cl& orientation,
                           float durationSec);
  // Empties the queue and drops the current transition; owned records are
  // deleted, the camera stays where it is.
  void ClearCameraTransitions();
  // Once per frame while a game runs: starts the first queued transition
  // when none runs, else advances the current one by the clock's
  // milliseconds since the last call x 0.001 x tx_gamespeed. A transition
  // whose elapsed time reaches its duration (at once for a duration of 0 or
  // less) ends exactly at its target, leaves the queue and tells the
  // mission.
  void UpdateCameraTransition();
  const ECameraLocation* GetCurrentTransition() const { return m_currentTransition; }
  size_t GetQueuedTransitionCount() const { return m_transitionQueue.size(); }
  // The running transition's start values and elapsed seconds, as save
  // games keep them.
  const OstVector_cl& GetTransitionStartPosition() const { return m_transitionStartPosition; }
  const OstVector_cl& GetTransitionStartOrientation() const { return m_transitionStartOrientation; }
  float GetTransitionElapsed() const;
  void SetTransitionState(const OstVector_cl& startPosition, const OstVector_cl& startOrientation,
                          float elapsedSec);
  // Null restores the operating system's tick count.
  void SetMillisecondClock(ESceneMillisecondClock clock);

  // Entry and exit points (the scene owns them).
  EEntryExitPoint* AddEntryExitPoint(const EEntryExitPoint& point);
  // Takes the point out of the list and deletes it; false (nothing done)
  // for a point the list does not hold.
  bool RemoveEntryExitPoint(EEntryExitPoint* point);
  // The first entry point with the id; null when none.
  EEntryExitPoint* FindEntryPoint(int id) const;
  // The exit point with the id nearest the position, closer than 100000;
  // null when none.
  EEntryExitPoint* FindNearestExitPoint(int id, const OstVector_cl& position) const;
  const std::vector<EEntryExitPoint*>& GetEntryExitPoints() const { return m_entryExitPoints; }
  static constexpr float kExitPointRange = 100000.0f;

  // Message groups, by name; several may share one. Each operation on a
  // name works on the first group of that name and does nothing without one.
  EMessageGroup* AddMessageGroup(const char* name);
  EMessageGroup* FindMessageGroup(const char* name) const;
  void RemoveMessageGroup(const char* name);
  void RenameMessageGroup(const char* oldName, const char* newName);
  void AddMessage(const char* group, const BLWString& text);
  // Removes the first message equal to the text.
  void RemoveMessage(const char* group, const BLWString& text);
  // Removes the first message equal to the old text and appends the new one
  // at the end; nothing when no message equals the old text.
  void ReplaceMessage(const char* group, const BLWString& oldText, const BLWString& newText);
  // The same on one given group (groups may share a name): nothing for a
  // group the scene does not hold (one it deleted, too: the pointer is only
  // compared). A renamed group is filed under its new name; a removed one
  // is deleted.
  void RemoveMessageGroup(EMessageGroup* group);
  void RenameMessageGroup(EMessageGroup* group, const char* newName);
  void AddMessage(EMessageGroup* group, const BLWString& text);
  void RemoveMessage(EMessageGroup* group, const BLWString& text);
  void ReplaceMessage(EMessageGroup* group, const BLWString& oldText, const BLWString& newText);
  bool HoldsMessageGroup(const EMessageGroup* group) const;
  const MessageGroupMap& GetMessageGroups() const { return m_messageGroups; }
  void SetDefaultMessageGroup(const char* name) { m_defaultMessageGroup = name; }
  const BLString& GetDefaultMessageGroup() const { return m_defaultMessageGroup; }

  EMapScreenData& GetMapScreenData() { return m_mapScreen; }
  const EMapScreenData& GetMapScreenData() const { return m_mapScreen; }

  // Files the group under its key unless the key is present (the group is
  // not owned); true when it was filed.
  bool RegisterTrafficLightGroup(int key, ETrafficLightGroup* group);
  ETrafficLightGroup* FindTrafficLightGroup(int key) const;
  const TrafficLightGroupMap& GetTrafficLightGroups() const { return m_trafficLightGroups; }

  // --- Set-up, the per-frame update, time of day and the scene's commands
  // (ESceneSetup.cpp, ESceneUpdate.cpp, ESceneVisibility.cpp,
  // ESceneTime.cpp, ESceneCommands.cpp) ---
  // The frame: deferred deletions, the editor's filters and autosave,
  // weather, time of day, floor texture, camera transition and movement
  // updates, fire hoses, the view region, ambient sounds, effect clean-up,
  // traffic lights, occlusion, selection markers, trigger boxes and the
  // cut-scene timer or the compass. Called once per frame from the engine's
  // game-loop hook.
  void Update();
  // Sets the time of day, clears the fraction of a second, sets the sun's
  // day time and shows the time in the editor's time control.
  void SetTime(int hours, int minutes, int seconds);
  // Adds time speed x seconds and carries whole seconds into the time
  // (negative goes back); the fraction is kept.
  void AdvanceTime(float seconds);
  const ESceneTimeOfDay& GetTimeOfDay() const { return m_timeOfDay; }
  void SetTimeSpeed(int speed) { m_timeOfDay.speed = speed; }
  // Before a save game or a mission loads: ambient sounds stopped, the
  // grid's per-cell data reset, every sound and the soundtrack stopped, the
  // audio environment reset.
  void PrepareLoad();
  // After a map load: every person, then every vehicle, settles.
  void AfterMapLoad();
  // Every ambient polygon's sound registered with the ambient sound
  // manager (after its reset) and the grid's masks built again;
  // ResetAmbientSounds first takes every polygon out of the masks.
  void RebuildAmbientSounds();
  void ResetAmbientSounds();
  // The physics step's callback: every game object with a body in the
  // physics world updates its physics (the current scene's).
  static void UpdatePhysicsObjects();
  // A light's flare visibility request for this frame; TestLightVisibility
  // answers every request after rendering and empties the queue.
  void QueueLightTest(ESceneFlareListener* light, const OstVector_cl& position,
                      const OstVector_cl& offset);
  // Takes every request of the light out of the queue (a light that goes
  // before the queue is answered must not be called).
  void RemoveLightTests(const ESceneFlareListener* light);
  void TestLightVisibility();
  size_t GetQueuedLightTests() const { return m_lightTests.size(); }
  // The editor's per-frame markers after rendering (paths also during a
  // game with tx_showpathes).
  void DrawEditorOverlay();
  // The effects the scene owns until they report that they are finished.
  void AddFootprintTrail(ESceneEffect* trail) { m_footprintTrails.push_back(trail); }
  void AddBloodSpot(ESceneEffect* spot) { m_bloodSpots.push_back(spot); }
  void AddDirtSpot(ESceneEffect* spot) { m_dirtSpots.push_back(spot); }
  const std::vector<ESceneEffect*>& GetFootprintTrails() const { return m_footprintTrails; }
  const std::vector<ESceneEffect*>& GetBloodSpots() const { return m_bloodSpots; }
  const std::vector<ESceneEffect*>& GetDirtSpots() const { return m_dirtSpots; }
  // Deletes every footprint trail, blood spot and dirt spot.
  void ClearEffects();
  // The scene camera "SceneCamera" as the world layer's camera (the scene
  // owns it); null when none could be made.
  VCamera* GetViewCamera() const { return m_viewCamera; }
  // The lens overlay (its save record), null for none.
  ESerializable* GetLens() const { return m_lens; }
  // The view footprint's ray against the terrain: true with the hit point.
  // Null restores the engine trace (the world's terrain and primitives).
  using ETerrainRayTrace =
      std::function<bool(const OstVector_cl& from, const OstVector_cl& to, OstVector_cl& hit)>;
  void SetViewTraceFunction(ETerrainRayTrace trace);
  // Step 14: the four screen-corner rays; true when all four hit and the
  // grid took the new region.
  bool UpdateViewRegion();
  // Step 18, the occlusion test of vehicles and persons.
  void RunOcclusionTest();
  // What the frame asks of the map actors above the scene, registered by
  // their owners (each returns the hook it replaces): whether a trigger's
  // filter matches an actor inside it, and the drawing of a path or a
  // stopping point.
  using ETriggerOccupancyTest = std::function<bool(EActor* trigger)>;
  using EActorDrawHook = std::function<void(EActor* actor)>;
  static ETriggerOccupancyTest RegisterTriggerOccupancyTest(ETriggerOccupancyTest test);
  static EActorDrawHook RegisterPathDrawHook(EActorDrawHook hook);
  static EActorDrawHook RegisterStoppingPointDrawHook(EActorDrawHook hook);
  // The loading mark of the save-game reader.
  bool IsLoading() const { return m_loading; }
  void SetLoading(bool loading) { m_loading = loading; }
  // A lens switch-on the game has asked for and not carried out yet.
  bool GetLensRequest() const { return m_lensRequest; }
  void SetLensRequest(bool request) { m_lensRequest = request; }

  // --- The save-game stream (ESceneStream.cpp; layout in
  // world/scene/ESceneStream.h) ---
  // Writes the stream at version 264 and logs each section's bytes; false
  // as soon as an owned record fails (the rest is not written).
  bool SerializeTo(ESerializer& serializer) override;
  // Clears the scene and reads a stream of version 0 .. 264 into it; false
  // with a logged reason on the first failure (the scene is then partly
  // filled: the caller clears or replaces it).
  bool SerializeFrom(ESerializer& serializer) override;

  // --- Map files (ESceneMapFile.cpp) ---
  // The scene block at version 284 into an open file; false for a null file
  // or when a record fails.
  bool SaveMap(BLFile* file);
  // Clears the scene and reads a scene block of any version 0 .. 284; true
  // when every part was read. A failed read clears the scene again.
  bool LoadMap(BLFile* file);
  // The editor's empty map.
  void NewMap();
  EMapSceneValues& GetMapValues() { return m_mapValues; }

 private:
  static EActor* Find(const ActorMap& map, int id);
  EActor* FindOfType(ActorType type, int id) const;
  ActorMap* MapOfType(ActorType type);
  // AddActor's and InsertActor's id rule and map entries.
  void Register(EActor* actor, bool temporary);
  void RemoveFromObjectTable(ESceneObject* object);
  // The actor leaves the kept removed actors (when it is one).
  void TakeFromRemoved(EActor* actor);
  void DeleteRemovedActors();
  EActor* CreateAndAdd(ActorType type);
  // The physics mesh's vertices i0..i1 x j0..j1 from the heightmap.
  void SetTerrainVertices(int i0, int j0, int i1, int j1);
  // Takes the terrain away from the physics world it was handed to.
  void ReleasePhysicsTerrain();

  class PhysicsTerrain : public PHTerrainSource {
   public:
    explicit PhysicsTerrain(EScene& scene) : m_scene(scene) {}
    bool GetTerrainTriangle(int triangle, float corners[9]) const override;
    void QueryTerrainTriangles(const float boxMin[3], const float boxMax[3], const int*& list,
                               int& count) override;

   private:
    EScene& m_scene;
  };

  ActorMap m_all;
  ActorMap m_gameObjects;
  ActorMap m_kinds[kKindCount];
  FireHoseMap m_fireHoses;
  std::unique_ptr<ESceneObject*[]> m_objectTable;
  int m_objectCount = 0;
  int m_firstFreeSlot = 0;
  int m_nextActorId = 0;
  // The next actor id of the map file last read (0 for a new map).
  int m_mapFileNextActorId = 0;
  std::vector<EActor*> m_deferred;
  // The actors removed while the editor runs, by id (owned).
  std::multimap<int, EActor*> m_removed;
  std::vector<EActor*> m_selection;
  std::unique_ptr<EGrid> m_grid;
  EPolygon m_boundary;
  ESceneSpecTables m_specs;

  std::vector<uint16_t> m_heightmap;
  int m_heightmapWidth = 0;
  int m_heightmapHeight = 0;
  std::unique_ptr<float[]> m_terrainVertices;
  int m_triangleBuffer[kTerrainQueryCapacity] = {};
  PhysicsTerrain m_physicsTerrain{*this};
  PHWorld* m_terrainWorld = nullptr;

  // ===== Registries (ESceneRegistries.cpp) =====
  // Ends the current transition at its target and tells the mission.
  void FinishCameraTransition();
  ESceneCamera* m_sceneCamera = nullptr;
  CameraLocationMap m_cameraLocations;
  std::vector<ECameraLocation*> m_transitionQueue;
  ECameraLocation* m_currentTransition = nullptr;
  OstVector_cl m_transitionStartPosition;
  OstVector_cl m_transitionStartOrientation;
  // Elapsed time in milliseconds x tx_gamespeed: whole milliseconds add up
  // exactly, so a transition driven at a steady rate ends on its frame.
  double m_transitionElapsedMs = 0.0;
  uint32_t m_transitionLastTick = 0;
  ESceneMillisecondClock m_clock = nullptr;
  std::vector<EEntryExitPoint*> m_entryExitPoints;
  MessageGroupMap m_messageGroups;
  BLString m_defaultMessageGroup{"Default"};
  EMapScreenData m_mapScreen;
  TrafficLightGroupMap m_trafficLightGroups;

  // --- Set-up, per-frame update and time of day ---
  struct LightTest {
    ESceneFlareListener* light;
    OstVector_cl position;
    OstVector_cl offset;
  };
  // The steps of Update and the set-up and tear-down the constructor and
  // destructor run.
  void SetUp();
  void TearDown();
  void ReleaseMembers();
  void ApplyTimeOfDay();
  void UpdateEditorFilters();
  void UpdateAutosave();
  void UpdateEditorTimeKeys();
  void ShowCameraPosition();
  void UpdateMovements();
  void UpdateEditorObjects();
  void DrawSelectionBoxes();
  void UpdateEffects();
  void UpdateTrafficLights();
  void DrawTriggerBoxes();
  void DrawCompass();
  void TestOcclusion(ESceneObject* object, bool vehicle, const OstVector_cl& camera);

  ESceneTimeOfDay m_timeOfDay;
  VCamera* m_viewCamera = nullptr;
  ESerializable* m_lens = nullptr;
  std::vector<ESceneEffect*> m_footprintTrails;
  std::vector<ESceneEffect*> m_bloodSpots;
  std::vector<ESceneEffect*> m_dirtSpots;
  std::vector<LightTest> m_lightTests;
  ETerrainRayTrace m_viewTrace;
  double m_autosaveReferenceSec = 0.0;
  int m_lastTickCount = 0;
  bool m_firstUpdate = true;
  bool m_loading = false;
  bool m_lensRequest = false;

  // --- The save-game stream ---
  bool ReadStream(ESerializer& serializer);
  // The traffic-light groups a save game rebuilt (their objects' own groups
  // are theirs); freed with the registries.
  std::vector<std::unique_ptr<ETrafficLightGroup>> m_streamTrafficLightGroups;

  // --- Map files ---
  bool ReadMapBlock(BLFile* file);
  EMapSceneValues m_mapValues;
};
