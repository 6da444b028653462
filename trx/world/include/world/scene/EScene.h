// EScene: the one owner of every actor of the world. It hands out ids, keeps
// the actors in id-keyed maps (all actors, the game objects and one map per
// kind, walked in ascending id), gives every game object one of 16384 slots
// of the object table, builds actors through its factory, selects, removes
// and clears them, and keeps the terrain's heightmap and physics mesh and
// the tables of the active mod's specification files.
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
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneSpecTables.h"

#include <cstdint>
#include <functional>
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

class EScene : public ESceneServices, public EPrototypeSceneServices {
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
  // the editor's object list. Null does nothing and gives null.
  EActor* AddActor(EActor* actor, bool temporary);
  // The same ids and maps, without the hooks (the save-game reader calls
  // them later).
  EActor* InsertActor(EActor* actor, bool temporary);
  // Whether an actor is registered under the id (file readers refuse a
  // record whose id is taken).
  bool IsActorIdTaken(int id) const;
  // Unregisters the actor (maps, object table, physics body, route finder,
  // grid, editor) and deletes it, except while the editor runs: the editor
  // owns it then. Null does nothing.
  void RemoveActor(EActor* actor) override;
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
  // modes), the grid, the boundary, the object table and the maps, the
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

 private:
  static EActor* Find(const ActorMap& map, int id);
  EActor* FindOfType(ActorType type, int id) const;
  ActorMap* MapOfType(ActorType type);
  // AddActor's and InsertActor's id rule and map entries.
  void Register(EActor* actor, bool temporary);
  void RemoveFromObjectTable(ESceneObject* object);
  EActor* CreateAndAdd(ActorType type);
  void SetTerrainVertex(int i, int j);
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
  std::vector<EActor*> m_deferred;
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
};
