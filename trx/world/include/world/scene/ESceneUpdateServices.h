// What the scene's set-up, per-frame update and commands ask of the systems
// around the world model: the engine (renderer settings, the empty world,
// profiling, the frame clock, the scene camera and the lens), fire,
// lighting and environment (sun, weather, floor and shader textures, the
// shadow map), physics, audio and input, and the map editor; the Game
// controller and its mission are ESceneGameServices. Each is a class with a
// static Get/Set; until one is installed a default answers: the engine's
// default calls the engine core and the world layer, every other default
// does nothing and reports "none" (no mission, no sound, no body, no input,
// no editor filter set). Whether a game or the editor runs is asked of
// ESceneNeighbours and EEditorServices. Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "world/scene/ESceneGameServices.h"

#include <cstdint>

class EActor;
class ESerializable;
class ESerializer;
class OstTextureObject_cl;
class VCamera;

// The engine side of the scene's set-up and frame.
class ESceneEngineServices {
 public:
  virtual ~ESceneEngineServices() = default;
  // The scene's renderer settings: height fields on with fixed tessellation,
  // no collapsed GL lighting, no hardware lighting fallback for models,
  // inaccurate lighting, no shadows, no hardware occlusion, 32-bit internal
  // texture colour, the global maximum sizes 1, 1, 512, 16, 2048, 2048 and
  // the terrain's primitive base-texture callback.
  virtual void ApplyRendererSettings();
  // Loads the engine world of the map name (the world layer's map load);
  // false when it cannot.
  virtual bool LoadWorld(const char* mapName);
  virtual void AddProfilingGroup(const char* name);
  virtual void AddProfilingElement(int id, const char* name);
  // The engine timer's unscaled seconds since start-up, and the last
  // frame's time in seconds.
  virtual double GetTime();
  virtual float GetFrameTime();
  // The scene camera (the view layer's game camera once it installs its
  // creator), owned by the scene from then on.
  virtual VCamera* CreateSceneCamera(const char* name);
  // The lens overlay (the view layer's, which also registers the "lens"
  // command), owned by the scene from then on; null for none.
  virtual ESerializable* CreateLens() { return nullptr; }

  // Never null; Set(nullptr) installs the engine default again.
  static ESceneEngineServices* Get();
  static void Set(ESceneEngineServices* services);
};

// Fire, lighting and environment: the objects the scene creates and the
// per-frame work it hands them.
class ESceneEnvironmentServices {
 public:
  // The weather objects, in the order the frame updates them.
  enum Weather { kFog, kStorm, kRain, kSnow, kFlash, kNumWeather };

  virtual ~ESceneEnvironmentServices() = default;
  virtual void CreateSun() {}
  virtual void DeleteSun() {}
  virtual void SetSunDayTime(int, int, int) {}
  virtual void CreateFloorTexture() {}
  virtual void DeleteFloorTexture() {}
  virtual void UpdateFloorTexture(VCamera*) {}
  // The lighting manager's shadow map.
  virtual void SetupShadowMap() {}
  virtual void CreateWeather() {}
  virtual void DeleteWeather() {}
  virtual void UpdateWeather(Weather) {}
  virtual void SetWeatherVisible(bool) {}
  // The shader texture: a texture description of folder and file.
  virtual void CreateShaderTexture(const char*, const char*) {}
  virtual void DeleteShaderTexture() {}
  // The floor texture's tile of a terrain sector (1..256), null for none;
  // the renderer asks for it as each sector is drawn.
  virtual OstTextureObject_cl* GetFloorTile(int) { return nullptr; }

  static ESceneEnvironmentServices* Get();
  static void Set(ESceneEnvironmentServices* services);
};

// An effect the scene keeps until it reports that it is finished: a
// footprint trail, a blood spot or a dirt spot.
class ESceneEffect {
 public:
  virtual ~ESceneEffect() = default;
  // The per-frame update; false once the effect is finished (the scene then
  // deletes it).
  virtual bool Update() = 0;
  // The effect's save-game record; false when it keeps none or the stream
  // failed.
  virtual bool SerializeTo(ESerializer&) { return false; }
  virtual bool SerializeFrom(ESerializer&) { return false; }
};

// A light or corona that asks whether its flare is visible.
class ESceneFlareListener {
 public:
  virtual void SetFlareVisible(bool visible) = 0;

 protected:
  ~ESceneFlareListener() = default;
};

// Person roles and states, vehicle types (the values the game objects use).
constexpr int kRoleSquad = 2;
constexpr int kPersonStateNormal = 0;
constexpr int kVehicleTypeNoSquad = 0;
constexpr int kVehicleTypeTaxi = 25;
constexpr int kVehicleTypeBus = 26;
constexpr int kVehicleTypeDriverCar = 27;

// A trace's result through the physics world.
struct EScenePhysicsHit {
  // The actor the body hit belongs to, null for none.
  EActor* actor = nullptr;
  // Opaque to the scene: what the physics world needs to confirm the
  // contact.
  void* body = nullptr;
};

// The physics world.
class EScenePhysicsServices {
 public:
  using StepCallback = void (*)();

  virtual ~EScenePhysicsServices() = default;
  // Space cell size, bounds and the three world parameters.
  virtual void SetupWorld(float, const OstVector_cl&, const OstVector_cl&, float, float, float) {}
  virtual void SetStepCallback(StepCallback) {}
  virtual void CreateTerrainObject() {}
  virtual void DeleteTerrainObject() {}
  // Traces from..to, ignoring the body of ignore; true with the hit.
  virtual bool TraceLine(const OstVector_cl&, const OstVector_cl&, const EActor*,
                         EScenePhysicsHit&) {
    return false;
  }
  // Whether the physics world confirms the contact of a hit.
  virtual bool TestObjectCollision(const EScenePhysicsHit&) { return false; }

  static EScenePhysicsServices* Get();
  static void Set(EScenePhysicsServices* services);
};

// Audio and input.
class ESceneAudioServices {
 public:
  virtual ~ESceneAudioServices() = default;
  virtual void CreateAmbientSoundManager() {}
  virtual void DeleteAmbientSoundManager() {}
  virtual void ResetAmbientSounds() {}
  virtual void StopAmbientSounds() {}
  virtual void FollowCamera(VCamera*) {}
  // The ambient sound of the file name, registered when missing: its number,
  // -1 on failure; and the mask bit the sound name has, -1 for none.
  virtual int FindAmbientSound(const char*) { return -1; }
  virtual int GetAmbientMaskBit(const char*) { return -1; }
  virtual void StopAllSounds() {}
  virtual void StopSoundtrack() {}
  virtual void ResetEnvironment() {}
  // Whether any input device reports activity now (a key or button held).
  virtual bool IsInputActive() { return false; }
  // Keys of the editor's time control.
  enum Key { kKeypadPlus, kKeypadMinus, kShift };
  virtual bool IsKeyDown(Key) { return false; }

  static ESceneAudioServices* Get();
  static void Set(ESceneAudioServices* services);
};

class EPrototype;

// The map editor, asked while it runs (EEditorServices::IsEditorPresent).
class ESceneEditorServices {
 public:
  // The editor's display filter bits.
  enum Filter : uint32_t {
    kShowFireObjects = 1u << 0,
    kShowDetailPolygons = 1u << 1,
    kShowVirtualObjects = 1u << 2,
    kShowTriggers = 1u << 3,
    kShowWaitingPoints = 1u << 4,
    kShowWeather = 1u << 5,
    kShowPersonMarkers = 1u << 6,
    kShowVehicleMarkers = 1u << 7,
    kShowOpenHouseMarkers = 1u << 8,
    kShowObjectMarkers = 1u << 9,
    kShowStoppingPoints = 1u << 10,
    kShowPaths = 1u << 11,
    kShowTime = 1u << 12,
    kShowPhysics = 1u << 13,
    kShowEnergyBars = 1u << 14,
    kShowCeilings = 1u << 15,
    kShowParticles = 1u << 16,
    kShowPersons = 1u << 17,
    kShowVehicles = 1u << 18,
    kShowHouses = 1u << 19,
    kShowObjects = 1u << 20,
    // Clear: every game object's animation stands still.
    kAnimate = 1u << 21,
    // Clear: every person shows the tag marker (GetTagMarker).
    kUntagged = 1u << 22,
    // Clear: an object's particle effect that has finished starts again.
    kEffectsEnd = 1u << 23,
    kShowAll = 0xFFFFFFFFu
  };

  virtual ~ESceneEditorServices() = default;
  virtual uint32_t GetFilters() { return kShowAll; }
  virtual bool IsAutosaveOn() { return false; }
  // The prototype persons show as their tag marker; null for none.
  virtual EPrototype* GetTagMarker() { return nullptr; }
  // The editor's map writer; false when the map could not be written.
  virtual bool SaveMap(const char*) { return false; }
  // The time control: shown unless it is being edited.
  virtual bool IsTimeBeingEdited() { return false; }
  virtual void ShowTime(int, int, int) {}
  // The overlay's markers of persons, vehicles and enterable buildings (the
  // filter bits of those it shows).
  virtual void DrawMarkers(uint32_t) {}

  static ESceneEditorServices* Get();
  static void Set(ESceneEditorServices* services);
};
